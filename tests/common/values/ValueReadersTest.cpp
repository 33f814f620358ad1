/*
 * Exercises the text readers that turn setting and report values into booleans, lengths, numbers,
 * colours and quoted date formats. Most tests are tables of input and expected output, and each
 * failure message quotes the input so that stray spaces stay visible. kC and kEuropean are the two
 * separator pairs used throughout: the decimal separator comes first and the thousands separator
 * second, as the European amounts show.
 */
#include "common/values/ValueReaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/values/Colors.h"

namespace talvern {
namespace {

constexpr NumberSeparators kC{'.', ','};
constexpr NumberSeparators kEuropean{',', '.'};

TEST(ParseBool, AcceptsOnlyTheFiveWordsInAnyCase) {
  struct Case { const char* text; bool expected; };
  // Matching is exact apart from case. Surrounding spaces, "11" and "no" all give false, and the
  // empty string gives false rather than an error.
  const Case cases[] = {
      {"1", true},    {"ON", true},  {"On", true},   {"y", true},    {"yes", true},
      {"TRUE", true}, {"True", true}, {"SI", false}, {"S", false},   {"", false},
      {"0", false},   {" yes", false}, {"YES ", false}, {"no", false}, {"11", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBool(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseLength, ReadsDecimalsAndFallsBackToTheDigitsBeforeAStrayCharacter) {
  struct Case { const char* text; bool convert; ReportUnits units; double expected; };
  // With convert set, the value is turned into inches by the unit: 2.54 cm and 25.4 mm both give
  // 1.0. When the text is not a whole number, the result is the digits found before the first
  // stray character, with the point dropped. So "1.5cm" gives 15, "0.5in" gives 5 even with
  // convert set, "-3x" loses its sign, and "a12" gives 0. An overflowing exponent such as "1e999"
  // also gives 0.
  const Case cases[] = {
      {"2.54", true, ReportUnits::Centimeters, 1.0},
      {"25.4", true, ReportUnits::Millimeters, 1.0},
      {"0.5in", true, ReportUnits::Inches, 5.0},
      {"2.54", false, ReportUnits::Centimeters, 2.54},
      {"12cm", false, ReportUnits::Inches, 12},
      {"1.5cm", false, ReportUnits::Inches, 15},
      {"-3x", false, ReportUnits::Inches, 3},
      {"1,5", false, ReportUnits::Inches, 1},
      {"abc", false, ReportUnits::Inches, 0},
      {"a12", false, ReportUnits::Inches, 0},
      {"", false, ReportUnits::Inches, 0},
      {"   ", true, ReportUnits::Centimeters, 0},
      {"  -1.25  ", false, ReportUnits::Inches, -1.25},
      {"+0.5", false, ReportUnits::Inches, 0.5},
      {"1e2", false, ReportUnits::Inches, 100},
      {"1.5E-1", false, ReportUnits::Inches, 0.15},
      {".5", false, ReportUnits::Inches, 0.5},
      {"1e", false, ReportUnits::Inches, 1},
      {"1e999", false, ReportUnits::Inches, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ParseLength(c.text, c.convert, c.units), c.expected) << '"' << c.text << '"';
  // A 400-digit run before a stray character overflows and yields 0, not infinity.
  EXPECT_EQ(ParseLength(std::string(400, '9') + "x"), 0);
}

TEST(ParseNumber, ReadsAmountsWithTrailingSignAndSeparators) {
  struct Case { const char* text; NumberSeparators seps; double value; bool isNumber; };
  // A trailing minus makes the amount negative. Spaces are ignored even between the digits, while
  // a leading plus or any letter makes the text no number. isNumber is what separates a real zero
  // such as "0-" from unreadable text, because both carry the value 0.
  const Case cases[] = {
      {"1.234,56-", kEuropean, -1234.56, true},
      {"125.00-", kC, -125, true},
      {"-1,234.5", kC, -1234.5, true},
      {" 1 234 ", kC, 1234, true},
      {"ABC", kC, 0, false},
      {"", kC, 0, false},
      {"  - ", kC, 0, false},
      {"1.2.3", kC, 0, false},     // passes IsNumeric but is no number
      {".", kC, 0, false},         // a lone separator
      {",5", kEuropean, 0.5, true},
      {"1.5", kEuropean, 15, true},  // "." is the thousand separator here
      {"12a", kC, 0, false},
      {"+5", kC, 0, false},
      {"0-", kC, 0, true},
  };
  for (const Case& c : cases) {
    const ParsedNumber n = ParseNumber(c.text, c.seps);
    EXPECT_DOUBLE_EQ(n.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(n.isNumber, c.isNumber) << '"' << c.text << '"';
  }
  // EXPECT_DOUBLE_EQ treats -0.0 and 0.0 as equal, so signbit is the only check that "0-" yields
  // plain zero.
  EXPECT_FALSE(std::signbit(ParseNumber("0-").value));
}

TEST(IsNumeric, AllowsDigitsMinusAndTheDecimalSeparator) {
  // The empty string counts as numeric. Only digits, '-' and the decimal separator of the given
  // pair are allowed, so the thousands separator and spaces both fail.
  EXPECT_TRUE(IsNumeric(""));
  EXPECT_TRUE(IsNumeric("12-3.4"));
  EXPECT_FALSE(IsNumeric("1,234"));
  EXPECT_TRUE(IsNumeric("1,234", kEuropean));
  EXPECT_FALSE(IsNumeric("1.234", kEuropean));
  EXPECT_FALSE(IsNumeric(" 1"));
}

TEST(DecimalCount, CountsCharactersAfterTheFirstSeparator) {
  // This counts the characters after the first decimal separator, not counting a trailing minus.
  // "1.2.3" gives 3 because the second '.' is counted too.
  EXPECT_EQ(DecimalCount("1.234,560", kEuropean), 3);
  EXPECT_EQ(DecimalCount("1,234.5", kC), 1);
  EXPECT_EQ(DecimalCount("125.00-", kC), 2);
  EXPECT_EQ(DecimalCount("125", kC), 0);
  EXPECT_EQ(DecimalCount("1.2.3", kC), 3);
  EXPECT_EQ(DecimalCount("", kC), 0);
}

TEST(ParseColor, ReadsNamesHexAndRgb) {
  struct Case { const char* text; Color expected; };
  // Named colours hold red in the low byte, so "red" is 0x0000FF and navy is 0x800000. Bad hex
  // digits read as 0, and short hex is padded with zeros. rgb() ignores case, truncates fractions,
  // clamps each part to 0..255 and fills missing parts with 0. Unknown names, names with the "cl"
  // prefix and "$" hex all give 0, while the empty string gives white.
  const Case cases[] = {
      {"", 0xFFFFFF},
      {"#FF8000", MakeColor(255, 128, 0)},
      {"#ff8000", MakeColor(255, 128, 0)},
      {"#FFZZ00", MakeColor(255, 0, 0)},
      {"#FF", MakeColor(255, 0, 0)},
      {"rgb(0,0,255)", MakeColor(0, 0, 255)},
      {"RGB(10, 20.9, 30)", MakeColor(10, 20, 30)},
      {"RGB(300,-4,0)", MakeColor(255, 0, 0)},
      {"RGB(1,2)", MakeColor(1, 2, 0)},
      {"RGB", 0},
      {"navy", 0x800000},
      {"NAVY", 0x800000},
      {"red", 0x0000FF},
      {"MoneyGreen", 0xC0DCC0},
      {"ltgray", 0xC0C0C0},
      {"nocolour", 0},
      {"clRed", 0},
      {"$0000FF", 0},
      {"btnface", MakeColor(240, 240, 240)},
      {"InfoBk", MakeColor(255, 255, 225)},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColor(c.text), c.expected) << '"' << c.text << '"';
}

TEST(QuoteDateFormat, QuotesEverythingButLowerCasePatternLetters) {
  struct Case { const char* pattern; const char* expected; };
  // Each character outside the lower-case pattern letters is quoted on its own, so "DD" becomes
  // two separately quoted D's. 'a' is not a pattern letter, and a double quote itself is wrapped
  // in single quotes instead.
  const Case cases[] = {
      {"dd/mm/yyyy", "dd\"/\"mm\"/\"yyyy"},
      {"DD", "\"D\"\"D\""},
      {"hh:nn:ss", "hh\":\"nn\":\"ss"},
      {"c t", "c\" \"t"},
      {"a1", "\"a\"\"1\""},
      {"\"", "'\"'"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteDateFormat(c.pattern), c.expected) << c.pattern;
}

}  // namespace
}  // namespace talvern
