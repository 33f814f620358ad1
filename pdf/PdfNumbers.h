// Number and colour formatting for PDF files.
//
// Contract: no function consults the process locale. The Append functions append to the
// caller's string; the Write functions write at a cursor into room the caller reserved
// (at least the matching k...Bytes) and return the end of what they wrote, so that a
// sequence of operators costs one reservation. Decimal numbers follow the pattern
// "######0.00": an optional minus, at least one integer digit, a dot and two decimals,
// rounded half away from zero; a value that rounds to zero is written "0.00".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace talvern {

/// Most bytes WriteDecimal writes (values are clamped to +-1e15: "-1000000000000000.00").
inline constexpr std::size_t kMaxDecimalBytes = 20;
/// Most bytes WriteInteger writes ("-9223372036854775808").
inline constexpr std::size_t kMaxIntegerBytes = 20;
/// Bytes WriteColor writes ("1.00 0.50 0.00").
inline constexpr std::size_t kColorBytes = 14;

/// Writes a value with two decimals ("12.50", "-3.00", "0.00").
char* WriteDecimal(char* at, double value);
/// Writes a whole number in decimal.
char* WriteInteger(char* at, long long value);
/// Writes a colour (red in the low byte, then green and blue) as three components,
/// each byte / 256 written "0.00", separated by blanks: 0xFFFFFF gives "1.00 1.00 1.00".
char* WriteColor(char* at, std::uint32_t color);

/// WriteDecimal for a value that often repeats (the baseline along a line of text): the
/// text of the last value is kept and copied while the value stays the same.
class DecimalMemo {
 public:
  /// Writes the value as WriteDecimal does; needs the same room.
  char* Write(char* at, double value) {
    if (size_ == 0 || !(value == last_)) {  // only zeros of either sign compare equal and write alike
      size_ = static_cast<std::size_t>(WriteDecimal(text_, value) - text_);
      last_ = value;
    }
    std::memcpy(at, text_, kMaxDecimalBytes);  // the whole room in one move; only size_ counts
    return at + size_;
  }

 private:
  double last_ = 0;
  std::size_t size_ = 0;  // 0: nothing kept yet
  char text_[kMaxDecimalBytes] = {};
};

/// Appends a value with two decimals, as WriteDecimal.
void AppendDecimal(std::string& out, double value);

/// Appends a whole number in decimal.
void AppendInteger(std::string& out, long long value);

/// Appends a whole number as ten digits with leading zeros (cross-reference offsets).
void AppendTenDigits(std::string& out, std::uint64_t value);

/// Rounds to the nearest whole number, halves to the even neighbour.
long long RoundHalfEven(double value);

}  // namespace talvern
