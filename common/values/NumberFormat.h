// Numbers written the way Delphi writes them: FormatFloat pictures ("#,##0.00;(0.00);-"),
// the general format and the fixed format. Separators come from the caller; nothing
// depends on the process locale. Values are rounded on their 15 significant decimal
// digits, halves away from zero, so 1.005 with two decimals gives 1.01 and -2.5 gives -3.
#pragma once

#include <string>
#include <string_view>

#include "common/values/ValueReaders.h"

namespace talvern {

/// A value formatted with a picture: "0" digit, "#" optional digit, "." decimal point,
/// "," thousand grouping, "E+"/"E-" exponent, quoted literals, ";" positive;negative;zero.
std::string FormatFloat(std::string_view picture, double value,
                        const NumberSeparators& seps = {});
/// Delphi's general format: the shortest of fixed and "1.5E20"-style with `precision`
/// significant digits (1..15); "NAN", "INF" and "-INF" for the non-finite values.
std::string FormatGeneral(double value, int precision, const NumberSeparators& seps = {});
/// Delphi's fixed format: `digits` decimals (0..18) of a value rounded to `precision`
/// significant digits; general format when the integer part has more than `precision` digits.
std::string FormatFixed(double value, int precision, int digits,
                        const NumberSeparators& seps = {});
/// FormatFixed's text appended to out. Returns the value ParseNumber(text, seps) reads back
/// from that text, worked out from the rounded digits where they allow it: a running total
/// is rewritten in place and keeps its value without reading its text again.
double AppendFixed(std::string& out, double value, int precision, int digits,
                   const NumberSeparators& seps = {});
/// True when AppendFixed's value can be had without its text, and then sets readBack to
/// it: a running total keeps its value at every row and writes its text only when read.
bool FixedReadBack(double value, int precision, int digits, const NumberSeparators& seps,
                   double& readBack);

}  // namespace talvern
