// Series colours of the chart: the built-in colour of each series number and the colour
// scheme that overrides them (kept in talvern.dat, see common/settings/ColorSchemes.h).
#pragma once

#include "common/settings/ColorSchemes.h"

namespace talvern {

/// The built-in colour of a series number 1..200: lime, blue, red, green, maroon, olive,
/// silver, teal, black, aqua, navy, purple, grey, yellow, fuchsia, then $00888888.
Color DefaultSeriesColor(int series);

/// The colour a scheme gives a series: its own where set, else the built-in one.
Color SchemeSeriesColor(const ColorScheme& scheme, int series);

}  // namespace talvern
