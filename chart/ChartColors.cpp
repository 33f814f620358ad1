/*
 * Maps series numbers to colours. Numbers 1..15 take a named default from a fixed table, and any
 * other number takes one fixed text; the text goes through SchemeTextToColor, so defaults read
 * like a stored scheme. A scheme entry that exists and is set replaces the default for its series.
 */
#include "chart/ChartColors.h"

#include <array>
#include <string_view>

namespace talvern {
namespace {

// As the scheme stores them, so the defaults read exactly like a written scheme.
constexpr std::array<std::string_view, 15> kDefaultColors{
    "clLime", "clBlue", "clRed",  "clGreen", "clMaroon", "clOlive", "clSilver", "clTeal",
    "clBlack", "clAqua", "clNavy", "clPurple", "clGray", "clYellow", "clFuchsia"};
constexpr std::string_view kBeyondDefaults = "$00888888";

}  // namespace

Color DefaultSeriesColor(int series) {
  // Series 0, negative numbers and 16 onward all fall to kBeyondDefaults; series 1 reads index 0.
  const std::string_view text = series >= 1 && series <= static_cast<int>(kDefaultColors.size())
                                    ? kDefaultColors[static_cast<std::size_t>(series - 1)]
                                    : kBeyondDefaults;
  return *SchemeTextToColor(text);
}

Color SchemeSeriesColor(const ColorScheme& scheme, int series) {
  if (series >= 1 && series <= static_cast<int>(scheme.size())) {
    // An entry left unset, or a series past the scheme's end, falls through to the default.
    if (const auto& own = scheme[static_cast<std::size_t>(series - 1)]) return *own;
  }
  return DefaultSeriesColor(series);
}

}  // namespace talvern
