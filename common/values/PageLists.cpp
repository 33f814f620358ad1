/*
 * Decides whether a 1-based page belongs to a page list written as text. Both readers walk the
 * text once, building each number from its digits, turning a "-" or ":" into the start of a range
 * and settling an item at each ","; any other character inside the text is skipped. They differ in
 * how a range without an end counts.
 */
#include "common/values/PageLists.h"

namespace talvern {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Appends a digit; numbers beyond any page count saturate instead of overflowing.
long long AddDigit(long long number, char digit) {
  // Saturating at 2^40 keeps number * 10 + 9 inside long long. Since 2^40 exceeds any int page, a
  // saturated number equals no page but still ends a range past every page.
  constexpr long long kLimit = 1LL << 40;
  number = number * 10 + (digit - '0');
  return number > kLimit ? kLimit : number;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool PageInRange(std::string_view text, int page) {
  text = Trim(text);
  if (text.empty()) return true;
  if (text == "EVEN") return page % 2 == 0;
  if (text == "ODD") return page % 2 != 0;
  long long number = 0;
  long long start = 0;
  bool range = false;
  for (char c : text) {
    if (IsDigit(c)) {
      number = AddDigit(number, c);
    } else if (c == '-' || c == ':') {
      range = true;
      start = number;
      number = 0;
    } else if (c == ',') {
      // Example: "2-4,9" with page 3 settles "2-4" here with start 2 and number 4, and returns
      // true.
      if (range ? page >= start && number >= page : number == page) return true;
      range = false;
      start = 0;
      number = 0;
    }
  }
  // At the end of the text a range without end ("7-") is open.
  if (range) return page >= start && (number == 0 || number >= page);
  return number == page;
}

bool PageInList(std::string_view list, int page) {
  if (Trim(list).empty()) return true;
  long long number = 0;
  long long start = 0;
  bool range = false;
  bool hasEnd = false;  // digits were read after the range's "-"
  auto matches = [&](bool last) {
    if (!range) return number == page;
    // In "5-,2" the open "5-" is passed over at the comma, while in "2,5-" it matches pages 5 and
    // up. An end of 0, as in "5-0", sets hasEnd and so matches no page.
    if (!hasEnd) return last && page >= start;
    return start <= page && page <= number;
  };
  for (char c : list) {
    if (IsDigit(c)) {
      number = AddDigit(number, c);
      if (range) hasEnd = true;
    } else if (c == '-' || c == ':') {
      range = true;
      hasEnd = false;
      start = number;
      number = 0;
    } else if (c == ',') {
      if (matches(false)) return true;
      range = false;
      hasEnd = false;
      start = 0;
      number = 0;
    }
  }
  return matches(true);
}

}  // namespace talvern
