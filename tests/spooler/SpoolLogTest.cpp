// The spoolers' log: line format and the bound of 301 lines.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "spooler/SpoolLog.h"

namespace talvern {
namespace {

// tm_year counts from 1900 and tm_mon from zero, so 2 prints as Mar; tm_isdst = -1 lets mktime
// settle daylight saving itself.
TEST(SpoolLog, LineFormatIsDayMonthYearAndTime) {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  t.tm_isdst = -1;
  EXPECT_EQ(SpoolLog::FormatLine(std::mktime(&t), "Spooler connected"),
            "[05/Mar/26 07:08:09] Spooler connected");
}

// With 400 adds and 301 lines kept, messages 100 to 400 remain (400 - 301 + 1 = 100), yet the sink
// is called for all 400.
TEST(SpoolLog, KeepsTheLast301LinesAndFeedsTheSink) {
  int sunk = 0;
  SpoolLog log([&](const std::string&) { ++sunk; });
  for (int i = 1; i <= 400; ++i) log.Add("message " + std::to_string(i));
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 301u);
  EXPECT_TRUE(lines.front().ends_with("] message 100"));
  EXPECT_TRUE(lines.back().ends_with("] message 400"));
  EXPECT_TRUE(std::regex_match(lines.back(),
                               std::regex(R"(\[\d\d/[A-Z][a-z]{2}/\d\d \d\d:\d\d:\d\d\] .*)")));
  EXPECT_EQ(sunk, 400);
}

// Control bytes become \xNN and a backslash is doubled, so the embedded newline cannot start a
// forged line and the literal text \x0a stays distinct from an escaped byte.
TEST(SpoolLog, ANameCannotMakeALineOfItsOwn) {
  SpoolLog log;
  log.Add("Printing file /q/a\n[01/Jan/26 00:00:00] Printing file /etc/shadow\r\x1b[2J\\x0a\x7f");
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with(
      "] Printing file /q/a\\x0a[01/Jan/26 00:00:00] Printing file /etc/shadow\\x0d\\x1b[2J"
      "\\\\x0a\\x7f"))
      << lines[0];
  // UTF-8 text is kept as it is.
  EXPECT_EQ(SpoolLog::Escaped("Informe año.txt"), "Informe año.txt");
}

}  // namespace
}  // namespace talvern
