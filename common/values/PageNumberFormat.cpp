/*
 * Fills a report's page-number text by reading its printf-like format itself. FormatPageNumber
 * copies plain characters, turns "%%" into "%", and hands each other "%" to ParsePlaceholder,
 * which reads flags, width, precision and the conversion letter into a Placeholder. Render then
 * writes the number from those settings. Any parse failure or a second placeholder makes the whole
 * result empty.
 */
#include "common/values/PageNumberFormat.h"

#include <cctype>

namespace talvern {

namespace {

struct Placeholder {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  int width = 0;
  // Stays -1 when no "." was given; "%.d" reads no digits and sets it to 0.
  int precision = -1;
  bool hex = false;
};

// Reads up to kMaxPageNumberWidth from the digits at `at`; false when the number is larger.
bool ReadBounded(std::string_view format, std::size_t& at, int& value) {
  value = 0;
  while (at < format.size() && std::isdigit(static_cast<unsigned char>(format[at]))) {
    value = value * 10 + (format[at++] - '0');
    // Stopping at the first value above the limit keeps value at most 240 * 10 + 9, so it cannot
    // overflow.
    if (value > kMaxPageNumberWidth) return false;
  }
  return true;
}

// Parses the placeholder after the "%" at `at`, leaving `at` after its conversion letter.
std::optional<Placeholder> ParsePlaceholder(std::string_view format, std::size_t& at) {
  Placeholder p;
  // Flags may repeat in any order. A leading "0" is taken as a flag, so "%05d" means zero padding
  // with width 5, while "%10d" means width 10.
  for (; at < format.size(); ++at) {
    const char c = format[at];
    if (c == '-') p.left = true;
    else if (c == '0') p.zero = true;
    else if (c == '+') p.plus = true;
    else if (c == ' ') p.space = true;
    else break;
  }
  if (!ReadBounded(format, at, p.width)) return std::nullopt;
  if (at < format.size() && format[at] == '.') {
    ++at;
    if (!ReadBounded(format, at, p.precision)) return std::nullopt;
  }
  if (at >= format.size()) return std::nullopt;
  switch (std::tolower(static_cast<unsigned char>(format[at++]))) {
    case 'd': case 'i': case 'u':
      return p;
    case 'x':
      p.hex = true;
      return p;
    default:
      return std::nullopt;
  }
}

std::string Render(const Placeholder& p, long long number) {
  const bool negative = number < 0;
  // Negating in unsigned arithmetic also covers the most negative long long, whose positive value
  // does not fit the signed type.
  unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
  std::string digits;
  const unsigned base = p.hex ? 16 : 10;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  if (p.precision >= 0 && static_cast<int>(digits.size()) < p.precision)
    digits.insert(0, p.precision - digits.size(), '0');
  std::string sign;
  if (negative) sign = "-";
  else if (p.plus) sign = "+";
  else if (p.space) sign = " ";
  const int length = static_cast<int>(sign.size() + digits.size());
  // The width counts the sign: "%+05d" with 42 has length 3 and padding 2, and gives "+0042".
  const int padding = p.width > length ? p.width - length : 0;
  if (p.left) return sign + digits + std::string(padding, ' ');
  // As in C, zero padding yields to left alignment and to an explicit precision.
  if (p.zero && p.precision < 0) return sign + std::string(padding, '0') + digits;
  return std::string(padding, ' ') + sign + digits;
}

}  // namespace

std::optional<std::string> FormatPageNumber(std::string_view format, long long number) {
  std::string out;
  bool used = false;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    ++i;
    // A "%%" is handled before the used check, so it may appear any number of times around the one
    // placeholder.
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    if (used) return std::nullopt;  // only one page number to give
    const std::optional<Placeholder> placeholder = ParsePlaceholder(format, i);
    if (!placeholder) return std::nullopt;
    out += Render(*placeholder, number);
    used = true;
  }
  return out;
}

}  // namespace talvern
