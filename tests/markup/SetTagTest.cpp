// SET: options with and without objects, colour pairs, page numbering, X/Y, output choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/values/PageNumberFormat.h"
#include "markup/ViewParser.h"
#include "tests/markup/FakePrintObject.h"
#include "tests/markup/ReportRunner.h"

namespace talvern::test {
namespace {

// Runs SET tags after 21 comment lines, so that the prescan does not run them too.
ReportRun RunLast(const std::vector<std::string>& lines) {
  std::vector<std::string> all(21, "# filler");
  all.insert(all.end(), lines.begin(), lines.end());
  return RunReport(all);
}

TEST(SetTagTest, OptionsThatActWhateverTheObject) {
  // Each of these options applies whatever follows SET. YES, ON and TRUE switch a flag on and OFF
  // switches it off, and the separator value is kept as the quoted text.
  ReportRun run = RunLast({R"(<SET UNITS=MM DECIMAL-POINT="," THOUSAND-SEPARATOR=".">)",
                           R"(<SET AUTOLINE=OFF OEMCHARS=ON OEMEXP=YES SEPARATOR=";">)",
                           "<SET AUTODELETE=TRUE>"});
  const TViewParser& p = *run.parser;
  EXPECT_EQ(p.Units, ReportUnits::Millimeters);
  EXPECT_EQ(p.Separators().decimal, ',');
  EXPECT_EQ(p.Separators().thousand, '.');
  EXPECT_FALSE(p.AutoLine);
  EXPECT_TRUE(p.OemChars);
  EXPECT_TRUE(p.OemExp);
  EXPECT_EQ(p.ExportSeparator, ";");
  EXPECT_TRUE(p.AutoDelete);
}

// CMS selects centimetres. FEET is no unit, so the centimetres stay. An empty quoted value, or a
// blank right after "=", leaves the separators at their defaults of '.' and ','.
TEST(SetTagTest, UnknownUnitsAndEmptySeparatorsChangeNothing) {
  ReportRun run = RunLast({"<SET UNITS=CMS>", "<SET UNITS=FEET>", R"(<SET DECIMAL-POINT="">)",
                           "<SET THOUSAND-SEPARATOR= >"});
  EXPECT_EQ(run.parser->Units, ReportUnits::Centimeters);
  EXPECT_EQ(run.parser->Separators().decimal, '.');
  EXPECT_EQ(run.parser->Separators().thousand, ',');
}

TEST(SetTagTest, OutputChoicesGoToTheJobOptions) {
  // The printer name loses its surrounding blanks. PRINT=ON turns the preview off and asks for the
  // print dialog instead.
  ReportRun run = RunLast({R"(<SET PRINTER="  Office Laser  " COPIES=3 PRINT=ON ZOOM="150%">)"});
  PrintJobOptions& o = run.po->JobOptions();
  EXPECT_EQ(o.printerName, "Office Laser");
  EXPECT_EQ(o.copies, 3);
  EXPECT_FALSE(o.preview);
  EXPECT_TRUE(o.showPrintDialog);
  EXPECT_EQ(o.startPercent, P7_150);

  // PRINTDIRECT turns off both the preview and the dialog. COPIES=many is no number, so the copies
  // stay at 1.
  ReportRun direct = RunLast({"<SET PRINTDIRECT=Y COPIES=many>", R"(<SET ZOOM="75%">)"});
  PrintJobOptions& d = direct.po->JobOptions();
  EXPECT_FALSE(d.preview);
  EXPECT_FALSE(d.showPrintDialog);
  EXPECT_EQ(d.copies, 1);
  EXPECT_EQ(d.startPercent, P6_Full);  // 75 is not a zoom entry
}

TEST(SetTagTest, ZoomEntries) {
  // A zoom is accepted with or without a trailing %. 100 gives P6_Full, the same entry that an
  // unlisted value such as 75 falls back to.
  const std::pair<const char*, Percentages> cases[] = {
      {"60", P2_Sixty}, {"70%", P3_Seventy}, {"80", P4_Eighty}, {"90", P5_Ninety},
      {"125", P7_125},  {"200%", P7_200},    {"300", P7_300},   {"100", P6_Full}};
  for (const auto& [zoom, entry] : cases) {
    ReportRun run = RunLast({std::string("<SET ZOOM=\"") + zoom + "\">"});
    EXPECT_EQ(run.po->JobOptions().startPercent, entry) << zoom;
  }
}

TEST(SetTagTest, RelativeAndAbsolutePositions) {
  // The bare +0.25 loses its sign in the tokenizer and sets Y absolutely to 0.25. The quoted
  // "-0.05" is relative, so 0.25 - 0.05 gives 0.2. X follows the same rule: 2 absolute, then 2 +
  // 0.5 = 2.5, then 2.5 - 1 = 1.5.
  ReportRun run = RunLast({R"(<SET Y="+0.25">)", "<SET Y=+0.25>", R"(<SET Y="-0.05">)",
                           R"(<SET X="2">)", R"(<SET X="+0.5">)", R"(<SET X="-1">)"});
  EXPECT_EQ(run.po->With("SetY"),
            (std::vector<std::string>{"SetY(0.25)", "SetY(0.25)", "SetY(0.2)"}));
  EXPECT_EQ(run.po->With("SetLineExtent"),
            (std::vector<std::string>{"SetLineExtent(2)", "SetLineExtent(2.5)",
                                      "SetLineExtent(1.5)"}));
}

TEST(SetTagTest, NextTextWidthAndAlignment) {
  // A=C gives alignment 1. A=Q is no alignment letter, so the second tag leaves it at 1.
  ReportRun run = RunLast({R"(<SET W="3" A=C>)", "<SET A=Q>"});
  EXPECT_EQ(run.parser->NextTextWidth, 3);
  EXPECT_EQ(run.parser->NextTextAlign, 1);
}

TEST(SetTagTest, ObjectDependentOptions) {
  // BORDER=3.9 under FOOTER is stored as 3, which shows that the fraction is cut, not rounded.
  ReportRun run = RunLast({"<SET COLUMN LEFT=1 TOP=2 AUTOSKIP=NO>",
                           "<SET DETAIL TOP=0.5 BOTTOM=0.25>", "<SET HEADER BORDER=2>",
                           "<SET FOOTER BORDER=3.9>", "<SET MARGIN-TXT LEFT=NO>",
                           "<SET MARGIN-OBJ LEFT=NO>"});
  const TViewParser& p = *run.parser;
  EXPECT_EQ(p.ColumnWrapLeft, 1);
  EXPECT_EQ(p.ColumnTop, 2);
  EXPECT_FALSE(p.AutoSkip);
  EXPECT_EQ(p.DetailTopGap, 0.5);
  EXPECT_EQ(p.DetailBottomGap, 0.25);
  EXPECT_EQ(p.HeaderBorder, 2);
  EXPECT_EQ(p.FooterBorder, 3);
  EXPECT_FALSE(p.MarginTxt);
  EXPECT_FALSE(p.MarginObj);
}

TEST(SetTagTest, OptionsForAnotherObjectAreWalkedOver) {
  // Every option here is either meant for another object or, like LEFT=UNITS, not a number. The
  // fields therefore keep their defaults: zero gaps and borders, AutoSkip on and no colour pairs.
  // PAGE BORDER alone does not switch page numbering on.
  ReportRun run = RunLast({"<SET HEADER LEFT=1 BOTTOM=2 AUTOSKIP=NO BGCOLOR=Red>",
                           "<SET PAGE BORDER=4>", "<SET DETAIL LEFT=UNITS>"});
  const TViewParser& p = *run.parser;
  EXPECT_EQ(p.ColumnWrapLeft, 0);
  EXPECT_EQ(p.DetailBottomGap, 0);
  EXPECT_TRUE(p.AutoSkip);
  EXPECT_EQ(p.ColumnColorCount(), 0);
  EXPECT_EQ(p.HeaderBorder, 0);
  EXPECT_EQ(p.FooterBorder, 0);
  EXPECT_FALSE(run.po->Has("SetPrintPageNumbers(true)"));
}

TEST(SetTagTest, TheObjectIsAlsoTriedAsAnOption) {
  // AUTOLINE stands where an object name would go and is still applied as an option. With it off,
  // writing "x" after DETAIL issues no NewLine call.
  ReportRun run = RunLast({"<SET AUTOLINE=OFF>", "<DETAIL>", "x"});
  EXPECT_FALSE(run.parser->AutoLine);
  EXPECT_EQ(run.po->Count("NewLine"), 0);
}

TEST(SetTagTest, MarginTxtOffWritesTextWithoutTheLeftMargin) {
  // No filler is needed here. The x argument of 0 shows that the text starts without the left
  // margin.
  ReportRun run = RunReport({"<SET MARGIN-TXT LEFT=NO>", "text"});
  EXPECT_TRUE(run.po->Has(R"(WriteText("text", 0, -2))"));
}

TEST(SetTagTest, ColumnColourPairs) {
  // Each COLUMN tag with a colour adds one pair, and pairs are indexed from 1. Names give values
  // with red in the low byte: Red is 0x0000FF and Navy is 0x800000. A pair given no BGCOLOR holds
  // 0.
  ReportRun run = RunLast({R"(<SET COLUMN BGCOLOR="#F0F0F0" COLOR="Black">)",
                           R"(<SET COLUMN BGCOLOR="White" COLOR="Navy">)",
                           R"(<SET COLUMN COLOR="Red">)"});
  TViewParser& p = *run.parser;
  ASSERT_EQ(p.ColumnColorCount(), 3);
  Color bg = 0, text = 0;
  p.GetColumnColor(1, bg, text);
  EXPECT_EQ(bg, 0xF0F0F0u);
  EXPECT_EQ(text, 0u);
  p.GetColumnColor(2, bg, text);
  EXPECT_EQ(bg, 0xFFFFFFu);
  EXPECT_EQ(text, 0x800000u);
  p.GetColumnColor(3, bg, text);
  EXPECT_EQ(bg, 0u);  // never given: black
  EXPECT_EQ(text, 0x0000FFu);
}

TEST(SetTagTest, AtMostFivePairsAndASixthOverwritesTheFifth) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 6; ++i) {
    // RGB(i,0,0) gives the value i. The fifth pair holding 6 therefore shows that the sixth tag
    // overwrote it rather than being dropped.
    lines.push_back("<SET COLUMN BGCOLOR=\"RGB(" + std::to_string(i) + ",0,0)\" COLOR=Black>");
  }
  ReportRun run = RunLast(lines);
  ASSERT_EQ(run.parser->ColumnColorCount(), 5);
  Color bg = 0, text = 0;
  run.parser->GetColumnColor(5, bg, text);
  EXPECT_EQ(bg, 6u);
  // CLEARCOLOR=ON empties the list of pairs.
  ReportRun cleared = RunLast({"<SET COLUMN BGCOLOR=Red>", "<SET COLUMN CLEARCOLOR=ON>"});
  EXPECT_EQ(cleared.parser->ColumnColorCount(), 0);
}

TEST(SetTagTest, PageNumberPositionTitleAndTotal) {
  // The title becomes the format "Page %2d", and LEFT and TOP arrive as 4 and 10.5. The fifth
  // argument stays false and no SetOfWord call is made until TITTOTAL is given.
  ReportRun run = RunLast({R"(<SET PAGE TITLE="Page" TOP="10.5" LEFT="4">)"});
  EXPECT_TRUE(run.po->Has(
      R"(SetPageNumber("Page %2d", 1, 4, 10.5, false, {Arial 10 - 0x000000}))"));
  EXPECT_TRUE(run.po->Has("SetPrintPageNumbers(true)"));
  EXPECT_FALSE(run.po->Has(R"(SetOfWord("of"))"));

  ReportRun total = RunLast({R"(<SET PAGE TITLE="Page" TITTOTAL="of" TOP="10.5" LEFT="4">)"});
  EXPECT_TRUE(total.po->Has(R"(SetOfWord("of"))"));
  EXPECT_TRUE(total.po->Has(
      R"(SetPageNumber("Page %2d", 1, 4, 10.5, true, {Arial 10 - 0x000000}))"));

  // Without a position nothing is numbered.
  EXPECT_EQ(RunLast({R"(<SET PAGE TITLE="Page">)"}).po->Count("SetPageNumber"), 0);
}

TEST(SetTagTest, ATitleWithFormatCharactersIsHandedOnNeverInterpreted) {
  // The title is copied into the format as it stands, with only " %2d" appended. FormatPageNumber
  // returns no value for a format with any other directive, and it pads the number to a width of
  // two: 3 gives "Page  3".
  ReportRun run = RunLast({R"(<SET PAGE TITLE="100%s %n" TOP=1 LEFT=1>)"});
  const std::vector<std::string> calls = run.po->With("SetPageNumber");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind(R"(SetPageNumber("100%s %n %2d", )", 0), 0u);
  // What the print objects do with such a format: the safe formatter refuses it.
  EXPECT_FALSE(FormatPageNumber("100%s %n %2d", 3).has_value());
  EXPECT_EQ(FormatPageNumber("Page %2d", 3), "Page  3");
}

TEST(SetTagTest, PageStartShiftsDollarPage) {
  struct Case {
    const char* start;
    int offset;
  } cases[] = {{"10", 9}, {"1", 0}, {"0", 0}, {R"("-4")", 0}, {"abc", 0}, {R"("%FIRST%")", 4}};
  for (const Case& c : cases) {
    ReportRun run = RunLast({"<VAR FIRST=5>", std::string("<SET PAGE START=") + c.start + ">"});
    EXPECT_EQ(run.parser->PageNumberOffset, c.offset) << c.start;
  }
  // With START=10, the third page (after two NEWPAGE tags) shows as 3 + 9 = 12.
  ReportRun run = RunReport({"<SET PAGE START=10>", "a", "<NEWPAGE>", "<NEWPAGE>", "Page $PAGE"});
  EXPECT_EQ(run.po->Texts().back(), "Page 12");
}

}  // namespace
}  // namespace talvern::test
