// Replay of recorded pages: page-number totals, per-command messages, watermark,
// drawing at other resolutions, printing a range, identical output on a second replay.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/values/Colors.h"
#include "common/values/PageLists.h"
#include "print/CairoCanvas.h"
#include "print/PrintDrv.h"
#include "tests/print/mwprint/FakeCanvas.h"

namespace talvern {
namespace {

using test::CanvasCall;
using test::FakeCanvas;

// Test helper that owns a print object recording onto a fake canvas. Its job is already started
// with a detail area from 1 to 10, and it collects every message the object reports.
struct Recorder {
  Recorder() {
    auto canvas = std::make_unique<FakeCanvas>();
    po = std::make_unique<TMWPrintObject>(std::move(canvas), nullptr);
    // The handler captures this, so a Recorder must stay where it was built; copying or moving it
    // would leave messages going to the old object.
    po->OnMessage = [this](const std::string& m) { messages.push_back(m); };
    po->StartJob();
    po->SetDetailArea(1, 10);
  }
  // Replays page n onto `canvas` and returns to the recording canvas.
  void Replay(FakeCanvas& canvas, int n, int asNumber = 0) {
    po->SetCanvas(&canvas);
    // An asNumber of zero or less falls back to n, so a page can be drawn as if it held another
    // number, for example page 1 shown as page 3.
    po->ReplayPage(*po->Store().Pages()->Page(n), asNumber > 0 ? asNumber : n);
    po->SetCanvas(nullptr);
  }
  std::unique_ptr<TMWPrintObject> po;
  std::vector<std::string> messages;
};

// The total in a page number comes from the store's TotalPages at replay time. It is not fixed
// when the page is recorded, so raising the total after recording changes the replayed text.
TEST(TMWPrintObjectReplay, PageNumberShowsTheFinalTotal) {
  Recorder r;
  r.po->SetPrintPageNumbers(true);
  r.po->SetPageNumber("Page %d", 1, 0, 10.5, true, PrintFont{});
  r.po->FinishRecording();
  FakeCanvas recorded;
  r.Replay(recorded, 1);
  EXPECT_EQ(recorded.Texts(), std::vector<std::string>{"Page 1 of 1"});
  // Nothing is re-recorded here. Only the total the replay reads changes, so "of 1" becomes "of
  // 5".
  r.po->Store().TotalPages = 5;  // as if four more pages had followed
  FakeCanvas first, third;
  r.Replay(first, 1);
  // Passing 3 as the number replays recorded page 1 under number 3. The output "Page 3 of 5" shows
  // that the number also comes from the replay call.
  r.Replay(third, 1, 3);
  EXPECT_EQ(first.Texts(), std::vector<std::string>{"Page 1 of 5"});
  EXPECT_EQ(third.Texts(), std::vector<std::string>{"Page 3 of 5"});
}

// Page-number furniture set once is replayed on every page with that page's own number. The word
// set by SetOfWord goes between the number and the total.
TEST(TMWPrintObjectReplay, ThreePagesShowOneOfThreeToThreeOfThree) {
  Recorder r;
  r.po->SetPrintPageNumbers(true);
  r.po->SetOfWord("de");
  r.po->SetPageNumber("Pag. %d", 2, 0, 10.5, true, PrintFont{});
  // Two page breaks give three pages in all, so the expected total is 3 for each page.
  r.po->NewPage();
  r.po->NewPage();
  r.po->FinishRecording();
  for (int p = 1; p <= 3; ++p) {
    FakeCanvas canvas;
    r.Replay(canvas, p);
    EXPECT_EQ(canvas.Texts(),
              std::vector<std::string>{"Pag. " + std::to_string(p) + " de 3"});
  }
}

// A hand-built page checks replay of the page-number marker. Commands between the marker and the
// next text, here a tab and a right-aligned write, are applied once. The text that follows is
// replaced by the formatted number, so the stored "9" never reaches the canvas.
TEST(TMWPrintObjectReplay, CommandsBetweenMarkerAndTextAreAppliedOnce) {
  TMWPrintObject po(std::make_unique<FakeCanvas>(), nullptr);
  std::vector<std::string> messages;
  po.OnMessage = [&](const std::string& m) { messages.push_back(m); };
  po.StartJob();
  // With the format "%d", the replayed number text is the bare page number, "7".
  po.SetPageNumber("%d", 0, 0, 1, false, PrintFont{});
  po.FinishRecording();
  TMWPageList page;
  page.Add(TMWPrintCommand(MWKind::PageNumberMarker));
  page.Add(TMWTab(0.5f));
  page.Add(TMWWriteRight(2.0f), "right");
  // The X of 1 inch plus the 0.5 inch tab gives 1.5 × 96 = 144 pixels. Y is 3 × 96 = 288, which
  // matches the second TextOut checked below.
  page.Add(TMWText(1.0f, 3.0f, 0), "9");
  page.Add(TMWTab(0.0f));
  FakeCanvas canvas;
  po.SetCanvas(&canvas);
  po.ReplayPage(page, 7);
  // No messages, because the marker is followed by a text that it can take over.
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"right", "7"}));
  // The number went at X 1 inch plus the half-inch tab; the stored text "9" is not drawn.
  EXPECT_EQ(canvas.Named("TextOut")[1].args, (std::vector<int>{144, 288}));
}

// Each bad command is reported through OnMessage and then skipped, and the replay continues. A
// marker with no text after it on the page gets its own message, while the earlier text "after" is
// still drawn.
TEST(TMWPrintObjectReplay, FaultyCommandsAreReportedAndReplayGoesOn) {
  TMWPrintObject po(std::make_unique<FakeCanvas>(), nullptr);
  std::vector<std::string> messages;
  po.OnMessage = [&](const std::string& m) { messages.push_back(m); };
  po.StartJob();
  po.FinishRecording();
  TMWPageList page;
  page.Add(TMWBrushStyle(99));
  page.Add(TMWPenStyle(42));
  page.Add(TMWPenMode(200));
  page.Add(TMWText(1.0f, 2.0f, 0), "after");
  // Only a SetY follows this marker, so there is no text to turn into the page number.
  page.Add(TMWPrintCommand(MWKind::PageNumberMarker));
  page.Add(TMWSetY(4.0f));
  FakeCanvas canvas;
  po.SetCanvas(&canvas);
  po.ReplayPage(page, 1);
  // The messages arrive in page order, one for each faulty command, with their exact wording.
  EXPECT_EQ(messages, (std::vector<std::string>{"Error Setting Brush Style.",
                                                "Error setting pen style.",
                                                "Error setting pen mode.",
                                                "Error writing page number information."}));
  EXPECT_EQ(canvas.Texts(), std::vector<std::string>{"after"});
}

// Replaying the same page twice must give the same canvas calls, with the same names, arguments
// and texts. This shows a replay leaves no state behind that changes the next one.
TEST(TMWPrintObjectReplay, SamePageTwiceGivesTheSameCalls) {
  Recorder r;
  PrintFont f;
  f.size = 12;
  r.po->SetFont(f);
  r.po->SetBrushColor(0xC0C0C0);
  r.po->WriteText("hello", 1, 2);
  r.po->DrawFilledBox(1, 0, 1, 3, 4, 4, 0x00FF00);
  r.po->DrawLine(0xFF, 1, 5, 6, 5, 2);
  r.po->SetColumn(1, 1, 2);
  r.po->WriteColumnRight(1, "12.50", 6);
  r.po->WriteAligned("mid", 1, 1, 3);
  r.po->FinishRecording();
  FakeCanvas a, b;
  r.Replay(a, 1);
  r.Replay(b, 1);
  // The sizes are asserted first, so the loop below never indexes past the shorter list.
  ASSERT_EQ(a.calls.size(), b.calls.size());
  for (std::size_t i = 0; i < a.calls.size(); ++i) {
    EXPECT_EQ(a.calls[i].name, b.calls[i].name);
    EXPECT_EQ(a.calls[i].args, b.calls[i].args) << a.calls[i].name;
    EXPECT_EQ(a.calls[i].text, b.calls[i].text);
  }
  // Box and line produce no text, so only the three writes appear, in recording order.
  EXPECT_EQ(a.Texts(), (std::vector<std::string>{"hello", "12.50", "mid"}));
  // The text keeps the brush colour it was written with.
  EXPECT_EQ(a.Named("TextOut")[0].brush.color, 0xC0C0C0u);
}

// ----- drawing on other devices ---------------------------------------------------------

TEST(TMWPrintObjectDrawing, OneScreenPixelLineIsSixPixelsAt600Dpi) {
  // On a 600 dpi device each screen pixel becomes 600 / 96 = 6.25 device pixels. A pen of width 1
  // therefore draws 6 wide, and the 1 to 2 inch line runs from 600 to 1200.
  Recorder r;
  r.po->DrawLine(0, 1, 1, 2, 1, 1);
  r.po->FinishRecording();
  // A 600 dpi fake device with an 8.5 by 11 inch page: 8.5 × 600 = 5100 and 11 × 600 = 6600.
  FakeCanvas printer(600, 600, 5100, 6600);
  r.Replay(printer, 1);
  const auto lines = printer.Named("LineTo");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pen.width, 6);
  EXPECT_EQ(lines[0].args, (std::vector<int>{600, 600, 1200, 600}));
}

// While recording, drawing calls only store commands and never touch the recording canvas. Replay
// then issues one canvas call per shape, in the order the shapes were drawn.
TEST(TMWPrintObjectDrawing, RecordingDrawsNothingAndTheReplayDrawsEveryShape) {
  auto owned = std::make_unique<FakeCanvas>();
  // A raw pointer is kept so the test can inspect the canvas after ownership moves into the print
  // object.
  FakeCanvas* recording = owned.get();
  TMWPrintObject po(std::move(owned), nullptr);
  po.StartJob();
  po.SetDetailArea(1, 10);
  po.DrawLine(0, 1, 1, 2, 2, 1);
  po.DrawBox(1, 0, 1, 1, 2, 2);
  po.DrawFilledBox(0, 0, 1, 1, 2, 2, 0x00FF00);
  po.DrawRoundBox(1, 0, 1, 1, 3, 2, 0.3, 0x00FF00);
  po.Ellipse(1, 1, 2, 2);
  po.Polygon({1, 1, 2, 1, 2, 2});
  po.MoveTo(1, 1);
  po.LineTo(2, 3);
  EXPECT_TRUE(recording->calls.empty());
  // The pen stands where the line would have left it.
  EXPECT_EQ(recording->PenPosition(), (CanvasPoint{192, 288}));
  po.FinishRecording();

  FakeCanvas replay;
  po.SetCanvas(&replay);
  po.ReplayPage(*po.Store().Pages()->Page(1), 1);
  po.SetCanvas(nullptr);
  std::vector<std::string> shapes;
  for (const auto& call : replay.calls) {
    // TextOut calls are dropped so that only the shape calls are compared.
    if (call.name != "TextOut") shapes.push_back(call.name);
  }
  // MoveTo does not appear as a call of its own. The final LineTo carries both ends, from (96,96)
  // to (192,288).
  EXPECT_EQ(shapes, (std::vector<std::string>{"LineTo", "Rectangle", "FillRect", "RoundRect",
                                              "Ellipse", "Polygon", "LineTo"}));
  EXPECT_EQ(replay.calls.back().args, (std::vector<int>{96, 96, 192, 288}));
}

// A filled box with pen width 0 is drawn as a FillRect in the fill colour, with no Rectangle
// outline. Afterwards the canvas pen and brush are back to the values set before the box.
TEST(TMWPrintObjectDrawing, FilledBoxWithPenWidthZeroIsABorderlessFill) {
  Recorder r;
  r.po->SetPenColor(0x123456);
  r.po->SetPenWidth(3);
  r.po->SetBrushColor(0xABCDEF);
  r.po->DrawFilledBox(0, 0, 1, 1, 2, 2, 0x00FF00);
  r.po->FinishRecording();
  FakeCanvas canvas;
  r.Replay(canvas, 1);
  const auto fills = canvas.Named("FillRect");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_TRUE(canvas.Named("Rectangle").empty());
  EXPECT_EQ(fills[0].brush.color, 0x00FF00u);
  // Corners (1,1) and (2,2) inches at 96 pixels per inch give 96 and 192.
  EXPECT_EQ(fills[0].args, (std::vector<int>{96, 96, 192, 192}));
  EXPECT_EQ(canvas.Pen().color, 0x123456u);
  EXPECT_EQ(canvas.Pen().width, 3);
  EXPECT_EQ(canvas.Brush().color, 0xABCDEFu);
}

// Three cases for a round box. A white fill gives a Clear brush, so the inside is left unpainted.
// Another fill gives a Solid brush. A pen width of 0 makes the outline take the fill colour. In
// every case the canvas brush style is Solid again after the box.
TEST(TMWPrintObjectDrawing, RoundBoxWithWhiteFillLeavesTheInsideUnpainted) {
  struct Case {
    Color fill;
    int penWidth;
    BrushStyle expectStyle;
    Color expectPen;
  } cases[] = {{0xFFFFFF, 1, BrushStyle::Clear, 0x0000FF},
               {0x00FF00, 1, BrushStyle::Solid, 0x0000FF},
               {0x00FF00, 0, BrushStyle::Solid, 0x00FF00}};
  for (const Case& c : cases) {
    Recorder r;
    r.po->DrawRoundBox(c.penWidth, 0x0000FF, 1, 1, 3, 2, 0.3, c.fill);
    r.po->FinishRecording();
    FakeCanvas canvas;
    r.Replay(canvas, 1);
    const auto boxes = canvas.Named("RoundRect");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].brush.style, c.expectStyle);
    EXPECT_EQ(boxes[0].pen.color, c.expectPen);
    // The box runs from (1,1) to (3,2) inches, which is 96 to 288 and 96 to 192 pixels. The corner
    // of 0.3 inch is 28.8 pixels and ends up as 28.
    EXPECT_EQ(boxes[0].args, (std::vector<int>{96, 96, 288, 192, 28, 28}));
    EXPECT_EQ(canvas.Brush().style, BrushStyle::Solid);
  }
}

// An X of -1 centres a graphic across the page at any scale. A width and height of -1 draw the
// picture at its own pixel size converted to the device.
TEST(TMWPrintObjectDrawing, GraphicCentredAtEveryScaleAndOwnSizeOnAPrinter) {
  Recorder r;
  const RgbBitmap picture(96, 48);
  r.po->DrawGraphic(picture, -1, 1, 2, 1);
  r.po->DrawGraphic(picture, 1, 1, -1, -1);
  r.po->FinishRecording();
  for (double scale : {1.0, 0.52, 2.0}) {
    FakeCanvas canvas;
    // The scale is set before each replay. The expected page width is 8.5 × 96 × scale, for
    // example 424 pixels at 0.52.
    r.po->SetScale(scale);
    r.Replay(canvas, 1);
    const auto draws = canvas.Named("StretchDraw");
    ASSERT_EQ(draws.size(), 2u);
    const int pageWidth = static_cast<int>(8.5 * 96 * scale);
    const int w = draws[0].args[2] - draws[0].args[0];
    EXPECT_EQ(draws[0].args[0], (pageWidth - w) / 2) << scale;
  }
  r.po->SetScale(1);
  FakeCanvas printer(600, 600, 5100, 6600);
  r.Replay(printer, 1);
  const auto draws = printer.Named("StretchDraw");
  // The 96 × 48 picture at 6.25 device pixels per screen pixel is 600 × 300. Placed at 1 inch,
  // which is 600, it spans to 1200 and 900.
  EXPECT_EQ(draws[1].args, (std::vector<int>{600, 600, 1200, 900}));  // 96 x 48 at F 6.25
}

// ----- watermark ------------------------------------------------------------------------

TEST(TMWPrintObjectWatermark, DrawnOnThePagesOfItsRange) {
  // Page range strings and the pages they select. A list, a closed span, an open span, EVEN, ODD,
  // a blank string meaning every page, and a colon used like a dash.
  struct Case {
    const char* pages;
    std::vector<int> expected;
  } cases[] = {{"1,3,5", {1, 3, 5}},        {"2-4", {2, 3, 4}},   {"7-", {7, 8, 9, 10}},
               {"EVEN", {2, 4, 6, 8, 10}}, {"ODD", {1, 3, 5, 7, 9}}, {" ", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
               {"2:3,9", {2, 3, 9}}};
  for (const Case& c : cases) {
    Recorder r;
    r.po->SetWatermark("DRAFT", 0, PrintFont{}, 0, false, c.pages);
    // The first page plus nine breaks gives ten pages.
    for (int i = 1; i < 10; ++i) r.po->NewPage();
    r.po->FinishRecording();
    std::vector<int> drawn;
    for (int p = 1; p <= 10; ++p) {
      FakeCanvas canvas;
      r.Replay(canvas, p);
      if (!canvas.Texts().empty()) drawn.push_back(p);
      // The watermark drawn on each page must agree with both PageInRange and WatermarkOnPage for
      // the same string.
      EXPECT_EQ(PageInRange(c.pages, p), !canvas.Texts().empty()) << c.pages << " " << p;
      EXPECT_EQ(r.po->WatermarkOnPage(p), !canvas.Texts().empty()) << c.pages << " " << p;
    }
    EXPECT_EQ(drawn, c.expected) << c.pages;
  }
}

// With direction 0, the watermark is centred on the page, in a colour blended toward white by its
// transparency. The settings are also kept readable for code that does not draw.
TEST(TMWPrintObjectWatermark, PlacementColourAndAngle) {
  Recorder r;
  PrintFont font;
  font.size = 48;  // em 64, 32 pixels a byte, cell 80
  font.color = 0x0000FF;
  r.po->SetWatermark("DRAFT", 0, font, 5, true, "");
  r.po->FinishRecording();
  FakeCanvas horizontal;
  r.Replay(horizontal, 1);
  const auto texts = horizontal.Named("TextOut");
  ASSERT_EQ(texts.size(), 1u);
  // (8.5 - 160/96) / 2 and (11 - 80/96) / 2 inches at 96 pixels per inch.
  EXPECT_EQ(texts[0].args, (std::vector<int>{328, 488}));
  EXPECT_EQ(texts[0].font.color, BlendColor(0x0000FF, 0xFFFFFF, 5));
  EXPECT_EQ(texts[0].font.escapement, 0);
  // What the exporters read instead of drawing it.
  const TMWPrintObject::TWaterMark& settings = r.po->WaterMark();
  EXPECT_EQ(settings.text, "DRAFT");
  EXPECT_EQ(settings.direction, 0);
  EXPECT_EQ(settings.font.size, 48);
  EXPECT_EQ(settings.font.color, 0x0000FFu);
  EXPECT_EQ(settings.transparency, 5);
  EXPECT_TRUE(settings.allPages);
  EXPECT_EQ(r.po->WatermarkDrawnFont().color, texts[0].font.color);
  EXPECT_EQ(r.po->WatermarkDrawnFont().size, texts[0].font.size);

  r.po->SetWatermark("DRAFT", 1, font, 10, true, "");
  FakeCanvas vertical;
  r.Replay(vertical, 1);
  ASSERT_EQ(vertical.Named("TextOut").size(), 1u);
  // Direction 1 turns the text a quarter turn, an escapement of 900. Transparency 10 blends all
  // the way to white.
  EXPECT_EQ(vertical.Named("TextOut")[0].font.escapement, 900);
  EXPECT_EQ(vertical.Named("TextOut")[0].font.color, 0xFFFFFFu);
  // The watermark's angle does not change the font angle used for ordinary text.
  EXPECT_EQ(r.po->FontAngle(), 0);

  r.po->SetOrientation(Orientation::Landscape);  // placed with the portrait paper
  FakeCanvas landscape;
  r.po->SetWatermark("DRAFT", 0, font, 0, true, "");
  r.Replay(landscape, 1);
  // In landscape the watermark keeps the portrait placement, 328 by 488.
  EXPECT_EQ(landscape.Named("TextOut")[0].args, (std::vector<int>{328, 488}));
}

// Amount runs from 0, which keeps the colour, to 10, which reaches the target. At 5, each channel
// lies halfway: 0x00 toward 0xFF gives 0x80. Equal colours stay unchanged at any amount.
TEST(BlendColorTable, MovesTowardsTheTarget) {
  struct Case {
    Color c, t;
    int amount;
    Color expected;
  } cases[] = {{0x000000, 0xFFFFFF, 10, 0xFFFFFF}, {0x0000FF, 0xFFFFFF, 0, 0x0000FF},
               {0x000000, 0xFFFFFF, 5, 0x808080},  {0x0000FF, 0xFFFFFF, 5, 0x8080FF},
               {0x204060, 0x204060, 7, 0x204060}};
  for (const Case& c : cases) EXPECT_EQ(BlendColor(c.c, c.t, c.amount), c.expected);
}

// ----- printing -------------------------------------------------------------------------

class FakePrinter final : public PrintTarget {
 public:
  // A 600 dpi printer page of 5100 by 6600 pixels. It has the offsets of 25 and 30 pixels that the
  // range test subtracts from every position.
  FakeCanvas canvas{600, 600, 5100, 6600, 25, 30, 5000, 6500};
  std::vector<std::string> events;
  // Each document call is logged, so the test can check the order of begin, page breaks and end.
  void BeginDocument(const std::string& title) override { events.push_back("Begin " + title); }
  Canvas& PageCanvas() override { return canvas; }
  void NewPage() override { events.push_back("NewPage"); }
  void EndDocument() override { events.push_back("End"); }
};

class ProgressHost final : public PrintHost {
 public:
  std::vector<int> positions;
  // Every progress position is kept, including repeats, so the final duplicate 100 is visible.
  void SetProgress(int position) override { positions.push_back(position); }
};

// A range of 2 to 10 over only five pages is cut to 2 to 5. Four pages print with a printer
// NewPage between pages but not before the first or after the last. The callbacks fire once each,
// in order.
TEST(TMWPrintObjectPrinting, RangeOfTwoToTenOnFivePagesPrintsTwoToFive) {
  ProgressHost host;
  TMWPrintObject po(std::make_unique<FakeCanvas>(), &host);
  po.SetShowPrintDialog(false);
  po.FirstPage = 2;
  po.LastPage = 10;
  std::vector<std::string> events;
  po.BeforePrint = [&] { events.push_back("BeforePrint"); };
  po.OnFirstPage = [&] { events.push_back("OnFirstPage"); };
  po.OnLastPage = [&] { events.push_back("OnLastPage"); };
  po.AfterPrint = [&] { events.push_back("AfterPrint"); };
  po.StartJob();
  po.SetDetailArea(1, 10);
  for (int p = 1; p <= 5; ++p) {
    po.WriteText("p" + std::to_string(p), 1, 1);
    if (p < 5) po.NewPage();
  }
  po.FinishRecording();
  FakePrinter printer;
  po.PrintRecordedPages(printer);
  EXPECT_EQ(printer.canvas.Texts(), (std::vector<std::string>{"p2", "p3", "p4", "p5"}));
  EXPECT_EQ(printer.events, (std::vector<std::string>{"Begin TALVERN Report", "NewPage",
                                                      "NewPage", "NewPage", "End"}));
  EXPECT_EQ(events, (std::vector<std::string>{"BeforePrint", "OnFirstPage", "OnLastPage",
                                              "AfterPrint"}));
  // Four pages give 25 percent steps, then one more 100 at the end.
  EXPECT_EQ(host.positions, (std::vector<int>{25, 50, 75, 100, 100}));
  // Printer offsets are taken off: 1 inch at 600 dpi minus 25 and 30 pixels.
  EXPECT_EQ(printer.canvas.Named("TextOut")[0].args, (std::vector<int>{575, 570}));
}

// Pages 3 to 5 of ten is three pages. Progress is 100 / 3 = 33.3 → 33, then 66.7 → 67, then 100,
// and the final 100 again. Title replaces the default document name passed to BeginDocument.
TEST(TMWPrintObjectPrinting, ThreeOfTenShowsThirtyThreeSixtySevenHundred) {
  ProgressHost host;
  TMWPrintObject po(std::make_unique<FakeCanvas>(), &host);
  po.SetShowPrintDialog(false);
  po.Title = "Sales";
  po.FirstPage = 3;
  po.LastPage = 5;
  po.StartJob();
  for (int p = 1; p < 10; ++p) po.NewPage();
  po.FinishRecording();
  FakePrinter printer;
  po.PrintRecordedPages(printer);
  EXPECT_EQ(printer.events.front(), "Begin Sales");
  EXPECT_EQ(host.positions, (std::vector<int>{33, 67, 100, 100}));
}

// ----- the Cairo image canvas -----------------------------------------------------------

TEST(TMWPrintObjectCairo, SamePageReplayedTwiceGivesIdenticalBitmaps) {
  TMWPrintObject po;  // measures on the Cairo measuring canvas
  po.StartJob();
  po.SetDetailArea(1, 10);
  // The watermark, round box, line and right-aligned column are included so that many kinds of
  // drawing are compared pixel by pixel.
  po.SetWatermark("COPY", 3, PrintFont{"Arial", 40}, 7, true, "");
  po.SetFont(PrintFont{"Arial", 12});
  po.WriteText("Identical pixels", 1, 1.5);
  po.DrawRoundBox(2, 0xFF0000, 1, 2, 4, 3, 0.2, 0x00FFFF);
  po.DrawLine(0x0000FF, 1, 4, 6, 4, 3);
  po.SetColumn(1, 1, 2);
  po.WriteColumnRight(1, "1,234.50", 5);
  po.FinishRecording();
  std::vector<RgbBitmap> images;
  for (int i = 0; i < 2; ++i) {
    // Each replay gets a fresh 8.5 × 11 inch image at 96 dpi, so nothing from the first replay can
    // carry into the second.
    auto canvas = CairoCanvas::CreateImage(816, 1056, 96, 96);
    po.SetCanvas(canvas.get());
    po.ReplayPage(*po.Store().Pages()->Page(1), 1);
    po.SetCanvas(nullptr);
    images.push_back(canvas->ToBitmap());
  }
  EXPECT_EQ(images[0].pixels(), images[1].pixels());
  // Something was drawn.
  const RgbBitmap white(816, 1056);
  EXPECT_NE(images[0].pixels(), white.pixels());
}

}  // namespace
}  // namespace talvern
