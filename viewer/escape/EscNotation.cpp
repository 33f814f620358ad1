// The "\x" notation of Escape values and the font tag an escape entry stands for.
#include <cstddef>
#include <string>
#include <string_view>

#include "viewer/escape/EscConverter.h"

namespace talvern {
namespace {

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// The integer reader the definition files were written for: an optional sign, then
// decimal digits or "$" and hexadecimal digits, all of the text; anything else is 0.
int ReadCode(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;
  int value = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], base);
    if (d < 0) return 0;
    value = value * base + d;
  }
  return negative ? -value : value;
}

}  // namespace

std::string DecodeEscapeNotation(std::string_view value) {
  std::string text(value);
  // Always the first remaining occurrence: a decoded backslash may start a new one. Every
  // round shortens the text, so the loop ends.
  for (std::size_t at = text.find("\\x"); at != std::string::npos; at = text.find("\\x")) {
    const std::string_view digits = std::string_view(text).substr(at + 2, 3);
    // Modulo 256 as the character type keeps the low byte, negative codes included.
    const char c = static_cast<char>(static_cast<unsigned char>(ReadCode(digits) & 0xFF));
    text.replace(at, 2 + digits.size(), 1, c);
  }
  return text;
}

std::string EscFontTag(const TTypeEscFile& entry) {
  std::string tag = "<font name=\"" + entry.FontName + "\" size=\"" + entry.FontSize + "\">";
  tag += entry.FontBold ? "<B>" : "</B>";
  tag += entry.FontItalic ? "<I>" : "</I>";
  tag += entry.FontUnderline ? "<U>" : "</U>";
  return tag;
}

}  // namespace talvern
