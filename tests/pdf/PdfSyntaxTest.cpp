// Number, colour, string and name syntax of the PDF writer.
#include <gtest/gtest.h>

#include "pdf/PdfNumbers.h"
#include "pdf/PdfText.h"

namespace talvern {
namespace {

TEST(PdfNumbers, DecimalsHaveTwoPlacesRoundedHalfAwayFromZero) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0, "0.00"},         {1, "1.00"},           {0.125, "0.13"},          {-0.125, "-0.13"},
      {-1.5, "-1.50"},     {12048.0 / 1440 * 72, "602.40"}, {-0.004, "0.00"}, {1234567.891, "1234567.89"},
      {0.994999, "0.99"},  {0.995001, "1.00"},    {851.95, "851.95"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendDecimal(out, c.value);
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

TEST(PdfNumbers, ColourComponentsAreBytesOver256) {
  const struct {
    std::uint32_t color;
    const char* expected;
  } cases[] = {
      {0xFFFFFF, "1.00 1.00 1.00"},  // 255/256 = 0.996
      {0x808080, "0.50 0.50 0.50"},
      {0x000000, "0.00 0.00 0.00"},
      {0x0000FF, "1.00 0.00 0.00"},  // red is the low byte
      {0xFF0000, "0.00 0.00 1.00"},
      {0x200100, "0.00 0.00 0.13"},  // 1/256 = 0.0039, 32/256 = 0.125
  };
  for (const auto& c : cases) {
    std::string out;
    AppendColor(out, c.color);
    EXPECT_EQ(out, c.expected) << std::hex << c.color;
  }
}

TEST(PdfNumbers, IntegersAndOffsets) {
  std::string out;
  AppendInteger(out, -42);
  out += ' ';
  AppendInteger(out, 0);
  out += ' ';
  AppendTenDigits(out, 1234);
  EXPECT_EQ(out, "-42 0 0000001234");
}

TEST(PdfNumbers, RoundingGoesToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
}

TEST(PdfText, LiteralStringsEscapeDelimitersAndControlBytes) {
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {"plain", "(plain)"},
      {"a(b)c\\d", "(a\\(b\\)c\\\\d)"},
      {"\x80 5", "(\x80 5)"},  // the euro sign stays the single byte 0x80
      {"line\r\nend", "(line\\015\\012end)"},
      {std::string("nul\0x", 5), "(nul\\000x)"},
      {"", "()"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendLiteralString(out, c.text);
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

TEST(PdfText, NamesEscapeDelimiters) {
  std::string out;
  AppendName(out, "Liberation Sans#1(x)");
  EXPECT_EQ(out, "/Liberation#20Sans#231#28x#29");
}

TEST(PdfText, KernedTextCutsBetweenKernedPairs) {
  KerningTable kerning;
  kerning.Set('A', 'V', -80);
  kerning.Set('V', 'A', -70);
  kerning.Set('T', 'o', 15);
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"AVA", "[(A) 80 (V) 70 (A)] TJ"},
      {"To(", "[(T) -15 (o\\()] TJ"},
      {"xyz", "[(xyz)] TJ"},
      {"", "[()] TJ"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendKernedText(out, c.text, kerning);
    EXPECT_EQ(out, c.expected) << c.text;
  }
  EXPECT_FALSE(kerning.Empty());
  EXPECT_TRUE(KerningTable().Empty());
}

}  // namespace
}  // namespace talvern
