#include "pdf/PdfNumbers.h"

#include <array>
#include <cmath>

namespace talvern {

namespace {

// Beyond this a coordinate is meaningless; clamping keeps the integer conversion defined.
constexpr double kLargest = 1e15;

char* WriteDigits(char* end, unsigned long long value) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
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

void AppendDecimal(std::string& out, double value) {
  if (!(value == value)) value = 0;  // NaN
  if (value > kLargest) value = kLargest;
  if (value < -kLargest) value = -kLargest;
  const bool negative = value < 0;
  const auto hundredths = static_cast<unsigned long long>((negative ? -value : value) * 100.0 + 0.5);
  char buffer[32];
  char* end = buffer + sizeof buffer;
  char* p = end;
  *--p = static_cast<char>('0' + hundredths % 10);
  *--p = static_cast<char>('0' + hundredths / 10 % 10);
  *--p = '.';
  p = WriteDigits(p, hundredths / 100);
  if (negative && hundredths != 0) *--p = '-';
  out.append(p, end);
}

void AppendInteger(std::string& out, long long value) {
  char buffer[24];
  char* end = buffer + sizeof buffer;
  const bool negative = value < 0;
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  char* p = WriteDigits(end, magnitude);
  if (negative) *--p = '-';
  out.append(p, end);
}

void AppendTenDigits(std::string& out, std::uint64_t value) {
  char buffer[20];
  char* end = buffer + sizeof buffer;
  char* p = WriteDigits(end, value);
  while (end - p < 10) *--p = '0';
  out.append(p, end);
}

void AppendColor(std::string& out, std::uint32_t color) {
  const auto& red = kComponents[color & 0xFF];
  const auto& green = kComponents[(color >> 8) & 0xFF];
  const auto& blue = kComponents[(color >> 16) & 0xFF];
  char text[14] = {red[0],   red[1],   red[2],  red[3],  ' ',     green[0], green[1],
                   green[2], green[3], ' ',     blue[0], blue[1], blue[2],  blue[3]};
  out.append(text, sizeof text);
}

long long RoundHalfEven(double value) {
  if (!(value == value)) return 0;
  if (value > kLargest) value = kLargest;
  if (value < -kLargest) value = -kLargest;
  return static_cast<long long>(std::nearbyint(value));
}

}  // namespace talvern
