// The engine's bounds on hostile reports: what passes a limit is left out with a message
// naming the report, everything else of the report is still interpreted; page events
// never start a page; a report past MaxPages stops.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/markup/ReportRunner.h"

namespace talvern {
namespace {

using test::ReportRun;
using test::RunReport;

// True only when some text written on any page equals the given text exactly; a text that merely
// contains it does not count.
bool Wrote(const ReportRun& run, const std::string& text) {
  const std::vector<std::string> texts = run.po->Texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Each case is one report with one set of limits. It checks what the single omission message holds
// and that the text after the fault still reached the page.
struct BoundCase {
  const char* name;
  std::vector<std::string> lines;
  ResourceLimits limits;
  const char* omission;  // expected in the one omission ("" for none)
  const char* after;     // text written after the fault
};

// Starts from the default limits and applies one change, so each case tightens a single bound.
ResourceLimits With(void (*change)(ResourceLimits&)) {
  ResourceLimits limits;
  change(limits);
  return limits;
}

TEST(EngineBounds, WhatPassesALimitIsLeftOutAndTheRestRuns) {
  const BoundCase cases[] = {
      {"line larger than MaxLineBytes",
       {"<BODY>", std::string(64, 'x'), "After"},
       With([](ResourceLimits& l) { l.MaxLineBytes = 32; }),
       "Line 2 of report", "After"},
      {"band replays beyond MaxBandLines",
       {"<BAND A>", "a", "</BAND>", "<BAND B>", "<PRINT A>", "<PRINT A>", "</BAND>",
        "<BAND C>", "<PRINT B>", "<PRINT B>", "</BAND>", "<BODY>", "<PRINT C>", "After"},
       With([](ResourceLimits& l) { l.MaxBandLines = 5; }),
       "(setting MaxBandLines)", "After"},
      {"variables beyond MaxVariables",
       {"<BODY>", "<VAR A=1>", "<VAR B=2>", "<VAR C=3>", "<VAR A=4>", "After"},
       With([](ResourceLimits& l) { l.MaxVariables = 2; }),
       "\"C\" and later new names", "After"},
      {"memo beyond MaxBlockBytes",
       {"<BODY>", "<MEMO WIDTH=2 TOP=1>", std::string(40, 'm'), std::string(40, 'm'), "</MEMO>",
        "After"},
       With([](ResourceLimits& l) { l.MaxBlockBytes = 50; }),
       "(setting MaxBlockBytes)", "After"},
      {"nothing passes the defaults",
       {"<BODY>", "<VAR A=1>", "<BAND A>", "a", "</BAND>", "<PRINT A>", "After"},
       ResourceLimits{}, "", "After"},
  };
  for (const BoundCase& c : cases) {
    const ReportRun run = RunReport(c.lines, [&c](TViewParser& parser, const auto&) {
      parser.Limits = c.limits;
    });
    // An empty omission string marks a case that must produce no message at all.
    if (*c.omission == '\0') {
      EXPECT_TRUE(run.parser->Omissions.empty()) << c.name;
    } else {
      ASSERT_EQ(run.parser->Omissions.size(), 1u) << c.name;
      EXPECT_NE(run.parser->Omissions[0].find(c.omission), std::string::npos)
          << c.name << ": " << run.parser->Omissions[0];
      // Every message must name the report file, "report.txt", as well as the setting.
      EXPECT_NE(run.parser->Omissions[0].find("report.txt"), std::string::npos) << c.name;
    }
    EXPECT_TRUE(Wrote(run, c.after)) << c.name;
  }
}

// With MaxVariables=1, A is stored and B is refused. A can still change to "7", and the refused B
// reads back as "".
TEST(EngineBounds, VariablesAlreadyStoredKeepChangingPastTheBound) {
  const ReportRun run = RunReport({"<VAR A=1>", "<VAR B=2>", "<VAR A=7>"},
                                  [](TViewParser& parser, const auto&) { parser.Limits.MaxVariables = 1; });
  EXPECT_EQ(run.parser->GetVariable("A"), "7");
  EXPECT_EQ(run.parser->GetVariable("B"), "");
}

TEST(EngineBounds, IncludedLinesAreCountedOverEveryCopy) {
  const ReportRun run = RunReport(
      {"<BODY>", "<INCLUDE \"inc.txt\">", "<INCLUDE \"inc.txt\">", "<INCLUDE \"inc.txt\">", "After"},
      [](TViewParser& parser, const std::filesystem::path& dir) {
        // The file is opened in binary mode so the CR LF line ends are written unchanged.
        std::ofstream(dir / "inc.txt", std::ios::binary) << "one\r\ntwo\r\n";
        parser.Limits.MaxIncludedLines = 5;
      });
  ASSERT_EQ(run.parser->Omissions.size(), 1u);
  EXPECT_NE(run.parser->Omissions[0].find("(setting MaxIncludedLines)"), std::string::npos);
  const std::vector<std::string> texts = run.po->Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "two"), 2);
  EXPECT_TRUE(Wrote(run, "After"));
}

TEST(EngineBounds, PageEventsNeverStartAPage) {
  // The header prints a band taller than any page and the event asks for a new page:
  // neither may begin a page from inside the furniture of another.
  const ReportRun run = RunReport({"<BAND TALL HEIGHT=50>", "Band text", "</BAND>", "<HEADER>",
                                   "<PRINT TALL TOP=+0.1>", "</HEADER>",
                                   "<EVENT AFTERNEWPAGE FIRSTPAGE=YES>", "<NEWPAGE>", "</EVENT>",
                                   "<BODY>", "Page one", "<NEWPAGE>", "Page two"});
  // Page 2 can only come from the <NEWPAGE> in the body. The band 50 tall and the event's
  // <NEWPAGE> must not have advanced the page. The logged calls are printed if this fails.
  EXPECT_EQ(run.po->CurrentPageNumber(), 2) << ::testing::PrintToString(run.po->calls);
  EXPECT_TRUE(Wrote(run, "Page two"));
  // Refused page starts inside page events are not reported as omissions.
  EXPECT_TRUE(run.parser->Omissions.empty());
}

TEST(EngineBounds, AReportPastMaxPagesStopsAfterItsPages) {
  const auto two = [](TViewParser& parser, const auto&) { parser.Limits.MaxPages = 2; };
  // With MaxPages=2, the "3" after the second <NEWPAGE> would open page three, so it is never
  // written.
  const ReportRun past = RunReport({"<BODY>", "1", "<NEWPAGE>", "2", "<NEWPAGE>", "3"}, two);
  EXPECT_TRUE(Wrote(past, "2"));
  EXPECT_FALSE(Wrote(past, "3"));
  ASSERT_EQ(past.parser->Omissions.size(), 1u);
  EXPECT_NE(past.parser->Omissions[0].find("more than 2 pages (setting MaxPages)"), std::string::npos);
  // A report of exactly two pages stays within the bound and gives no message.
  EXPECT_TRUE(RunReport({"<BODY>", "1", "<NEWPAGE>", "2"}, two).parser->Omissions.empty());
  // No bound by default.
  EXPECT_EQ(ResourceLimits{}.MaxPages, 0);
  std::vector<std::string> many = {"<BODY>"};
  // Each pass adds a text and a <NEWPAGE>, so 50 new pages take the job from page 1 to page 51.
  for (int i = 0; i < 50; ++i) many.insert(many.end(), {"x", "<NEWPAGE>"});
  const ReportRun unbounded = RunReport(many);
  EXPECT_TRUE(unbounded.parser->Omissions.empty());
  EXPECT_EQ(unbounded.po->CurrentPageNumber(), 51);
}

}  // namespace
}  // namespace talvern
