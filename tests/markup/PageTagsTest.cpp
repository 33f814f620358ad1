// PAGE, MARGIN, header and footer building, FONT and styles, BR and CHECK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "tests/markup/FakePrintObject.h"
#include "tests/markup/ReportRunner.h"

namespace talvern::test {
namespace {

// A last line that is plain text keeps the tags above it out of the "never prescanned
// last line" rule; tests that count calls put it in.
constexpr const char* kEnd = "end";

// ----- PAGE and MARGIN -----------------------------------------------------------------

struct PageCase {
  // One PAGE scenario; id and comment only label a failure through SCOPED_TRACE.
  int id;
  std::vector<std::string> lines;
  double width, height;  // PageWidth, PageHeight after the run
  const char* paperCall;  // expected SetPaperSize call, or nullptr for none
  const char* comment;
};

TEST(PageTagsTest, PaperSizesAndOrientation) {
  // In case 1, landscape swaps A4's 8.3 x 11.7 into 11.7 x 8.3.
  const PageCase cases[] = {
      {1, {"<PAGE SIZE=A4 ORIENTATION=LANDSCAPE>"}, 11.7, 8.3, "SetPaperSize(8)", "exchanged"},
      {2, {"<PAGE SIZE=legal>"}, 8.5, 14, "SetPaperSize(4)", "names upper-cased"},
      {3, {"<PAGE SIZE=A3>"}, 11.7, 16.5, "SetPaperSize(7)", ""},
      {4, {"<PAGE SIZE=A5>"}, 5.83, 8.27, "SetPaperSize(10)", "viewer's A5"},
      {5, {R"(<PAGE SIZE="custom" WIDTH="4" HEIGHT="7">)"}, 4, 7, "SetPaperSize(38)",
       "lower-case custom skips the 3 x 6 defaults"},
      {6, {"<PAGE WIDTH=4 HEIGHT=7 SIZE=CUSTOM>"}, 3, 6, "SetPaperSize(38)",
       "SIZE read last: its defaults win"},
      {7, {"<PAGE SIZE=B9>"}, 8.5, 11, nullptr, "unknown name keeps the paper"},
      {8, {R"(<PAGE SIZE="custom">)"}, 8.5, 11, nullptr,
       "custom without a size keeps the paper instead of a negative page"},
      {9, {"<PAGE ORIENTATION=sideways>"}, 8.5, 11, "SetPaperSize(0)",
       "unknown orientation keeps portrait"},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(c.id) + ": " + c.comment);
    ReportRun run = RunReport(c.lines);
    EXPECT_NEAR(run.parser->PageWidth, c.width, 1e-9);
    EXPECT_NEAR(run.parser->PageHeight, c.height, 1e-9);
    // A row with no paper call expects no SetPaperSize at all, not merely a different one.
    if (c.paperCall) {
      EXPECT_TRUE(run.po->Has(c.paperCall));
    } else {
      EXPECT_EQ(run.po->Count("SetPaperSize"), 0);
    }
  }
}

TEST(PageTagsTest, CustomPaperGetsItsSizeBeforeThePaperKind) {
  ReportRun run = RunReport({R"(<PAGE SIZE="custom" WIDTH="4" HEIGHT="7">)"});
  // SetCustomPaperSize must come before SetPaperSize(38) in the call log.
  const int size = run.po->IndexOf("SetCustomPaperSize(4, 7)");
  ASSERT_GE(size, 0);
  EXPECT_LT(size, run.po->IndexOf("SetPaperSize(38)"));
}

TEST(PageTagsTest, ApplyPageRestartsTheJobWithMarginsAndBodyArea) {
  // After the orientation, the job restarts; margins are 0.5 from each edge of 11.7 x 8.3, so the
  // bottom edge is 7.8 and the right edge 11.2, and the body runs from 0.5 down to 7.8.
  ReportRun run = RunReport({"<PAGE SIZE=A4 ORIENTATION=LANDSCAPE>"});
  const std::vector<std::string>& calls = run.po->calls;
  const int start = run.po->IndexOf("SetOrientation(landscape)");
  ASSERT_GE(start, 0);
  EXPECT_EQ(calls[start + 1], "StartJob()");
  EXPECT_EQ(calls[start + 2], "SetMargins(0.5, 7.8, 0.5, 11.2)");
  EXPECT_EQ(calls[start + 3], "SetDetailArea(0.5, 7.8)");
}

TEST(PageTagsTest, PreviewPaperChoiceOverridesTheReport) {
  // Builds a setup callback that sets the fake's preview choice; the cast holds because RunReport
  // gives the parser a fake.
  auto force = [](int choice) {
    return [choice](TViewParser& p, const std::filesystem::path&) {
      static_cast<FakePrintObject&>(p.PrintObj()).previewPaperChoice = choice;
    };
  };
  // The choice replaces the report's A3: 3 gives A4's kind 8, 2 gives legal's kind 4, and 1 gives
  // kind 0, the same as a PAGE without SIZE.
  EXPECT_TRUE(RunReport({"<PAGE SIZE=A3>"}, force(3)).po->Has("SetPaperSize(8)"));
  EXPECT_TRUE(RunReport({"<PAGE SIZE=A3>"}, force(2)).po->Has("SetPaperSize(4)"));
  EXPECT_TRUE(RunReport({"<PAGE SIZE=A3>"}, force(1)).po->Has("SetPaperSize(0)"));
}

TEST(PageTagsTest, MarginsInTheReportsUnits) {
  // 2.54 cm reads as 1 inch, and 12.7 mm as 0.5 inch.
  EXPECT_NEAR(RunReport({"<SET UNITS=CMS>", "<MARGIN LEFT=2.54>", kEnd}).parser->MarginLeft, 1,
              1e-9);
  EXPECT_NEAR(RunReport({"<SET UNITS=MM>", "<MARGIN LEFT=25.4 TOP=12.7>", kEnd}).parser->MarginTop,
              0.5, 1e-9);
  ReportRun run = RunReport({"<MARGIN LEFT=1 RIGHT=1.5 TOP=0.25 BOTTOM=2>"});
  // Top 0.25, bottom edge 11 - 2 = 9, left 1, right edge 8.5 - 1.5 = 7; the body runs from 0.25
  // down to 9.
  EXPECT_TRUE(run.po->Has("SetMargins(0.25, 9, 1, 7)"));
  EXPECT_TRUE(run.po->Has("SetDetailArea(0.25, 9)"));
}

// ----- header and footer ---------------------------------------------------------------

TEST(PageTagsTest, HeaderLinesAreSetAtTheHeightReachedSoFar) {
  ReportRun run = RunReport({"<HEADER>", "Left <B>bold", "<CENTER>Mid</CENTER>", "<BR>",
                             "<RIGHT>Right</RIGHT>", "</HEADER>", kEnd});
  // Calls give entry, text, y, alignment and font: both segments of the first line sit at 0.5, Mid
  // at 0.7 centred, and Right at 1.1 because the BR line took 0.2; the <B> is never closed, so
  // bold carries on.
  EXPECT_TRUE(run.po->Has("SetHeaderLine(1, \" Left \", 0.5, 0, {Arial 10 - 0x000000})"));
  EXPECT_TRUE(run.po->Has("SetHeaderLine(2, \" bold\", 0.5, 0, {Arial 10 B 0x000000})"));
  EXPECT_TRUE(run.po->Has("SetHeaderLine(3, \"Mid\", 0.7, 1, {Arial 10 B 0x000000})"));
  // BR adds height but no entry.
  EXPECT_TRUE(run.po->Has("SetHeaderLine(4, \"Right \", 1.1, 2, {Arial 10 B 0x000000})"));
  // Four 0.2 lines (text, Mid, BR, Right) plus 0.02 make the height; entry 2 closes its line,
  // entry 1 does not, and the stored text is trimmed.
  EXPECT_EQ(run.parser->HeaderLineCount(), 4);
  EXPECT_NEAR(run.parser->HeaderHeight, 0.8 + 0.02, 1e-6);
  EXPECT_TRUE(run.parser->HeaderLines[2].Advance);
  EXPECT_FALSE(run.parser->HeaderLines[1].Advance);
  EXPECT_EQ(run.parser->HeaderLines[4].Text, "Right");
}

TEST(PageTagsTest, HeaderMinimumHeightAndBodyArea) {
  // Two lines make 0.4, below the 1 inch minimum, so the height is 1 + 0.02; the body and Y start
  // at 0.5 + 1.02 = 1.52, and the box spans 0.5 to 8 across.
  ReportRun run = RunReport({"<HEADER HEIGHT=1>", "one", "two", "</HEADER>", kEnd});
  EXPECT_NEAR(run.parser->HeaderHeight, 1.02, 1e-6);
  EXPECT_TRUE(run.po->Has("SetHeaderBox(false, 0, 0.5, 0.5, 8, 1.52, 0x000000, 0xFFFFFF, false)"));
  EXPECT_TRUE(run.po->Has("SetDetailArea(1.52, 10.5)"));
  EXPECT_TRUE(run.po->Has("SetY(1.52)"));
}

TEST(PageTagsTest, HeaderBackgroundAloneGivesABoxOfPenWidthOne) {
  ReportRun run = RunReport({R"(<HEADER BGCOLOR="#E0E0E0">)", "T", "</HEADER>", kEnd});
  // 0.72 is 0.5 + 0.2 + 0.02; with only a background, the pen takes the fill colour and width 1.
  EXPECT_TRUE(run.po->Has("SetHeaderBox(true, 1, 0.5, 0.5, 8, 0.72, 0xE0E0E0, 0xE0E0E0, false)"));
  ReportRun colored = RunReport({R"(<HEADER BGCOLOR="Silver" COLOR="Navy" ROUNDED=YES>)",
                                 "</HEADER>", kEnd});
  // A pen colour of its own: shown, pen width stays 0.
  EXPECT_TRUE(
      colored.po->Has("SetHeaderBox(true, 0, 0.5, 0.5, 8, 0.52, 0x800000, 0xC0C0C0, true)"));
}

// Twenty-two header lines are written, yet only 20 are kept as entries and sent to the printer.
TEST(PageTagsTest, HeaderKeepsAtMostTwentyEntries) {
  std::vector<std::string> lines{"<HEADER>"};
  for (int i = 1; i <= 22; ++i) lines.push_back("line " + std::to_string(i));
  lines.push_back("</HEADER>");
  lines.push_back(kEnd);
  ReportRun run = RunReport(lines);
  EXPECT_EQ(run.parser->HeaderLineCount(), 20);
  EXPECT_EQ(run.po->Count("SetHeaderLine"), 20);
  // The height still counts all 22 lines.
  EXPECT_NEAR(run.parser->HeaderHeight, 22 * 0.2 + 0.02, 1e-5);
}

TEST(PageTagsTest, FooterIsBuiltUpwardFromTheBottomMargin) {
  ReportRun run = RunReport({"<FOOTER>", "L1", "L2", "</FOOTER>", kEnd});
  // Each text line makes two entries, its text and an advance, so two lines give 4 and L2 is entry
  // 3.
  EXPECT_EQ(run.parser->FooterLineCount, 4);
  EXPECT_NEAR(run.parser->FooterHeight, 2 * (0.2 + 0.02), 1e-6);
  // Each footer line takes 0.22, so the footer starts at 10.5 - 0.44 = 10.06, L2 sits at 10.28,
  // and the body now ends at 10.06.
  EXPECT_TRUE(run.po->Has("SetFooterLine(3, \" L2 \", 10.28, 0, {Arial 10 - 0x000000})"));
  EXPECT_TRUE(run.po->Has("SetFooterLine(1, \" L1 \", 10.06, 0, {Arial 10 - 0x000000})"));
  EXPECT_TRUE(run.po->Has("SetFooterBox(false, 0, 0.5, 10.06, 8, 10.5, 0x000000, 0xFFFFFF, false)"));
  EXPECT_TRUE(run.po->Has("SetDetailArea(0.5, 10.06)"));
}

TEST(PageTagsTest, FooterSegmentsShareTheHeightOfTheirLine) {
  ReportRun run = RunReport({"<FOOTER HEIGHT=2>", "a<B>b", "<BR>", "</FOOTER>", kEnd});
  // Entries: a, b, advance, advance (BR). Both texts sit on the line above the BR.
  EXPECT_TRUE(run.po->Has("SetFooterLine(1, \" a \", 10.06, 0, {Arial 10 - 0x000000})"));
  // Both sit at 10.06, which is 10.5 minus two lines of 0.22 (text and BR), so placement follows
  // the content, not the 2 inch minimum.
  EXPECT_TRUE(run.po->Has("SetFooterLine(2, \" b \", 10.06, 0, {Arial 10 B 0x000000})"));
  // The minimum height wins; no 0.02 is added to it.
  EXPECT_NEAR(run.parser->FooterHeight, 2, 1e-6);
}

// ----- fonts and styles ----------------------------------------------------------------

struct FontCase {
  int id;
  std::vector<std::string> lines;
  std::string name;
  int size;
  Color color;
  int charset;
  const char* comment;
};

TEST(PageTagsTest, FontAttributes) {
  // Colours are stored with their bytes reversed (#FF0000 gives 0x0000FF); OEM sets charset 255,
  // ANSI 0, and the default is 1.
  const FontCase cases[] = {
      {1, {R"(<FONT NAME="Courier New" SIZE=12>)"}, "Courier New", 12, 0, 1, "both"},
      {2, {"<FONT SIZE=12 SIZE=9>"}, "Arial", 9, 0, 1, "the last wins"},
      {3, {R"(<FONT NAME="" SIZE=12>)"}, "Arial", 10, 0, 1,
       "an empty name ends the walk and keeps the face"},
      {4, {R"(<FONT FACE="Times New Roman" COLOR="#FF0000" CHARSET=OEM>)"}, "Times New Roman", 10,
       0x0000FF, 255, "face, colour, charset"},
      {5, {"<FONT CHARSET=ANSI>"}, "Arial", 10, 0, 0, ""},
      {6, {"<FONT CHARSET=OEM>", "<FONT CHARSET=GREEK>"}, "Arial", 10, 0, 255,
       "unknown charset keeps"},
      {7, {"<FONT SIZE=10.5>"}, "Arial", 10, 0, 1, "whole points"},
      {8, {R"(<SET DECIMAL-POINT=",">)", "<FONT SIZE=10,5>", kEnd}, "Arial", 10, 0, 1,
       "one token 10,5 still reads 10"},
      {9, {"<FONT SAVE>", "<FONT SIZE=20 COLOR=Red NAME=Courier>", "<FONT RESTORE>"}, "Arial",
       10, 0, 1, "save and restore"},
      {10, {"<FONT SIZE=14>", "<FONT RESTORE>"}, "Arial", 14, 0, 1,
       "restore without save keeps the font"},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(c.id) + ": " + c.comment);
    ReportRun run = RunReport(c.lines);
    const PrintFont& f = run.parser->CurrentFont;
    EXPECT_EQ(f.name, c.name);
    EXPECT_EQ(f.size, c.size);
    EXPECT_EQ(f.color, c.color);
    EXPECT_EQ(f.charset, c.charset);
    // The print object's font size must match the parser's, so each change reaches the printer.
    EXPECT_EQ(run.po->GetFont().size, c.size);
  }
}

TEST(PageTagsTest, StylesCombineAndCloseIndependently) {
  ReportRun run = RunReport({"<B><I>", "<U></B>", "</I>"});
  const FontStyle& s = run.parser->CurrentFont.style;
  EXPECT_FALSE(s.bold);
  EXPECT_FALSE(s.italic);
  EXPECT_TRUE(s.underline);
  EXPECT_EQ(run.po->Count("SetFont"), 1 + 5);  // Carga_Defaults, then one per style tag
}

// ----- BR, NEWPAGE and CHECK -----------------------------------------------------------

TEST(PageTagsTest, BrBreaksTheLineInTheBody) {
  // The BR breaks the line: "b" lands 0.2 below "a", with one NewLine from the BR and one at the
  // line's end.
  ReportRun run = RunReport({"<DETAIL>", "a<BR>b"});
  ASSERT_EQ(run.po->written.size(), 2u);
  EXPECT_NEAR(run.po->written[1].y - run.po->written[0].y, 0.2, 1e-9);
  EXPECT_EQ(run.po->Count("NewLine"), 2);
}

// One CHECK scenario; kEnd is appended to the lines before the run.
struct CheckCase {
  int id;
  std::vector<std::string> lines;
  bool newPage;
  const char* comment;
};

TEST(PageTagsTest, CheckStartsANewPageWhenTooLittleSpaceIsLeft) {
  // The fake's body ends at 11 inches; Y = 10.5 leaves 0.5 inch, 2.5 lines of 0.2.
  const CheckCase cases[] = {
      {1, {"<SET Y=10.5>", "<CHECK FREESPACE LINES=3>"}, true, "3 lines do not fit"},
      {2, {"<SET Y=10.5>", "<CHECK FREESPACE LINES=2>"}, false, "2 lines fit"},
      {3, {"<SET Y=10.5>", "<CHECK FREESPACE INCHES=0.5>"}, true,
       "exactly the space left: not greater"},
      {4, {"<SET Y=10.5>", "<CHECK FREESPACE SIZE=0.4>"}, false, ""},
      {5, {"<SET UNITS=MM>", "<SET Y=266.7>", "<CHECK FREESPACE LINES=3>"}, true,
       "lines stay lines under MM"},
      {6, {"<SET UNITS=MM>", "<SET Y=266.7>", "<CHECK FREESPACE SIZE=12.7>"}, true,
       "a length in MM"},
      {7, {"<SET Y=10.5>", "<CHECK LINES=30>"}, false, "without FREESPACE nothing"},
      {8, {"<SET Y=10.5>", "<CHECK freespace LINES=30>"}, true, "bare words are upper-cased"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(c.id) + ": " + c.comment);
    // Adding kEnd keeps the CHECK line from being the report's last line.
    std::vector<std::string> lines = c.lines;
    lines.push_back(kEnd);
    ReportRun run = RunReport(lines);
    EXPECT_EQ(run.po->Count("NewPage"), c.newPage ? 1 : 0);
  }
}

TEST(PageTagsTest, NewPageTag) {
  // The NEWPAGE between the lines puts "b" on page 2.
  ReportRun run = RunReport({"a", "<NEWPAGE>", "b"});
  ASSERT_EQ(run.po->written.size(), 2u);
  EXPECT_EQ(run.po->written[1].page, 2);
}

}  // namespace
}  // namespace talvern::test
