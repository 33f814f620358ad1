// Readers that turn attribute texts of a report into values. Stateless: what a reader
// depends on (separators, the report's unit) is passed in by the caller, never read from
// a global. None of them fails: malformed input gives the documented fallback.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talvern {

/// Unit in which a report writes its lengths; lengths are converted to inches.
enum class ReportUnits { Inches, Centimeters, Millimeters };

/// Decimal and thousand separators in force for a report (C locale by default).
struct NumberSeparators {
  char decimal = '.';
  char thousand = ',';
};

/// A 24-bit colour, red in the low byte, then green and blue.
using Color = std::uint32_t;

/// Result of ParseNumber: the value and whether the text was a number at all.
struct ParsedNumber {
  double value = 0;
  bool isNumber = false;
};

/// True for "1", "ON", "Y", "YES", "TRUE" in any case.
bool ParseBool(std::string_view text);
/// A decimal length; with convert, divided from the report unit into inches.
double ParseLength(std::string_view text, bool convert = false,
                   ReportUnits units = ReportUnits::Inches);
/// An amount as report programs print it (trailing sign, thousand separators).
ParsedNumber ParseNumber(std::string_view text, const NumberSeparators& seps = {});
/// True when the separators cannot be taken for anything else in an amount: neither is a
/// digit, a blank or "-", and the two differ. Amounts are then read digit by digit.
/// (Inline: asked once for every amount read.)
inline bool PlainSeparators(const NumberSeparators& seps) {
  const auto plain = [](char c) { return (c < '0' || c > '9') && c != ' ' && c != '\t' && c != '-'; };
  return plain(seps.decimal) && plain(seps.thousand) && seps.decimal != seps.thousand;
}
/// Every character a digit, "-" or the decimal separator (true for the empty text).
bool IsNumeric(std::string_view text, const NumberSeparators& seps = {});
/// Number of characters after the first decimal separator of an amount.
int DecimalCount(std::string_view text, const NumberSeparators& seps = {});
/// A colour name, "#RRGGBB" or "RGB(r,g,b)".
Color ParseColor(std::string_view text);
/// Quotes every character of a date pattern that is not a pattern letter.
std::string QuoteDateFormat(std::string_view pattern);

}  // namespace talvern
