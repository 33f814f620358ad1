// Colour names and values as reports, settings and chart schemes write them. A `Color`
// is either an RGB value (0x00BBGGRR, red in the low byte) or a system-colour constant
// (kSystemColorFlag | index); ColorToRGB resolves the latter to the standard Windows
// default of that system colour. Everything here is a pure function of its arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/values/ValueReaders.h"

namespace talvern {

/// High byte that marks a colour value as a system-colour constant (low byte = index).
inline constexpr Color kSystemColorFlag = 0xFF000000u;

/// A colour from its red, green and blue components.
constexpr Color MakeColor(int red, int green, int blue) {
  return static_cast<Color>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
/// Red component (0..255) of an RGB colour.
constexpr int RedOf(Color c) { return static_cast<int>(c & 0xFF); }
/// Green component (0..255) of an RGB colour.
constexpr int GreenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
/// Blue component (0..255) of an RGB colour.
constexpr int BlueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

/// The colour value of a full colour name such as "clNavy" or "clBtnFace", ignoring case;
/// system colours come back as their constant, not resolved.
std::optional<Color> ColorFromName(std::string_view name);
/// The name of a colour value ("clNavy", "clBtnFace"), or nothing when it has none.
std::optional<std::string_view> ColorToName(Color color);
/// An RGB colour; system-colour constants become their standard Windows default.
Color ColorToRGB(Color color);
/// A colour as settings store it: its name when it has one, else "$00BBGGRR".
std::string ColorToString(Color color);
/// The inverse of ColorToString: a colour name, "$" and hex digits, or a (signed) decimal.
std::optional<Color> StringToColor(std::string_view text);
/// Colour C moved amount/10 of the way towards T (amount clamped to 0..10), per component.
Color BlendColor(Color c, Color t, int amount);

}  // namespace talvern
