// Chart colour schemes: the stored colour texts and whole-scheme round trips.
#include "common/settings/ColorSchemes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// An empty color means the text must be rejected.
struct TextCase {
  const char* text;
  std::optional<Color> color;
  const char* comment;
};

// Colours are stored as 0x00BBGGRR, so clRed is 0x0000FF and clNavy is 0x800000.
TEST(ColorSchemes, TextToColorCases) {
  const TextCase cases[] = {
      {"clBlack", 0x000000, "standard name"},
      {"clRed", 0x0000FF, "red is the low byte"},
      {"clNavy", 0x800000, "blue is the high byte"},
      {"CLWHITE", 0xFFFFFF, "names in any case"},
      {"$00FF8040", 0xFF8040, "00BBGGRR"},
      {"$000000ff", 0x0000FF, "lower-case digits"},
      {"$FF", 0x0000FF, "fewer digits"},
      {"$FF000000", std::nullopt, "a high byte is no plain colour"},
      {"$000000001", std::nullopt, "more than eight digits"},
      {"$0012345G", std::nullopt, "not hexadecimal"},
      {"$-1", std::nullopt, "no sign"},
      {"$", std::nullopt, "no digits"},
      {"Red", std::nullopt, "report colour names without cl are not stored colours"},
      {"255", std::nullopt, "plain decimal is not a stored colour"},
      {"", std::nullopt, "empty"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.comment);
    // SCOPED_TRACE labels any failure with the case's comment, and the streamed text shows the
    // input.
    EXPECT_EQ(SchemeTextToColor(c.text), c.color) << c.text;
  }
}

// Each of the 16 named colours gets its cl name. Any other value gets "$" and eight upper-case hex
// digits, for example 0x0000FE, one below clRed, which becomes $000000FE.
TEST(ColorSchemes, ColorToTextUsesNamesThenHex) {
  const std::pair<Color, const char*> cases[] = {
      {0x000000, "clBlack"},  {0x000080, "clMaroon"}, {0x008000, "clGreen"}, {0x008080, "clOlive"},
      {0x800000, "clNavy"},   {0x800080, "clPurple"}, {0x808000, "clTeal"},  {0x808080, "clGray"},
      {0xC0C0C0, "clSilver"}, {0x0000FF, "clRed"},    {0x00FF00, "clLime"},  {0x00FFFF, "clYellow"},
      {0xFF0000, "clBlue"},   {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"}, {0xFFFFFF, "clWhite"},
      {0x123456, "$00123456"}, {0x0000FE, "$000000FE"},
  };
  for (const auto& [color, text] : cases) {
    EXPECT_EQ(ColorToSchemeText(color), text);
    // Every generated text must parse back to the same colour.
    EXPECT_EQ(SchemeTextToColor(text), color) << "round trip of " << text;
  }
}

TEST(ColorSchemes, ReadGivesEmptyForMissingAndInvalidKeys) {
  TempDir dir;
  // Keys are 1-based, so key 1 fills scheme[0] and key 200 fills scheme[199]. Key 2 is absent, and
  // "purple" is not a stored colour form.
  WriteBytes(dir / "talvern.dat", "[Scheme2]\r\n1=clRed\r\n3=$00010203\r\n4=purple\r\n200=clAqua\r\n201=clRed\r\n");
  const ColorScheme scheme = ReadColorScheme(IniFile(dir / "talvern.dat"), 2);
  EXPECT_EQ(scheme[0], Color{0x0000FF});
  EXPECT_FALSE(scheme[1].has_value());
  EXPECT_EQ(scheme[2], Color{0x010203});
  EXPECT_FALSE(scheme[3].has_value()) << "an invalid colour leaves the chart's own colour";
  EXPECT_EQ(scheme[199], Color{0xFFFF00});
  // Scheme number 2 maps to the section "Scheme2".
  EXPECT_EQ(SchemeSectionName(2), "Scheme2");
  const ColorScheme other = ReadColorScheme(IniFile(dir / "talvern.dat"), 1);
  // Scheme 1 has no section in this file, so every entry is empty.
  EXPECT_TRUE(std::ranges::none_of(other, [](const auto& c) { return c.has_value(); }));
}

TEST(ColorSchemes, WriteRoundTripsAndKeepsTheRestOfTheFile) {
  TempDir dir;
  // In the existing Scheme1, 5=clRed must disappear because scheme[4] is unset. 2=clLime stays
  // because scheme[1] is 0x00FF00, which is clLime.
  WriteBytes(dir / "talvern.dat", "[General]\r\nLanguage=x.lng\r\n[Scheme1]\r\n5=clRed\r\n2=clLime\r\n");
  ColorScheme scheme;
  scheme[1] = 0x00FF00;
  scheme[2] = 0x336699;
  scheme[199] = 0xFFFFFF;
  IniFile ini(dir / "talvern.dat");
  WriteColorScheme(ini, 1, scheme);
  // WriteColorScheme only changes the in-memory file, and Save writes it to disk.
  ini.Save();
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"),
            "[General]\r\nLanguage=x.lng\r\n[Scheme1]\r\n2=clLime\r\n3=$00336699\r\n200=clWhite\r\n")
      << "unset series lose their key, new keys follow the section's last key";
  EXPECT_EQ(ReadColorScheme(IniFile(dir / "talvern.dat"), 1), scheme);
}

TEST(ColorSchemes, AFullSchemeWritesAll200Keys) {
  TempDir dir;
  ColorScheme scheme;
  // i × 0x010101 gives greys from 0x000000 up to 0xC7C7C7 for i = 199, and only a few of them have
  // names.
  for (std::size_t i = 0; i < scheme.size(); ++i) scheme[i] = static_cast<Color>(i * 0x010101);
  IniFile ini(dir / "talvern.dat");
  WriteColorScheme(ini, 1, scheme);
  ini.Save();
  const IniFile again(dir / "talvern.dat");
  const std::vector<std::string> keys = again.ReadSection("Scheme1");
  // ReadSection lists keys in file order, so the 200 keys must run from "1" to "200".
  ASSERT_EQ(keys.size(), 200u);
  EXPECT_EQ(keys.front(), "1");
  EXPECT_EQ(keys.back(), "200");
  EXPECT_EQ(ReadColorScheme(again, 1), scheme);
}

}  // namespace
}  // namespace talvern
