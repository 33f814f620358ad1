// The value axis of a chart: where the scale starts and ends and where its lines are.
//
// Contract: the scale always includes zero, has at least one and at most kMaxGapCount
// steps, and min < max. A fixed gap that would need more steps is taken the fewest whole
// times over that fit (so a tiny gap never gives an endless grid); no input divides by
// zero, and values that are not finite give the scale 0..1.
#pragma once

#include <string>

namespace talvern {

/// Most steps between scale lines.
inline constexpr int kMaxGapCount = 29;

/// A value axis from Min to Max in Steps equal steps of Gap.
struct ChartScale {
  double Min = 0;
  double Max = 1;
  double Gap = 1;
  int Steps = 1;
  bool operator==(const ChartScale&) const = default;
};

/// The scale for data from low to high. With a fixed gap above 0 the lines are that far
/// apart; otherwise a round gap (1, 2, 2.5 or 5 times a power of ten) is chosen so that
/// the range takes about gapCount steps.
ChartScale ComputeScale(double low, double high, int gapCount, double fixedGap);

/// Gaps from which scale labels are written compactly: ten million and more.
inline constexpr double kCompactScaleGap = 1e7;

/// A scale value as its label shows it: no more decimals than the gap needs, "." as the
/// decimal separator whatever the locale. With a gap of kCompactScaleGap or more, a
/// mantissa and a power of ten ("1.5E26"), with the digits that tell neighbouring lines
/// apart, instead of thirty digits.
std::string FormatScaleValue(double value, double gap);

}  // namespace talvern
