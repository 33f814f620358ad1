// The page-number line of a report: a format text from the report ("Page %2d   ")
// applied to the page number. The format is untrusted input: it is interpreted here,
// never handed to printf, and only one integer placeholder can be satisfied.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvern {

/// Largest width or precision a placeholder may ask for.
inline constexpr int kMaxPageNumberWidth = 240;

/// The format with its one integer placeholder replaced by `number`. Placeholders are
/// "%" [flags "-", "0", "+", " "] [width] ["." precision] and "d", "i", "u" or "x" (upper-case
/// hexadecimal), in either case; "%%" writes "%". A text without placeholder is returned as
/// it is. Nothing is returned for any other conversion, a second placeholder, a "%" at the
/// end, "*" widths or a width or precision above kMaxPageNumberWidth: the caller reports
/// "Error in page number formatting.".
std::optional<std::string> FormatPageNumber(std::string_view format, long long number);

}  // namespace talvern
