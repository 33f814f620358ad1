// Column tags on the fake print object: Letter paper, half-inch margins, Arial 10 (line
// height 0.2 inch, 0.1 inch per character). Titles start 0.04 below the top margin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/markup/ReportRunner.h"

namespace talvern::test {
namespace {

// Column 1 starts at 0 and is 2 inches wide. Column 2 uses "+0.1" to start 0.1 inch after column 1
// ends. AUTOLINE lets column 2 wrap to a new title line, and its title is right-aligned.
const std::string kTable =
    R"(<DEFCOL 1 LEFT=0 WIDTH=2 TITLE="Name" 2 LEFT="+0.1" AUTOLINE WIDTH=1 TITLE="Qty" ALIGN=RIGHT>)";

// The places a text was written at, in order.
std::vector<WrittenText> Find(const FakePrintObject& po, const std::string& text) {
  std::vector<WrittenText> out;
  for (const WrittenText& w : po.written) {
    if (w.text == text) out.push_back(w);
  }
  return out;
}

TEST(ColumnTagsTest, ChainedColumnFollowsThePreviousAndTitlesRepeatOnEveryPage) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", kTable, "<DETAIL>", "<COL 1>ABC<COL 2>12",
                             "<NEWPAGE>", "<COL 1>DEF<COL 2>3"});
  const FakePrintObject& po = *run.po;
  // Column 1 starts at the 0.5 margin plus 0. Column 2 starts at 0.5 + 2 + 0.1 = 2.6.
  EXPECT_TRUE(po.Has("SetColumn(1, 0.5, 2)"));
  EXPECT_TRUE(po.Has("SetColumn(2, 2.6, 1)"));  // end of column 1 plus 0.1
  // The right-aligned title "Qty" is written once per page, twice in all.
  EXPECT_EQ(po.Count("WriteColumnRight(2, \"Qty\", -2)"), 2);
  const auto names = Find(po, "Name");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].page, 1);
  EXPECT_EQ(names[1].page, 2);
  // The first title line sits 0.04 below the 0.5 top margin.
  EXPECT_DOUBLE_EQ(names[0].y, 0.54);
  // The body starts below the title block: top margin + line + 0.04.
  EXPECT_TRUE(po.Has("SetDetailArea(0.74, 10.5)"));
  // LastColumn is the highest column number defined.
  EXPECT_EQ(run.parser->LastColumn(), 2);
}

TEST(ColumnTagsTest, ChainedColumnThatDoesNotFitWrapsToTheNextTitleLine) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<SET COLUMN LEFT=1>",
                             R"(<DEFCOL 1 LEFT=0 WIDTH=4 TITLE="Wide" 2 LEFT="+0.5" AUTOLINE WIDTH=3.5 TITLE="Next">)",
                             "<DETAIL>", "<COL 1>a<COL 2>b"});
  const FakePrintObject& po = *run.po;
  // 4.5 + 0.5 + 3.5 passes the right margin at 8: next line, at the wrap-left position.
  EXPECT_TRUE(po.Has("SetColumn(2, 1.5, 3.5)"));
  const auto next = Find(po, "Next");
  ASSERT_EQ(next.size(), 1u);
  // The wrapped title sits one line lower: 0.2 for the line plus the 0.04 gap.
  EXPECT_NEAR(next[0].y, 0.54 + 0.24, 1e-9);
  // The title block grows by one line: 0.24 + 0.24 below the top margin.
  EXPECT_TRUE(po.Has("SetDetailArea(0.98, 10.5)"));
}

TEST(ColumnTagsTest, RowEndsAtTheLastColumnAndAtTheNextFirstColumn) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", kTable, "<DETAIL>", "<COL 1>ABC<COL 2>12<COL 1>DEF"});
  const auto abc = Find(*run.po, "ABC");
  const auto twelve = Find(*run.po, "12");
  const auto def = Find(*run.po, "DEF");
  ASSERT_EQ(abc.size(), 1u);
  ASSERT_EQ(twelve.size(), 1u);
  ASSERT_EQ(def.size(), 1u);
  EXPECT_DOUBLE_EQ(abc[0].y, twelve[0].y);
  // Returning to column 1 after column 2 starts a new row one line (0.2) lower.
  EXPECT_NEAR(def[0].y, abc[0].y + 0.2, 1e-9);
  EXPECT_DOUBLE_EQ(abc[0].x, 0.52);  // column start + 0.02
}

TEST(ColumnTagsTest, RowLeftOpenIsClosedByTheNextFirstColumn) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DEFCOL 1 WIDTH=1 2 LEFT=2 WIDTH=1 3 LEFT=4 WIDTH=1>",
                             "<DETAIL>", "<COL 1>A<COL 2>B", "<COL 1>C"});
  const auto a = Find(*run.po, "A");
  const auto c = Find(*run.po, "C");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(c.size(), 1u);
  // Column 3 is defined but never filled, and C still starts a new row 0.2 lower.
  EXPECT_NEAR(c[0].y, a[0].y + 0.2, 1e-9);
}

TEST(ColumnTagsTest, ColourPairsAlternateAndRestartOnEveryPage) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", R"(<SET COLUMN BGCOLOR="#F0F0F0" COLOR="Black">)",
                             R"(<SET COLUMN BGCOLOR="Yellow" COLOR="Red">)", "<DEFCOL 1 WIDTH=2>",
                             "<DETAIL>", "<COL 1>r1", "<COL 1>r2", "<COL 1>r3", "<NEWPAGE>",
                             "<COL 1>r4"});
  const std::vector<std::string> boxes = run.po->With("DrawFilledBox");
  ASSERT_EQ(boxes.size(), 4u);
  // The first row's background is one line high, at the row's top.
  EXPECT_EQ(boxes[0], "DrawFilledBox(0, 0xF0F0F0, 0.5, 0.74, 8, 0.94, 0xF0F0F0)");
  // Yellow gives 0x00FFFF and red gives 0x0000FF, so these colour values hold red in the low byte.
  EXPECT_EQ(boxes[1], "DrawFilledBox(0, 0x00FFFF, 0.5, 0.94, 8, 1.14, 0x00FFFF)");
  EXPECT_EQ(boxes[2], "DrawFilledBox(0, 0xF0F0F0, 0.5, 1.14, 8, 1.34, 0xF0F0F0)");
  // A new page starts again at the first pair.
  EXPECT_EQ(boxes[3], "DrawFilledBox(0, 0xF0F0F0, 0.5, 0.74, 8, 0.94, 0xF0F0F0)");
  const auto r2 = Find(*run.po, "r2");
  ASSERT_EQ(r2.size(), 1u);
  EXPECT_EQ(r2[0].font.color, 0x0000FFu);  // the pair's text colour (red)
  const auto r3 = Find(*run.po, "r3");
  ASSERT_EQ(r3.size(), 1u);
  // r3 is back on the first pair, whose text colour is Black, which gives 0.
  EXPECT_EQ(r3[0].font.color, 0u);
}

TEST(ColumnTagsTest, ColumnOnSecondLineOfTheRow) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DEFCOL 1 WIDTH=2 2 LEFT=3 WIDTH=2 LINE=1>",
                             "<DETAIL>", "<COL 1>A<COL 2>B", "<COL 1>C<COL 2>D"});
  const auto a = Find(*run.po, "A");
  const auto b = Find(*run.po, "B");
  const auto c = Find(*run.po, "C");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(c.size(), 1u);
  // LINE=1 puts column 2 one line below the row's top.
  EXPECT_NEAR(b[0].y, a[0].y + 0.2, 1e-9);
  EXPECT_NEAR(c[0].y, a[0].y + 0.4, 1e-9);  // the next row starts below the second line
}

TEST(ColumnTagsTest, TotalAddsColumnValuesWithTheReportSeparators) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>",
                             R"(<SET DECIMAL-POINT="," THOUSAND-SEPARATOR=".">)",
                             "<DEFCOL 1 WIDTH=3 TOTAL=sum>", "<DETAIL>", "<COL 1>1.250,50",
                             "<COL 1>10"});
  EXPECT_EQ(run.parser->Columns[1].Total, "SUM");
  const std::string sum = run.parser->GetVariable("SUM");
  // With "," as the decimal point and "." between thousands, "1.250,50" reads as 1250.5. Adding 10
  // gives 1260.5, which is written back with a comma and eighteen decimals. The TOTAL name is
  // stored upper-cased and becomes the variable SUM.
  EXPECT_EQ(sum, "1260,500000000000000000");
}

TEST(ColumnTagsTest, NoColStopsTitlesUntilItIsUndone) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", kTable, "<DETAIL>", "<COL 1>p1", "<NOCOL>",
                             "<NEWPAGE>", "<COL 1>p2", "</NOCOL>", "<NEWPAGE>", "<COL 1>p3"});
  std::vector<int> pages;
  for (const WrittenText& w : Find(*run.po, "Name")) pages.push_back(w.page);
  // NOCOL keeps the titles off page 2, and after </NOCOL> they return on page 3.
  EXPECT_EQ(pages, (std::vector<int>{1, 3}));
}

TEST(ColumnTagsTest, TitleWithBorderIsAShadedCell) {
  ReportRun run = RunReport(
      {"<MARGIN LEFT=0.5>", R"(<DEFCOL 1 LEFT=0 WIDTH=2 TITLE="Name" BORDER=1 BGCOLOR=Silver ALIGN=CENTER>)",
       "<DETAIL>"});
  // The cell runs from 0.5, 0.54 to 2.5, 0.74, one line high. The title is padded with a space on
  // each side, and Silver gives 0xC0C0C0.
  EXPECT_TRUE(run.po->Has(R"(WriteShadedCell(1, 0xC0C0C0, 0.5, 0.54, 2.5, 0.74, " Name ", 1, 1))"));
}

TEST(ColumnTagsTest, TextIsCutToTheColumnBeforeExpansion) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<VAR X=LONG VALUE>",
                             "<DEFCOL 1 WIDTH=0.5 2 LEFT=1 WIDTH=0.5>", "<DETAIL>",
                             "<COL 1>ABCDEFGH<COL 2>%X%"});
  // A 0.5 inch column at 0.1 per letter keeps five letters. "%X%" is only three characters when it
  // is cut, so its expansion "LONG VALUE" is written in full.
  EXPECT_TRUE(run.po->Has(R"(WriteColumn(1, "ABCDE", -2))"));
  EXPECT_TRUE(run.po->Has(R"(WriteColumn(2, "LONG VALUE", -2))"));
}

TEST(ColumnTagsTest, TagsBetweenColAndTheFieldActFirst) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DEFCOL 1 WIDTH=2 2 LEFT=3 WIDTH=2>", "<DETAIL>",
                             "<COL 1>Sum<COL 2> <B>Total"});
  const auto total = Find(*run.po, "Total");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_TRUE(total[0].font.style.bold);
  // The space and <B> between COL 2 and the text take effect first. The text still starts at 3 +
  // 0.5 + 0.02 = 3.52, with the space adding no width.
  EXPECT_DOUBLE_EQ(total[0].x, 3.52);
}

TEST(ColumnTagsTest, HiddenColumnSwallowsItsText) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DEFCOL 1 WIDTH=2 2 LEFT=3 WIDTH=2 VISIBLE=NO>",
                             "<DETAIL>", "<COL 1>shown<COL 2>hidden"});
  EXPECT_EQ(Find(*run.po, "shown").size(), 1u);
  // A column with VISIBLE=NO takes its text but writes none of it.
  EXPECT_TRUE(Find(*run.po, "hidden").empty());
}

TEST(ColumnTagsTest, ColumnDefinedInTheBodyIsPlacedAtOnce) {
  ReportRun run =
      RunReport({"<MARGIN LEFT=0.5>", "<DETAIL>", R"(<DEFCOL 1 LEFT=1 WIDTH=2 TITLE="Late">)"});
  const int column = run.po->IndexOf("SetColumn(1, 1.5, 2)");
  ASSERT_GE(column, 0);
  // Its title follows at once, in the title font.
  EXPECT_GT(run.po->IndexOf(R"(WriteColumn(1, "Late", -2))"), column);
  // The call right after the column is placed pushes the font, ahead of the title.
  EXPECT_EQ(run.po->calls[static_cast<std::size_t>(column) + 1], "PushFont()");
}

TEST(ColumnTagsTest, ColumnSixtyNamedInATagBecomesTheLastColumn) {
  ReportRun named = RunReport({"<MARGIN LEFT=0.5>", "<DEFCOL 60 LEFT=1 WIDTH=1>"});
  EXPECT_EQ(named.parser->LastColumn(), 60);
  // Without a number the attributes go to column 60 but define no column.
  ReportRun unnamed = RunReport({"<MARGIN LEFT=0.5>", "<DEFCOL WIDTH=1>"});
  EXPECT_EQ(unnamed.parser->LastColumn(), 0);
  // Column 60 takes the attributes of an unnumbered DEFCOL without being counted by LastColumn.
  EXPECT_FLOAT_EQ(unnamed.parser->Columns[60].Width, 1.0f);
}

}  // namespace
}  // namespace talvern::test
