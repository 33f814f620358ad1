// Text on the Cairo canvas measures as the font engine does and lands where it is put.
#include <gtest/gtest.h>

#include <string>

#include "common/fonts/FontEngine.h"
#include "common/values/Colors.h"
#include "print/CairoCanvas.h"
#include "tests/print/canvas/CanvasTestSupport.h"

namespace talvern {
namespace {

using namespace canvas_test;

// One row of the extent table; line holds __LINE__ so that SCOPED_TRACE names the failing row in
// the failure output.
struct ExtentCase {
  int line;
  const char* face;
  bool bold;
  int points;
  int ppi;
  int emPixels;  // round(points x ppi / 72)
};

// Each emPixels is the rounded em size the canvas should reach, e.g. 9 pt at 600 ppi is 9 x 600 /
// 72 = 75, 8 pt at 600 ppi is 66.67 and rounds to 67, 10 pt at 96 ppi is 13.33 and rounds to 13.
const ExtentCase kExtentCases[] = {
    {__LINE__, "Arial", false, 10, 96, 13},
    {__LINE__, "Arial", true, 12, 96, 16},
    {__LINE__, "Arial", false, 9, 600, 75},
    {__LINE__, "Courier New", false, 10, 96, 13},
    {__LINE__, "Courier New", false, 11, 300, 46},
    {__LINE__, "Times New Roman", false, 14, 96, 19},
    {__LINE__, "Times New Roman", true, 8, 600, 67},
    {__LINE__, "Times New Roman", false, 24, 72, 24},
};

// The text mixes ASCII with bytes outside it, so widths are compared on more than plain letters;
// every expected value comes from the shared font engine sized to the case's emPixels.
TEST(CanvasText, ExtentEqualsTheFontEngineAtTheSamePixelSize) {
  const std::string text = "Quarterly total: 1,234.56 \xE9t\xE9 \x80 W";
  for (const ExtentCase& c : kExtentCases) {
    SCOPED_TRACE("case at line " + std::to_string(c.line));
    // Only the resolution shapes the metrics: the 10 by 10 pixel surface is never drawn on, so
    // each case builds a canvas at its own ppi in both directions.
    auto canvas = CairoCanvas::CreateImage(10, 10, c.ppi, c.ppi);
    canvas->Font().name = c.face;
    canvas->Font().size = c.points;
    canvas->Font().bold = c.bold;
    // The reference metrics: the engine's font for the case's face and boldness, taken at the em
    // size the case predicts, so canvas and engine must agree on both the rounding and the glyph
    // widths.
    const SizedFont& expected = FontEngine::Shared().Resolve({c.face, c.bold, false}).AtSize(c.emPixels);
    EXPECT_EQ(canvas->FontPixelSize(), c.emPixels);
    EXPECT_EQ(canvas->TextWidth(text), expected.Width(text));
    EXPECT_EQ(canvas->TextHeight("A"), expected.height);
    // TextExtent must equal the width and height that the separate calls give, built here from the
    // engine's values.
    EXPECT_EQ(canvas->TextExtent(text), (TextSize{expected.Width(text), expected.height}));
  }
}

// Changing name, size and boldness on one canvas must give each font its own metrics even when the
// loop comes back to a font it measured before.
TEST(CanvasText, OneCanvasMeasuresEveryFontItGoesBackAndForthBetween) {
  // One canvas through all the cases twice, in an order that returns to earlier fonts.
  const std::string text = "Quarterly total: 1,234.56 \xE9t\xE9 \x80 W";
  auto canvas = CairoCanvas::CreateImage(10, 10, 96, 96);
  for (int round = 0; round < 2; ++round) {
    for (const ExtentCase& c : kExtentCases) {
      // The canvas is fixed at 96 ppi, so only the four 96-ppi rows run, each twice.
      if (c.ppi != 96) continue;
      SCOPED_TRACE("round " + std::to_string(round) + ", case at line " + std::to_string(c.line));
      canvas->Font().name = c.face;
      canvas->Font().size = c.points;
      canvas->Font().bold = c.bold;
      // The colour flips between rounds, so round two repeats the same fonts with another colour
      // and must still measure the same.
      canvas->Font().color = round == 0 ? 0 : 0xFF;  // colour does not change the metrics
      const SizedFont& expected =
          FontEngine::Shared().Resolve({c.face, c.bold, false}).AtSize(c.emPixels);
      EXPECT_EQ(canvas->FontPixelSize(), c.emPixels);
      EXPECT_EQ(canvas->TextExtent(text), (TextSize{expected.Width(text), expected.height}));
    }
  }
}

// A negative height gives the em size directly in pixels; a positive one is taken as the cell
// height, and feeding the measured cell back must land on the same 20-pixel font.
TEST(CanvasText, HeightInPixelsFollowsTheWindowsSignConvention) {
  auto canvas = CairoCanvas::CreateImage(10, 10, 96, 96);
  canvas->Font().height = -20;  // em height
  EXPECT_EQ(canvas->FontPixelSize(), 20);
  // The cell is taller than the em, which the next check requires, so a positive height of cell
  // differs from an em height of 20.
  const int cell = canvas->TextHeight("A");
  EXPECT_GT(cell, 20);
  canvas->Font().height = cell;  // cell height gives back the same font
  EXPECT_NEAR(canvas->FontPixelSize(), 20, 0.5);
  EXPECT_EQ(canvas->TextHeight("A"), cell);
}

// CreateMeasuring takes only a size: it reports 96 ppi, no offset and a printable area equal to
// the whole page.
TEST(CanvasText, MeasuringCanvasIsAScreenWithoutMargins) {
  auto canvas = CairoCanvas::CreateMeasuring(816, 1056);
  EXPECT_EQ(canvas->PixelsPerInchX(), 96);
  EXPECT_EQ(canvas->PixelsPerInchY(), 96);
  EXPECT_EQ(canvas->PhysicalWidth(), 816);
  EXPECT_EQ(canvas->PhysicalHeight(), 1056);
  EXPECT_EQ(canvas->OffsetX(), 0);
  EXPECT_EQ(canvas->OffsetY(), 0);
  EXPECT_EQ(canvas->PrintableWidth(), 816);
  EXPECT_EQ(canvas->PrintableHeight(), 1056);
  // With no font set, the measuring canvas measures as Arial at 13 pixels.
  const SizedFont& expected = FontEngine::Shared().Resolve({"Arial"}).AtSize(13);
  EXPECT_EQ(canvas->TextWidth("Measure me"), expected.Width("Measure me"));
  // Drawing on a measuring canvas must be accepted; nothing about its output is checked.
  canvas->TextOut(10, 10, "drawn and forgotten");
}

// The clear brush leaves the cell background unpainted, so FindInk sees only the glyphs.
TEST(CanvasText, InkLiesInsideTheTextCell) {
  auto canvas = CairoCanvas::CreateImage(400, 100, 96, 96);
  canvas->Font().size = 20;
  canvas->SetBrushStyle(BrushStyle::Clear);
  const std::string text = "HAMBURG";
  const TextSize size = canvas->TextExtent(text);
  canvas->TextOut(50, 20, text);
  const InkBox ink = FindInk(canvas->ToBitmap());
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.left, 50);
  // Up to 3 pixels of slack for the blank before the first glyph.
  EXPECT_LE(ink.left, 53);  // the side bearing of "H"
  EXPECT_LT(ink.right, 50 + size.width);
  // The last glyph's ink ends inside the advance width and at most 4 pixels before its end.
  EXPECT_GE(ink.right, 50 + size.width - 4);
  EXPECT_GE(ink.top, 20);
  // Capitals stand on the baseline, ascent pixels below the top of the cell.
  EXPECT_NEAR(ink.bottom, 20 + canvas->Metrics().ascent - 1, 1);
}

// With a solid brush the cell is filled exactly, with a clear brush not at all.
TEST(CanvasText, OpaqueBackgroundPaintsTheCellClearDoesNot) {
  for (BrushStyle style : {BrushStyle::Solid, BrushStyle::Clear}) {
    SCOPED_TRACE(style == BrushStyle::Solid ? "opaque" : "clear");
    auto canvas = CairoCanvas::CreateImage(300, 80, 96, 96);
    canvas->Font().size = 16;
    canvas->SetBrush({MakeColor(255, 0, 0), style});
    // Capitals only: descenders may reach below the cell, as on Windows.
    const TextSize size = canvas->TextExtent("OPAQUE");
    canvas->TextOut(30, 10, "OPAQUE");
    const RgbBitmap pixels = canvas->ToBitmap();
    if (style == BrushStyle::Solid) {
      // Both corners of the cell are red and the pixels just past its left, right and bottom edges
      // are white, so the fill covers exactly size.width by size.height from (30, 10).
      EXPECT_EQ(pixels.pixel(30, 10), kRed);
      EXPECT_EQ(pixels.pixel(30 + size.width - 1, 10 + size.height - 1), kRed);
      EXPECT_EQ(pixels.pixel(29, 10), kWhite);
      EXPECT_EQ(pixels.pixel(30 + size.width, 10), kWhite);
      EXPECT_EQ(pixels.pixel(30, 10 + size.height), kWhite);
      // The ink box equals the cell because the fill covers it and capitals stay within it.
      const InkBox ink = FindInk(pixels);
      EXPECT_EQ(ink.left, 30);
      EXPECT_EQ(ink.top, 10);
      EXPECT_EQ(ink.right, 30 + size.width - 1);
      EXPECT_EQ(ink.bottom, 10 + size.height - 1);
    } else {
      // Without fill no red appears, while the glyphs still draw pure black pixels in the default
      // font colour.
      EXPECT_EQ(CountPixels(pixels, kRed), 0);
      EXPECT_GT(CountPixels(pixels, kBlack), 0);
    }
  }
}

TEST(CanvasText, TextTakesTheFontColour) {
  auto canvas = CairoCanvas::CreateImage(200, 60, 96, 96);
  canvas->Font().size = 30;
  canvas->Font().color = MakeColor(0, 0, 255);
  canvas->TextOut(5, 5, "IIII");
  const RgbBitmap pixels = canvas->ToBitmap();
  // Straight thick stems of "IIII" at 30 pixels give many fully covered pixels of the exact font
  // colour; no black pixel may appear at all.
  EXPECT_GT(CountPixels(pixels, Rgb{0, 0, 255}), 20);
  EXPECT_EQ(CountPixels(pixels, kBlack), 0);
}

TEST(CanvasText, UnderlineAndStrikeOutSpanTheText) {
  auto canvas = CairoCanvas::CreateImage(300, 60, 96, 96);
  canvas->Font().size = 20;
  const TextSize size = canvas->TextExtent("a b");
  const int ascent = canvas->Metrics().ascent;
  canvas->Font().underline = true;
  canvas->Font().strikeOut = true;
  canvas->TextOut(10, 10, "a b");
  const RgbBitmap pixels = canvas->ToBitmap();
  // Two full rows of ink across the blank between the letters: below the baseline and
  // through the middle of the lower-case letters.
  int underlineRows = 0, strikeRows = 0;
  // A row counts only when every pixel across the cell's width is inked; the blank between "a" and
  // "b" leaves such rows only where a line crosses it.
  for (int y = 10; y < 10 + size.height; ++y) {
    bool full = true;
    for (int x = 10; x < 10 + size.width; ++x) full = full && pixels.pixel(x, y) != kWhite;
    // A full row at or below row 10 + ascent, the baseline, counts as underline, one above it as
    // strike-out.
    if (!full) continue;
    (y >= 10 + ascent ? underlineRows : strikeRows) += 1;
  }
  EXPECT_GE(underlineRows, 1);
  EXPECT_GE(strikeRows, 1);
}

// Escapement is in tenths of a degree, so 900 turns the text a quarter turn.
TEST(CanvasText, EscapementOf90DegreesRunsUpward) {
  auto canvas = CairoCanvas::CreateImage(200, 300, 96, 96);
  canvas->Font().size = 20;
  canvas->Font().escapement = 900;
  canvas->SetBrushStyle(BrushStyle::Clear);
  const TextSize size = canvas->TextExtent("HHHHHH");
  canvas->TextOut(50, 250, "HHHHHH");
  const InkBox ink = FindInk(canvas->ToBitmap());
  ASSERT_FALSE(ink.Empty());
  // The cell turns about its top-left corner: the line goes up from (50, 250) and the
  // letters stand to the right of that point.
  EXPECT_LE(ink.bottom, 250);
  // The first glyph's ink starts at most 5 pixels above the origin row.
  EXPECT_GE(ink.bottom, 245);
  EXPECT_GE(ink.top, 250 - size.width);
  // The top of the ink lies within 6 pixels short of the full advance width above the origin.
  EXPECT_LE(ink.top, 250 - size.width + 6);
  EXPECT_GE(ink.left, 50);
  // Across the page the ink stays inside the rotated cell, which is as wide as the text is tall.
  EXPECT_LT(ink.right, 50 + size.height);
  // Upward text gives tall, narrow ink: at least three times as high as it is wide.
  EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left));
}

}  // namespace
}  // namespace talvern
