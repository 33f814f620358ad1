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

// The value is cut from the raw tag text after the first "=", not built from tokens. Blanks and
// case are kept, quotes are removed and the ends are trimmed. Without "=", the fourth token is
// used, and with none there the value is empty.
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
    // Each case runs its own report and must leave exactly one variable.
    EXPECT_EQ(run.parser->VariableAt(0).second, c.value);
  }
}

TEST(VariablesTest, AVarWithoutNameIsIgnored) {
  // A VAR without a name stores nothing. The next line is written as it stands, with "%%" left
  // untouched.
  ReportRun run = RunReport({R"(<VAR ="x">)", "100%% sure"});
  EXPECT_TRUE(run.parser->Variables.empty());
  EXPECT_EQ(run.po->Texts(), std::vector<std::string>{"100%% sure"});
}

TEST(VariablesTest, VariableListOperations) {
  ReportRun run = RunReport({});
  TViewParser& p = *run.parser;
  // Names are trimmed and matched ignoring case. Values lose only their trailing blanks, so "12  "
  // becomes "12" and " x" keeps its leading blank.
  p.SetVariable(" total ", "12  ");
  p.SetVariable("Other", " x");
  EXPECT_EQ(p.FindVariable("TOTAL"), 0);
  EXPECT_EQ(p.FindVariable("  other"), 1);
  EXPECT_EQ(p.FindVariable("none"), -1);
  EXPECT_EQ(p.GetVariable("total"), "12");
  EXPECT_EQ(p.GetVariable("OTHER"), " x");
  EXPECT_EQ(p.GetVariable("none"), "");
  // Setting an existing name replaces its value and adds no entry. Indexes outside the list give a
  // pair of empty strings.
  p.SetVariable("TOTAL", "a=b");
  EXPECT_EQ(p.Variables.size(), 2u);
  EXPECT_EQ(p.GetVariable("TOTAL"), "a=b");
  EXPECT_EQ(p.VariableAt(0), (std::pair<std::string, std::string>{"TOTAL", "a=b"}));
  EXPECT_EQ(p.VariableAt(2), (std::pair<std::string, std::string>{"", ""}));
  EXPECT_EQ(p.VariableAt(-1), (std::pair<std::string, std::string>{"", ""}));
  // A name ends at the first "=" of its entry; blanks around it are no part of it.
  EXPECT_EQ(p.FindVariable("TOTAL=a"), -1);
  // Entries pushed directly onto the list are "name=value" text. " SPACED =1" is found as SPACED,
  // and "AB=C=2" is named AB, not AB=C or A.
  p.Variables.push_back(" SPACED =1");
  p.Variables.push_back("AB=C=2");
  EXPECT_EQ(p.FindVariable("spaced"), 2);
  EXPECT_EQ(p.FindVariable("AB=C"), -1);
  EXPECT_EQ(p.FindVariable("AB"), 3);
  EXPECT_EQ(p.FindVariable("A"), -1);
}

TEST(VariablesTest, VariablesAreReplacedOncePerExpansionIgnoringCase) {
  // Each variable is replaced at most once per expanded line, so the second %A% stays. Unknown
  // names remain as written, and adjacent references are each replaced.
  ReportRun run = RunReport({R"(<VAR CLIENT="Blue Harbour">)", "<VAR A=1>", "Client: %client%",
                             "%A% and %A%", "%NONE% stays", "%A%%CLIENT%"});
  EXPECT_EQ(run.po->Texts(), (std::vector<std::string>{"Client: Blue Harbour", "1 and %A%",
                                                       "%NONE% stays", "1Blue Harbour"}));
}

TEST(VariablesTest, FunctionsInsideValuesAreNotExpanded) {
  // A value is inserted without being expanded again, so P's "$PAGE" is written literally. The
  // $PAGE typed on the line itself becomes 1.
  ReportRun run = RunReport({"<VAR P=$PAGE>", "%P% $PAGE"});
  EXPECT_EQ(run.po->Texts(), std::vector<std::string>{"$PAGE 1"});
}

TEST(VariablesTest, DollarPage) {
  // $PAGES is read as $PAGE followed by S. On the third of three pages this gives "3S". $X and a
  // lone $ are no functions and stay.
  ReportRun run = RunReport({"$page", "<NEWPAGE>", "<NEWPAGE>", "Page $PAGE of $PAGES", "$X $"});
  EXPECT_EQ(run.po->Texts(),
            (std::vector<std::string>{"1", "Page 3 of 3S", "$X $"}));
}

// The date or time written by a pattern now, allowing for the clock moving on.
bool MatchesNow(const std::string& text, const std::string& pattern, bool timeOnly) {
  DateTimeFormats formats;
  // A second attempt covers the clock passing a second or midnight between the report run and this
  // check. Date-only patterns are compared with the time zeroed.
  for (int attempt = 0; attempt < 2; ++attempt) {
    DateTime now = CurrentDateTime();
    if (!timeOnly) now.hour = now.minute = now.second = 0;
    if (FormatDateTime(pattern, now, formats) == text) return true;
  }
  return false;
}

TEST(VariablesTest, DateAndTimeFunctions) {
  // A lower-case pattern is formatted, while DD/MM/YYYY is written unchanged. Inside $TIME, mm
  // means minutes, which the formatter pattern spells nn.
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
  // $PAGE(title) is removed from the line and handed on as a page-number format. The second
  // argument follows the line's alignment: 0 in a header, 1 after CENTER, 2 after RIGHT. The Y
  // position is 3 after SET Y=3.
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
  // Before DETAIL, INITIALIZE becomes a print item with a trimmed value. After DETAIL, the
  // variable is set at once.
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
  // 10 + 2.5 = 12.5 is written with 18 decimals. The names T and t are the same variable.
  p.AddToVariable("T", "10");
  p.AddToVariable("t", "2.5");
  EXPECT_EQ(p.GetVariable("T"), "12.500000000000000000");

  // With ',' as the decimal separator, "1.250,50" reads as 1250.5, and adding 10 gives 1260.5. A
  // trailing minus negates, and text that is no number adds 0.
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

// A running total keeps ten significant digits at every row: each addition reads the
// total back from its text, so the digits cut off one row never come back.
struct TotalCase {
  // The amounts are added in order to the variable Total, and total is the text expected at the
  // end.
  int id;
  NumberSeparators separators;
  std::vector<std::string> amounts;
  std::string total;
  const char* comment;
};

TEST(VariablesTest, RunningTotalsAreRoundedToTenDigitsAtEveryRow) {
  const NumberSeparators dot{'.', ','};
  const NumberSeparators comma{',', '.'};
  // Case 3: 1234567.891 + 0.0004 = 1234567.8914, which ten digits cut back to 1234567.891 at every
  // row. Case 9: 9999999999 + 1 = 10000000000 has eleven digits, so it is written as 1E10.
  const TotalCase cases[] = {
      {1, dot, {"0.1", "0.2", "0.3", "0.4"}, "1.000000000000000000",
       "decimal fractions add up exactly, unlike the doubles themselves"},
      {2, dot, std::vector<std::string>(10, "0.1"), "1.000000000000000000", "ten times 0.1"},
      {3, dot, {"1234567.891", "0.0004", "0.0004", "0.0004"}, "1234567.891000000000000000",
       "the eleventh digit is dropped at every row, so small amounts never add up"},
      {4, dot, {"1234567.891", "0.0005"}, "1234567.892000000000000000", "a half rounds up"},
      {5, dot, {"-1,000.25", "250.50-", "-0.000000000012345678"}, "-1250.750000000000000000",
       "negatives with leading and trailing sign; a tiny amount vanishes"},
      {6, dot, {"0.000000001234567891234"}, "0.000000001234567891", "ten digits of a tiny amount"},
      {7, dot, {"0.0000000000123456789"}, "0.000000000012345679", "cut by the 18 decimals"},
      {8, dot, {"9,999,999,999", "0.4"}, "9999999999.000000000000000000", "ten digits of whole part"},
      {9, dot, {"9999999999", "1"}, "1E10", "beyond ten digits: the general format"},
      {10, dot, {"9999999999", "1", "5"}, "1.000000001E10",
       "a total in the general format reads back (10000000005 to ten digits)"},
      {16, dot, {"9999999999", "1", "1234567"}, "1.000123457E10", "and goes on with ten digits"},
      {17, comma, {"9.999.999.999", "1", "2,5-", "1.000.000.000"}, "1,1E10",
       "exponent notation with the comma decimal"},
      {18, dot, {"9999999999", "1", "-10000000000", "0.25"}, "0.250000000000000000",
       "from the general format back to fixed"},
      {11, dot, {"-9999999999.6"}, "-1E10", "rounded up into eleven digits"},
      {12, comma, {"1.234,56", "0,44", "-1.000"}, "235,000000000000000000", "comma decimal"},
      {13, comma, {"0,1", "0,2"}, "0,300000000000000000", "comma decimal fractions"},
      {14, dot, {"12a", "3"}, "3.000000000000000000", "text that is no number adds nothing"},
      {15, dot, {"5", "-5"}, "0.000000000000000000", "back to zero"},
  };
  for (const TotalCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(c.id) + ": " + c.comment);
    // A fresh run per case starts each total from an empty list with the separators given.
    ReportRun run = RunReport({});
    TViewParser& p = *run.parser;
    p.Separators_ = c.separators;
    for (const std::string& amount : c.amounts) p.AddToVariable("Total", amount);
    EXPECT_EQ(p.GetVariable("TOTAL"), c.total);
  }
}

TEST(VariablesTest, ARunningTotalReadsWhateverElseWroteItsVariable) {
  ReportRun run = RunReport({});
  TViewParser& p = *run.parser;
  p.AddToVariable("T", "5");
  p.AddToVariable("T", "5");
  // SetVariable overwrites the total, and the next addition reads the new text: 100 + 1 = 101.
  p.SetVariable("T", "100");
  p.AddToVariable("T", "1");
  EXPECT_EQ(p.GetVariable("T"), "101.000000000000000000");

  // A write that leaves the very same text changes nothing to read.
  p.SetVariable("T", "101.000000000000000000");
  p.AddToVariable("T", "1");
  EXPECT_EQ(p.GetVariable("T"), "102.000000000000000000");

  // Replacing the list entry directly is also read: 7 + 1 = 8.
  p.Variables.Replace(0, "T=7");
  p.AddToVariable("T", "1");
  EXPECT_EQ(p.GetVariable("T"), "8.000000000000000000");

  // The same text under other separators is another number: "1.5" with "." as the
  // thousand separator reads as 15 followed by the 17 zeros of the decimals.
  p.AddToVariable("S", "1.5");
  p.Separators_ = {',', '.'};
  p.AddToVariable("S", "1");
  // Under the ',' separators, the stored "1.500000000000000000" reads as 1500000000000000000, or
  // 1.5E18. Adding 1 is lost in the ten digits.
  EXPECT_EQ(p.GetVariable("S"), "1,5E18");

  // After a reset (separators too) the index of a total may hold another entry.
  p.Reset();
  p.AddToVariable("U", "2");
  p.AddToVariable("U", "2");
  EXPECT_EQ(p.VariableAt(0), (std::pair<std::string, std::string>{"U", "4.000000000000000000"}));
}

TEST(VariablesTest, RunningTotalsOfAColumnReport) {
  // TOTAL=SUM adds each value in column 1 to SUM: 1000.10 + 0.20 = 1000.30. VAR SUM=10 then
  // overwrites that, and -0.05 gives 9.95.
  ReportRun run = RunReport({"<DEFCOL 1 LEFT=0 WIDTH=2 TOTAL=SUM>", "<BODY>", "<COL 1>1,000.10",
                             "<COL 1>0.20", "<VAR SUM=10>", "<COL 1>-0.05", "Total: %sum%"});
  EXPECT_EQ(run.po->Texts().back(), "Total: 9.950000000000000000");
}

TEST(VariablesTest, AColumnRedefinedWithAnotherTotalAddsToTheNewOne) {
  ReportRun run = RunReport({"<DEFCOL 1 LEFT=0 WIDTH=2 TOTAL=A>", "<BODY>", "<COL 1>1", "<COL 1>2",
                             "<DEFCOL 1 LEFT=0 WIDTH=2 TOTAL=B>", "<COL 1>10", "<VAR A=100>",
                             "<COL 1>20", "%A% %B%"});
  EXPECT_EQ(run.po->Texts().back(), "100 30.000000000000000000");
  // Totals read through the list in order, as the exports read them.
  std::vector<std::string> entries(run.parser->Variables.begin(), run.parser->Variables.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"A=100", "B=30.000000000000000000"}));
}

}  // namespace
}  // namespace talvern::test
