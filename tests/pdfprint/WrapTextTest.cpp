// Word wrapping: each character is 0.1 inch wide, so a width of 0.3 holds three.
#include "print/WrapText.h"

#include <gtest/gtest.h>

namespace talvern {
namespace {

// One row of the table: the name gtest prints for the case, the text to wrap, the line width in
// inches, and the lines WrapText must return.
struct WrapCase {
  const char* name;
  const char* text;
  double width;
  std::vector<std::string> lines;
};

class WrapTextTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTest, SplitsAsTheRuleSays) {
  const WrapCase& c = GetParam();
  // Every character measures 0.1 whatever it is, so a width w holds w / 0.1 characters.
  const auto measure = [](std::string_view s) { return 0.1 * static_cast<double>(s.size()); };
  // In doubles three characters measure 0.30000000000000004, a little over 0.3, so the 1e-9 is
  // added to let the widths in the table hold the counts the header comment promises.
  EXPECT_EQ(WrapText(c.text, c.width + 1e-9, measure), c.lines);
}

// The last argument names each instance after its name field, so every name must be unique and a
// valid test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTextTest,
    ::testing::Values(
        WrapCase{"three_per_line", "a b c", 0.3, {"a b", "c"}},
        WrapCase{"fits_whole", "abc", 0.3, {"abc"}},
        WrapCase{"empty", "", 0.3, {""}},
        WrapCase{"long_word_gives_empty_lines", "abcdef", 0.3, {"", "", "", "abcdef"}},
        WrapCase{"line_breaks_kept", "ab\r\ncd\rx", 1.0, {"ab", "cd", "x"}},
        WrapCase{"trailing_breaks_dropped", "ab\n\n\r\n", 1.0, {"ab"}},
        WrapCase{"tab_is_two_spaces", "a\tb", 1.0, {"a  b"}},
        WrapCase{"break_at_last_space", "aa bb cc", 0.5, {"aa bb", "cc"}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvern
