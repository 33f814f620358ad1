// Measurements of the Liberation faces against the published metrics of the Windows
// faces they stand in for (Arial, Times New Roman and Courier New are metric-compatible:
// same advances, same win ascent and descent, same line gap).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/fonts/FontEngine.h"
#include "common/fonts/Win1252Unicode.h"

namespace talvern {
namespace {

// code is a Windows-1252 byte, so 0xE9 and 0x80 are measured as the characters that code page
// gives them.
struct WidthCase {
  const char* face;
  bool bold;
  unsigned char code;
  int width;  // 1/1000 em, as in the Windows fonts' metrics
};

constexpr WidthCase kWidthCases[] = {
    {"Arial", false, ' ', 278},  {"Arial", false, 'A', 667},  {"Arial", false, 'W', 944},
    {"Arial", false, 'a', 556},  {"Arial", false, 'i', 222},  {"Arial", false, 'm', 833},
    {"Arial", false, '0', 556},  {"Arial", false, 0xE9, 556}, {"Arial", false, 0x80, 556},
    {"Arial", true, 'A', 722},   {"Arial", true, 'i', 278},
    {"Times New Roman", false, ' ', 250}, {"Times New Roman", false, 'A', 722},
    {"Times New Roman", false, 'W', 944}, {"Times New Roman", true, 'W', 1000},
    {"Courier New", false, 'W', 600},
};

TEST(FontMetrics, AdvancesMatchTheWindowsFaces) {
  FontEngine engine;
  for (const WidthCase& c : kWidthCases) {
    SCOPED_TRACE(std::string(c.face) + " code " + std::to_string(c.code));
    // AdvanceEm returns a double in thousandths of an em. lround makes it comparable with the
    // integer metrics: Arial 'A' at about 666.99 becomes 667.
    EXPECT_EQ(std::lround(engine.Resolve({c.face, c.bold, false}).AdvanceEm(c.code)), c.width);
  }
}

TEST(FontMetrics, EuroByteMeasuresTheEuroSign) {
  // The euro byte must map to U+20AC before it is measured; otherwise it would be measured as the
  // control code 0x80.
  EXPECT_EQ(fonts::UnicodeOfWin1252(0x80), U'\u20AC');
  FontEngine engine;
  const FontFace& arial = engine.Resolve({"Arial"});
  // The euro is as wide as a digit in Arial; a font's default glyph is wider.
  EXPECT_DOUBLE_EQ(arial.AdvanceEm(0x80), arial.AdvanceEm('0'));
  // 0x81 has no Windows-1252 character and stays U+0081 (see the next test). A different width
  // shows that 0x80 is not measured as an unmapped code.
  EXPECT_NE(arial.AdvanceEm(0x80), arial.AdvanceEm(0x81));
}

TEST(FontMetrics, Win1252HighControlsMapToTheirCharacters) {
  // Bytes outside 0x80–0x9F map to the same code point. Inside that range they map to the code
  // page's characters, and unassigned bytes such as 0x81 map to themselves.
  struct Case {
    std::uint8_t code;
    char32_t unicode;
  } cases[] = {{0x41, U'A'}, {0x7F, 0x7F}, {0x80, 0x20AC}, {0x81, 0x81}, {0x85, 0x2026},
               {0x8A, 0x0160}, {0x92, 0x2019}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178},
               {0xA0, 0xA0}, {0xE9, 0xE9}, {0xFF, 0xFF}};
  // int() makes the failure message print a number instead of a raw byte.
  for (const Case& c : cases) EXPECT_EQ(fonts::UnicodeOfWin1252(c.code), c.unicode) << int(c.code);
}

TEST(FontMetrics, CourierNewIsFixedPitchInEveryStyle) {
  FontEngine engine;
  // Bit 0 of style selects bold and bit 1 italic, so 0 to 3 covers regular, bold, italic and bold
  // italic.
  for (int style = 0; style < 4; ++style) {
    const FontFace& face = engine.Resolve({"Courier New", (style & 1) != 0, (style & 2) != 0});
    SCOPED_TRACE(face.FilePath());
    EXPECT_TRUE(face.IsFixedPitch());
    // In the PDF font flags, value 1 is FixedPitch; the descriptor cases below also use 2 for
    // Serif, 32 for Nonsymbolic and 64 for Italic.
    EXPECT_EQ(face.PdfDescriptor().flags & 1, 1);
    const SizedFont& sized = face.AtSize(13);
    // Every printable code from 32 to 255 must match the space, both as a fraction of an em and as
    // a rounded pixel width at size 13.
    for (int code = 32; code < 256; ++code) {
      EXPECT_DOUBLE_EQ(face.AdvanceEm(code), face.AdvanceEm(' ')) << code;
      EXPECT_EQ(sized.advance[code], sized.advance[' ']) << code;
    }
  }
  EXPECT_FALSE(engine.Resolve({"Arial"}).IsFixedPitch());
}

struct CellCase {
  const char* face;
  double pixelSize;
  int ascent, descent, internalLeading, externalLeading;
};

// Arial: win ascent 1854, win descent 434, hhea line gap 67 in 2048 units.
// Times New Roman: 1825, 443, 87. Courier New: 1705, 615, 0.
constexpr CellCase kCellCases[] = {
    {"Arial", 16, 14, 3, 1, 1},        // 14.48, 3.39, 17 - 16, 0.52
    {"Arial", 100, 91, 21, 12, 3},     // 90.53, 21.19, 112 - 100, 3.27
    {"Arial", 133.33, 121, 28, 16, 4},
    {"Times New Roman", 16, 14, 3, 1, 1},
    {"Times New Roman", 100, 89, 22, 11, 4},
    {"Courier New", 16, 13, 5, 2, 0},
    {"Courier New", 100, 83, 30, 13, 0},
};

TEST(FontMetrics, CellHeightIsAscentPlusDescent) {
  FontEngine engine;
  for (const CellCase& c : kCellCases) {
    SCOPED_TRACE(std::string(c.face) + " at " + std::to_string(c.pixelSize));
    const SizedFont& sized = engine.Resolve({c.face}).AtSize(c.pixelSize);
    // The pixel size is kept exactly as given, not rounded; 133.33 stays 133.33.
    EXPECT_EQ(sized.pixelSize, c.pixelSize);
    EXPECT_EQ(sized.ascent, c.ascent);
    EXPECT_EQ(sized.descent, c.descent);
    // Height is the sum of the rounded parts. For Arial at 133.33, 1854·133.33/2048 = 120.7 rounds
    // to 121 and 434·133.33/2048 = 28.3 rounds to 28, giving 149. Internal leading is then 149 −
    // 133.33 = 15.67, which rounds to 16.
    EXPECT_EQ(sized.height, c.ascent + c.descent);
    EXPECT_EQ(sized.internalLeading, c.internalLeading);
    // External leading is the line gap scaled and rounded: Times New Roman at 100 gives 87/20.48 =
    // 4.25, which rounds to 4. Courier New's gap of 0 gives 0 at any size.
    EXPECT_EQ(sized.externalLeading, c.externalLeading);
  }
}

TEST(FontMetrics, SizedAdvancesAreRoundedAndCached) {
  FontEngine engine;
  const FontFace& arial = engine.Resolve({"Arial"});
  const SizedFont& at1000 = arial.AtSize(1000);
  // At 1000 pixels, each of the 256 rounded pixel advances must equal the em advance rounded. This
  // ties the integer table to AdvanceEm.
  for (int code = 0; code < 256; ++code) EXPECT_EQ(at1000.advance[code], std::lround(arial.AdvanceEm(code))) << code;

  const SizedFont& at16 = arial.AtSize(16);
  // AtSize caches one SizedFont per size, so the same size returns the same object and another
  // size returns a different one.
  EXPECT_EQ(&arial.AtSize(16), &at16);
  EXPECT_NE(&arial.AtSize(17), &at16);
  // 'A' 667 -> 10.67 -> 11; 'W' 944 -> 15.10 -> 15; ' ' 278 -> 4.44 -> 4.
  EXPECT_EQ(at16.advance['A'], 11);
  EXPECT_EQ(at16.advance['W'], 15);
  EXPECT_EQ(at16.advance[' '], 4);
  // Width just adds the advances without kerning. "AW A" sums to 41 even though Arial kerns A–W by
  // −37/1000 em.
  EXPECT_EQ(at16.Width("AW A"), 11 + 15 + 4 + 11);
  EXPECT_EQ(at16.Width(""), 0);
}

TEST(FontMetrics, MeaninglessSizesMeasureNothing) {
  FontEngine engine;
  const FontFace& arial = engine.Resolve({"Arial"});
  // Zero, negative and NaN sizes must give a zero-height font that measures every string as 0
  // wide, not garbage.
  for (double size : {0.0, -12.0, std::nan("")}) {
    const SizedFont& sized = arial.AtSize(size);
    EXPECT_EQ(sized.height, 0);
    EXPECT_EQ(sized.Width("Hello"), 0);
  }
}

struct DescriptorCase {
  const char* face;
  bool bold, italic;
  int ascent, descent, leading, capHeight, italicAngle, weight, flags;
};

// Ascent, descent, leading and cap height follow from the Windows faces' tables
// (see kCellCases); sTypoAscender: Arial 1491, Times New Roman 1420, Courier New 1255.
constexpr DescriptorCase kDescriptorCases[] = {
    {"Arial", false, false, 905, -212, 150, 728, 0, 400, 32},
    {"Arial", true, false, 905, -212, 150, 728, 0, 700, 32},
    {"Arial", false, true, 905, -212, 150, 728, -12, 400, 32 + 64},
    {"Times New Roman", false, false, 891, -216, 150, 693, 0, 400, 32 + 2},
    {"Times New Roman", true, true, 891, -216, 150, 677, -16, 700, 32 + 2 + 64},
    {"Courier New", false, false, 833, -300, 133, 613, 0, 400, 32 + 1},
    {"Courier New", true, true, 833, -300, 133, 633, -12, 700, 32 + 1 + 64},
};

TEST(FontMetrics, PdfDescriptorValues) {
  FontEngine engine;
  for (const DescriptorCase& c : kDescriptorCases) {
    SCOPED_TRACE(std::string(c.face) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
    const PdfFontDescriptor& d = engine.Resolve({c.face, c.bold, c.italic}).PdfDescriptor();
    EXPECT_EQ(d.ascent, c.ascent);
    EXPECT_EQ(d.descent, c.descent);
    // The expected leading equals ascent + descent + line gap − 2048, scaled to 1000 units. Arial:
    // 1854 + 434 + 67 − 2048 = 307, and 307/2.048 = 149.9, which rounds to 150. Courier New: 272
    // becomes 133.
    EXPECT_EQ(d.leading, c.leading);
    EXPECT_EQ(d.capHeight, c.capHeight);
    EXPECT_EQ(d.italicAngle, c.italicAngle);
    EXPECT_EQ(d.weight, c.weight);
    EXPECT_EQ(d.flags, c.flags);
    // The bounding-box checks are only rough bounds, since the cases give no exact box values.
    EXPECT_LT(d.bboxLeft, 0);
    EXPECT_LT(d.bboxBottom, 0);
    EXPECT_GT(d.bboxRight, 600);
    EXPECT_GT(d.bboxTop, d.ascent - 100);
    EXPECT_GT(d.avgWidth, 0);
    EXPECT_GE(d.maxWidth, d.avgWidth);
  }
}

struct KernCase {
  unsigned char first, second;
  int amount;  // Arial's kern table, 2048 units scaled to 1000
};

// Pairs missing from the table, such as a–b and A–A, must come back as 0.
constexpr KernCase kArialKerning[] = {
    {'A', 'V', -74}, {'A', 'T', -74}, {'L', 'T', -74}, {'T', 'y', -55},
    {' ', 'A', -55}, {'A', 'W', -37}, {'a', 'b', 0},   {'A', 'A', 0},
};

TEST(FontMetrics, KerningFromTheKernTable) {
  FontEngine engine;
  const FontFace& arial = engine.Resolve({"Arial"});
  for (const KernCase& c : kArialKerning)
    EXPECT_EQ(arial.Kerning(c.first, c.second), c.amount) << c.first << c.second;

  // KerningPairs must hold only nonzero pairs of codes 32 and up, each agreeing with Kerning().
  // They must be strictly increasing by (first, second), which also rules out duplicates.
  const auto& pairs = arial.KerningPairs();
  ASSERT_FALSE(pairs.empty());
  for (size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_GE(pairs[i].first, 32);
    EXPECT_GE(pairs[i].second, 32);
    EXPECT_NE(pairs[i].amount, 0);
    EXPECT_EQ(arial.Kerning(pairs[i].first, pairs[i].second), pairs[i].amount);
    if (i > 0) {
      EXPECT_LT(std::pair(pairs[i - 1].first, pairs[i - 1].second), std::pair(pairs[i].first, pairs[i].second));
    }
  }
}

TEST(FontMetrics, FontWithoutKernTableHasNoPairs) {
  FontEngine engine;
  const FontFace& courier = engine.Resolve({"Courier New"});
  // If a face has no kern table, there are no pairs, and a lookup gives 0 rather than failing.
  EXPECT_TRUE(courier.KerningPairs().empty());
  EXPECT_EQ(courier.Kerning('A', 'V'), 0);
}

}  // namespace
}  // namespace talvern
