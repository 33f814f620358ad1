/*
 * Checks FormatPageNumber, which fills a printf-like format with one page number and returns
 * nothing when the format is not accepted. Only a single d, i, u, D or x conversion with flags,
 * width and precision is allowed, %% gives a percent sign, and width and precision are capped at
 * 240.
 */
#include "common/values/PageNumberFormat.h"

#include <gtest/gtest.h>

namespace talvern {
namespace {

TEST(FormatPageNumber, IntegerPlaceholders) {
  struct Case { const char* format; long long number; const char* expected; };
  // As in printf, 0 padding is dropped when - or a precision is given, and + wins over a blank.
  // The x conversion prints upper-case hex.
  const Case cases[] = {
      {"Page %2d   ", 3, "Page  3   "},
      {" %2d   ", 12, " 12   "},
      {"%2d", 123, "123"},
      {"%d", 0, "0"},
      {"%d", -4, "-4"},
      {"%-4d|", 7, "7   |"},
      {"%04d", 7, "0007"},
      {"%04d", -7, "-007"},
      {"%-04d|", 7, "7   |"},
      {"%+d", 7, "+7"},
      {"% d", 7, " 7"},
      {"% +d", 7, "+7"},
      {"%i", 5, "5"},
      {"%u", 5, "5"},
      {"%D", 5, "5"},
      {"%.3d", 5, "005"},
      {"%5.3d", 5, "  005"},
      {"%05.3d", 5, "  005"},
      {"%x", 255, "FF"},
      {"100%% %d", 5, "100% 5"},
      {"%%", 5, "%"},
      {"No number", 5, "No number"},
      {"", 5, ""},
      {"P\xE1gina %d", 2, "P\xE1gina 2"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = FormatPageNumber(c.format, c.number);
    ASSERT_TRUE(text.has_value()) << '"' << c.format << '"';
    EXPECT_EQ(*text, c.expected) << '"' << c.format << '"';
  }
}

TEST(FormatPageNumber, EverythingElseIsAnError) {
  // Rejected here are other conversions, length modifiers, a second placeholder, a trailing %, *
  // widths, and widths or precisions above 240 or too long to read.
  const char* const cases[] = {
      "%s", "%n", "%p", "%f", "%c", "%ld", "%d %d", "%d%i", "%", "Page %", "%*d",
      "%.*d", "%241d", "%.241d", "%99999999999999999999d", "%-", "%5", "%0:d",
  };
  for (const char* format : cases)
    EXPECT_EQ(FormatPageNumber(format, 1), std::nullopt) << '"' << format << '"';
}

TEST(FormatPageNumber, WidthIsBounded) {
  // 240 is the widest accepted width, and the number ends the padded text.
  const std::optional<std::string> widest = FormatPageNumber("%240d", 1);
  ASSERT_TRUE(widest.has_value());
  EXPECT_EQ(widest->size(), 240u);
  EXPECT_EQ(widest->back(), '1');
}

}  // namespace
}  // namespace talvern
