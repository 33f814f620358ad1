#include "common/values/Colors.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace talvern {

namespace {

struct NamedColor {
  std::string_view name;
  Color value;
};

constexpr Color System(int index) { return kSystemColorFlag | static_cast<Color>(index); }

// Delphi's colour identifiers. Synonyms follow the name they duplicate so that writing a
// colour back always gives the first, canonical name.
constexpr std::array<NamedColor, 52> kNamedColors = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clScrollBar", System(0)},
    {"clBackground", System(1)},
    {"clActiveCaption", System(2)},
    {"clInactiveCaption", System(3)},
    {"clMenu", System(4)},
    {"clWindow", System(5)},
    {"clWindowFrame", System(6)},
    {"clMenuText", System(7)},
    {"clWindowText", System(8)},
    {"clCaptionText", System(9)},
    {"clActiveBorder", System(10)},
    {"clInactiveBorder", System(11)},
    {"clAppWorkSpace", System(12)},
    {"clHighlight", System(13)},
    {"clHighlightText", System(14)},
    {"clBtnFace", System(15)},
    {"clBtnShadow", System(16)},
    {"clGrayText", System(17)},
    {"clBtnText", System(18)},
    {"clInactiveCaptionText", System(19)},
    {"clBtnHighlight", System(20)},
    {"cl3DDkShadow", System(21)},
    {"cl3DLight", System(22)},
    {"clInfoText", System(23)},
    {"clInfoBk", System(24)},
    {"clHotLight", System(26)},
    {"clGradientActiveCaption", System(27)},
    {"clGradientInactiveCaption", System(28)},
    {"clMenuHighlight", System(29)},
    {"clMenuBar", System(30)},
}};

// Default values of the Windows system colours (GetSysColor on a fresh Windows 10
// installation), by system colour index. Index 25 is unused by Windows and reads black.
constexpr std::array<Color, 31> kSystemDefaults = {
    MakeColor(200, 200, 200),  // 0 scroll bar
    MakeColor(0, 0, 0),        // 1 desktop background
    MakeColor(153, 180, 209),  // 2 active caption
    MakeColor(191, 205, 219),  // 3 inactive caption
    MakeColor(240, 240, 240),  // 4 menu
    MakeColor(255, 255, 255),  // 5 window
    MakeColor(100, 100, 100),  // 6 window frame
    MakeColor(0, 0, 0),        // 7 menu text
    MakeColor(0, 0, 0),        // 8 window text
    MakeColor(0, 0, 0),        // 9 caption text
    MakeColor(180, 180, 180),  // 10 active border
    MakeColor(244, 247, 252),  // 11 inactive border
    MakeColor(171, 171, 171),  // 12 application workspace
    MakeColor(0, 120, 215),    // 13 highlight
    MakeColor(255, 255, 255),  // 14 highlight text
    MakeColor(240, 240, 240),  // 15 button face
    MakeColor(160, 160, 160),  // 16 button shadow
    MakeColor(109, 109, 109),  // 17 grey text
    MakeColor(0, 0, 0),        // 18 button text
    MakeColor(0, 0, 0),        // 19 inactive caption text
    MakeColor(255, 255, 255),  // 20 button highlight
    MakeColor(105, 105, 105),  // 21 3D dark shadow
    MakeColor(227, 227, 227),  // 22 3D light
    MakeColor(0, 0, 0),        // 23 tooltip text
    MakeColor(255, 255, 225),  // 24 tooltip background
    MakeColor(0, 0, 0),        // 25 unused
    MakeColor(0, 102, 204),    // 26 hot-tracked item
    MakeColor(185, 209, 234),  // 27 active caption gradient
    MakeColor(215, 228, 242),  // 28 inactive caption gradient
    MakeColor(0, 120, 215),    // 29 menu highlight
    MakeColor(240, 240, 240),  // 30 menu bar
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Windows MulDiv(a, b, 10): the product divided by 10, halves rounded away from zero.
int MulDiv10(int a, int b) {
  const int product = a * b;
  return product >= 0 ? (product + 5) / 10 : -((-product + 5) / 10);
}

}  // namespace

std::optional<Color> ColorFromName(std::string_view name) {
  for (const NamedColor& entry : kNamedColors) {
    if (EqualsIgnoreCase(entry.name, name)) return entry.value;
  }
  return std::nullopt;
}

std::optional<std::string_view> ColorToName(Color color) {
  for (const NamedColor& entry : kNamedColors) {
    if (entry.value == color) return entry.name;
  }
  return std::nullopt;
}

Color ColorToRGB(Color color) {
  if ((color & kSystemColorFlag) != kSystemColorFlag) return color;
  const Color index = color & 0xFF;
  return index < kSystemDefaults.size() ? kSystemDefaults[index] : 0;
}

std::string ColorToString(Color color) {
  if (auto name = ColorToName(color)) return std::string(*name);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "$%.8X", static_cast<unsigned>(color));
  return buffer;
}

std::optional<Color> StringToColor(std::string_view text) {
  if (auto named = ColorFromName(text)) return named;
  if (text.empty()) return std::nullopt;
  int base = 10;
  if (text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty() || (base == 16 && text.front() == '-')) return std::nullopt;
  // Settings written by Delphi hold system colours as negative decimal numbers.
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < -2147483648LL || value > 0xFFFFFFFFLL) return std::nullopt;
  return static_cast<Color>(value);
}

Color BlendColor(Color c, Color t, int amount) {
  // Beyond 0..10 the components would leave 0..255 and spill into their neighbours.
  amount = amount < 0 ? 0 : (amount > 10 ? 10 : amount);
  const Color from = ColorToRGB(c);
  const Color to = ColorToRGB(t);
  return MakeColor(RedOf(from) + MulDiv10(amount, RedOf(to) - RedOf(from)),
                   GreenOf(from) + MulDiv10(amount, GreenOf(to) - GreenOf(from)),
                   BlueOf(from) + MulDiv10(amount, BlueOf(to) - BlueOf(from)));
}

}  // namespace talvern
