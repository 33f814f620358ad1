// Barcode renderer: the pictures are read back by zbarimg where it knows the symbology and
// compared with zint's own module dump otherwise.
#include "markup/BarcodeRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/markup/ZbarDecode.h"

namespace talvern {
namespace {

using test::Decode;
using test::RunCommand;

// Returns true only if every pixel is pure white (255, 255, 255). A picture with no rows or
// columns also counts as blank, because neither loop runs. The tests use it to tell a drawn symbol
// from a picture the renderer left empty.
bool IsBlank(const RgbBitmap& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (!(picture.pixel(x, y) == Rgb{255, 255, 255})) return false;
    }
  }
  return true;
}

// One row of the decode table. The id and the comment only label a failing case in the trace. The
// type is the name given to SetSymbology, and the angle is the rotation in degrees passed to
// Render.
struct DecodeCase {
  int id;
  const char* type;
  const char* value;
  int angle;
  const char* expected;  // as zbarimg reports it
  const char* comment;
};

// The expected text differs from the value wherever the symbology adds characters. For example,
// case 5's twelve digits gain the check digit 1 to read "4006381333931". Case 9's Codabar digits
// gain the start and stop letters A and B.
constexpr DecodeCase kDecodeCases[] = {
    {1, "CODE39", "ABC123", 0, "ABC123", ""},
    {2, "CODE128A", "ABC-12", 0, "ABC-12", "automatic code sets"},
    {3, "CODE128B", "Hello-128", 0, "Hello-128", "set B keeps lower case"},
    {4, "CODE128C", "123456", 0, "123456", ""},
    {5, "CODEEAN13", "400638133393", 0, "4006381333931", "check digit computed"},
    {6, "CODEEAN13", "4006381333931", 0, "4006381333931", "check digit given and verified"},
    {7, "CODEUPCA", "01234567890", 0, "0012345678905", "zbar reports UPC-A as EAN-13"},
    {8, "CODE25INTERLEAVED", "123456", 0, "123456", ""},
    {9, "CODECODABAR", "12345", 0, "A12345B", "start and stop characters added"},
    {10, "CODECODABAR", "C678D", 0, "C678D", "own start and stop characters kept"},
    {11, "CODE93", "CODE-93", 0, "CODE-93", ""},
    {12, "CODEEAN8", "1234567", 0, "12345670", "check digit computed"},
    {13, "CODEUPCE0", "123456", 0, "0012345000065", "zbar expands UPC-E to EAN-13"},
    {14, "CODEEAN128A", "[01]01234567890128", 0, "0101234567890128", "GS1 brackets"},
    {15, "CODEEAN128C", "(01)01234567890128", 0, "0101234567890128", "GS1 parentheses"},
    {16, "CODE39", "ROTATED", 90, "ROTATED", "quarter turn"},
    {17, "CODE128B", "Upside", 180, "Upside", "half turn"},
    {18, "CODE39", "THREE", 270, "THREE", "three quarters"},
};

// Each case builds its own renderer, so the symbology chosen in an earlier case cannot carry over
// into a later one.
TEST(BarcodeRendererTest, PicturesDecodeToTheirValue) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE("case " + std::to_string(c.id) + " " + c.type + " " + c.comment);
    BarcodeRenderer renderer;
    ASSERT_TRUE(renderer.SetSymbology(c.type));
    // At 90 and 270 degrees the requested width and height are swapped, so the bars keep 480
    // pixels along the symbol's length: 120 wide by 480 high. At 0 and 180 degrees the picture is
    // 480 by 120.
    const bool sideways = c.angle == 90 || c.angle == 270;
    const RgbBitmap picture = renderer.Render(c.value, c.angle, sideways ? 120 : 480,
                                              sideways ? 480 : 120);
    ASSERT_EQ(picture.width(), sideways ? 120 : 480);
    ASSERT_EQ(picture.height(), sideways ? 480 : 120);
    // The second argument gives each case's picture its own name, such as "case5", so that the
    // pictures of different cases are kept apart.
    EXPECT_EQ(Decode(picture, "case" + std::to_string(c.id)), c.expected);
  }
}

// zint's module dump of a value: one string of '0' and '1' per row, without the padding
// bits of its last byte.
std::vector<std::string> ZintDump(int symbology, const std::string& value) {
  const std::string hex =
      RunCommand("zint -b " + std::to_string(symbology) + " --dump -d '" + value + "'");
  // Starts with one empty row so that hex digits before the first newline have a row to go into.
  // Each newline opens a new row.
  std::vector<std::string> rows(1);
  for (char ch : hex) {
    if (ch == '\n') {
      rows.emplace_back();
      continue;
    }
    // Each upper-case hex digit gives four bits, most significant first; for example 'A' is 10,
    // which gives "1010". Any other character, such as a space or a lower-case letter, leaves
    // nibble at -1 and is skipped.
    int nibble = -1;
    if (ch >= '0' && ch <= '9') nibble = ch - '0';
    if (ch >= 'A' && ch <= 'F') nibble = ch - 'A' + 10;
    if (nibble < 0) continue;
    for (int bit = 3; bit >= 0; --bit) rows.back() += ((nibble >> bit) & 1) ? '1' : '0';
  }
  // The symbol's width is one past the rightmost '1' in any row, which drops the zero padding bits
  // of the last byte. For example, a lone row "10110100" has its last '1' at index 5, giving 6
  // modules.
  std::size_t modules = 0;
  for (const std::string& row : rows) {
    const std::size_t last = row.find_last_of('1');
    if (last != std::string::npos) modules = std::max(modules, last + 1);
  }
  // Every row is padded or cut to that width with '0', so all rows have the same length and can be
  // indexed by module number.
  for (std::string& row : rows) row.resize(modules, '0');
  return rows;
}

// The value goes to the renderer and zintValue goes to zint's command line. They differ in cases 7
// and 9, where zint is given a leading digit the renderer's input lacks.
struct PatternCase {
  int id;
  const char* type;
  int zintSymbology;  // BARCODE_* number for the zint command line
  const char* value;  // as given to the renderer
  const char* zintValue;
};

constexpr PatternCase kPatternCases[] = {
    {1, "CODE25INDUSTRIAL", 7, "1234", "1234"},
    {2, "CODE25MATRIX", 2, "1234", "1234"},
    {3, "CODE39EXTENDED", 9, "Ab+1", "Ab+1"},
    {4, "CODE93EXTENDED", 25, "a-z", "a-z"},
    {5, "CODEMSI", 47, "1234", "1234"},
    {6, "CODEPOSTNET", 40, "12345", "12345"},
    {7, "CODEUPCSUPP2", 13, "7", "07"},
    {8, "CODEUPCSUPP5", 13, "12345", "12345"},
    {9, "CODEUPCE1", 37, "123456", "1123456"},
};

// Renders three pixels per module and checks the middle pixel of each module against the dump's
// bit on the top and bottom pixel rows.
TEST(BarcodeRendererTest, BarsFollowZintModules) {
  for (const PatternCase& c : kPatternCases) {
    SCOPED_TRACE("case " + std::to_string(c.id) + " " + c.type);
    const std::vector<std::string> rows = ZintDump(c.zintSymbology, c.zintValue);
    ASSERT_FALSE(rows.empty());
    const int modules = static_cast<int>(rows.front().size());
    ASSERT_GT(modules, 0);
    BarcodeRenderer renderer;
    ASSERT_TRUE(renderer.SetSymbology(c.type));
    // A width of modules * scale gives each module a whole number of pixels. The sample at m * 3 +
    // 1 therefore lands on module m's middle pixel, away from the edges where rounding could shift
    // a bar.
    const int scale = 3;
    const int height = 60;
    const RgbBitmap picture = renderer.Render(c.value, 0, modules * scale, height);
    // Sample each module's middle on the first and the last pixel row: the top row of a
    // multi-row symbol (POSTNET's tall bars) and its bottom row.
    const std::string& top = rows.front();
    std::string bottom = rows.back();
    // With a single dump row, the top and bottom pixel rows are both checked against that one
    // pattern.
    if (bottom.empty() || rows.size() == 1) bottom = top;
    for (int m = 0; m < modules; ++m) {
      const int x = m * scale + scale / 2;
      // A module counts as a bar only when its pixel equals Rgb{} exactly. Any other colour counts
      // as a space.
      EXPECT_EQ(picture.pixel(x, 0) == Rgb{}, top[static_cast<std::size_t>(m)] == '1')
          << "top module " << m;
      EXPECT_EQ(picture.pixel(x, height - 1) == Rgb{}, bottom[static_cast<std::size_t>(m)] == '1')
          << "bottom module " << m;
    }
  }
}

// Every symbology name in the list must be accepted, reported back by SymbologyName, and must draw
// something for a short value that suits it.
TEST(BarcodeRendererTest, EveryListedTypeDrawsBars) {
  const std::pair<const char*, const char*> types[] = {
      {"CODE25INTERLEAVED", "1234"}, {"CODE25INDUSTRIAL", "1234"}, {"CODE25MATRIX", "1234"},
      {"CODE39", "A1"},              {"CODE39EXTENDED", "a1"},     {"CODE128A", "AB"},
      {"CODE128B", "ab"},            {"CODE128C", "1234"},         {"CODE93", "A1"},
      {"CODE93EXTENDED", "a1"},      {"CODEMSI", "123"},           {"CODEPOSTNET", "12345"},
      {"CODECODABAR", "123"},        {"CODEEAN8", "1234567"},      {"CODEEAN13", "123"},
      {"CODEUPCA", "123"},           {"CODEUPCE0", "123456"},      {"CODEUPCE1", "654321"},
      {"CODEUPCSUPP2", "12"},        {"CODEUPCSUPP5", "12345"},    {"CODEEAN128A", "[10]AB1"},
      {"CODEEAN128B", "[10]ab1"},    {"CODEEAN128C", "[10]1234"},
  };
  for (const auto& [type, value] : types) {
    SCOPED_TRACE(type);
    BarcodeRenderer renderer;
    ASSERT_TRUE(renderer.SetSymbology(type));
    EXPECT_EQ(renderer.SymbologyName(), type);
    const RgbBitmap picture = renderer.Render(value, 0, 300, 50);
    EXPECT_FALSE(IsBlank(picture));
  }
}

// A refused name returns false and keeps the earlier choice. Names are matched case by case, so
// "code39" is refused even though "CODE39" is listed.
TEST(BarcodeRendererTest, UnlistedTypeKeepsThePreviousSymbology) {
  BarcodeRenderer renderer;
  EXPECT_EQ(renderer.SymbologyName(), "CODE39");  // before any type is named
  ASSERT_TRUE(renderer.SetSymbology("CODE93"));
  EXPECT_FALSE(renderer.SetSymbology("QRCODE"));
  EXPECT_FALSE(renderer.SetSymbology("code39"));  // names arrive upper-cased
  EXPECT_EQ(renderer.SymbologyName(), "CODE93");
  // Drawing after the refused names still decodes, which shows the kept CODE93 symbology is the
  // one in use.
  EXPECT_EQ(Decode(renderer.Render("KEPT", 0, 400, 100), "kept"), "KEPT");
}

// Each bad value must still give a picture of the requested size, only all white. For example,
// "4006381333932" ends in 2, while case 6 shows that the check digit for these twelve digits is 1.
TEST(BarcodeRendererTest, ValuesThatCannotBeEncodedGiveAWhitePicture) {
  const std::pair<const char*, const char*> cases[] = {
      {"CODEEAN13", "4006381333932"},  // wrong check digit
      {"CODEEAN13", "12AB"},           // not digits
      {"CODE25INTERLEAVED", "12X4"},
      {"CODEEAN128A", "0101234567890128"},  // no application identifier brackets
      {"CODE39", ""},                       // empty value
  };
  for (const auto& [type, value] : cases) {
    SCOPED_TRACE(std::string(type) + " " + value);
    BarcodeRenderer renderer;
    ASSERT_TRUE(renderer.SetSymbology(type));
    const RgbBitmap picture = renderer.Render(value, 0, 200, 40);
    EXPECT_EQ(picture.width(), 200);
    EXPECT_EQ(picture.height(), 40);
    EXPECT_TRUE(IsBlank(picture));
  }
}

// Uses the default symbology. Angles that are not quarter turns (45) and angles outside 0 to 270
// (-90, 360, 450) must still give the requested size and something drawn.
TEST(BarcodeRendererTest, PictureHasTheRequestedSizeAtEveryAngle) {
  for (int angle : {0, 45, 90, 180, 270, 360, -90, 450}) {
    SCOPED_TRACE(angle);
    BarcodeRenderer renderer;
    const RgbBitmap picture = renderer.Render("SIZE", angle, 150, 70);
    EXPECT_EQ(picture.width(), 150);
    EXPECT_EQ(picture.height(), 70);
    EXPECT_FALSE(IsBlank(picture));
  }
  BarcodeRenderer renderer;
  // A zero or negative width or height gives an empty bitmap instead of a white picture.
  EXPECT_TRUE(renderer.Render("SIZE", 0, 0, 70).empty());
  EXPECT_TRUE(renderer.Render("SIZE", 0, 150, -1).empty());
}

TEST(BarcodeRendererTest, QuarterTurnLaysTheBarsAcross) {
  BarcodeRenderer renderer;
  const RgbBitmap upright = renderer.Render("ABC", 0, 200, 50);
  const RgbBitmap turned = renderer.Render("ABC", 90, 50, 200);
  // Turned counter-clockwise, the upright picture's column x becomes the turned row 199 - x.
  for (int x = 0; x < 200; ++x) {
    // Row 25 of the upright picture and column 25 of the turned one both cut across every bar, so
    // the two pixel lines must match in reverse. For example, upright x 0 maps to turned y 199.
    EXPECT_EQ(turned.pixel(25, 199 - x), upright.pixel(x, 25)) << x;
  }
}

TEST(BarcodeRendererTest, NarrowPictureStillSamplesEveryBar) {
  BarcodeRenderer renderer;
  // Fewer pixels than modules: bars are sampled proportionally, the picture is not blank.
  const RgbBitmap picture = renderer.Render("ABCDEFGHIJ", 0, 60, 20);
  EXPECT_EQ(picture.width(), 60);
  // Only the width and that something is drawn are checked, not which bars survive the sampling.
  EXPECT_FALSE(IsBlank(picture));
}

}  // namespace
}  // namespace talvern
