// Text-to-value conversions of the language and skin files, free of any window toolkit.
//
// Contract: every function is pure; a failed conversion gives nothing (never throws), so
// that the caller can skip the entry and warn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// The separator of list values when none (or a blank one) is set.
inline constexpr std::string_view kDefaultListSeparator = ",";

/// Text without surrounding blanks and tabs.
std::string_view TrimUiText(std::string_view text);

/// True when both texts are equal ignoring ASCII case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

/// A value as the profile reader gives it: one pair of enclosing quotes (both " or both ')
/// removed, nothing else.
std::string_view StripEnclosingQuotes(std::string_view value);

/// Integer as the property setter reads it: optional sign, then decimal digits, or "$" or
/// "0x" and hexadecimal digits (up to 8, read as a 32-bit pattern, so "$FFFFFFFF" is -1).
/// Surrounding blanks are allowed; anything else, or a value beyond 32 bits, gives nothing.
std::optional<std::int64_t> ReadUiInteger(std::string_view text);

/// Floating-point number with "." as decimal separator, independent of the locale.
std::optional<double> ReadUiFloat(std::string_view text);

/// A skin colour "RGB(r,g,b)" (any case, blanks allowed) as "$" + 8 hex digits of
/// r + 256*g + 65536*b, red in the low byte; a part that is not a number reads as 0.
/// Any other text, or a malformed RGB form, comes back unchanged.
std::string ConvertSkinRgb(std::string_view value);

/// A list value cut at each separator into trimmed items; a blank remainder after the
/// last separator is no item. An empty separator counts as ",".
std::vector<std::string> SplitListValue(std::string_view value, std::string_view separator);

/// The element names of a set value, split at blanks, commas and square brackets.
std::vector<std::string> SplitSetValue(std::string_view value);

/// First element of a dotted path and the rest, both trimmed; a path without "." is a
/// single element with an empty rest.
struct PathHead {
  std::string_view first;
  std::string_view rest;
  bool hasRest = false;
};
PathHead SplitPathHead(std::string_view path);

}  // namespace talvern
