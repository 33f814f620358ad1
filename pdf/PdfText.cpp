#include "pdf/PdfText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "pdf/PdfNumbers.h"

namespace talvern {

namespace {

std::array<bool, 256> MakeEscapeTable() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 32; ++c) table[c] = true;
  table[127] = table['('] = table[')'] = table['\\'] = true;
  return table;
}

const std::array<bool, 256> kNeedsEscape = MakeEscapeTable();

// True when one of the eight bytes of a word needs an escape: below 32, 127, "(", ")" or
// "\\". Each test is exact for the word as a whole (borrows can only mark a byte beside
// one that matches), so a word without escapes is copied without looking at its bytes.
bool WordNeedsEscape(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  const auto below = [](std::uint64_t x, std::uint64_t n) { return (x - kOnes * n) & ~x & kHighs; };
  return (below(word, 32) | below(word ^ (kOnes * '('), 2) | below(word ^ (kOnes * '\\'), 1) |
          below(word ^ (kOnes * 127), 1)) != 0;
}

// Appends text without the parentheses; runs without escapes are copied in one piece.
void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint64_t word = 0;
    while (i + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if (WordNeedsEscape(word)) break;
      i += sizeof word;
    }
    for (const std::size_t stop = std::min(i + sizeof word, text.size()); i < stop; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (!kNeedsEscape[c]) continue;
      out.append(text.data() + start, i - start);
      if (c == '(' || c == ')' || c == '\\') {
        const char escaped[2] = {'\\', static_cast<char>(c)};
        out.append(escaped, 2);
      } else {
        const char octal[4] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                               static_cast<char>('0' + (c & 7))};
        out.append(octal, 4);
      }
      start = i + 1;
    }
  }
  out.append(text.data() + start, text.size() - start);
}

bool RegularNameByte(unsigned char c) {
  if (c <= 32 || c >= 127 || c == '#') return false;
  switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']':
    case '{': case '}': case '/': case '%':
      return false;
    default:
      return true;
  }
}

}  // namespace

void AppendLiteralString(std::string& out, std::string_view text) {
  out.push_back('(');
  AppendEscaped(out, text);
  out.push_back(')');
}

void AppendName(std::string& out, std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('/');
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (RegularNameByte(c)) {
      out.push_back(ch);
    } else {
      const char escaped[3] = {'#', kHex[c >> 4], kHex[c & 15]};
      out.append(escaped, 3);
    }
  }
}

void KerningTable::Set(std::uint8_t first, std::uint8_t second, int amount) {
  if (amounts_.empty()) amounts_.assign(256 * 256, 0);
  constexpr int kMin = std::numeric_limits<std::int16_t>::min();
  constexpr int kMax = std::numeric_limits<std::int16_t>::max();
  std::int16_t& slot = amounts_[first * 256 + second];
  if (slot != 0) --pairs_;
  slot = static_cast<std::int16_t>(amount < kMin ? kMin : amount > kMax ? kMax : amount);
  if (slot != 0) ++pairs_;
}

void AppendKernedText(std::string& out, std::string_view text, const KerningTable& kerning) {
  out.append("[(");
  std::size_t start = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const int amount = kerning.Get(static_cast<std::uint8_t>(text[i - 1]), static_cast<std::uint8_t>(text[i]));
    if (amount == 0) continue;
    AppendEscaped(out, text.substr(start, i - start));
    out.append(") ");
    AppendInteger(out, -amount);
    out.append(" (");
    start = i;
  }
  AppendEscaped(out, text.substr(start));
  out.append(")] TJ");
}

}  // namespace talvern
