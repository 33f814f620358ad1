#include "common/values/ValueReaders.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/values/Colors.h"

namespace talvern {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// Length of the longest prefix of text that is a decimal number: sign, digits, "."
// and digits, exponent. Returns 0 when no digit at all was read.
std::size_t DecimalPrefix(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1])) {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

// A text of digits, optional "." and digits, optional exponent, read in the C locale.
double ReadDecimal(std::string_view text, bool& ok) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  ok = error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
  return ok ? value : 0;
}

// Step 1 of ParseNumber and DecimalCount: blanks, "-" and thousand separators dropped.
std::string StripAmount(std::string_view text, const NumberSeparators& seps, bool& negative) {
  std::string kept;
  negative = false;
  for (char c : text) {
    if (c == '-') {
      negative = true;
    } else if (!IsBlank(c) && c != seps.thousand) {
      kept += c;
    }
  }
  return kept;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One "#RRGGBB" pair; a pair that is not hexadecimal (or missing) counts 0.
int HexPair(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return 0;
  const int high = HexDigit(text[at]);
  const int low = HexDigit(text[at + 1]);
  return high < 0 || low < 0 ? 0 : high * 16 + low;
}

// An "RGB(...)" component: truncated and kept within a byte, so that an out-of-range
// value cannot spill into the neighbouring component.
int RgbComponent(std::string_view text) {
  const double value = std::trunc(ParseLength(text));
  return value < 0 ? 0 : (value > 255 ? 255 : static_cast<int>(value));
}

}  // namespace

bool ParseBool(std::string_view text) {
  const std::string upper = Upper(text);
  return upper == "1" || upper == "ON" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

double ParseLength(std::string_view text, bool convert, ReportUnits units) {
  text = Trim(text);
  const std::size_t length = DecimalPrefix(text);
  double value = 0;
  bool ok = false;
  if (length > 0 && length == text.size()) {
    value = ReadDecimal(text, ok);  // 0 when out of range
  } else {
    // Reports write "12cm" or "1,5": the digits before the stray character make the value.
    for (std::size_t i = 0; i < length; ++i) {
      if (IsDigit(text[i])) value = value * 10 + (text[i] - '0');
    }
    if (!std::isfinite(value)) value = 0;  // hundreds of digits: as out of range above
  }
  if (convert && units == ReportUnits::Centimeters) value /= 2.54;
  if (convert && units == ReportUnits::Millimeters) value /= 25.4;
  return value;
}

namespace {

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Where read digit by digit takes an amount: not an amount at all, its value, or too many
// digits for the exact shortcut.
enum class QuickRead { NotANumber, Value, TooLong };

// Reads an amount in one pass without copying it. The digits make a whole number of at
// most 15 significant digits and a power of ten; both are exact doubles, so one division
// (rounded correctly by the hardware) gives the very value the full reader gives.
QuickRead ReadAmountQuickly(std::string_view text, const NumberSeparators& seps, double& value) {
  std::uint64_t mantissa = 0;
  int significant = 0;
  int pendingZeros = 0;  // zeros after the last non-zero digit, not yet in the mantissa
  int decimals = 0;
  bool point = false, digit = false, negative = false;
  for (const char c : text) {
    if (IsDigit(c)) {  // digits first: they are most of an amount
      digit = true;
      if (point) ++decimals;
      if (c == '0') {
        if (mantissa != 0) ++pendingZeros;
        continue;
      }
      significant += pendingZeros + 1;
      if (significant > 15) return QuickRead::TooLong;
      for (; pendingZeros > 0; --pendingZeros) mantissa *= 10;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (c == '-') {
      negative = true;
    } else if (c == seps.decimal) {
      if (point) return QuickRead::NotANumber;
      point = true;
    } else if (!IsBlank(c) && c != seps.thousand) {
      return QuickRead::NotANumber;
    }
  }
  if (!digit) return QuickRead::NotANumber;
  const int scale = pendingZeros - decimals;  // value = mantissa * 10^scale
  if (scale >= 0) {
    if (significant + scale > 15) return QuickRead::TooLong;
    value = static_cast<double>(mantissa) * kExactPowersOfTen[scale];
  } else {
    if (-scale > 22) return QuickRead::TooLong;
    value = static_cast<double>(mantissa) / kExactPowersOfTen[-scale];
  }
  if (negative && value != 0) value = -value;
  return QuickRead::Value;
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text, const NumberSeparators& seps) {
  // Other separators make stripping and reading interfere: the general reader handles them.
  if (PlainSeparators(seps)) {
    double value = 0;
    switch (ReadAmountQuickly(text, seps, value)) {
      case QuickRead::NotANumber: return {};
      case QuickRead::Value: return {value, true};
      case QuickRead::TooLong: break;
    }
  }
  bool negative = false;
  std::string kept = StripAmount(text, seps, negative);
  if (kept.empty() || !IsNumeric(kept, seps)) return {};
  for (char& c : kept) {
    if (c == seps.decimal) c = '.';
  }
  // After the replacement only digits and "." remain; from_chars rejects two points and
  // a lone point, which is what "not a valid number" means here.
  bool ok = false;
  const double value = ReadDecimal(kept, ok);
  if (!ok) return {};
  return {negative && value != 0 ? -value : value, true};
}

bool IsNumeric(std::string_view text, const NumberSeparators& seps) {
  for (char c : text) {
    if (!IsDigit(c) && c != '-' && c != seps.decimal) return false;
  }
  return true;
}

int DecimalCount(std::string_view text, const NumberSeparators& seps) {
  bool negative = false;
  const std::string kept = StripAmount(text, seps, negative);
  const std::size_t at = kept.find(seps.decimal);
  return at == std::string::npos ? 0 : static_cast<int>(kept.size() - at - 1);
}

Color ParseColor(std::string_view text) {
  if (text.empty()) return 0xFFFFFF;
  if (text.size() >= 3 && Upper(text.substr(0, 3)) == "RGB") {
    // "RGB(r,g,b)": from the 5th character up to, not including, the last one.
    std::string_view inner = text.size() > 5 ? text.substr(4, text.size() - 5) : std::string_view();
    std::string_view parts[3];
    for (int i = 0; i < 2; ++i) {
      const std::size_t comma = inner.find(',');
      parts[i] = inner.substr(0, comma);
      inner = comma == std::string_view::npos ? std::string_view() : inner.substr(comma + 1);
    }
    parts[2] = inner;
    return MakeColor(RgbComponent(parts[0]), RgbComponent(parts[1]), RgbComponent(parts[2]));
  }
  if (text.front() == '#') return MakeColor(HexPair(text, 1), HexPair(text, 3), HexPair(text, 5));
  const std::optional<Color> named = ColorFromName("cl" + std::string(text));
  return named ? ColorToRGB(*named) : 0;
}

std::string QuoteDateFormat(std::string_view pattern) {
  std::string result;
  for (char c : pattern) {
    switch (c) {
      case 'c': case 'd': case 'h': case 'm': case 'n': case 's': case 't': case 'y':
        result += c;
        break;
      case '"':
        // A double quote inside double quotes would open a literal running to the end.
        result += "'\"'";
        break;
      default:
        result += '"';
        result += c;
        result += '"';
    }
  }
  return result;
}

}  // namespace talvern
