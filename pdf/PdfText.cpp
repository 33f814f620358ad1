#include "pdf/PdfText.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "pdf/ContentBuffer.h"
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

// Blocks of bytes tested at once: GCC and Clang turn the tests into a few vector
// instructions, so text without escapes costs a fraction of a step per byte instead of a
// table look-up.
using Block16 = unsigned char __attribute__((vector_size(16)));
using Block8 = unsigned char __attribute__((vector_size(8)));
using Block4 = unsigned char __attribute__((vector_size(4)));

// True when one of the bytes of a block starting at bytes needs an escape.
template <typename Block>
bool BlockNeedsEscape(const char* bytes) {
  Block block;
  std::memcpy(&block, bytes, sizeof block);
  const Block hits = (block < 32) | (block == 127) | (block == '(') | (block == ')') | (block == '\\');
  using Word = std::conditional_t<sizeof hits >= 8, std::uint64_t, std::uint32_t>;
  Word words[sizeof hits / sizeof(Word)];
  std::memcpy(words, &hits, sizeof hits);
  Word any = 0;
  for (Word word : words) any |= word;
  return any != 0;
}

// Length of the leading run of text that needs no escape: blocks of sixteen bytes, then
// the tail in blocks of eight and four; a block with an escape is searched byte by byte.
std::size_t CleanRun(std::string_view text) {
  const char* bytes = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i + 16 <= size && !BlockNeedsEscape<Block16>(bytes + i)) i += 16;
  if (i + 8 <= size && !BlockNeedsEscape<Block8>(bytes + i)) i += 8;
  if (i + 4 <= size && !BlockNeedsEscape<Block4>(bytes + i)) i += 4;
  while (i < size && !kNeedsEscape[static_cast<unsigned char>(bytes[i])]) ++i;
  return i;
}

// A backslash before a delimiter; control bytes as three-digit octal.
char* WriteEscape(char* at, unsigned char c) {
  *at++ = '\\';
  if (c == '(' || c == ')' || c == '\\') {
    *at++ = static_cast<char>(c);
  } else {
    *at++ = static_cast<char>('0' + (c >> 6));
    *at++ = static_cast<char>('0' + ((c >> 3) & 7));
    *at++ = static_cast<char>('0' + (c & 7));
  }
  return at;
}

// Writes text without the parentheses (at most four bytes per byte); runs without
// escapes are copied in one piece.
char* WriteEscaped(char* at, std::string_view text) {
  for (;;) {
    const std::size_t run = CleanRun(text);
    if (run != 0) std::memcpy(at, text.data(), run);
    at += run;
    if (run == text.size()) return at;
    at = WriteEscape(at, static_cast<unsigned char>(text[run]));
    text.remove_prefix(run + 1);
  }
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

char* WriteLiteralString(char* at, std::string_view text) {
  *at++ = '(';
  at = WriteEscaped(at, text);
  *at++ = ')';
  return at;
}

void AppendLiteralString(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.resize(start + LiteralStringBytes(text.size()));
  out.resize(static_cast<std::size_t>(WriteLiteralString(out.data() + start, text) - out.data()));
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

char* WriteKernedText(char* at, std::string_view text, const KerningTable& kerning) {
  at = WriteChars(at, "[(");
  std::size_t start = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const int amount = kerning.Get(static_cast<std::uint8_t>(text[i - 1]), static_cast<std::uint8_t>(text[i]));
    if (amount == 0) continue;
    at = WriteEscaped(at, text.substr(start, i - start));
    at = WriteChars(at, ") ");
    at = WriteInteger(at, -amount);
    at = WriteChars(at, " (");
    start = i;
  }
  at = WriteEscaped(at, text.substr(start));
  return WriteChars(at, ")] TJ");
}

}  // namespace talvern
