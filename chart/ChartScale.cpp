#include "chart/ChartScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace talvern {
namespace {

// Quotients of values read from decimal text land a hair beside the whole number they
// mean (0.3 / 0.1); they count as that number.
constexpr double kSlack = 1e-9;

double RoundGap(double raw) {
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double mantissa = raw / power;
  const double nice = mantissa <= 1 + kSlack     ? 1
                      : mantissa <= 2 + kSlack   ? 2
                      : mantissa <= 2.5 + kSlack ? 2.5
                      : mantissa <= 5 + kSlack   ? 5
                                                 : 10;
  return nice * power;
}

ChartScale Fit(double low, double high, double gap) {
  ChartScale scale;
  scale.Gap = gap;
  double first = std::floor(low / gap + kSlack);
  double last = std::ceil(high / gap - kSlack);
  if (last <= first) last = first + 1;
  const double steps = last - first;
  if (steps > kMaxGapCount) {
    // The fewest whole multiples of the gap that cover the range in kMaxGapCount steps.
    return Fit(low, high, gap * std::ceil(steps / kMaxGapCount));
  }
  scale.Min = first * gap;
  scale.Max = last * gap;
  scale.Steps = static_cast<int>(steps);
  return scale;
}

}  // namespace

ChartScale ComputeScale(double low, double high, int gapCount, double fixedGap) {
  if (!std::isfinite(low) || !std::isfinite(high)) return {};
  low = std::min(low, 0.0);
  high = std::max(high, 0.0);
  if (high <= low) high = low + 1;  // all values zero: a unit range
  const int count = std::clamp(gapCount, 1, kMaxGapCount);
  const double gap = fixedGap > 0 && std::isfinite(fixedGap) ? fixedGap
                                                             : RoundGap((high - low) / count);
  if (!std::isfinite(gap) || gap <= 0 || !std::isfinite((high - low) / gap)) return {};
  const ChartScale scale = Fit(low, high, gap);
  if (!std::isfinite(scale.Min) || !std::isfinite(scale.Max) || scale.Max <= scale.Min) return {};
  return scale;
}

std::string FormatScaleValue(double value, double gap) {
  if (std::fabs(value) < gap * 1e-9) value = 0;  // no "-0"
  if (gap >= kCompactScaleGap && value != 0) {
    // Mantissa and power of ten: as many digits as tell neighbouring lines apart.
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int gapExponent = static_cast<int>(std::floor(std::log10(gap) + 1e-9));
    const double gapMantissa = gap / std::pow(10.0, gapExponent);
    int decimals = std::clamp(exponent - gapExponent, 0, 6) +
                   (std::fabs(gapMantissa - std::round(gapMantissa)) > 1e-6 ? 1 : 0);
    decimals = std::min(decimals, 6);
    double mantissa = value / std::pow(10.0, exponent);
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(std::round(mantissa * scale) / scale) >= 10) {
      mantissa /= 10;
      ++exponent;
    }
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, mantissa, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "?";
    return std::string(buffer, result.ptr) + "E" + std::to_string(exponent);
  }
  int decimals = 0;
  // Enough decimals that two neighbouring lines never read alike (gap 2.5 needs one).
  while (decimals < 6 && std::fabs(gap * std::pow(10.0, decimals) -
                                   std::round(gap * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("?");
}

}  // namespace talvern
