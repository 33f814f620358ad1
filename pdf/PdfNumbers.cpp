#include "pdf/PdfNumbers.h"

#include <array>
#include <cmath>
#include <cstring>

namespace talvern {

namespace {

// Beyond this a coordinate is meaningless; clamping keeps the integer conversion defined.
constexpr double kLargest = 1e15;

// "00" "01" ... "99": two digits per division halves the divisions of a number.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

int DigitCount(unsigned long long value) {
  int count = 1;
  // The count test comes first: ten to the twentieth does not fit in the type.
  for (unsigned long long limit = 10; count < 20 && value >= limit; limit *= 10) ++count;
  return count;
}

const char* DigitPair(unsigned long long value) { return &kDigitPairs[2 * value]; }

// Writes the digits forwards by filling the counted width from its end. Up to four
// digits, the usual page coordinates, need no count.
char* WriteUnsigned(char* at, unsigned long long value) {
  if (value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  if (value < 100) {
    std::memcpy(at, DigitPair(value), 2);
    return at + 2;
  }
  if (value < 1000) {
    *at = static_cast<char>('0' + value / 100);
    std::memcpy(at + 1, DigitPair(value % 100), 2);
    return at + 3;
  }
  if (value < 10000) {
    std::memcpy(at, DigitPair(value / 100), 2);
    std::memcpy(at + 2, DigitPair(value % 100), 2);
    return at + 4;
  }
  char* const end = at + DigitCount(value);
  char* p = end;
  while (value >= 100) {
    p -= 2;
    std::memcpy(p, DigitPair(value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    std::memcpy(p - 2, DigitPair(value), 2);
  } else {
    p[-1] = static_cast<char>('0' + value);
  }
  return end;
}

// Component byte / 256 rounded half away from zero to hundredths, as "0.00".
std::array<std::array<char, 4>, 256> MakeComponentTable() {
  std::array<std::array<char, 4>, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    const int hundredths = (byte * 200 + 256) / 512;
    table[byte] = {static_cast<char>('0' + hundredths / 100), '.',
                   static_cast<char>('0' + hundredths / 10 % 10),
                   static_cast<char>('0' + hundredths % 10)};
  }
  return table;
}

const std::array<std::array<char, 4>, 256> kComponents = MakeComponentTable();

}  // namespace

char* WriteDecimal(char* at, double value) {
  if (!(value == value)) value = 0;  // NaN
  if (value > kLargest) value = kLargest;
  if (value < -kLargest) value = -kLargest;
  const bool negative = value < 0;
  // At most 1e17 after the clamp: the signed conversion, one instruction, is exact here.
  const auto hundredths = static_cast<unsigned long long>(static_cast<long long>((negative ? -value : value) * 100.0 + 0.5));
  if (negative && hundredths != 0) *at++ = '-';
  at = WriteUnsigned(at, hundredths / 100);
  *at++ = '.';
  std::memcpy(at, DigitPair(hundredths % 100), 2);
  return at + 2;
}

char* WriteInteger(char* at, long long value) {
  if (value < 0) {
    *at++ = '-';
    return WriteUnsigned(at, 0ULL - static_cast<unsigned long long>(value));
  }
  return WriteUnsigned(at, static_cast<unsigned long long>(value));
}

char* WriteColor(char* at, std::uint32_t color) {
  std::memcpy(at, kComponents[color & 0xFF].data(), 4);
  at[4] = ' ';
  std::memcpy(at + 5, kComponents[(color >> 8) & 0xFF].data(), 4);
  at[9] = ' ';
  std::memcpy(at + 10, kComponents[(color >> 16) & 0xFF].data(), 4);
  return at + kColorBytes;
}

void AppendDecimal(std::string& out, double value) {
  char text[kMaxDecimalBytes];
  out.append(text, WriteDecimal(text, value));
}

void AppendInteger(std::string& out, long long value) {
  char text[kMaxIntegerBytes];
  out.append(text, WriteInteger(text, value));
}

void AppendTenDigits(std::string& out, std::uint64_t value) {
  const int digits = DigitCount(value);
  if (digits < 10) out.append(static_cast<std::size_t>(10 - digits), '0');
  char text[20];
  out.append(text, WriteUnsigned(text, value));
}

long long RoundHalfEven(double value) {
  if (!(value == value)) return 0;
  if (value > kLargest) value = kLargest;
  if (value < -kLargest) value = -kLargest;
  return static_cast<long long>(std::nearbyint(value));
}

}  // namespace talvern
