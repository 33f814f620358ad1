// Chart colour schemes kept in "talvern.dat": section "Scheme" + number, keys "1" to
// "200", one colour per data series.
//
// Contract:
// - A colour is stored as one of the sixteen standard names ("clBlack" .. "clWhite") when
//   it is one of them, otherwise as "$" + eight hexadecimal digits 00BBGGRR.
// - Reading accepts the names in any case and "$" + one to eight hex digits whose high
//   byte is zero; anything else, like a missing key, leaves the series without a colour
//   (the chart then uses its built-in colour).
// - WriteColorScheme changes the IniFile only; the caller saves it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/settings/IniFile.h"
#include "common/values/ValueReaders.h"

namespace talvern {

/// Number of data series a scheme holds colours for.
inline constexpr std::size_t kSchemeSeriesCount = 200;

/// One scheme: index 0 is series (key) "1"; empty where the chart's own colour applies.
using ColorScheme = std::array<std::optional<Color>, kSchemeSeriesCount>;

/// "Scheme" followed by the scheme number, the section of that scheme.
std::string SchemeSectionName(int schemeNumber);

/// A stored colour text as a colour; empty when the text is not a valid colour.
std::optional<Color> SchemeTextToColor(std::string_view text);

/// A colour as it is stored: its standard name, else "$" + 00BBGGRR in upper-case hex
/// (a high byte is dropped: schemes hold plain 24-bit colours).
std::string ColorToSchemeText(Color color);

/// Reads the 200 series colours of a scheme.
ColorScheme ReadColorScheme(const IniFile& ini, int schemeNumber);

/// Writes the set colours of a scheme and removes the keys of the unset ones.
void WriteColorScheme(IniFile& ini, int schemeNumber, const ColorScheme& scheme);

/// Writes only the series whose colour differs between before and after (a colour that
/// became unset removes its key); the other keys stay as the file has them. Returns how
/// many series were written.
std::size_t WriteChangedColors(IniFile& ini, int schemeNumber, const ColorScheme& before,
                               const ColorScheme& after);

/// The word a user reads for a colour: the standard name without its "cl" prefix
/// ("Blue"), or "Custom" for any other colour.
std::string_view ColorWord(Color color);

}  // namespace talvern
