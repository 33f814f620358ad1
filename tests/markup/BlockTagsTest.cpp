// PRINT, MEMO, BAND, GROUP, EVENT and CLEAR on the fake print object: Letter paper,
// half-inch margins (body from 0.5 to 10.5), Arial 10 (0.2 inch lines, 0.1 inch letters).
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tests/markup/ReportRunner.h"

namespace talvern::test {
namespace {

// Collects every write whose text matches exactly, in the order written, with its position, page
// and font. An empty result means the text was never printed.
std::vector<WrittenText> Find(const FakePrintObject& po, const std::string& text) {
  std::vector<WrittenText> out;
  for (const WrittenText& w : po.written) {
    if (w.text == text) out.push_back(w);
  }
  return out;
}

// Lists the page of each matching write in order, so a text printed once per page lists each page
// once.
std::vector<int> PagesOf(const FakePrintObject& po, const std::string& text) {
  std::vector<int> pages;
  for (const WrittenText& w : Find(po, text)) pages.push_back(w.page);
  return pages;
}

TEST(BlockTagsTest, PrintWithPictureAndAlignment) {
  ReportRun run = RunReport(
      {"<MARGIN LEFT=0.5>", "<VAR TOTAL=1234.5>", "<DETAIL>", "<SET Y=3>",
       R"(<PRINT "%TOTAL%" TOP="+0" LEFT=5 PIC="ZZ,ZZ9.99" ALIGN=RIGHT WIDTH=1>)",
       R"(<PRINT "abc" TOP=4 LEFT=1 PIC="999">)",
       R"(<PRINT "  centred  " TOP=5 LEFT=1 WIDTH=2 ALIGN=CENTER>)"});
  const FakePrintObject& po = *run.po;
  // 1234.5 through the picture ZZ,ZZ9.99 gives "1,234.50". LEFT=5 plus the 0.5 margin gives 5.5.
  // Compared with the centred write below, ALIGN=RIGHT passes 2 where CENTER passes 1.
  const int aligned = po.IndexOf(R"(WriteAligned("1,234.50", 2, 5.5, 1))");
  ASSERT_GE(aligned, 1);
  // TOP="+0" is measured from the current line, so the call just before the write sets the Y of 3
  // given by SET Y=3.
  EXPECT_EQ(po.calls[static_cast<std::size_t>(aligned) - 1], "SetY(3)");  // the current line
  // Not a number: the picture of 0.
  EXPECT_TRUE(po.Has(R"(WriteText("000", 1.5, 4))"));
  // The spaces around the text are dropped before centring, and the 1 inch LEFT becomes 1.5 with
  // the margin.
  EXPECT_TRUE(po.Has(R"(WriteAligned("centred", 1, 1.5, 2))"));
  // PrintItems stays empty for items printed in the body.
  EXPECT_TRUE(run.parser->PrintItems.empty());  // body items are drawn and discarded
}

TEST(BlockTagsTest, PrintIsCutToItsWidthAndRotated) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DETAIL>",
                             R"(<PRINT "ABCDEFGH" TOP=2 LEFT=1 WIDTH=0.3 ANGLE=90>)"});
  const FakePrintObject& po = *run.po;
  const int angle = po.IndexOf("SetFontAngle(90)");
  ASSERT_GE(angle, 0);
  // WIDTH=0.3 at 0.1 inch per letter keeps three letters, "ABC". The angle is set just before the
  // write and reset to 0 just after, with no call in between.
  EXPECT_EQ(po.IndexOf(R"(WriteText("ABC", 1.5, 2))"), angle + 1);
  EXPECT_EQ(po.IndexOf("SetFontAngle(0)"), angle + 2);
}

TEST(BlockTagsTest, PrintWithoutTopWritesAtThePaperTop) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DETAIL>", "<SET Y=3>", R"(<PRINT "x" LEFT=1>)",
                             "after"});
  // Without TOP the text goes to y 0, the paper's top, not to the margin or the current line.
  EXPECT_TRUE(run.po->Has(R"(WriteText("x", 1.5, 0))"));
  // The position returns to where it was.
  const auto after = Find(*run.po, "after");
  ASSERT_EQ(after.size(), 1u);
  // The next body line is written at 3, the Y set before the PRINT line, so the PRINT line moves
  // the current line neither down nor up.
  EXPECT_DOUBLE_EQ(after[0].y, 3);
}

TEST(BlockTagsTest, FooterPrintAboveTheFooterTopOnEveryPage) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<FOOTER>", "Footer line",
                             R"(<PRINT "Total" TOP="-0.2" LEFT=0>)",
                             R"(<PRINT "Low" TOP="+0.1" LEFT=0>)", "</FOOTER>", "<DETAIL>",
                             "one", "<NEWPAGE>", "two"});
  // One footer line: footer height 0.2 + 0.02, footer top 11 - 0.5 - 0.22 = 10.28.
  EXPECT_EQ(run.po->Count(R"(WriteText("Total", 0.5, 10.08))"), 2);
  // "+0.1" counts down from the footer top: 10.28 + 0.1 = 10.38. Each count of 2 means once per
  // page.
  EXPECT_EQ(run.po->Count(R"(WriteText("Low", 0.5, 10.38))"), 2);
  EXPECT_EQ(PagesOf(*run.po, "Total"), (std::vector<int>{1, 2}));
}

TEST(BlockTagsTest, HeaderPrintPositions) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<HEADER HEIGHT=1>", "Title",
                             R"(<PRINT "Plus" TOP="+0.1" LEFT=1>)",
                             R"(<PRINT "Minus" TOP="-0.1" LEFT=1>)",
                             R"(<PRINT "Abs" TOP="2" LEFT=1>)", "</HEADER>", "<DETAIL>", "x"});
  // "+0.1" counts from the top margin: 0.5 + 0.1 = 0.6.
  EXPECT_TRUE(run.po->Has(R"(WriteText("Plus", 1.5, 0.6))"));
  // Header height at the end of the run: max(0.2, 1) + 0.02.
  EXPECT_TRUE(run.po->Has(R"(WriteText("Minus", 1.5, 1.42))"));
  EXPECT_TRUE(run.po->Has(R"(WriteText("Abs", 1.5, 2))"));
}

TEST(BlockTagsTest, BandIsReplayedAndStartsANewPageWhenItDoesNotFit) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<BAND Totals HEIGHT=1 TYPE=titledetail>",
                             "Total: %SUM%", "</BAND>", "<VAR SUM=5>", "<DETAIL>", "<SET Y=2>",
                             "<PRINT TOTALS>", "<VAR SUM=6>", "<SET Y=9.7>", "<PRINT totals>"});
  ASSERT_EQ(run.parser->Bands.size(), 1u);
  // Band names and types are stored upper-cased, so the later "PRINT totals" still finds TOTALS.
  EXPECT_EQ(run.parser->Bands[0].Name, "TOTALS");
  EXPECT_EQ(run.parser->Bands[0].Type, "TITLEDETAIL");
  const auto five = Find(*run.po, "Total: 5");
  ASSERT_EQ(five.size(), 1u);
  EXPECT_EQ(five[0].page, 1);
  // The first replay lands at the Y of 2 set just before it and expands SUM as 5.
  EXPECT_DOUBLE_EQ(five[0].y, 2);
  // 0.8 inch left is less than the band's height: a new page first, and the band is
  // interpreted afresh.
  const auto six = Find(*run.po, "Total: 6");
  ASSERT_EQ(six.size(), 1u);
  // Page 2 shows SUM as 6, so the band's text is expanded when it is replayed, not when it is
  // defined.
  EXPECT_EQ(six[0].page, 2);
}

TEST(BlockTagsTest, BandWithoutAutoLineAdvancesOnceAtItsEnd) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<BAND PAIR AUTOLINE=NO>", "left ", "right",
                             "</BAND>", "<DETAIL>", "<SET Y=2>", "<PRINT PAIR>", "next"});
  const auto left = Find(*run.po, "left ");
  const auto right = Find(*run.po, "right");
  const auto next = Find(*run.po, "next");
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_DOUBLE_EQ(left[0].y, right[0].y);
  // Without AUTOLINE the second line continues the first: "left " is five characters at 0.1 inch
  // each, so "right" starts 0.5 further along.
  EXPECT_NEAR(right[0].x, left[0].x + 0.5, 1e-9);
  // One advance at the band's end, none more for the line that printed it.
  EXPECT_NEAR(next[0].y, left[0].y + 0.2, 1e-9);
  EXPECT_DOUBLE_EQ(left[0].x, 0.5);
}

TEST(BlockTagsTest, BandWithAutoLineAdvancesOncePerLine) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<BAND TWO>", "l1", "l2", "</BAND>", "<DETAIL>",
                             "<SET Y=2>", "<PRINT TWO>", "next"});
  const auto l1 = Find(*run.po, "l1");
  const auto next = Find(*run.po, "next");
  ASSERT_EQ(l1.size(), 1u);
  ASSERT_EQ(next.size(), 1u);
  // Two band lines advance twice, 2 × 0.2 = 0.4, and the PRINT line that replayed the band adds no
  // third advance.
  EXPECT_NEAR(next[0].y, l1[0].y + 0.4, 1e-9);
}

TEST(BlockTagsTest, BandThatPrintsItselfIsReplayedOnce) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<BAND LOOP>", "inside", "<PRINT LOOP>",
                             "</BAND>", "<DETAIL>", "<PRINT LOOP>"});
  // The PRINT of the band inside its own replay is not followed, so "inside" appears once.
  EXPECT_EQ(Find(*run.po, "inside").size(), 1u);
}

TEST(BlockTagsTest, MemoIntoAVariablePrintsNothing) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DETAIL>", "<MEMO VAR=NOTE>", "first line",
                             "second <EOL> dropped", "</MEMO>", "%NOTE%"});
  // Collected lines are joined with CRLF. The text from <EOL> on is dropped, along with the space
  // before it.
  EXPECT_EQ(run.parser->GetVariable("NOTE"), "first line\r\nsecond");
  EXPECT_EQ(run.po->Count("WriteMemo"), 0);
  EXPECT_TRUE(run.parser->PrintItems.empty());
  // The memo is closed after </MEMO>.
  EXPECT_FALSE(run.parser->InMemo);
}

TEST(BlockTagsTest, BodyMemoIsWrittenOnceAndHeaderMemoOnEveryPage) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<HEADER>", "<MEMO TOP=\"+0.1\" LEFT=4 WIDTH=3>",
                             "Head memo", "</MEMO>", "</HEADER>", "<VAR TEXT=from variable>",
                             "<DETAIL>", "<MEMO TOP=2 LEFT=1 WIDTH=3 DELCR=YES AUTOHEIGHT=YES>",
                             "a", "b", "</MEMO>", "<MEMO TOP=\"+0\" LEFT=1 WIDTH=2 NAME=text>",
                             "ignored", "</MEMO>", "<NEWPAGE>", "x"});
  const FakePrintObject& po = *run.po;
  // The body memo uses absolute TOP 2. Its left edge is 1 + 0.5 = 1.5 and its right edge is 1.5 +
  // 3 = 4.5. Each collected line keeps its CRLF.
  EXPECT_TRUE(po.Has("WriteMemo(\"a\r\nb\r\n\", false, 1.5, 4.5, 2, false, true)"));
  // NAME of an existing variable prints the variable instead of the collected lines.
  EXPECT_EQ(po.Count("WriteMemo(\"from variable\", true, 1.5, 3.5"), 1);
  // The header memo's "+0.1" counts from the top margin, giving 0.6. It spans 4.5 to 7.5 and is
  // written on both pages.
  EXPECT_EQ(po.Count("WriteMemo(\"Head memo\r\n\", true, 4.5, 7.5, 0.6, false, false)"), 2);
  ASSERT_EQ(run.parser->PrintItems.size(), 1u);
  // Only the header memo stays in PrintItems, to be drawn again on each page; the body memos are
  // drawn and discarded.
  EXPECT_TRUE(std::holds_alternative<TInst_MEMO>(run.parser->PrintItems[0]));
}

TEST(BlockTagsTest, EventRunsFromPageTwoWhenFirstPageIsOff) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", R"(<EVENT AFTERNEWPAGE FIRSTPAGE=N PAGES="2-">)",
                             "Continued", "</EVENT>", R"(<EVENT AFTERNEWPAGE PAGES="3">)",
                             "Third only", "</EVENT>", "<EVENT OTHER>", "dropped", "</EVENT>",
                             "<DETAIL>", "one", "<NEWPAGE>", "two", "<NEWPAGE>", "three"});
  // FIRSTPAGE=N with PAGES "2-" gives pages 2 and 3, and PAGES "3" gives page 3 only. The event
  // named OTHER is not stored, which is why only 2 events remain.
  EXPECT_EQ(PagesOf(*run.po, "Continued"), (std::vector<int>{2, 3}));
  EXPECT_EQ(PagesOf(*run.po, "Third only"), (std::vector<int>{3}));
  EXPECT_TRUE(Find(*run.po, "dropped").empty());
  EXPECT_EQ(run.parser->Events.size(), 2u);
}

TEST(BlockTagsTest, ClearEventAllRemovesEveryEvent) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<EVENT AFTERNEWPAGE>", "e1", "</EVENT>",
                             "<EVENT AFTERNEWPAGE>", "e2", "</EVENT>", "<EVENT AFTERNEWPAGE>",
                             "e3", "</EVENT>", "<DETAIL>", "one", "<CLEAR EVENT=ALL>",
                             "<NEWPAGE>", "two"});
  EXPECT_TRUE(run.parser->Events.empty());
  // Each AFTERNEWPAGE event ran on page 1. After CLEAR EVENT=ALL none of them runs on page 2.
  EXPECT_EQ(PagesOf(*run.po, "e1"), (std::vector<int>{1}));
  EXPECT_EQ(PagesOf(*run.po, "e3"), (std::vector<int>{1}));
  // Any other value clears nothing.
  ReportRun kept = RunReport({"<MARGIN LEFT=0.5>", "<EVENT AFTERNEWPAGE>", "e1", "</EVENT>",
                              "<CLEAR EVENT=OTHER>"});
  EXPECT_EQ(kept.parser->Events.size(), 1u);
}

TEST(BlockTagsTest, GroupThatDoesNotFitIsPrintedAndFollowedByANewPage) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DETAIL>", "<SET Y=9>", "<GROUP HEIGHT=2>",
                             "g1", "g2", "g3", "g4", "g5", "</GROUP>", "after"});
  for (const char* line : {"g1", "g2", "g3", "g4", "g5"}) {
    // Starting at 9 with HEIGHT=2 reaches 11, past the body's end at 10.5. The five lines still
    // print on page 1, and only then does a new page begin, so "after" is on page 2.
    EXPECT_EQ(PagesOf(*run.po, line), (std::vector<int>{1})) << line;
  }
  EXPECT_EQ(PagesOf(*run.po, "after"), (std::vector<int>{2}));
  EXPECT_FALSE(run.parser->InGroup);
}

TEST(BlockTagsTest, GroupThatFitsAddsNoPage) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DETAIL>", "<SET Y=2>", "<GROUP HEIGHT=2>",
                             "g1", "g2", "</GROUP>", "after"});
  // 2 + 2 = 4 stays inside the body, so no page is added.
  EXPECT_EQ(run.po->Count("NewPage"), 0);
  EXPECT_EQ(PagesOf(*run.po, "after"), (std::vector<int>{1}));
}

TEST(BlockTagsTest, GroupNotFittingWithoutOnNewPageSkipsItsPrintLines) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DETAIL>", "<SET Y=10>",
                             "<GROUP HEIGHT=1 ONNEWPAGE=NO>", "kept", R"(<PRINT "skipped" TOP=1>)",
                             "</GROUP>"});
  // Starting at 10 with HEIGHT=1 reaches 11, past 10.5. With ONNEWPAGE=NO the plain line still
  // prints, while the PRINT item inside the group is dropped.
  EXPECT_EQ(Find(*run.po, "kept").size(), 1u);
  EXPECT_TRUE(Find(*run.po, "skipped").empty());
}

TEST(BlockTagsTest, GroupIsMeasuredFromItsBreaksAndRows) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DEFCOL 1 WIDTH=1 2 LEFT=2 WIDTH=1>", "<DETAIL>",
                             "<GROUP>", "text<BR>more<BR>", "<COL 1>a<COL 2>b", "<COL 1>c",
                             "<FONT SIZE=20>", "big<BR>", "<XYZ><BR>"});
  // Two breaks and one complete row at 10 points: 0.2 * 3; a row only begun adds nothing;
  // then a break at 20 points: 0.4. The unknown tag ends the walk of its line.
  EXPECT_NEAR(run.parser->GroupHeight, 1.0, 1e-9);
  // No </GROUP> closes it, so the group stays open and GroupHeight keeps the measured total.
  EXPECT_TRUE(run.parser->InGroup);  // never closed
}

TEST(BlockTagsTest, GroupReplayStartsWithTheFontItOpenedWith) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DETAIL>", "<GROUP>", "small",
                             "<FONT SIZE=20>", "big", "</GROUP>"});
  const auto small = Find(*run.po, "small");
  const auto big = Find(*run.po, "big");
  ASSERT_EQ(small.size(), 1u);
  ASSERT_EQ(big.size(), 1u);
  // "small" is written at 10 points, the font the group opened with, even though the FONT tag
  // inside the group changed the size to 20 before the lines were replayed.
  EXPECT_EQ(small[0].font.size, 10);
  EXPECT_EQ(big[0].font.size, 20);
  // The buffered lines are emptied once the group has been replayed.
  EXPECT_TRUE(run.parser->GroupLines.empty());
}

}  // namespace
}  // namespace talvern::test
