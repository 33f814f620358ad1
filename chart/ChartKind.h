// The kinds of chart the component draws.
#pragma once

namespace talvern {

enum class ChartKind {
  Bar,           ///< bars side by side per point, from zero
  BarAverage,    ///< bars with a line at the average of all values
  Line,          ///< one line per series
  Stacked100,    ///< stacked bars, each point's column scaled to 100 %
  Stacked,       ///< series stacked bottom-up in series order
  Pie,           ///< the first series as slices, clockwise from 12 o'clock
  Mark,          ///< a mark per value, no lines
  DeltaAverage,  ///< bars of each value's deviation from its series' average
};

/// True for the kinds that cannot show negative values (stacked bars and the pie).
constexpr bool RefusesNegative(ChartKind kind) {
  return kind == ChartKind::Stacked || kind == ChartKind::Stacked100 || kind == ChartKind::Pie;
}

}  // namespace talvern
