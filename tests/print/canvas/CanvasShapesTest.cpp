// Lines, shapes and pictures on the Cairo canvas cover the pixels a Windows device would.
#include <gtest/gtest.h>

#include <string>

#include "common/values/Colors.h"
#include "print/CairoCanvas.h"
#include "tests/print/canvas/CanvasTestSupport.h"

namespace talvern {
namespace {

using namespace canvas_test;

const Color kRedColor = MakeColor(255, 0, 0);

// A 240 by 160 white image at 96 pixels per inch for each drawing.
std::unique_ptr<CairoCanvas> WhiteCanvas(int width = 240, int height = 160) {
  return CairoCanvas::CreateImage(width, height, 96, 96);
}

// Counts the non-white pixels of row y from x = from up to, not including, to.
int InkInRow(const RgbBitmap& pixels, int y, int from, int to) {
  int count = 0;
  for (int x = from; x < to; ++x) count += pixels.pixel(x, y) != kWhite;
  return count;
}

struct PenStyleCase {
  // Set from __LINE__ so the scoped trace names the failing row.
  int line;
  PenStyle style;
  int width;
  int minInk;  // of the 192 pixels of the line
  int maxInk;
};

// The line runs from x 20 to 212, so 192 pixels; Dash repeats 24 pixels with 18 on, 8 x 18 = 144;
// Dot and DashDot show 12 of every 24, 96; DashDotDot 15 of 24, 120.
const PenStyleCase kPenStyleCases[] = {
    {__LINE__, PenStyle::Solid, 1, 192, 192},
    {__LINE__, PenStyle::Dash, 1, 140, 150},       // 18 on, 6 off
    {__LINE__, PenStyle::Dot, 1, 90, 102},         // 3 on, 3 off
    {__LINE__, PenStyle::DashDot, 1, 90, 102},     // 9, 6, 3, 6
    {__LINE__, PenStyle::DashDotDot, 1, 110, 125}, // 9, 3, 3, 3, 3, 3
    {__LINE__, PenStyle::Clear, 1, 0, 0},
    {__LINE__, PenStyle::Clear, 5, 0, 0},
    {__LINE__, PenStyle::Dash, 3, 192, 196},       // wide pens draw styles solid, round ends
    {__LINE__, PenStyle::InsideFrame, 1, 192, 192},
};

TEST(CanvasShapes, PenStylesLeaveTheirGaps) {
  for (const PenStyleCase& c : kPenStyleCases) {
    SCOPED_TRACE("case at line " + std::to_string(c.line));
    auto canvas = WhiteCanvas();
    // The pen is colour, width, style and mode; colour 0 draws black.
    canvas->SetPen({0, c.width, c.style, PenMode::Copy});
    canvas->MoveTo(20, 50);
    canvas->LineTo(212, 50);
    const RgbBitmap pixels = canvas->ToBitmap();
    const int ink = InkInRow(pixels, 50, 0, pixels.width());
    EXPECT_GE(ink, c.minInk);
    EXPECT_LE(ink, c.maxInk);
    if (c.style == PenStyle::Solid) {
      EXPECT_EQ(pixels.pixel(20, 50), kBlack);
      EXPECT_EQ(pixels.pixel(211, 50), kBlack);
      EXPECT_EQ(pixels.pixel(212, 50), kWhite);  // the end pixel is left out
      EXPECT_EQ(FindInk(pixels).top, 50);
      EXPECT_EQ(FindInk(pixels).bottom, 50);
    }
    // LineTo leaves the pen at its end point, even for a clear pen.
    EXPECT_EQ(canvas->PenPosition(), (CanvasPoint{212, 50}));
  }
}

TEST(CanvasShapes, WidePenCoversItsWidth) {
  auto canvas = WhiteCanvas();
  canvas->SetPen({0, 6, PenStyle::Solid, PenMode::Copy});
  canvas->MoveTo(40, 80);
  canvas->LineTo(200, 80);
  const InkBox ink = FindInk(canvas->ToBitmap());
  // The 6-pixel pen covers exactly 6 rows, not 7.
  EXPECT_EQ(ink.bottom - ink.top + 1, 6);
}

TEST(CanvasShapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  struct Case {
    int line;
    BrushStyle brush;
    PenStyle pen;
    Rgb inside, corner, lastInside;
  };
  // Each row gives the pixel at the centre, at the top-left corner and at (109, 79), the last
  // pixel inside the right and bottom bounds.
  const Case cases[] = {
      {__LINE__, BrushStyle::Clear, PenStyle::Solid, kWhite, kBlack, kBlack},
      {__LINE__, BrushStyle::Solid, PenStyle::Solid, kRed, kBlack, kBlack},
      // Without a pen the fill is one pixel smaller on the right and at the bottom.
      {__LINE__, BrushStyle::Solid, PenStyle::Clear, kRed, kRed, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("case at line " + std::to_string(c.line));
    auto canvas = WhiteCanvas();
    canvas->SetBrush({kRedColor, c.brush});
    canvas->SetPenStyle(c.pen);
    canvas->Rectangle(10, 20, 110, 80);
    const RgbBitmap pixels = canvas->ToBitmap();
    EXPECT_EQ(pixels.pixel(60, 50), c.inside);
    EXPECT_EQ(pixels.pixel(10, 20), c.corner);
    EXPECT_EQ(pixels.pixel(109, 79), c.lastInside);
    // The pixels just outside each side, x 110, y 80, x 9 and y 19, stay white in every case.
    EXPECT_EQ(pixels.pixel(110, 50), kWhite);
    EXPECT_EQ(pixels.pixel(60, 80), kWhite);
    EXPECT_EQ(pixels.pixel(9, 50), kWhite);
    EXPECT_EQ(pixels.pixel(60, 19), kWhite);
  }
}

TEST(CanvasShapes, FillRectAndFrameRectUseTheBrushOnly) {
  auto canvas = WhiteCanvas();
  canvas->SetPenColor(MakeColor(0, 255, 0));
  canvas->SetBrushColor(kRedColor);
  canvas->FillRect(10, 10, 50, 30);
  canvas->FrameRect(100, 10, 140, 30);
  const RgbBitmap pixels = canvas->ToBitmap();
  // FillRect covers 40 x 20 = 800 pixels and FrameRect a one-pixel frame of 2 x 40 + 2 x 18 = 116;
  // the green pen adds nothing.
  EXPECT_EQ(CountPixels(pixels, kRed), 40 * 20 + (40 * 2 + 18 * 2));
  EXPECT_EQ(pixels.pixel(120, 20), kWhite);
  EXPECT_EQ(pixels.pixel(139, 29), kRed);
  EXPECT_EQ(pixels.pixel(140, 30), kWhite);
}

TEST(CanvasShapes, RoundRectangleHasRoundCorners) {
  auto canvas = WhiteCanvas();
  canvas->SetBrushColor(kRedColor);
  // The corners and (14, 14) lie outside the 40 by 40 corner arcs and stay white; the edge
  // midpoints carry the black pen.
  canvas->RoundRect(10, 10, 110, 110, 40, 40);
  const RgbBitmap pixels = canvas->ToBitmap();
  for (auto [x, y] : {std::pair{10, 10}, {109, 10}, {10, 109}, {109, 109}, {14, 14}})
    EXPECT_EQ(pixels.pixel(x, y), kWhite) << x << "," << y;
  for (auto [x, y] : {std::pair{60, 10}, {60, 109}, {10, 60}, {109, 60}})
    EXPECT_EQ(pixels.pixel(x, y), kBlack) << x << "," << y;
  EXPECT_EQ(pixels.pixel(60, 60), kRed);
  EXPECT_EQ(pixels.pixel(17, 17), kRed);  // inside the corner's arc
  const InkBox ink = FindInk(pixels);
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 10);
  EXPECT_EQ(ink.right, 109);
  EXPECT_EQ(ink.bottom, 109);
}

TEST(CanvasShapes, EllipsePieAndArcStayInTheirBox) {
  auto canvas = WhiteCanvas();
  canvas->SetBrushColor(kRedColor);
  // The ellipse's ink ends one pixel inside the right and bottom bounds, at 89 and 69.
  canvas->Ellipse(10, 10, 90, 70);
  InkBox ink = FindInk(canvas->ToBitmap());
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 10);
  EXPECT_EQ(ink.right, 89);
  EXPECT_EQ(ink.bottom, 69);
  EXPECT_EQ(canvas->ToBitmap().pixel(11, 11), kWhite);
  EXPECT_EQ(canvas->ToBitmap().pixel(50, 40), kRed);

  // A quarter pie from the right (3 o'clock) counter-clockwise to the top (12 o'clock).
  auto pie = WhiteCanvas();
  pie->SetBrushColor(kRedColor);
  // The centre is (70, 70); the start point (200, 70) lies to its right and the end point (70, 0)
  // above it, so the upper-right quarter is filled.
  pie->Pie(20, 20, 120, 120, 200, 70, 70, 0);
  RgbBitmap pixels = pie->ToBitmap();
  EXPECT_EQ(pixels.pixel(90, 50), kRed);   // upper right quarter
  EXPECT_EQ(pixels.pixel(50, 50), kWhite);  // upper left
  EXPECT_EQ(pixels.pixel(90, 90), kWhite);  // lower right
  ink = FindInk(pixels);
  EXPECT_GE(ink.left, 69);
  EXPECT_LE(ink.bottom, 71);

  // The arc of the other three quarters: ink in the other quarters only.
  auto arc = WhiteCanvas();
  // From the top point counter-clockwise to the right point covers the other three quarters; row
  // 25 right of the centre stays empty.
  arc->Arc(20, 20, 120, 120, 70, 0, 200, 70);
  pixels = arc->ToBitmap();
  EXPECT_EQ(InkInRow(pixels, 25, 75, 120), 0);
  EXPECT_GT(InkInRow(pixels, 25, 20, 70), 0);
  EXPECT_GT(InkInRow(pixels, 110, 70, 120), 0);
}

TEST(CanvasShapes, PolygonIsFilledPolyLineIsNot) {
  const std::vector<CanvasPoint> triangle = {{20, 100}, {120, 100}, {70, 20}};
  auto filled = WhiteCanvas();
  filled->SetBrushColor(kRedColor);
  filled->Polygon(triangle);
  EXPECT_EQ(filled->ToBitmap().pixel(70, 80), kRed);
  // The default black pen outlines the polygon, so the bottom edge at (70, 100) is black.
  EXPECT_EQ(filled->ToBitmap().pixel(70, 100), kBlack);

  // From the apex down and across; the side back up to the apex stays open.
  auto open = WhiteCanvas();
  open->SetBrushColor(kRedColor);
  // Reversed order: apex, then (120, 100), then (20, 100); the left side from (20, 100) to the
  // apex, which passes (32, 80), is not drawn.
  open->PolyLine({triangle[2], triangle[1], triangle[0]});
  const RgbBitmap pixels = open->ToBitmap();
  EXPECT_EQ(CountPixels(pixels, kRed), 0);
  EXPECT_EQ(pixels.pixel(70, 100), kBlack);
  EXPECT_EQ(filled->ToBitmap().pixel(32, 80), kBlack);
  EXPECT_EQ(pixels.pixel(32, 80), kWhite);
  const InkBox ink = FindInk(pixels);
  // Like LineTo, PolyLine leaves out its last point, so the leftmost ink is at x 21.
  EXPECT_EQ(ink.top, 20);   // the first point is drawn
  EXPECT_EQ(ink.left, 21);  // the last point (20, 100) is left out
}

TEST(CanvasShapes, PenModesCombineWithThePage) {
  auto canvas = WhiteCanvas();
  // Xor with black changes nothing; Xor with white turns white to black and, drawn twice, back to
  // white; Not inverts the page and Nop draws neither fill nor outline.
  canvas->SetPen({0, 1, PenStyle::Solid, PenMode::Xor});
  canvas->SetBrush({0, BrushStyle::Solid});
  canvas->Rectangle(10, 10, 60, 60);
  EXPECT_EQ(canvas->ToBitmap().pixel(30, 30), kWhite);  // xor with black changes nothing
  canvas->SetPen({0xFFFFFF, 1, PenStyle::Solid, PenMode::Xor});
  canvas->SetBrush({0xFFFFFF, BrushStyle::Solid});
  canvas->Rectangle(10, 10, 60, 60);
  EXPECT_EQ(canvas->ToBitmap().pixel(30, 30), kBlack);
  canvas->Rectangle(10, 10, 60, 60);
  EXPECT_EQ(canvas->ToBitmap().pixel(30, 30), kWhite);
  canvas->SetPenMode(PenMode::Not);
  canvas->Rectangle(30, 30, 40, 40);
  EXPECT_EQ(canvas->ToBitmap().pixel(35, 35), kBlack);
  canvas->SetPenMode(PenMode::Nop);
  canvas->Rectangle(100, 100, 140, 140);
  EXPECT_EQ(canvas->ToBitmap().pixel(120, 120), kWhite);
  EXPECT_EQ(canvas->ToBitmap().pixel(100, 100), kWhite);
}

TEST(CanvasShapes, HatchedBrushLeavesGaps) {
  auto canvas = WhiteCanvas();
  canvas->SetBrush({kRedColor, BrushStyle::Cross});
  canvas->SetPenStyle(PenStyle::Clear);
  canvas->Rectangle(0, 0, 81, 81);
  const RgbBitmap pixels = canvas->ToBitmap();
  // Without a pen the fill covers 80 by 80 pixels; hatch lines every 8 pixels give 10 rows and 10
  // columns of 80, and the 100 crossings would be counted twice.
  EXPECT_EQ(CountPixels(pixels, kRed), 10 * 80 + 10 * 80 - 100);
}

TEST(CanvasShapes, StretchedBitmapCoversExactlyTheTarget) {
  RgbBitmap picture(3, 2);
  const Rgb colours[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{10, 20, 30}, {200, 100, 0}, {0, 0, 0}}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) picture.setPixel(x, y, colours[y][x]);
  auto canvas = WhiteCanvas();
  // The target 10..40 by 20..30 is 30 by 10, so each source pixel becomes a 10 by 5 block of its
  // exact colour, with no blending at the edges.
  canvas->StretchDraw(10, 20, 40, 30, picture);
  const RgbBitmap pixels = canvas->ToBitmap();
  const InkBox ink = FindInk(pixels);
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 20);
  EXPECT_EQ(ink.right, 39);
  EXPECT_EQ(ink.bottom, 29);
  for (int y = 20; y < 30; ++y)
    for (int x = 10; x < 40; ++x)
      ASSERT_EQ(pixels.pixel(x, y), colours[(y - 20) / 5][(x - 10) / 10]) << x << "," << y;

  // A zero-width target and an empty bitmap draw nothing, so only the 30 x 10 = 300 pixels of the
  // first picture are not white.
  canvas->StretchDraw(50, 50, 50, 80, picture);  // empty target
  canvas->StretchDraw(50, 50, 80, 80, RgbBitmap());
  EXPECT_EQ(CountPixels(canvas->ToBitmap(), kWhite), 240 * 160 - 300);
}

void DrawScene(Canvas& canvas) {
  canvas.Font().name = "Times New Roman";
  canvas.Font().size = 14;
  canvas.Font().italic = true;
  canvas.TextOut(5, 5, "Identical \xE0 every time");
  // The escapement is set after the first TextOut, so only the second text is turned.
  canvas.Font().escapement = 450;
  canvas.TextOut(20, 150, "Turned");
  canvas.SetBrush({MakeColor(0, 128, 255), BrushStyle::DiagCross});
  canvas.SetPen({MakeColor(40, 40, 40), 3, PenStyle::Solid, PenMode::Copy});
  canvas.RoundRect(100, 40, 200, 120, 20, 30);
  canvas.SetPen({0, 1, PenStyle::DashDot, PenMode::Copy});
  canvas.Ellipse(120, 60, 230, 150);
  canvas.Pie(10, 40, 90, 120, 0, 0, 90, 80);
}

TEST(CanvasShapes, TheSameDrawingGivesTheSamePixels) {
  auto first = WhiteCanvas();
  auto second = WhiteCanvas();
  DrawScene(*first);
  DrawScene(*second);
  const RgbBitmap a = first->ToBitmap(), b = second->ToBitmap();
  // Over 1000 non-white pixels show the scene was drawn, so matching the bytes of the two canvases
  // is not just two blank pages.
  EXPECT_GT(240 * 160 - CountPixels(a, kWhite), 1000);
  EXPECT_EQ(a.pixels(), b.pixels());
  EXPECT_EQ(a.ppiX(), 96);
}

TEST(CanvasShapes, ImpossibleImagesAreReported) {
  // Zero width, zero resolution, a width of 40000 and a negative measuring size each throw
  // CanvasError.
  EXPECT_THROW(CairoCanvas::CreateImage(0, 10, 96, 96), CanvasError);
  EXPECT_THROW(CairoCanvas::CreateImage(10, 10, 0, 96), CanvasError);
  EXPECT_THROW(CairoCanvas::CreateImage(40000, 10, 96, 96), CanvasError);
  EXPECT_THROW(CairoCanvas::CreateMeasuring(-1, 10), CanvasError);
}

}  // namespace
}  // namespace talvern
