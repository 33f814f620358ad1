/*
 * Text helpers shared by the file readers and the conversions: trimming of spaces and tabs, ASCII
 * case folding, quote stripping, integer and float parsing, the "RGB(r,g,b)" rewrite, and
 * splitting of list, set and dotted path values. Each works on string_view input. The parsers
 * report a refusal with an empty optional, and the RGB rewrite falls back to the text unchanged.
 */
#include "common/ui/UiValues.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace talvern {
namespace {

// Blank means space or tab only; line breaks and other white space are kept by the trimmers.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only ASCII letters fold; the bytes of UTF-8 sequences are compared exactly, so "É" and "é"
// differ.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Leading integer of an RGB part; not a number reads as 0 (the colour still converts).
std::int64_t RgbPart(std::string_view part) {
  // A part that is out of range also reads as 0; for example, "RGB(x,0,255)" gives "$00FF0000".
  return ReadUiInteger(part).value_or(0);
}

}  // namespace

std::string_view TrimUiText(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // ranges::equal compares the sizes of sized ranges first, so a mere prefix is never equal.
  return std::ranges::equal(a, b, [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::string_view StripEnclosingQuotes(std::string_view value) {
  // Only a matching pair is stripped: 'a' gives a, while "a' stays unchanged, and a single quote
  // character stays.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::optional<std::int64_t> ReadUiInteger(std::string_view text) {
  text = TrimUiText(text);
  bool negative = false;
  // The sign is read before the prefix, so "-$10" gives -16.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  // from_chars into an unsigned value accepts no sign of its own, so "--5" fails, and so does any
  // trailing text such as "12px".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  std::int64_t value = 0;
  if (base == 16) {
    // The limit is 32 bits: "$80000000" gives -2147483648, "-$FFFFFFFF" gives 1, and "$100000000"
    // is refused.
    if (magnitude > 0xFFFFFFFFu) return std::nullopt;
    // A hexadecimal value is a 32-bit pattern: "$FFFFFFFF" is -1, as a 32-bit integer reads it.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  } else {
    // The decimal range is that of a 32-bit integer, -2147483648 to 2147483647.
    if (magnitude > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
    value = static_cast<std::int64_t>(magnitude);
  }
  return negative ? -value : value;
}

std::optional<double> ReadUiFloat(std::string_view text) {
  text = TrimUiText(text);
  // from_chars takes no leading "+", and it ignores the locale, so the decimal point is always
  // ".".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string ConvertSkinRgb(std::string_view value) {
  const std::string_view trimmed = TrimUiText(value);
  if (!StartsWithIgnoringCase(trimmed, "RGB(")) return std::string(value);
  std::string_view inner = trimmed.substr(4);
  const std::size_t close = inner.find(')');
  // Anything but blanks after ")" leaves the value as written, as in "RGB(1,2,3) x".
  if (close == std::string_view::npos || !TrimUiText(inner.substr(close + 1)).empty()) {
    return std::string(value);
  }
  inner = inner.substr(0, close);
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t comma = inner.find(',');
    parts.push_back(inner.substr(0, comma));
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  // Exactly three comma-separated parts are needed: "RGB(1,2)" comes back unchanged and later
  // fails as an integer with a warning.
  if (parts.size() != 3) return std::string(value);
  const std::int64_t colour = RgbPart(parts[0]) + 256 * RgbPart(parts[1]) + 65536 * RgbPart(parts[2]);
  char text[16];
  // The sum is kept to 32 bits and written as "$" plus eight upper-case hex digits: nine
  // characters and the terminator fit the buffer.
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(static_cast<std::uint32_t>(colour)));
  return text;
}

std::vector<std::string> SplitListValue(std::string_view value, std::string_view separator) {
  if (separator.empty()) separator = kDefaultListSeparator;
  std::vector<std::string> items;
  for (;;) {
    const std::size_t at = value.find(separator);
    if (at == std::string_view::npos) break;
    // Empty items between separators are kept, so "a,,b" gives a, "", b. A blank last part is
    // dropped, so "a," gives one item and a blank value gives none.
    items.emplace_back(TrimUiText(value.substr(0, at)));
    value.remove_prefix(at + separator.size());
  }
  if (!TrimUiText(value).empty()) items.emplace_back(TrimUiText(value));
  return items;
}

std::vector<std::string> SplitSetValue(std::string_view value) {
  std::vector<std::string> names;
  std::string current;
  for (char c : value) {
    // Blanks, commas and brackets all separate names, and empty runs are dropped: "[Bold, Italic]"
    // gives Bold and Italic.
    if (c == ' ' || c == '\t' || c == ',' || c == '[' || c == ']') {
      if (!current.empty()) names.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) names.push_back(std::move(current));
  return names;
}

PathHead SplitPathHead(std::string_view path) {
  const std::size_t dot = path.find('.');
  // Only the first dot splits; rest may hold more dots for a later split.
  if (dot == std::string_view::npos) return {TrimUiText(path), {}, false};
  // hasRest is true whenever a dot is present, even with nothing after it: "Font." gives first
  // "Font" and an empty rest.
  return {TrimUiText(path.substr(0, dot)), TrimUiText(path.substr(dot + 1)), true};
}

}  // namespace talvern
