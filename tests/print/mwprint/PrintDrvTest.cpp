// Recording with TMWPrintObject on a logging fake canvas: units, positions, paging,
// margins, columns, wrapping, stacks, page numbers and furniture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "print/PrintDrv.h"
#include "tests/print/mwprint/FakeCanvas.h"

namespace talvern {
namespace {

using test::FakeCanvas;

// A print object recording on a fake canvas, with its messages collected.
struct Recorder {
  // Builds an 8.5 × 11 inch fake page at ppi pixels per inch, with width ppi × 17 / 2 and height
  // ppi × 11. A cellHeight of 20 at 100 ppi gives a line height of 0.2 inch.
  explicit Recorder(int ppi = 96, int cellHeight = 0) {
    auto canvas = std::make_unique<FakeCanvas>(ppi, ppi, ppi * 17 / 2, ppi * 11);
    canvas->cellHeight = cellHeight;
    // The raw pointer stays usable because the print object owns the canvas for as long as the
    // Recorder lives.
    fake = canvas.get();
    po = std::make_unique<TMWPrintObject>(std::move(canvas), nullptr);
    // The handler captures this, so a Recorder must not be copied or moved.
    po->OnMessage = [this](const std::string& m) { messages.push_back(m); };
    po->StartJob();
  }
  // Dereferences the store's page list, which exists only after StartJob has run in the
  // constructor.
  TMWPages& Pages() { return *po->Store().Pages(); }
  const TMWPageList& Page(int n) { return *Pages().Page(n); }
  // The commands of one kind on a page.
  template <typename T>
  std::vector<const T*> Commands(int page, MWKind kind) {
    std::vector<const T*> out;
    for (const TMWPrintCommand* c : Page(page)) {
      if (c->Kind == kind) out.push_back(static_cast<const T*>(c));
    }
    return out;
  }
  std::vector<std::string> RecordedTexts(int page) {
    std::vector<std::string> out;
    for (const TMWText* t : Commands<TMWText>(page, MWKind::Text)) out.emplace_back(t->Text.view());
    return out;
  }
  FakeCanvas* fake = nullptr;
  std::unique_ptr<TMWPrintObject> po;
  std::vector<std::string> messages;
};

struct UnitCase {
  MeasureType unit;
  double x, y;
  float expectX, expectY;
  const char* comment;
};

// Coordinates are stored in inches whatever the unit. Millimetres divide by 25.4. Pixels first
// drop the fraction, 96.7 → 96, then divide by 96. Negative values are special and pass through
// unconverted. A unit change also records a Measure command.
TEST(TMWPrintObjectUnits, WriteTextRecordsInches) {
  const UnitCase cases[] = {
      {mtInches, 1, 2, 1, 2, "inches unchanged"},
      {mtMM, 25.4, 50.8, 1, 2, "millimetres / 25.4"},
      {mtPixels, 96.7, 192.2, 1, 2, "pixels truncated, / 96"},
      {mtMM, -1, -2, -1, -2, "special values not converted"},
  };
  for (const UnitCase& c : cases) {
    Recorder r;
    r.po->SetDetailArea(0, 10);
    r.po->SetY(2);
    r.po->SetMeasurement(c.unit);
    r.po->WriteText("x", c.x, c.y);
    const auto texts = r.Commands<TMWText>(1, MWKind::Text);
    ASSERT_EQ(texts.size(), 1u) << c.comment;
    EXPECT_FLOAT_EQ(texts[0]->X, c.expectX) << c.comment;
    // Y is checked only for the non-negative cases; for the special negative values only X is
    // compared.
    if (c.y > -0.01) {
      EXPECT_FLOAT_EQ(texts[0]->Y, c.expectY) << c.comment;
    }
    ASSERT_FALSE(r.Commands<TMWMeasure>(1, MWKind::Measure).empty()) << c.comment;
  }
}

// The same layout given in inches and in millimetres must give equal stored coordinates, since
// 25.4 mm is 1 inch and 254 mm is 10 inches.
TEST(TMWPrintObjectUnits, SamePageInMillimetresAndInchesGivesIdenticalCommands) {
  Recorder inches, mm;
  mm.po->SetMeasurement(mtMM);
  inches.po->SetMeasurement(mtInches);
  inches.po->SetDetailArea(1, 10);
  mm.po->SetDetailArea(25.4, 254);
  inches.po->DrawLine(0, 1, 2, 3, 2, 1);
  mm.po->DrawLine(0, 25.4, 50.8, 76.2, 50.8, 1);
  inches.po->WriteText("a", 1.5, 3);
  mm.po->WriteText("a", 38.1, 76.2);
  const auto a = inches.Commands<TMWLine>(1, MWKind::Line);
  const auto b = mm.Commands<TMWLine>(1, MWKind::Line);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_FLOAT_EQ(a[0]->X1, b[0]->X1);
  EXPECT_FLOAT_EQ(a[0]->Y2, b[0]->Y2);
  EXPECT_FLOAT_EQ(inches.Commands<TMWText>(1, MWKind::Text)[0]->X,
                  mm.Commands<TMWText>(1, MWKind::Text)[0]->X);
  EXPECT_FLOAT_EQ(inches.Commands<TMWDetail>(1, MWKind::Detail)[0]->Bottom,
                  mm.Commands<TMWDetail>(1, MWKind::Detail)[0]->Bottom);
}

// In pixels, GetY follows the scale: 2 inches is 192 at scale 1 and 384 at scale 2. In millimetres
// it is 50.8 whatever the scale.
TEST(TMWPrintObjectUnits, GetYInPixelsFollowsTheScale) {
  Recorder r;
  r.po->SetY(2);
  r.po->SetMeasurement(mtPixels);
  EXPECT_DOUBLE_EQ(r.po->GetY(), 192);
  r.po->SetScale(2);
  EXPECT_DOUBLE_EQ(r.po->GetY(), 384);
  r.po->SetMeasurement(mtMM);
  EXPECT_DOUBLE_EQ(r.po->GetY(), 50.8);
}

// Line height 0.2 inch: 20 pixels at 100 pixels per inch.
TEST(TMWPrintObjectPaging, NextLineAtTheBottomStartsAPage) {
  // At 100 ppi with a 20 pixel cell, one line is 0.2 inch.
  Recorder r(100, 20);
  ASSERT_DOUBLE_EQ(r.po->LineHeight(), 0.2);
  r.po->SetAutomaticPaging(true);
  r.po->SetDetailArea(1, 10);
  r.po->SetY(9.9);
  // kNextLine moves down one line before writing: 9.9 + 0.2 = 10.1 passes the bottom at 10, so the
  // text goes to a new page at 1 + 0.2 = 1.2.
  r.po->WriteText("x", 1, kNextLine);
  EXPECT_EQ(r.po->TotalPages(), 2);
  EXPECT_TRUE(r.RecordedTexts(1).empty());
  const auto texts = r.Commands<TMWText>(2, MWKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_FLOAT_EQ(texts[0]->Y, 1.2f);  // one line below the detail top
}

// NewLine past the bottom also breaks the page. kCurrentLine then writes at the detail top, 1.0,
// without a further line step.
TEST(TMWPrintObjectPaging, NewLineAtTheBottomStartsAPageAndCurrentLineIsTheTop) {
  Recorder r(100, 20);
  r.po->SetAutomaticPaging(true);
  r.po->SetDetailArea(1, 10);
  r.po->SetY(9.9);
  r.po->NewLine();
  EXPECT_EQ(r.po->TotalPages(), 2);
  r.po->WriteText("x", 1, kCurrentLine);
  EXPECT_FLOAT_EQ(r.Commands<TMWText>(2, MWKind::Text)[0]->Y, 1.0f);
  // The new page begins with the top of page and the font restored by the page break.
  EXPECT_EQ(r.Page(2).Item(1)->Kind, MWKind::TopOfPage);
}

// The OnNewPage handler writes 100 lines of 0.2 inch, far more than the 9 inch detail area holds.
// Even so, no further break or event happens, and automatic paging is on again afterwards.
TEST(TMWPrintObjectPaging, OnNewPageHandlerWritingManyLinesNeverBreaksAgain) {
  Recorder r(100, 20);
  r.po->SetAutomaticPaging(true);
  r.po->SetDetailArea(1, 10);
  int events = 0;
  r.po->OnNewPage = [&] {
    ++events;
    for (int i = 0; i < 100; ++i) r.po->WriteText("h", 1, kNextLine);
  };
  r.po->NewPage();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(r.po->TotalPages(), 2);
  EXPECT_TRUE(r.po->AutomaticPaging());
}

struct MarginCase {
  double left, right;
  double expectCentredX;  // inches, recorded X of a centred "x" (6 pixels wide)
  const char* comment;
};

// Centring a 6 pixel "x" on an 816 pixel page. When left plus right passes 8.5 inches, both
// margins fall back to the printable width, (816 − 6) / 2 = 405. A kept right margin acts as the
// right edge at 7 × 96 = 672, so 96 + (672 − 96 − 6) / 2 = 381. Zero means the printable edge.
TEST(TMWPrintObjectMargins, LeftPlusRightBeyondThePageResetsBoth) {
  const MarginCase cases[] = {
      {1, 8, 405.0 / 96, "1 + 8 > 8.5: whole printable width"},
      {1, 7, 381.0 / 96, "kept: 96 + (672 - 102) / 2"},
      {0, 0, 405.0 / 96, "zero means the printable edge"},
  };
  for (const MarginCase& c : cases) {
    Recorder r;
    r.po->SetMargins(1, 10, c.left, c.right);
    const auto margins = r.Commands<TMWMargins>(1, MWKind::Margins);
    // The Margins command holds the values as given, even when the layout falls back to the
    // printable width.
    EXPECT_FLOAT_EQ(margins.back()->Left, static_cast<float>(c.left)) << "recorded as given";
    r.po->WriteCentered("x", 2);
    EXPECT_FLOAT_EQ(r.Commands<TMWText>(1, MWKind::Text)[0]->X,
                    static_cast<float>(c.expectCentredX))
        << c.comment;
  }
}

// Indexes outside 1 to 60 give one message. No Column command is added, and column 1 keeps start 1
// and end 1 + 2 = 3.
TEST(TMWPrintObjectColumns, OutOfRangeShowsTheMessageAndChangesNothing) {
  for (int index : {61, 0, -3}) {
    Recorder r;
    r.po->SetColumn(1, 1, 2);
    r.po->SetColumn(index, 3, 4);
    ASSERT_EQ(r.messages.size(), 1u) << index;
    EXPECT_EQ(r.messages[0], "Column value must be between 1 and 60.");
    EXPECT_EQ(r.Commands<TMWColumn>(1, MWKind::Column).size(), 1u);
    EXPECT_DOUBLE_EQ(r.po->ColumnStart(1), 1);
    EXPECT_DOUBLE_EQ(r.po->ColumnEnd(1), 3);
  }
}

// ColRight stores the column's index, start and width as they were when written, along with its Y.
// Later changes to the column cannot move it.
TEST(TMWPrintObjectColumns, ColumnRightRecordsTheColumnAtRecordingTime) {
  Recorder r;
  r.po->SetDetailArea(1, 10);
  r.po->SetColumn(2, 1, 2);
  r.po->WriteColumnRight(2, "abc", 3);
  const auto right = r.Commands<TMWColRight>(1, MWKind::ColRight);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(right[0]->Index, 2);
  EXPECT_FLOAT_EQ(right[0]->Start, 1);
  EXPECT_FLOAT_EQ(right[0]->Width, 2);
  EXPECT_FLOAT_EQ(right[0]->Y, 3);
}

TEST(TMWPrintObjectText, WrapTextBreaksAtTheLastSpace) {
  Recorder r;
  std::vector<std::string> lines;
  // 18 / 96 inch holds three 6 pixel characters. "a b c" breaks at the last space that fits,
  // giving "a b" and "c".
  r.po->WrapText("a b c", 0, 18.0 / 96, lines);  // three characters of 6 pixels
  EXPECT_EQ(lines, (std::vector<std::string>{"a b", "c"}));
}

TEST(TMWPrintObjectText, WriteMemoWithRestoreYLeavesY) {
  Recorder r;
  r.po->SetDetailArea(1, 10);
  r.po->SetY(2);
  // A 0.5 inch width, 48 pixels or eight characters, spreads the memo over more than two lines.
  // With the flag true, Y is put back to 2 afterwards.
  r.po->WriteMemo("one two three four five", true, 0.5, 1, 3, false, false);
  EXPECT_DOUBLE_EQ(r.po->GetY(), 2);
  EXPECT_GT(r.RecordedTexts(1).size(), 2u);
  // With the flag false, Y is left below the memo's last line, past 3.
  r.po->WriteMemo("one two three four five", false, 0.5, 1, 3, false, false);
  EXPECT_GT(r.po->GetY(), 3);
}

// After an eleventh push, the pops have no saved font to restore, so b stays in effect through 25
// pops. Pops beyond the pushes change nothing.
TEST(TMWPrintObjectFonts, ElevenPushesLeaveTheFontUnchanged) {
  Recorder r;
  PrintFont a;
  PrintFont b;
  b.name = "Courier New";
  b.size = 14;
  r.po->SetFont(a);
  for (int i = 0; i < 11; ++i) r.po->PushFont();
  r.po->SetFont(b);
  for (int i = 0; i < 25; ++i) r.po->PopFont();
  EXPECT_EQ(r.po->GetFont().name, "Courier New");
  EXPECT_EQ(r.po->GetFont().size, 14);
}

TEST(TMWPrintObjectFonts, PushPopRestoresAndRecordsTheFont) {
  Recorder r;
  PrintFont a;
  a.size = 12;
  PrintFont b;
  b.size = 20;
  r.po->SetFont(a);
  r.po->PushFont();
  r.po->SetFont(b);
  r.po->PopFont();
  EXPECT_EQ(r.po->GetFont().size, 12);
  // The font the job began in, then a, b and a again.
  const auto fonts = r.Commands<TMWFont>(1, MWKind::Font);
  ASSERT_EQ(fonts.size(), 4u);
  EXPECT_EQ(fonts[3]->Font->size, 12);
}

// After SetFont, StartJob records just one Font command, the size 10 font then in effect.
TEST(TMWPrintObjectFonts, AJobStartedAgainBeginsInTheFontInEffect) {
  // A PAGE tag starts the job again: its first texts replay in the report's font, not in
  // whatever font the report ends with.
  Recorder r;
  PrintFont report;
  report.size = 10;
  r.po->SetFont(report);
  r.po->StartJob();
  const auto fonts = r.Commands<TMWFont>(1, MWKind::Font);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0]->Font->size, 10);
}

// Without StartJob, layout calls are ignored: Y stays 0 and no pages exist. The pen colour still
// goes straight to the canvas.
TEST(TMWPrintObjectJob, InactiveJobIgnoresLayoutButPenAlwaysActs) {
  auto canvas = std::make_unique<FakeCanvas>();
  FakeCanvas* fake = canvas.get();
  TMWPrintObject po(std::move(canvas), nullptr);
  po.WriteText("x", 1, 1);
  po.SetY(3);
  EXPECT_DOUBLE_EQ(po.GetY(), 0);
  po.SetPenColor(0xFF);
  EXPECT_EQ(fake->Pen().color, 0xFFu);
  EXPECT_EQ(po.Store().Pages(), nullptr);
}

// ----- page numbers and furniture -------------------------------------------------------

TEST(TMWPrintObjectPageNumber, RecordedWithTheCountKnownThen) {
  // Each page records the page number text with the total known at that moment, so page p shows
  // "of p". A marker is recorded too, letting replay put in the final total.
  Recorder r;
  r.po->SetDetailArea(1, 10);
  r.po->SetPrintPageNumbers(true);
  r.po->SetPageNumber("Page %d", 1, 0, 10.5, true, PrintFont{});
  r.po->NewPage();
  r.po->NewPage();
  r.po->FinishRecording();
  ASSERT_EQ(r.po->TotalPages(), 3);
  for (int p = 1; p <= 3; ++p) {
    const std::string expected = "Page " + std::to_string(p) + " of " + std::to_string(p);
    EXPECT_EQ(r.RecordedTexts(p), std::vector<std::string>{expected}) << p;
    EXPECT_EQ(r.Commands<TMWPrintCommand>(p, MWKind::PageNumberMarker).size(), 1u);
  }
}

TEST(TMWPrintObjectPageNumber, BadFormatIsReportedAndPrintsNoNumber) {
  // Formats that are not one plain %d: a wrong conversion, two numbers, %n, a width of 999, and a
  // trailing %. Each is reported once, and no number text or marker is recorded.
  for (const char* format : {"Page %s", "%d of %d", "%n", "%999d", "50%"}) {
    Recorder r;
    r.po->SetDetailArea(1, 10);
    r.po->SetPrintPageNumbers(true);
    r.po->SetPageNumber(format, 0, 0, 10.5, false, PrintFont{});
    r.po->NewPage();
    ASSERT_EQ(r.messages, std::vector<std::string>{"Error in page number formatting."})
        << format;
    EXPECT_TRUE(r.RecordedTexts(1).empty()) << format;
    EXPECT_TRUE(r.Commands<TMWPrintCommand>(1, MWKind::PageNumberMarker).empty());
  }
}

TEST(TMWPrintObjectPageNumber, FormatIsCutTo240Characters) {
  Recorder r;
  // Only the first 240 characters are kept. Here that is all 'a', so the %d after them is lost.
  r.po->SetPageNumber(std::string(300, 'a') + "%d", 0, 0, 10, false, PrintFont{});
  const auto pn = r.Commands<TMWPageNumber>(1, MWKind::PageNumber);
  ASSERT_EQ(pn.size(), 1u);
  EXPECT_EQ(pn[0]->Format, std::string(240, 'a'));
}

// Header text is recorded into each page as the page is made. Changing it after the third page
// shows "New" from page 4 on, and pages 1 to 3 keep "Old".
TEST(TMWPrintObjectFurniture, HeaderChangedAfterPageThreeShowsFromPageFour) {
  Recorder r;
  r.po->SetDetailArea(1, 10);
  r.po->SetHeaderLine(1, "Old", 0.5, 0, PrintFont{});
  for (int i = 0; i < 3; ++i) r.po->NewPage();
  r.po->SetHeaderLine(1, "New", 0.5, 0, PrintFont{});
  r.po->NewPage();
  r.po->FinishRecording();
  ASSERT_EQ(r.po->TotalPages(), 5);
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(r.RecordedTexts(p), std::vector<std::string>{p <= 3 ? "Old" : "New"}) << p;
  }
}

TEST(TMWPrintObjectFurniture, LineNumbersOutside1To20AreIgnored) {
  Recorder r;
  r.po->SetHeaderLine(21, "x", 0.5, 0, PrintFont{});
  r.po->SetFooterLine(0, "y", 0.5, 0, PrintFont{});
  r.po->NewPage();
  EXPECT_TRUE(r.RecordedTexts(1).empty());
  EXPECT_TRUE(r.Commands<TMWHeaderInf>(1, MWKind::HeaderInf).empty());
}

// In a box whose results put its centre at 3 inches and its right edge at 5, alignment 1 centres
// and alignment 2 right-aligns. The given X of 0.5 or 0.7 does not decide the position.
TEST(TMWPrintObjectFurniture, AlignedHeaderLinesInTheBox) {
  Recorder r;
  r.po->SetHeaderBox(false, 1, 1, 0.2, 5, 1, 0, 0, false);
  r.po->SetHeaderLine(1, "ab", 0.5, 1, PrintFont{});  // 12 pixels
  r.po->SetHeaderLine(2, "abcd", 0.7, 2, PrintFont{});  // 24 pixels
  r.po->NewPage();
  const auto texts = r.Commands<TMWText>(1, MWKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  // "ab" is 12 pixels, so centring puts its left edge half of that, 6 pixels, left of 3 inches.
  EXPECT_FLOAT_EQ(texts[0]->X, static_cast<float>(3 - 6.0 / 96));
  EXPECT_FLOAT_EQ(texts[1]->X, static_cast<float>(5 - 24.0 / 96));
}

TEST(TMWPrintObjectJob, RangeFromFirstAndLastPageSettings) {
  struct Case {
    int first, last, pages, expectFrom, expectTo;
  } cases[] = {{2, 10, 5, 2, 5}, {0, 0, 5, 1, 5}, {2, 4, 5, 2, 4}, {0, 3, 1, 1, 1}};
  for (const Case& c : cases) {
    Recorder r;
    r.po->FirstPage = c.first;
    r.po->LastPage = c.last;
    for (int i = 1; i < c.pages; ++i) r.po->NewPage();
    r.po->FinishRecording();
    EXPECT_EQ(r.Pages().FromPage, c.expectFrom);
    EXPECT_EQ(r.Pages().ToPage, c.expectTo);
    // FinishRecording ends recording but leaves the job active.
    EXPECT_FALSE(r.po->Recording());
    EXPECT_TRUE(r.po->JobActive());
  }
}

// EndJob with no host keeps both pages. DiscardPages then frees them and ends the job.
TEST(TMWPrintObjectJob, EndJobWithoutHostKeepsThePages) {
  Recorder r;
  r.po->NewPage();
  r.po->EndJob();
  ASSERT_NE(r.po->Store().Pages(), nullptr);
  EXPECT_EQ(r.po->TotalPages(), 2);
  r.po->DiscardPages();
  EXPECT_EQ(r.po->Store().Pages(), nullptr);
  EXPECT_FALSE(r.po->JobActive());
}

}  // namespace
}  // namespace talvern
