/*
 * Reads a cell text as an amount or rejects it. Blanks are trimmed, one sign is taken from the
 * front or else the back, the whole part is read plain or in thousand groups, and an optional
 * fraction follows; the digits are gathered with '.' as the point for std::from_chars. Any
 * deviation returns the default CellAmount, whose isAmount is false. For example, "1,234.50-" with
 * ',' and '.' gives lead 1 and group "234", then fraction "50": the value is -1234.5, decimals is
 * 2 and plain is "-1234.50".
 */
#include "viewer/exports/CellAmount.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace talvern {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Digits from `at`; returns how many.
std::size_t DigitRun(std::string_view text, std::size_t at) {
  // Returns 0 when `at` is at or past the end, or when no digit is there.
  std::size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

}  // namespace

CellAmount ReadCellAmount(std::string_view text, const NumberSeparators& seps) {
  CellAmount amount;
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return amount;

  bool negative = false;
  // The front sign wins, so "-5-" keeps its trailing '-' in the text; that trailing '-' is then
  // left over, and the text is rejected.
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  } else if (text.back() == '-' || text.back() == '+') {
    negative = text.back() == '-';
    text.remove_suffix(1);
  }
  // A sign alone, such as "-", is no amount.
  if (text.empty()) return amount;

  // Whole part: digits, or groups of three after a leading group of one to three.
  std::string digits;
  std::size_t at = 0;
  const std::size_t lead = DigitRun(text, 0);
  digits.append(text.substr(0, lead));
  at = lead;
  // When the thousand and decimal separators are the same character, no grouping is read, so that
  // character can only act as the decimal separator.
  const bool grouped = lead >= 1 && lead <= 3 && seps.thousand != seps.decimal &&
                       at < text.size() && text[at] == seps.thousand;
  if (grouped) {
    while (at < text.size() && text[at] == seps.thousand) {
      // Every group needs exactly three digits: "1,23" and "1,2345" are both rejected.
      if (DigitRun(text, at + 1) != 3) return amount;
      digits.append(text.substr(at + 1, 3));
      at += 4;
    }
  }
  int decimals = 0;
  if (at < text.size() && text[at] == seps.decimal) {
    const std::size_t fraction = DigitRun(text, at + 1);
    if (fraction == 0) return amount;
    digits += '.';
    digits.append(text.substr(at + 1, fraction));
    decimals = static_cast<int>(fraction);
    at += 1 + fraction;
  }
  // Rejects trailing text left unread, and text with no digit on either side of the point.
  if (at != text.size() || (lead == 0 && decimals == 0)) return amount;

  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // An amount too large for a double is kept as the text it is.
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return amount;
  }
  amount.isAmount = true;
  amount.value = negative ? -value : value;
  amount.decimals = decimals;
  amount.plain = negative ? "-" : "";
  // The plain form puts the report's decimal separator back in place of '.'.
  for (const char c : digits) amount.plain += c == '.' ? seps.decimal : c;
  return amount;
}

}  // namespace talvern
