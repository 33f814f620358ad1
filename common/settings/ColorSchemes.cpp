/*
 * Converts chart series colours between Color values and their stored text, and moves a whole
 * scheme between an IniFile and a 200-entry array. SchemeTextToColor reads back any text that
 * ColorToSchemeText produces as the same 24-bit colour. The scheme functions pair these two with
 * SeriesKey, which maps array index 0 to key "1". Nothing here saves the IniFile.
 */
#include "common/settings/ColorSchemes.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace talvern {
namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

// The sixteen standard colours, red in the low byte.
constexpr std::array<NamedColor, 16> kNamedColors{{
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000},
    {"clOlive", 0x008080}, {"clNavy", 0x800000},   {"clPurple", 0x800080},
    {"clTeal", 0x808000},  {"clGray", 0x808080},   {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},   {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
}};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// Index 0 gives key "1" and index 199 gives key "200".
std::string SeriesKey(std::size_t index) { return std::to_string(index + 1); }

}  // namespace

std::string SchemeSectionName(int schemeNumber) {
  return "Scheme" + std::to_string(schemeNumber);
}

std::optional<Color> SchemeTextToColor(std::string_view text) {
  // Names are tried first and in any case, so "CLRED" gives 0x0000FF.
  for (const NamedColor& named : kNamedColors) {
    if (EqualsNoCase(text, named.name)) return named.color;
  }
  // Example: "$FF0000" has seven characters and gives 0xFF0000 (clBlue). A "$" alone, or more than
  // eight digits, is refused by its size before any parsing.
  if (text.size() < 2 || text.size() > 9 || text.front() != '$') return std::nullopt;
  std::uint32_t value = 0;
  const char* first = text.data() + 1;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value, 16);
  // from_chars would take a leading "-"; only plain hex digits with a zero high byte count.
  if (error != std::errc() || end != last || *first == '-' || value > 0xFFFFFF) {
    return std::nullopt;
  }
  return value;
}

std::string ColorToSchemeText(Color color) {
  color &= 0xFFFFFF;
  // Masking comes first, so 0x01FF0000 is stored as "clBlue" and not as hex text.
  for (const NamedColor& named : kNamedColors) {
    if (named.color == color) return std::string(named.name);
  }
  char buffer[12];
  // A "$", eight digits and the terminator fill ten of the twelve bytes; for example, 0x123456
  // becomes "$00123456".
  std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(color));
  return buffer;
}

ColorScheme ReadColorScheme(const IniFile& ini, int schemeNumber) {
  const std::string section = SchemeSectionName(schemeNumber);
  ColorScheme scheme;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    // A missing key and a key whose text is not a colour both leave the entry empty.
    if (ini.ValueExists(section, SeriesKey(i))) {
      scheme[i] = SchemeTextToColor(ini.ReadString(section, SeriesKey(i), ""));
    }
  }
  return scheme;
}

void WriteColorScheme(IniFile& ini, int schemeNumber, const ColorScheme& scheme) {
  const std::string section = SchemeSectionName(schemeNumber);
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    // Every one of the 200 keys is touched: an unset entry deletes any key the file holds for that
    // series.
    if (scheme[i]) {
      ini.WriteString(section, SeriesKey(i), ColorToSchemeText(*scheme[i]));
    } else {
      ini.DeleteKey(section, SeriesKey(i));
    }
  }
}

std::size_t WriteChangedColors(IniFile& ini, int schemeNumber, const ColorScheme& before,
                               const ColorScheme& after) {
  const std::string section = SchemeSectionName(schemeNumber);
  std::size_t written = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    // The optional comparison treats an unset entry and a colour as different and two unset
    // entries as equal, so only real changes count.
    if (after[i] == before[i]) continue;
    if (after[i]) {
      ini.WriteString(section, SeriesKey(i), ColorToSchemeText(*after[i]));
    } else {
      ini.DeleteKey(section, SeriesKey(i));
    }
    // A removed key counts as a written series too.
    ++written;
  }
  return written;
}

std::string_view ColorWord(Color color) {
  color &= 0xFFFFFF;
  for (const NamedColor& named : kNamedColors) {
    // substr(2) drops the "cl", so clFuchsia reads as "Fuchsia".
    if (named.color == color) return named.name.substr(2);
  }
  return "Custom";
}

}  // namespace talvern
