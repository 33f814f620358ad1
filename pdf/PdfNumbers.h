// Number and colour formatting for PDF files.
//
// Contract: every function appends to the caller's string and never consults the process
// locale; nothing allocates beyond the string's own growth. Decimal numbers follow the
// pattern "######0.00": an optional minus, at least one integer digit, a dot and two
// decimals, rounded half away from zero; a value that rounds to zero is written "0.00".
#pragma once

#include <cstdint>
#include <string>

namespace talvern {

/// Appends a value with two decimals ("12.50", "-3.00", "0.00").
void AppendDecimal(std::string& out, double value);

/// Appends a whole number in decimal.
void AppendInteger(std::string& out, long long value);

/// Appends a whole number as ten digits with leading zeros (cross-reference offsets).
void AppendTenDigits(std::string& out, std::uint64_t value);

/// Appends a colour (red in the low byte, then green and blue) as three components,
/// each byte / 256 written "0.00", separated by blanks: 0xFFFFFF gives "1.00 1.00 1.00".
void AppendColor(std::string& out, std::uint32_t color);

/// Rounds to the nearest whole number, halves to the even neighbour.
long long RoundHalfEven(double value);

}  // namespace talvern
