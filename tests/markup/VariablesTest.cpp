// Variables, VAR value reading, INITIALIZE, ExpandText and AddToVariable.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/values/DateTimeFormat.h"
#include "markup/ViewParser.h"
#include "tests/markup/FakePrintObject.h"
#include "tests/markup/ReportRunner.h"

namespace talvern::test {
namespace {

struct VarCase {
  int id;
  std::string line;
  std::string value;
  const char* comment;
};

TEST(VariablesTest, VarValueIsCutFromTheTagText) {
  const VarCase cases[] = {
      {1, "<VAR TITLE=Sales report 2024>", "Sales report 2024", "blanks kept"},
      {2, R"(<VAR CLIENT="Blue Harbour">)", "Blue Harbour", "quotes removed"},
      {3, R"(<VAR PATH="c:\dir\file.txt">)", R"(c:\dir\file.txt)", "backslashes and dots"},
      {4, "<VAR X=  spaced value  >", "spaced value", "trimmed"},
      {5, "<VAR X=a>b>", "a>b", "only the last > is dropped"},
      {6, "<VAR Q='it''s'>", "it''s", "up to the quote before '>"},
      {7, R"(<VAR E="">)", "", "empty"},
      {8, "<VAR A B C D>", "C", "no = : token 4"},
      {9, "<VAR A>", "", "no = and no token 4"},
      {10, R"(<VAR S="lower Case">)", "lower Case", "case kept"},
      {11, "<VAR T='a' and 'b'> tail", "a' and 'b", "the text before '> wins"},
  };
  for (const VarCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(c.id) + ": " + c.comment);
    ReportRun run = RunReport({c.line});
    ASSERT_EQ(run.parser->Variables.size(), 1u);
    EXPECT_EQ(run.parser->VariableAt(0).second, c.value);
  }
}

TEST(VariablesTest, AVarWithoutNameIsIgnored) {
  ReportRun run = RunReport({R"(<VAR ="x">)", "100%% sure"});
  EXPECT_TRUE(run.parser->Variables.empty());
  EXPECT_EQ(run.po->Texts(), std::vector<std::string>{"100%% sure"});
}

TEST(VariablesTest, VariableListOperations) {
  ReportRun run = RunReport({});
  TViewParser& p = *run.parser;
  p.SetVariable(" total ", "12  ");
  p.SetVariable("Other", " x");
  EXPECT_EQ(p.FindVariable("TOTAL"), 0);
  EXPECT_EQ(p.FindVariable("  other"), 1);
  EXPECT_EQ(p.FindVariable("none"), -1);
  EXPECT_EQ(p.GetVariable("total"), "12");
  EXPECT_EQ(p.GetVariable("OTHER"), " x");
  EXPECT_EQ(p.GetVariable("none"), "");
  p.SetVariable("TOTAL", "a=b");
  EXPECT_EQ(p.Variables.size(), 2u);
  EXPECT_EQ(p.GetVariable("TOTAL"), "a=b");
  EXPECT_EQ(p.VariableAt(0), (std::pair<std::string, std::string>{"TOTAL", "a=b"}));
  EXPECT_EQ(p.VariableAt(2), (std::pair<std::string, std::string>{"", ""}));
  EXPECT_EQ(p.VariableAt(-1), (std::pair<std::string, std::string>{"", ""}));
}

TEST(VariablesTest, VariablesAreReplacedOncePerExpansionIgnoringCase) {
  ReportRun run = RunReport({R"(<VAR CLIENT="Blue Harbour">)", "<VAR A=1>", "Client: %client%",
                             "%A% and %A%", "%NONE% stays", "%A%%CLIENT%"});
  EXPECT_EQ(run.po->Texts(), (std::vector<std::string>{"Client: Blue Harbour", "1 and %A%",
                                                       "%NONE% stays", "1Blue Harbour"}));
}

TEST(VariablesTest, FunctionsInsideValuesAreNotExpanded) {
  ReportRun run = RunReport({"<VAR P=$PAGE>", "%P% $PAGE"});
  EXPECT_EQ(run.po->Texts(), std::vector<std::string>{"$PAGE 1"});
}

TEST(VariablesTest, DollarPage) {
  ReportRun run = RunReport({"$page", "<NEWPAGE>", "<NEWPAGE>", "Page $PAGE of $PAGES", "$X $"});
  EXPECT_EQ(run.po->Texts(),
            (std::vector<std::string>{"1", "Page 3 of 3S", "$X $"}));
}

// The date or time written by a pattern now, allowing for the clock moving on.
bool MatchesNow(const std::string& text, const std::string& pattern, bool timeOnly) {
  DateTimeFormats formats;
  for (int attempt = 0; attempt < 2; ++attempt) {
    DateTime now = CurrentDateTime();
    if (!timeOnly) now.hour = now.minute = now.second = 0;
    if (FormatDateTime(pattern, now, formats) == text) return true;
  }
  return false;
}

TEST(VariablesTest, DateAndTimeFunctions) {
  ReportRun run = RunReport({"$DATE(dd/mm/yyyy)", "$DATE(DD/MM/YYYY)", "$time(hh:mm)",
                             "at $TIME(mm:ss) now", "$DATE("});
  const std::vector<std::string> texts = run.po->Texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_TRUE(MatchesNow(texts[0], "dd/mm/yyyy", false)) << texts[0];
  EXPECT_EQ(texts[1], "DD/MM/YYYY");
  EXPECT_TRUE(MatchesNow(texts[2], "hh:nn", true)) << texts[2];
  EXPECT_TRUE(std::regex_match(texts[3], std::regex(R"(at \d{2}:\d{2} now)"))) << texts[3];
  // Without ")" the rest of the text is the function: the short date "m/d/yyyy".
  EXPECT_TRUE(MatchesNow(texts[4], "m/d/yyyy", false)) << texts[4];
}

TEST(VariablesTest, PageFunctionSetsUpThePrintObjectsPageNumber) {
  ReportRun header = RunReport({"<HEADER>", "Top", "$PAGE(Page)", "</HEADER>"});
  EXPECT_TRUE(header.po->Has(
      R"(SetPageNumber(" Page %2d   ", 0, 0, 0.7, false, {Arial 10 - 0x000000}))"));
  EXPECT_TRUE(header.po->Has("SetPrintPageNumbers(true)"));
  // The function is removed; nothing is left to write on that line.
  EXPECT_EQ(header.parser->HeaderLineCount(), 1);

  ReportRun centre = RunReport({"<SET Y=3>", "<CENTER>$PAGE(Sheet)"});
  EXPECT_TRUE(centre.po->Has(
      R"(SetPageNumber("Sheet %2d   ", 1, 0, 3, false, {Arial 10 - 0x000000}))"));
  ReportRun right = RunReport({"<RIGHT>x $PAGE()"});
  EXPECT_TRUE(right.po->Has(
      R"(SetPageNumber(" %2d   ", 2, 0, 0, false, {Arial 10 - 0x000000}))"));
  EXPECT_EQ(right.po->Texts(), std::vector<std::string>{"x "});
}

TEST(VariablesTest, InitializeBeforeDetailIsStoredAfterDetailAppliedAtOnce) {
  ReportRun run = RunReport({R"(<INITIALIZE SUM VALUE=" 0 ">)", "<DETAIL>",
                             R"(<INITIALIZE N VALUE="7">)"});
  TViewParser& p = *run.parser;
  ASSERT_EQ(p.PrintItems.size(), 1u);
  const auto* init = std::get_if<TInst_Init>(&p.PrintItems[0]);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->Name, "SUM");
  EXPECT_EQ(init->Value, "0");
  EXPECT_EQ(p.GetVariable("N"), "7");
  EXPECT_EQ(p.GetVariable("SUM"), "0");  // applied when the last page was completed
}

TEST(VariablesTest, AddToVariableWritesFixedNotationWithTheReportsSeparator) {
  ReportRun run = RunReport({});
  TViewParser& p = *run.parser;
  p.AddToVariable("T", "10");
  p.AddToVariable("t", "2.5");
  EXPECT_EQ(p.GetVariable("T"), "12.500000000000000000");

  p.Separators_ = {',', '.'};
  p.AddToVariable("SUM", "1.250,50");
  p.AddToVariable("SUM", "10");
  EXPECT_EQ(p.GetVariable("SUM"), "1260,500000000000000000");
  p.AddToVariable("NEG", "125,00-");
  EXPECT_EQ(p.GetVariable("NEG"), "-125,000000000000000000");
  p.AddToVariable("BAD", "abc");
  EXPECT_EQ(p.GetVariable("BAD"), "0,000000000000000000");
  // Ten significant digits; the rest of the 18 decimals are zeros.
  p.AddToVariable("THIRD", "0,333333333333");
  EXPECT_EQ(p.GetVariable("THIRD"), "0,333333333300000000");
}

}  // namespace
}  // namespace talvern::test
