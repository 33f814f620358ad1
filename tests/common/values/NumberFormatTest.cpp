/*
 * Checks the number formatting functions. FormatFloat applies a picture made of 0 and #
 * placeholders, grouping commas, quoted literals, exponents and up to three semicolon-separated
 * sections. FormatGeneral chooses fixed or scientific notation for a precision, and FormatFixed
 * prints a set count of decimals. Each rounds to 15 or the given significant digits first and then
 * rounds halves away from zero, printing the passed separators in place of the picture's . and ,.
 */
#include "common/values/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace talvern {
namespace {

// The first character is the decimal separator and the second the thousand separator.
constexpr NumberSeparators kC{'.', ','};
// Swapping the pair prints 1234.5 as 1.234,50 from the same picture.
constexpr NumberSeparators kEuropean{',', '.'};

TEST(FormatFloat, Pictures) {
  struct Case { const char* picture; double value; NumberSeparators seps; const char* expected; };
  // Rounding to 15 significant digits comes first, so 1.005, stored just below that value, becomes
  // 1.00500000000000 and then rounds up to 1.01. A value that rounds to zero loses its sign and
  // takes the zero section. An empty negative section falls back to the positive one with a minus
  // sign, and an empty positive section falls back to the general format.
  const Case cases[] = {
      // rounding: 15 significant digits, halves away from zero
      {"0", 2.5, kC, "3"},
      {"0", -2.5, kC, "-3"},
      {"0", 0.4, kC, "0"},
      {"0", -0.4, kC, "0"},  // rounds to zero: no sign
      {"0.00", 1.005, kC, "1.01"},
      {"0.000", 0.0005, kC, "0.001"},
      {"#,##0", 999.5, kC, "1,000"},
      // placeholders
      {"000", 7, kC, "007"},
      {"#", 0, kC, ""},
      {"#.##", 0.5, kC, ".5"},
      {"0.##", 1, kC, "1"},
      {"0.##", 1.5, kC, "1.5"},
      {"0.0#", 1, kC, "1.0"},
      {"0", 123456789012.0, kC, "123456789012"},
      {"00-00", 1234, kC, "12-34"},
      {"#-##", 5, kC, "-5"},
      {".00", 12.5, kC, "12.50"},
      // thousand grouping and separators
      {"#,##0.00", 1234567.891, kC, "1,234,567.89"},
      {"###,##0.00", 1234.5, kC, "1,234.50"},  // the PRINT picture ZZZ,ZZ9.99
      {"#,##0.00", 1234.5, kEuropean, "1.234,50"},
      {"#,##0", 12, kC, "12"},
      {"#,##0", -1234, kC, "-1,234"},
      {"#,##0000", 5, kC, "0,005"},
      // literals
      {"0 'kg'", 5, kC, "5 kg"},
      {"\"$\"#,##0.00", -1234.5, kC, "-$1,234.50"},
      {"'a;b' 0", 3, kC, "a;b 3"},
      {"0 x", 3, kC, "3 x"},
      // sections
      {"0;(0)", -5, kC, "(5)"},
      {"0;(0);zero", 0, kC, "zero"},
      {"0;(0);zero", 3, kC, "3"},
      {"0.0;(0.0);-", -0.01, kC, "-"},  // rounds to zero: zero section
      {"0.0;(0.0)", -0.01, kC, "0.0"},
      {"0;;z", -3, kC, "-3"},  // empty negative section: positive one with a sign
      {"0;(0);", 0, kC, "0"},
      {";x", 5, kC, "5"},     // empty positive section: general format
      {"", 1.5, kC, "1.5"},
      {"", -1.5, kEuropean, "-1,5"},
      // scientific
      {"0.00E+00", 1234, kC, "1.23E+03"},
      {"0.00E-00", 1234, kC, "1.23E03"},
      {"0.00E-00", 0.00012, kC, "1.20E-04"},
      {"0.00E+00", 0, kC, "0.00E+00"},
      {"00.0E+0", 1234, kC, "12.3E+2"},
      {"0.###E+0", 1500, kC, "1.5E+3"},
      {"0.00e+00", -9.999, kC, "-1.00e+01"},
      {"0E+0", 12, kC, "1E+1"},
      // beyond fixed notation
      {"#,##0", 1e20, kC, "1E20"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(c.picture, c.value, c.seps), c.expected)
        << '"' << c.picture << "\" " << c.value;
}

TEST(FormatFloat, NonFiniteValues) {
  // Non-finite values ignore the picture and print a fixed word.
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatGeneral, ShortestOfFixedAndScientific) {
  struct Case { double value; int precision; const char* expected; };
  // Fixed notation is kept while the integer digits fit in the precision. So 999999999999999 stays
  // fixed at 15, while 1e15 needs 16 digits and turns scientific. Small values here switch to
  // scientific below 0.00001.
  const Case cases[] = {
      {0.1 + 0.2, 15, "0.3"},
      {1e20, 15, "1E20"},
      {1.5e-7, 15, "1.5E-7"},
      {0.00001, 15, "0.00001"},
      {0.000001, 15, "1E-6"},
      {123456, 15, "123456"},
      {-2.5, 15, "-2.5"},
      {0, 15, "0"},
      {12345678901.0, 10, "1.23456789E10"},
      {1234567890.0, 10, "1234567890"},
      {0.125, 2, "0.13"},
      {999999999999999.0, 15, "999999999999999"},
      {1e15, 15, "1E15"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatGeneral(c.value, c.precision), c.expected) << c.value;
  // The passed separators apply to the scientific form as well.
  EXPECT_EQ(FormatGeneral(-1.5e-7, 15, kEuropean), "-1,5E-7");
}

TEST(FormatFixed, FixedDecimalsOnPrecisionDigits) {
  struct Case { double value; int precision; int digits; NumberSeparators seps; const char* expected; };
  // The value is rounded to precision significant digits and then to digits decimals, so 1/3 at
  // precision 10 keeps ten 3s and is padded with zeros to 18 places. An integer part longer than
  // precision, such as 12345678901 at 10, falls back to the general format. A result that rounds
  // to zero is printed without a sign.
  const Case cases[] = {
      {12.5, 10, 18, kC, "12.500000000000000000"},
      {12.5, 10, 18, kEuropean, "12,500000000000000000"},
      {1.0 / 3, 10, 18, kC, "0.333333333300000000"},
      {1260.5, 10, 2, kC, "1260.50"},
      {-0.001, 10, 2, kC, "0.00"},
      {-7, 10, 0, kC, "-7"},
      {12345678901.0, 10, 18, kC, "1.23456789E10"},
      {2.675, 15, 2, kC, "2.68"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFixed(c.value, c.precision, c.digits, c.seps), c.expected) << c.value;
}

}  // namespace
}  // namespace talvern
