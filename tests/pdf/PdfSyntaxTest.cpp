// Number, colour, string and name syntax of the PDF writer.
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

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

// Texts the writer has always produced for values at the edges: halves that binary
// fractions put just below or above, carries into a new digit, the clamp, NaN, infinities.
TEST(PdfNumbers, DecimalsAtTheEdgesKeepTheirText) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0, "0.00"},
      {-0.0, "0.00"},
      {0.004999, "0.00"},
      {0.005, "0.01"},
      {-0.005, "-0.01"},
      {-0.0049, "0.00"},
      {0.015, "0.02"},
      {1.005, "1.00"},
      {2.675, "2.68"},
      {9.995, "9.99"},
      {99.995, "100.00"},
      {999.995, "1000.00"},
      {9999.995, "10000.00"},
      {99999.995, "100000.00"},
      {-9999.995, "-10000.00"},
      {1e15, "1000000000000000.00"},
      {-1e15, "-1000000000000000.00"},
      {2e15, "1000000000000000.00"},
      {-2e15, "-1000000000000000.00"},
      {999999999999999.99, "1000000000000000.00"},
      {123456789012.345, "123456789012.35"},
      {nan, "0.00"},
      {inf, "1000000000000000.00"},
      {-inf, "-1000000000000000.00"},
      {612, "612.00"},
      {841.89, "841.89"},
      {1190.55, "1190.55"},
      {10000, "10000.00"},
      {100000, "100000.00"},
      {999999.994, "999999.99"},
      {999999.995, "1000000.00"},
      {1e-300, "0.00"},
      {-1e-300, "0.00"},
      {12345.675, "12345.68"},
      {0.999, "1.00"},
      {-0.999, "-1.00"},
      {9.9951, "10.00"},
      {-0.5, "-0.50"},
      {5e14 + 0.005, "500000000000000.00"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendDecimal(out, c.value);
    EXPECT_EQ(out, c.expected) << c.value;
    char room[kMaxDecimalBytes];
    EXPECT_EQ(std::string(room, WriteDecimal(room, c.value)), c.expected) << c.value;
  }
}

// The rule itself, written the plain way: hundredths of the magnitude rounded half up,
// then the integer and the two decimals.
std::string DecimalByTheRule(double value) {
  const bool negative = value < 0;
  const auto hundredths = static_cast<unsigned long long>((negative ? -value : value) * 100.0 + 0.5);
  char text[64];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", negative && hundredths != 0 ? "-" : "", hundredths / 100,
                hundredths % 100);
  return text;
}

TEST(PdfNumbers, DecimalsFollowTheRuleOverPageCoordinatesAndBeyond) {
  std::string out;
  // Device units of a page as the canvas turns them into points, both signs.
  for (int units = -30000; units <= 30000; ++units) {
    const double points = units / 1440.0 * 72;
    out.clear();
    AppendDecimal(out, points);
    ASSERT_EQ(out, DecimalByTheRule(points)) << units;
  }
  // Every digit count up to the clamp.
  for (double value = 0.003; value < 1e15; value = value * 7.3 + 0.011) {
    for (const double v : {value, -value}) {
      out.clear();
      AppendDecimal(out, v);
      ASSERT_EQ(out, DecimalByTheRule(v)) << v;
    }
  }
}

// The memo writes what WriteDecimal writes, through repeats, changes back and forth,
// zeros of both signs and NaN (which equals nothing, not even itself).
TEST(PdfNumbers, DecimalMemoWritesWhatWriteDecimalWrites) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {712.4, 712.4, 712.4, 700.0, 712.4, 0.0, -0.0, -0.0, 0.0, -0.005, -0.005,
                           nan,   nan,   1e16,  1e16,  -1e16, 0.004, 0.004, 123456.789, 712.4};
  DecimalMemo memo;
  for (const double value : values) {
    char expected[kMaxDecimalBytes];
    char room[kMaxDecimalBytes];
    EXPECT_EQ(std::string(room, memo.Write(room, value)), std::string(expected, WriteDecimal(expected, value)))
        << value;
  }
}

TEST(PdfNumbers, IntegersOfEveryDigitCount) {
  const struct {
    long long value;
    const char* expected;
  } cases[] = {
      {0, "0"},           {7, "7"},           {-7, "-7"},         {10, "10"},         {99, "99"},
      {100, "100"},       {999, "999"},       {1000, "1000"},     {9999, "9999"},     {10000, "10000"},
      {-12345, "-12345"}, {1234567890123, "1234567890123"},
      {std::numeric_limits<long long>::max(), "9223372036854775807"},
      {std::numeric_limits<long long>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendInteger(out, c.value);
    EXPECT_EQ(out, c.expected);
    char room[kMaxIntegerBytes];
    EXPECT_EQ(std::string(room, WriteInteger(room, c.value)), c.expected);
  }
}

TEST(PdfNumbers, TenDigitOffsets) {
  const struct {
    std::uint64_t value;
    const char* expected;
  } cases[] = {
      {0, "0000000000"},
      {1234, "0000001234"},
      {9999999999, "9999999999"},
      {12345678901, "12345678901"},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendTenDigits(out, c.value);
    EXPECT_EQ(out, c.expected);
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
    char room[kColorBytes];
    EXPECT_EQ(std::string(room, WriteColor(room, c.color)), c.expected) << std::hex << c.color;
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

// Escaping byte by byte, the plain way.
std::string LiteralByTheRule(std::string_view text) {
  std::string out = "(";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 32 || c == 127) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out += ch;
    }
  }
  return out + ")";
}

// Text is scanned in blocks; a byte to escape must be found wherever it lies: in a block,
// on either side of a block edge, in the tail after the last whole block.
TEST(PdfText, EscapesAreFoundAtEveryPositionAroundTheScanBlocks) {
  const char specials[] = {'(', ')', '\\', '\0', '\n', '\r', 31, 127, ' ', '~', '\x80', '\xFF', '\x9F'};
  for (std::size_t length = 1; length <= 50; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (char special : specials) {
        std::string text(length, 'a');
        text[at] = special;
        if (at + 3 < length) text[at + 3] = ')';  // a second escape close behind
        std::string out;
        AppendLiteralString(out, text);
        ASSERT_EQ(out, LiteralByTheRule(text)) << "length " << length << " at " << at << " byte "
                                               << static_cast<int>(static_cast<unsigned char>(special));
        std::string room(LiteralStringBytes(text.size()), '\0');
        ASSERT_EQ(std::string(room.data(), WriteLiteralString(room.data(), text)), out);
      }
    }
  }
  // Every byte value, alone and as a run longer than a block.
  for (int c = 0; c < 256; ++c) {
    for (std::size_t length : {1, 40}) {
      const std::string text(length, static_cast<char>(c));
      std::string out;
      AppendLiteralString(out, text);
      ASSERT_EQ(out, LiteralByTheRule(text)) << c;
    }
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
    const std::string_view text = c.text;
    std::string room(KernedTextBytes(text.size()), '\0');
    EXPECT_EQ(std::string(room.data(), WriteKernedText(room.data(), text, kerning)), c.expected) << c.text;
  }
  EXPECT_FALSE(kerning.Empty());
  EXPECT_TRUE(KerningTable().Empty());
}

}  // namespace
}  // namespace talvern
