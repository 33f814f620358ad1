// The PDF print object driven directly through the print-object interface, the way the
// markup engine drives it; the files are read back with pdfinfo, pdftotext, pdffonts and
// qpdf.
#include "pdf/PdfPrintObject.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "pdf/PdfTrueTypeFonts.h"
#include "print/PrintDrv.h"
#include "tests/pdfprint/PdfReadBack.h"

namespace talvern {
namespace {

using test::FontList;
using test::PageCount;
using test::PageText;
using test::PageWords;
using test::QpdfClean;
using test::ReadFile;
using test::TempDir;

// Builds a report font from a name, point size and colour, and leaves the style at its defaults.
PrintFont Font(const char* name, int size = 10, Color color = 0) {
  PrintFont font;
  font.name = name;
  font.size = size;
  font.color = color;
  return font;
}

// A print object set up as the engine leaves it after its defaults: letter paper,
// half-inch margins, a detail area from 1 to 10 inches, Arial 10.
struct Job {
  // The order matters. The message hook is set first so that any message is caught. The file name
  // and page range are set before StartJob. Font, margins and detail area are set before TopOfPage
  // places the cursor. A range of 0 to 0 writes every page, as the no_limits case shows.
  explicit Job(const std::string& file, PdfFontMode mode = PdfFontMode::Internals,
               int fromPage = 0, int toPage = 0)
      : pdf({false, mode}) {
    // The hook captures this, so the messages it collects land in this Job's own vector.
    pdf.OnMessage = [this](const std::string& text) { messages.push_back(text); };
    pdf.SetOutputFileName(file);
    pdf.SetPageRange(fromPage, toPage);
    pdf.StartJob();
    pdf.SetFont(Font("Arial"));
    pdf.SetMargins(0.5, 10.5, 0.5, 8.0);
    pdf.SetDetailArea(1, 10);
    pdf.TopOfPage();
  }
  // Writes "Body page N" on each of count pages.
  void WritePages(int count) {
    // NewPage runs only between pages, so count pages are laid out. Each page prints
    // CurrentPageNumber, so its body text keeps the report's numbering even when the range leaves
    // earlier pages out of the file.
    for (int page = 1; page <= count; ++page) {
      if (page > 1) pdf.NewPage();
      pdf.WriteText("Body page " + std::to_string(pdf.CurrentPageNumber()), 1, 2);
    }
  }
  // The print object under test; the Job's constructor has already started its job.
  TPDFPrintObject pdf;
  // Every text passed to OnMessage, in the order it arrived.
  std::vector<std::string> messages;
};

// ----- page range ---------------------------------------------------------------------

TEST(PdfPrintObjectPages, RangeThreeToFourOfSixWritesTwoPagesNumberedThreeAndFour) {
  // The inner block ends the Job, and with it the print object, before the file is read back.
  TempDir dir;
  const std::string file = dir.File("range.pdf");
  {
    Job job(file, PdfFontMode::Internals, 3, 4);
    job.pdf.SetPrintPageNumbers(true);
    job.pdf.SetPageNumber("Page %d", 0, 0, 10.2, false, Font("Arial"));
    job.WritePages(6);
    job.pdf.EndJob();
  }
  // Of six laid-out pages only 3 and 4 are written. They keep their report numbers, so the file's
  // first page reads "Page 3", not "Page 1".
  ASSERT_EQ(PageCount(file), 2);
  EXPECT_NE(PageText(file, 1).find("Body page 3"), std::string::npos);
  EXPECT_NE(PageText(file, 1).find("Page 3"), std::string::npos);
  EXPECT_NE(PageText(file, 2).find("Body page 4"), std::string::npos);
  EXPECT_NE(PageText(file, 2).find("Page 4"), std::string::npos);
  EXPECT_TRUE(QpdfClean(file));
}

// One page range, with the page count and first body number it should leave in the file.
struct RangeCase {
  const char* name;
  int fromPage, toPage;
  int pages;       // pages in the file
  int firstBody;   // body number on the file's first page, 0 when it is empty
};

class PdfPrintObjectRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PdfPrintObjectRange, WritesOnlyThePagesInRange) {
  const RangeCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("range.pdf");
  {
    Job job(file, PdfFontMode::Internals, c.fromPage, c.toPage);
    job.WritePages(6);
    job.pdf.EndJob();
  }
  ASSERT_EQ(PageCount(file), c.pages);
  const std::string text = PageText(file, 1);
  if (c.firstBody == 0) {
    EXPECT_EQ(text.find("Body"), std::string::npos) << text;
  } else {
    EXPECT_NE(text.find("Body page " + std::to_string(c.firstBody)), std::string::npos) << text;
  }
  EXPECT_TRUE(QpdfClean(file));
}

// beyond_the_end starts at page 9 of a six-page report, yet the file still holds one page with no
// body text on it. up_to_three writes pages 1 to 3, and second_only writes only page 2 as the
// file's single page.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfPrintObjectRange,
    ::testing::Values(RangeCase{"no_limits", 0, 0, 6, 1},
                      RangeCase{"beyond_the_end", 9, 0, 1, 0},
                      RangeCase{"second_only", 2, 2, 1, 2},
                      RangeCase{"up_to_three", 0, 3, 3, 1}),
    [](const auto& param) { return std::string(param.param.name); });

// CurrentPageNumber counts the page being laid out and PageCounter counts the pages already
// finished. After one NewPage they read 2 and 1.
TEST(PdfPrintObjectPages, CurrentPageNumberIsThePageBeingLaidOut) {
  TempDir dir;
  Job job(dir.File("n.pdf"));
  EXPECT_EQ(job.pdf.CurrentPageNumber(), 1);
  job.pdf.NewPage();
  EXPECT_EQ(job.pdf.CurrentPageNumber(), 2);
  EXPECT_EQ(job.pdf.PageCounter(), 1);
  job.pdf.EndJob();
}

// OnNewPage runs at the end of every page, including the last one at EndJob, so it runs twice
// here. AfterNewPage runs only when a following page begins, so it runs once. Automatic paging is
// off inside the handler, so 200 NewLine calls cannot recurse into another page, and it is on
// again afterwards.
TEST(PdfPrintObjectPages, PageEventsRunWithoutAutomaticPaging) {
  TempDir dir;
  Job job(dir.File("events.pdf"));
  int ended = 0, begun = 0;
  job.pdf.OnNewPage = [&] {
    ++ended;
    EXPECT_FALSE(job.pdf.AutomaticPaging());
    for (int i = 0; i < 200; ++i) job.pdf.NewLine();  // never starts another page
  };
  job.pdf.AfterNewPage = [&] { ++begun; };
  job.pdf.NewPage();
  job.pdf.EndJob();
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(begun, 1);
  EXPECT_TRUE(job.pdf.AutomaticPaging());
}

// ----- text positions -----------------------------------------------------------------

TEST(PdfPrintObjectText, AfterLastTextRightAfterNewLineIsTheLeftMargin) {
  TempDir dir;
  const std::string file = dir.File("x.pdf");
  {
    Job job(file);
    job.pdf.WriteText("First", 3, 2);
    job.pdf.NewLine();
    job.pdf.WriteText("Second", kAfterLastText, kCurrentLine);
    job.pdf.EndJob();
  }
  // kAfterLastText right after a NewLine must start from the margin, not from the end of "First",
  // which was written three inches in.
  for (const auto& word : PageWords(file, 1)) {
    if (word.text == "Second") {
      EXPECT_NEAR(word.xMin, 36.0, 0.05);
    }
  }
}

// Y 10.5 lies below the detail area's bottom at 10 inches. Writing on the current line there opens
// page 2 and puts Y at the detail top of 1 inch before drawing.
TEST(PdfPrintObjectText, CurrentLineBelowTheDetailBottomBeginsANewPage) {
  TempDir dir;
  const std::string file = dir.File("y.pdf");
  {
    Job job(file);
    job.pdf.SetY(10.5);
    job.pdf.WriteText("Moved", 1, kCurrentLine);
    EXPECT_EQ(job.pdf.CurrentPageNumber(), 2);
    EXPECT_DOUBLE_EQ(job.pdf.GetY(), 1.0);
    job.pdf.EndJob();
  }
  ASSERT_EQ(PageCount(file), 2);
  EXPECT_NE(PageText(file, 2).find("Moved"), std::string::npos);
}

// The memo wraps over several lines, and restoring Y must undo all of their advances.
TEST(PdfPrintObjectText, MemoWithRestoreYLeavesYWhereItWas) {
  TempDir dir;
  Job job(dir.File("memo.pdf"));
  job.pdf.SetY(3);
  job.pdf.WriteMemo("one two three four five six seven eight nine ten", true, 1, 2, kNextLine,
                    false, false);
  EXPECT_DOUBLE_EQ(job.pdf.GetY(), 3.0);
  job.pdf.EndJob();
}

// 50.8 mm is 2 inches, and in pixel units Y reads as twips: 2 × 1440 = 2880. The last switch back
// to inches leaves the units as the Job set them before EndJob.
TEST(PdfPrintObjectText, UnitsConvertOnTheWayInAndOut) {
  TempDir dir;
  Job job(dir.File("units.pdf"));
  job.pdf.SetMeasurement(mtMM);
  job.pdf.SetY(50.8);
  EXPECT_NEAR(job.pdf.GetY(), 50.8, 1e-9);
  job.pdf.SetMeasurement(mtInches);
  EXPECT_NEAR(job.pdf.GetY(), 2.0, 1e-9);
  job.pdf.SetMeasurement(mtPixels);
  EXPECT_DOUBLE_EQ(job.pdf.GetY(), 2880);  // twips
  EXPECT_DOUBLE_EQ(job.pdf.LineHeightInUnits(), 0);
  job.pdf.SetMeasurement(mtInches);
  job.pdf.EndJob();
}

// The margins cannot both fit on 8.5-inch paper, so the left edge falls back to 0. A negative X
// then starts the word at 0 points.
TEST(PdfPrintObjectText, MarginsWiderThanThePageFallBackToTheEdges) {
  TempDir dir;
  const std::string file = dir.File("margins.pdf");
  {
    Job job(file);
    job.pdf.SetMargins(0.5, 10.5, 1, 8);  // 1 + 8 > 8.5
    job.pdf.WriteText("Edge", -5, 2);     // a negative X is the left margin
    job.pdf.EndJob();
  }
  const auto words = PageWords(file, 1);
  ASSERT_FALSE(words.empty());
  EXPECT_NEAR(words.front().xMin, 0.0, 0.05);
}

// ----- columns and messages -----------------------------------------------------------

TEST(PdfPrintObjectColumns, ColumnSixtyOneShowsTheMessageAndStaysUndefined) {
  TempDir dir;
  Job job(dir.File("col.pdf"));
  job.pdf.SetColumn(60, 1, 2);
  job.pdf.SetColumn(61, 1, 2);
  job.pdf.SetColumn(0, 1, 2);
  ASSERT_EQ(job.messages.size(), 2u);
  EXPECT_EQ(job.messages[0], "Column value must be between 1 and 60.");
  EXPECT_DOUBLE_EQ(job.pdf.ColumnStart(61), 0);
  EXPECT_DOUBLE_EQ(job.pdf.ColumnEnd(60), 3);
  job.pdf.EndJob();
}

// With no OnMessage set, the same message goes to standard error followed by a newline. No job has
// to be started for it.
TEST(PdfPrintObjectColumns, MessagesGoToStandardErrorByDefault) {
  TempDir dir;
  TPDFPrintObject pdf({});
  pdf.SetOutputFileName(dir.File("stderr.pdf"));
  testing::internal::CaptureStderr();
  pdf.SetColumn(61, 1, 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Column value must be between 1 and 60.\n");
}

// The column starts at 1 inch with a width of 2, so right-aligned text must end at 3 × 72 = 216
// points.
TEST(PdfPrintObjectColumns, RightAlignedColumnTextEndsAtTheColumnEnd) {
  TempDir dir;
  const std::string file = dir.File("colright.pdf");
  {
    Job job(file);
    job.pdf.SetColumn(1, 1, 2);
    job.pdf.WriteColumnRight(1, "Total", 2);
    job.pdf.EndJob();
  }
  // Aligned by the widths the text is drawn with: it ends on the column's end.
  const auto words = PageWords(file, 1);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_NEAR(words[0].xMax, 3 * 72, 0.05);
}

// A column a report places absurdly far away (or at no number at all) keeps its text off
// the page instead of overflowing the twips arithmetic; the page beside it is intact.
TEST(PdfPrintObjectColumns, ColumnsFarOffThePageLeaveTheTextOut) {
  TempDir dir;
  const std::string file = dir.File("colfar.pdf");
  {
    Job job(file);
    job.pdf.SetColumn(1, 1e18, 1e18);
    job.pdf.SetColumn(2, -1e18, 1);
    job.pdf.SetColumn(3, std::nan(""), 1);
    job.pdf.SetColumn(4, 1, 2);
    job.pdf.WriteColumnRight(1, "Far", 2);
    job.pdf.WriteColumnCentered(2, "Left", 2);
    job.pdf.WriteColumn(3, "Nowhere", 2);
    job.pdf.WriteColumn(4, "Here", 2);
    job.pdf.EndJob();
  }
  EXPECT_TRUE(QpdfClean(file));
  const auto words = PageWords(file, 1);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text + " " + words[1].text, "Nowhere Here");
}

// A border width a report gives may be any number; the widest pens still make a valid file.
TEST(PdfPrintObjectColumns, PensOfAnyWidthMakeAValidFile) {
  TempDir dir;
  const std::string file = dir.File("pens.pdf");
  {
    Job job(file);
    job.pdf.SetColumn(1, 1, 2);
    job.pdf.DrawBox(std::numeric_limits<int>::max(), 0, 1, 1, 2, 2);
    job.pdf.DrawFilledBox(std::numeric_limits<int>::min(), 0, 1, 3, 2, 4, 0xFF);
    job.pdf.WriteShadedCell(std::numeric_limits<int>::max(), 0xFF, 1, 5, 3, 6, "Cell", 1, 0);
    job.pdf.EndJob();
  }
  EXPECT_TRUE(QpdfClean(file));
  EXPECT_NE(PageText(file, 1).find("Cell"), std::string::npos);
}

// ----- fonts --------------------------------------------------------------------------

TEST(PdfPrintObjectFonts, InternalModeWritesStandardFonts) {
  TempDir dir;
  const std::string file = dir.File("mode0.pdf");
  {
    Job job(file);
    job.pdf.SetFont(Font("Courier New"));
    job.pdf.WriteText("CourierNewText", 1, 2);
    job.pdf.SetFont(Font("Times New Roman"));
    job.pdf.WriteText("TimesText", 1, 3);
    job.pdf.EndJob();
  }
  const std::string pdf = ReadFile(file);
  // Resource names: F1 Helvetica, F9 Times-Roman.
  EXPECT_NE(pdf.find("/F1 10 Tf\r\n"), std::string::npos);
  const auto courier = pdf.find("(CourierNewText) Tj");
  const auto times = pdf.find("(TimesText) Tj");
  ASSERT_NE(courier, std::string::npos);
  ASSERT_NE(times, std::string::npos);
  EXPECT_LT(pdf.rfind("/F1 10 Tf", courier), courier);
  EXPECT_GT(pdf.rfind("/F9 10 Tf", times), courier);
  EXPECT_EQ(FontList(file).find("TrueType"), std::string::npos);
  EXPECT_TRUE(QpdfClean(file));
}

// One TrueType font mode, with the embedding flag pdffonts must report for it.
struct ModeCase {
  const char* name;
  PdfFontMode mode;
  const char* embedded;  // pdffonts "emb" column of CourierNew
};

class PdfPrintObjectFontModes : public ::testing::TestWithParam<ModeCase> {};

// Each line of pdffonts output is scanned for one that starts with the expected name and a space.
// A line that does not match is cleared, so an empty line means no match was found. Arial stays
// the standard F1 in every mode, so the "Sans" text must follow an F1 switch.
TEST_P(PdfPrintObjectFontModes, CourierNewIsATrueTypeFont) {
  const ModeCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("mode.pdf");
  {
    Job job(file, c.mode);
    job.pdf.SetFont(Font("Courier New"));
    job.pdf.WriteText("Mono", 1, 2);
    job.pdf.SetFont(Font("Arial"));
    job.pdf.WriteText("Sans", 1, 3);
    job.pdf.EndJob();
  }
  // The writer names a TrueType font after the family of the face that fontconfig
  // resolves: "CourierNew" where Courier New is installed, its metric-compatible
  // substitute's family elsewhere.
  const std::string expected =
      TrueTypePdfName(FontEngine::Shared().Resolve({"Courier New", false, false}).FamilyName(),
                      false, false);
  const std::string fonts = FontList(file);
  std::string line;
  for (std::istringstream in(fonts); std::getline(in, line);) {
    if (line.starts_with(expected + " ")) break;
    line.clear();
  }
  ASSERT_FALSE(line.empty()) << fonts;
  std::istringstream fields(line);
  std::string name, type, encoding, emb;
  // A pdffonts line reads name, type, encoding and then the emb flag, separated by blanks.
  fields >> name >> type >> encoding >> emb;
  EXPECT_EQ(type, "TrueType");
  EXPECT_EQ(emb, c.embedded);
  const std::string pdf = ReadFile(file);
  EXPECT_LT(pdf.rfind("/F1 10 Tf", pdf.find("(Sans) Tj")), pdf.find("(Sans) Tj"));
  EXPECT_TRUE(QpdfClean(file));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PdfPrintObjectFontModes,
    ::testing::Values(ModeCase{"linked", PdfFontMode::Linked, "no"},
                      ModeCase{"embedded", PdfFontMode::Embedded, "yes"},
                      ModeCase{"images", PdfFontMode::Images, "yes"}),
    [](const auto& param) { return std::string(param.param.name); });

// A width is the sum of the screen face's advances, in fixed-pitch and proportional faces
// alike, after changes that keep the face (colour, underline) and after changes of size,
// style and face.
TEST(PdfPrintObjectFonts, TextWidthIsTheSumOfTheScreenAdvances) {
  const struct {
    const char* face;
    int size;
    bool bold;
    bool underline;
  } cases[] = {
      {"Courier", 10, false, false}, {"Courier", 10, false, true}, {"Courier", 8, false, false},
      {"Courier", 8, true, false},   {"Arial", 8, true, false},    {"Arial", 10, false, false},
      {"Times New Roman", 12, false, false}, {"Courier", 12, false, false},
  };
  // The string holds parentheses, bytes above 0x7F and a tab, so bytes outside plain ASCII are
  // measured as well.
  const std::string text = "Width of (every) byte: \x80\xE9\t|0123456789 WWW iii";
  TempDir dir;
  Job job(dir.File("widths.pdf"));
  for (const auto& c : cases) {
    PrintFont font = Font(c.face, c.size, 0xFF0000);
    font.style.bold = c.bold;
    font.style.underline = c.underline;
    job.pdf.SetFont(font);
    // A colour change after SetFont keeps the face, so the width must not change.
    job.pdf.SetFontColor(0x00FF00);
    // The report's own face, at the whole-pixel em size the screen's fonts get.
    const FontFace& face = FontEngine::Shared().Resolve({c.face, c.bold, false});
    const SizedFont& screen = face.AtSize(std::round(c.size * 96 / 72.0));
    for (const std::string_view piece : {std::string_view(text), std::string_view(text).substr(0, 5), std::string_view()}) {
      const int twips = screen.Width(piece) * 1440 / 96;
      EXPECT_EQ(job.pdf.TextWidth(piece), twips / 1440.0) << c.face << ' ' << c.size << " \"" << piece << '"';
    }
  }
  job.pdf.EndJob();
}

// PopFont must bring back both the PDF font kind and the report font as it was given, name and
// size included.
TEST(PdfPrintObjectFonts, PopFontRestoresTheKindThatWasPushed) {
  TempDir dir;
  Job job(dir.File("stack.pdf"));
  job.pdf.SetFont(Font("Times New Roman", 14));
  job.pdf.PushFont();
  job.pdf.SetFont(Font("Courier", 8));
  job.pdf.PopFont();
  EXPECT_EQ(job.pdf.CurrentPdfFont().Kind, PdfFontKind::TimesRoman);
  // The report's face comes back, as the viewer's print object gives it.
  EXPECT_EQ(job.pdf.GetFont().name, "Times New Roman");
  EXPECT_EQ(job.pdf.GetFont().size, 14);
  job.pdf.EndJob();
}

// Eleven pushes followed by thirty pops, more pops than pushes, leave the font set after the
// pushes in place: Arial 20, not Courier 9.
TEST(PdfPrintObjectFonts, ElevenPushesLeaveTheFontUnchanged) {
  TempDir dir;
  Job job(dir.File("stack11.pdf"));
  job.pdf.SetFont(Font("Courier", 9));
  for (int i = 0; i < 11; ++i) job.pdf.PushFont();
  job.pdf.SetFont(Font("Arial", 20));
  for (int i = 0; i < 30; ++i) job.pdf.PopFont();
  EXPECT_EQ(job.pdf.GetFont().name, "Arial");
  EXPECT_EQ(job.pdf.GetFont().size, 20);
  job.pdf.EndJob();
}

// ----- furniture ----------------------------------------------------------------------

TEST(PdfPrintObjectFurniture, HeaderLineTwentyOneIsIgnored) {
  TempDir dir;
  const std::string file = dir.File("header.pdf");
  {
    Job job(file);
    job.pdf.SetHeaderBox(false, 1, 0.5, 0.5, 8, 1, 0, 0, false);
    job.pdf.SetHeaderLine(1, "HeadOne", 0.6, 0, Font("Arial"));
    job.pdf.SetHeaderLine(21, "HeadTwentyOne", 0.8, 0, Font("Arial"));
    job.pdf.EndJob();
  }
  const std::string text = PageText(file, 1);
  EXPECT_NE(text.find("HeadOne"), std::string::npos);
  EXPECT_EQ(text.find("HeadTwentyOne"), std::string::npos);
}

// Alignment 2 is right-aligned. The number is measured as the job would measure it, so its left
// edge must sit at 8 inches minus that width. The drawn right edge is allowed 3 points, because
// glyph extents can differ from advance widths.
TEST(PdfPrintObjectFurniture, PageNumberAlignedRightEndsAtTheRightMargin) {
  TempDir dir;
  const std::string file = dir.File("pagenumber.pdf");
  double width = 0;
  {
    Job job(file);
    job.pdf.SetPrintPageNumbers(true);
    job.pdf.SetPageNumber("No.%d", 2, 0, 10.2, false, Font("Arial"));
    width = job.pdf.TextWidth("No.1");
    job.pdf.EndJob();
  }
  const auto words = PageWords(file, 1);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].text, "No.1");
  EXPECT_NEAR(words[0].xMin, (8 - width) * 72, 0.05);  // the measured width ends at 8 in
  EXPECT_NEAR(words[0].xMax, 8 * 72, 3.0);              // and so does the drawn text
}

// "Page %s%n" is rejected with exactly one message, and no part of it is printed. The messages are
// copied out before the block destroys the Job.
TEST(PdfPrintObjectFurniture, BadPageNumberFormatGivesTheMessageAndNoNumber) {
  TempDir dir;
  const std::string file = dir.File("badformat.pdf");
  std::vector<std::string> messages;
  {
    Job job(file);
    job.pdf.SetPrintPageNumbers(true);
    job.pdf.SetPageNumber("Page %s%n", 0, 0, 10.2, false, Font("Arial"));
    job.pdf.EndJob();
    messages = job.messages;
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error in page number formatting.");
  EXPECT_EQ(PageText(file, 1).find("Page"), std::string::npos);
  EXPECT_TRUE(QpdfClean(file));
}

// One watermark page list, with whether each of four pages should carry the mark.
struct WatermarkCase {
  const char* name;
  bool allPages;
  const char* pages;
  std::vector<bool> marked;  // per page of a four-page report
};

class PdfPrintObjectWatermark : public ::testing::TestWithParam<WatermarkCase> {};

// The first page's watermark is drawn by hand, as the engine would do it. Later pages get theirs
// from the print object's own page changes.
TEST_P(PdfPrintObjectWatermark, DrawnOnTheListedPages) {
  const WatermarkCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("watermark.pdf");
  {
    Job job(file);
    job.pdf.SetWatermark("CONFIDENTIAL", 0, Font("Arial", 40), 5, c.allPages, c.pages);
    job.pdf.DrawWatermark();  // the engine draws it on the first page when the body begins
    job.WritePages(4);
    job.pdf.EndJob();
  }
  ASSERT_EQ(PageCount(file), 4);
  for (int page = 1; page <= 4; ++page) {
    EXPECT_EQ(PageText(file, page).find("CONFIDENTIAL") != std::string::npos,
              c.marked[static_cast<std::size_t>(page - 1)])
        << "page " << page;
  }
}

// "3-" runs to the end of the report, and an empty list marks every page. With allPages set, the
// list "2" is ignored.
INSTANTIATE_TEST_SUITE_P(
    Lists, PdfPrintObjectWatermark,
    ::testing::Values(WatermarkCase{"page_two", false, "2", {false, true, false, false}},
                      WatermarkCase{"three_onward", false, "3-", {false, false, true, true}},
                      WatermarkCase{"empty_list", false, "", {true, true, true, true}},
                      WatermarkCase{"all_pages", true, "2", {true, true, true, true}}),
    [](const auto& param) { return std::string(param.param.name); });

// One transparency level, with the fill colour it should produce.
struct TransparencyCase {
  int transparency;
  const char* fill;  // the colour operator before the watermark text
};

class PdfPrintObjectTransparency : public ::testing::TestWithParam<TransparencyCase> {};

// The expected fill is the last " rg" before the watermark text, read from the start of its line.
TEST_P(PdfPrintObjectTransparency, MovesTheColourTowardsWhite) {
  TempDir dir;
  const std::string file = dir.File("transparency.pdf");
  {
    Job job(file);
    job.pdf.SetWatermark("MARK", 2, Font("Arial", 40, 0x000080), GetParam().transparency, true,
                         "");
    job.pdf.DrawWatermark();
    job.pdf.WriteText("Body", 1, 2);
    job.pdf.EndJob();
  }
  const std::string pdf = ReadFile(file);
  const auto mark = pdf.find("(MARK) Tj");
  ASSERT_NE(mark, std::string::npos);
  const auto fill = pdf.rfind(" rg", mark);
  const auto lineStart = pdf.rfind("\n", fill) + 1;
  EXPECT_EQ(pdf.substr(lineStart, fill - lineStart), GetParam().fill);
  // The watermark is drawn first and leaves the cursor alone.
  EXPECT_LT(mark, pdf.find("(Body) Tj"));
  EXPECT_TRUE(QpdfClean(file));
}

// The colour 0x000080 comes out as 0.50 red, so the low byte is red: 128/255 ≈ 0.50. Transparency
// 0 keeps that colour, and 10 turns it fully white.
INSTANTIATE_TEST_SUITE_P(Levels, PdfPrintObjectTransparency,
                         ::testing::Values(TransparencyCase{10, "1.00 1.00 1.00"},
                                           TransparencyCase{0, "0.50 0.00 0.00"}));

// ----- pictures -----------------------------------------------------------------------

// The "cm" operator that places image Im<number>: its width and height in points.
std::pair<double, double> PlacedSize(const std::string& pdf, int number, std::size_t from = 0) {
  const auto use = pdf.find("/Im" + std::to_string(number) + " Do", from);
  if (use == std::string::npos) return {-1, -1};
  const auto lineEnd = pdf.rfind(" 0 0 cm", use);
  const auto lineStart = pdf.rfind("\n", lineEnd) + 1;
  std::istringstream fields(pdf.substr(lineStart, lineEnd - lineStart));
  double w = 0, zero1 = 0, zero2 = 0, h = 0;
  fields >> w >> zero1 >> zero2 >> h;
  return {w, h};
}

// At 96 pixels per inch, 300 × 150 pixels is 3.125 × 1.5625 inches, or 225 × 112.5 points. The
// explicit 1 × 0.5 inch size gives 72 × 36.
TEST(PdfPrintObjectPictures, SizesAreInchesAsTheEnginePassesThem) {
  TempDir dir;
  const std::string file = dir.File("pictures.pdf");
  const RgbBitmap picture(300, 150);
  {
    Job job(file);
    // Natural size at PixelsPerInch (96): 300 pixels are 3.125 inches.
    job.pdf.DrawGraphic(picture, 1, 1, 300 / job.pdf.PixelsPerInch(),
                        150 / job.pdf.PixelsPerInch());
    // An explicit width of one inch.
    job.pdf.DrawGraphic(picture, 1, 4, 1, 0.5);
    job.pdf.EndJob();
  }
  const std::string pdf = ReadFile(file);
  EXPECT_EQ(PlacedSize(pdf, 1), std::make_pair(225.0, 112.5));
  EXPECT_EQ(PlacedSize(pdf, 2), std::make_pair(72.0, 36.0));
  EXPECT_TRUE(QpdfClean(file));
}

// Redrawing by number reuses the same stored image, so "/Im1 Do" appears twice and no Im2 is made.
// Number -1 draws nothing.
TEST(PdfPrintObjectPictures, RepeatedPictureIsStoredOnce) {
  TempDir dir;
  const std::string file = dir.File("repeat.pdf");
  {
    Job job(file);
    job.pdf.DrawGraphic(RgbBitmap(40, 40), 1, 1, 0.5, 0.5);
    const int number = job.pdf.LastImageNumber();
    job.pdf.NewPage();
    job.pdf.DrawStoredImage(number, 1, 1, 0.5, 0.5);
    job.pdf.DrawStoredImage(-1, 1, 1, 0.5, 0.5);  // negative: nothing
    job.pdf.EndJob();
  }
  const std::string pdf = ReadFile(file);
  EXPECT_NE(pdf.find("/Im1 Do"), pdf.rfind("/Im1 Do"));
  EXPECT_EQ(pdf.find("/Im2"), std::string::npos);
  EXPECT_TRUE(QpdfClean(file));
}

// What both print objects promise the engine about picture numbers across StartJob (a
// PAGE tag starts the job again and discards the pictures drawn so far).
void ExpectNumbersOfOneJobOnly(PrintObject& po) {
  po.StartJob();
  po.DrawGraphic(RgbBitmap(40, 40), 1, 1, 0.5, 0.5);
  const int first = po.LastImageNumber();
  ASSERT_GE(first, 0);
  EXPECT_TRUE(po.DrawStoredImage(first, 2, 2, 0.5, 0.5));
  po.StartJob();
  EXPECT_FALSE(po.DrawStoredImage(first, 2, 2, 0.5, 0.5));
  po.DrawGraphic(RgbBitmap(20, 10), 1, 1, 0.5, 0.5);
  const int second = po.LastImageNumber();
  EXPECT_NE(second, first);  // the kept number must not name the new picture
  EXPECT_FALSE(po.DrawStoredImage(first, 2, 2, 0.5, 0.5));
  EXPECT_TRUE(po.DrawStoredImage(second, 2, 2, 0.5, 0.5));
  EXPECT_FALSE(po.DrawStoredImage(-1, 2, 2, 0.5, 0.5));
  EXPECT_THROW(po.DrawStoredImage(second + 1, 2, 2, 0.5, 0.5), std::logic_error);
}

// The restarted document keeps only the second picture, stored as Im1. It is placed once by
// DrawGraphic and once by DrawStoredImage, so two uses appear and no Im2.
TEST(PictureNumbers, PdfPrintObjectLetsGoOfThemAtStartJob) {
  TempDir dir;
  TPDFPrintObject pdf(PdfPrintSettings{});
  pdf.SetOutputFileName(dir.File("restart.pdf"));
  ExpectNumbersOfOneJobOnly(pdf);
  pdf.EndJob();
  // The document begun again holds the second picture only, placed twice.
  const std::string written = ReadFile(dir.File("restart.pdf"));
  EXPECT_EQ(written.find("/Im2"), std::string::npos);
  EXPECT_NE(written.find("/Im1 Do"), written.rfind("/Im1 Do"));
  EXPECT_TRUE(QpdfClean(dir.File("restart.pdf")));
}

// The recording object must keep the same numbering promise. With no NewPage, its recording holds
// one page.
TEST(PictureNumbers, RecordingPrintObjectLetsGoOfThemAtStartJob) {
  TMWPrintObject recording;
  recording.ShowProgress = false;
  ExpectNumbersOfOneJobOnly(recording);
  recording.FinishRecording();
  EXPECT_EQ(recording.TotalPages(), 1);
}

// Page 1 is outside the range, yet its picture still gets a number above 0. The picture is stored
// on its first written use as Im1, at 1 × 0.5 inch (72 × 36 points), and is not stored a second
// time.
TEST(PdfPrintObjectPictures, PictureFirstPlacedOutsideTheRangeIsStoredWhenReused) {
  TempDir dir;
  const std::string file = dir.File("pending.pdf");
  {
    Job job(file, PdfFontMode::Internals, 2, 0);
    job.pdf.DrawGraphic(RgbBitmap(40, 20), 1, 1, 1, 0.5);  // page 1 is not written
    const int number = job.pdf.LastImageNumber();
    EXPECT_GT(number, 0);
    job.pdf.NewPage();
    job.pdf.DrawStoredImage(number, 2, 2, 1, 0.5);
    job.pdf.NewPage();
    job.pdf.DrawStoredImage(number, 2, 2, 1, 0.5);
    job.pdf.EndJob();
  }
  ASSERT_EQ(PageCount(file), 2);
  const std::string pdf = ReadFile(file);
  EXPECT_EQ(PlacedSize(pdf, 1), std::make_pair(72.0, 36.0));
  EXPECT_EQ(pdf.find("/Im2"), std::string::npos);
  EXPECT_TRUE(QpdfClean(file));
}

// ----- lines and boxes ----------------------------------------------------------------

TEST(PdfPrintObjectDrawing, BoxesRestoreThePenAndBrush) {
  TempDir dir;
  const std::string file = dir.File("boxes.pdf");
  {
    Job job(file);
    job.pdf.SetPenWidth(1);
    job.pdf.SetPenColor(0x00FF00);
    job.pdf.SetBrushColor(0x0000FF);
    job.pdf.DrawBox(3, 0xFF0000, 1, 1, 2, 2);
    job.pdf.DrawFilledBox(2, 0, 1, 3, 2, 4, 0xCCCCCC);
    job.pdf.DrawRoundBox(0, 0, 1, 5, 3, 6, 0.3, 0xFFFFFF);
    job.pdf.DrawLine(0x123456, 1, 7, 7, 7, 2);
    job.pdf.EndJob();
  }
  EXPECT_TRUE(QpdfClean(file));
}

}  // namespace
}  // namespace talvern
