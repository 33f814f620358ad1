/*
 * Checks the colour helpers. ColorFromName maps cl-prefixed names, in any letter case, to packed
 * values or to system-colour indices tagged with kSystemColorFlag. ColorToRGB turns those indices
 * into fixed RGB values. ColorToString and StringToColor convert between values and text,
 * preferring names and otherwise using hex, and each listed value must survive the round trip.
 * BlendColor moves one colour toward another by tenths after resolving system colours.
 */
#include "common/values/Colors.h"

#include <gtest/gtest.h>

namespace talvern {
namespace {

TEST(Colors, NamesResolveIgnoringCaseAndSystemColoursStayConstants) {
  // Values are packed with red in the low byte and blue in the high byte, so navy's 0x80 sits in
  // bits 16 to 23.
  EXPECT_EQ(ColorFromName("clNavy"), Color{0x800000});
  EXPECT_EQ(ColorFromName("CLNAVY"), Color{0x800000});
  EXPECT_EQ(ColorFromName("clBtnFace"), kSystemColorFlag | 15);
  EXPECT_EQ(ColorFromName("cl3DDkShadow"), kSystemColorFlag | 21);
  // The cl prefix is part of every name; the bare colour word does not resolve.
  EXPECT_EQ(ColorFromName("Navy"), std::nullopt);
  EXPECT_EQ(ColorFromName(""), std::nullopt);
}

TEST(Colors, EveryStandardNameHasItsDelphiValue) {
  struct Case { const char* name; Color value; };
  const Case cases[] = {
      {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000},
      {"clOlive", 0x008080},  {"clNavy", 0x800000},   {"clPurple", 0x800080},
      {"clTeal", 0x808000},   {"clGray", 0x808080},   {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},    {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF},  {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
      {"clCream", 0xF0FBFF},  {"clMedGray", 0xA4A0A0}, {"clLtGray", 0xC0C0C0},
      {"clDkGray", 0x808080},
  };
  // Streaming the name identifies which entry of the table failed.
  for (const Case& c : cases) EXPECT_EQ(ColorFromName(c.name), c.value) << c.name;
}

TEST(Colors, SystemColoursResolveToWindowsDefaults) {
  EXPECT_EQ(ColorToRGB(*ColorFromName("clWindow")), MakeColor(255, 255, 255));
  EXPECT_EQ(ColorToRGB(*ColorFromName("clWindowText")), MakeColor(0, 0, 0));
  EXPECT_EQ(ColorToRGB(*ColorFromName("clHighlight")), MakeColor(0, 120, 215));
  EXPECT_EQ(ColorToRGB(*ColorFromName("clMenuBar")), MakeColor(240, 240, 240));
  // A value without the system flag passes through unchanged.
  EXPECT_EQ(ColorToRGB(0x123456), Color{0x123456});
  EXPECT_EQ(ColorToRGB(kSystemColorFlag | 200), Color{0});  // no such system colour
}

TEST(Colors, WritingBackGivesNamesOrDelphiHex) {
  struct Case { Color value; const char* text; };
  // Values without a name are written as $ and eight hex digits, high byte first, so
  // MakeColor(0x12, 0x34, 0x56) with 0x12 in the low byte reads $00563412.
  const Case cases[] = {
      {0x800000, "clNavy"},
      {0xC0C0C0, "clSilver"},  // not the synonym clLtGray
      {kSystemColorFlag | 15, "clBtnFace"},
      {MakeColor(0x12, 0x34, 0x56), "$00563412"},
      {0x00FF8040, "$00FF8040"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToString(c.value), c.text);
    // Reading the written text back must give the original value, which makes names and hex a
    // lossless round trip for these cases.
    EXPECT_EQ(StringToColor(c.text), c.value) << c.text;
  }
}

TEST(Colors, StringToColorRejectsWhatIsNoColour) {
  // Plain decimal text is taken as the packed value; 16711680 equals 0xFF0000.
  EXPECT_EQ(StringToColor("16711680"), Color{0xFF0000});
  // A negative decimal can name a flagged system colour, as -16777201 gives index 15 here.
  EXPECT_EQ(StringToColor("-16777201"), kSystemColorFlag | 15);
  EXPECT_EQ(StringToColor("$"), std::nullopt);
  // After $ only hex digits are accepted, so a sign or a letter past F rejects the text.
  EXPECT_EQ(StringToColor("$-1"), std::nullopt);
  EXPECT_EQ(StringToColor("$1G"), std::nullopt);
  EXPECT_EQ(StringToColor("navy"), std::nullopt);
  // A number too large for a colour is rejected rather than cut down.
  EXPECT_EQ(StringToColor("99999999999"), std::nullopt);
  EXPECT_EQ(StringToColor(""), std::nullopt);
}

TEST(BlendColor, MovesTenthsOfTheWayRoundingHalvesAwayFromZero) {
  struct Case { Color c; Color t; int amount; Color expected; };
  // Each channel moves amount tenths of the way from c to t. For MakeColor(255, 0, 100) toward
  // white by 3, blue goes to 100 + 155 × 0.3 = 146.5 and becomes 147. Amounts outside 0..10 are
  // clamped, and system colours are resolved to RGB before blending, so amount 10 gives the
  // resolved target.
  const Case cases[] = {
      {MakeColor(0, 0, 0), 0xFFFFFF, 0, MakeColor(0, 0, 0)},
      {MakeColor(0, 0, 0), 0xFFFFFF, 10, 0xFFFFFF},
      {MakeColor(0, 0, 0), 0xFFFFFF, 5, MakeColor(128, 128, 128)},       // 127.5 up
      {MakeColor(255, 255, 255), 0, 5, MakeColor(127, 127, 127)},        // -127.5 away
      {MakeColor(255, 0, 100), 0xFFFFFF, 3, MakeColor(255, 77, 147)},    // 76.5, 46.5
      {MakeColor(0, 0, 0), 0xFFFFFF, 15, 0xFFFFFF},                       // clamped
      {MakeColor(10, 20, 30), 0xFFFFFF, -3, MakeColor(10, 20, 30)},       // clamped
      {kSystemColorFlag | 8, kSystemColorFlag | 5, 10, 0xFFFFFF},          // system colours
  };
  // The colour is printed in hex so that a failure shows the packed bytes.
  for (const Case& c : cases)
    EXPECT_EQ(BlendColor(c.c, c.t, c.amount), c.expected) << std::hex << c.c << " " << c.amount;
}

}  // namespace
}  // namespace talvern
