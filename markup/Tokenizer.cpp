#include "markup/Tokenizer.h"

#include <algorithm>
#include <array>
#include <string>


namespace talvern {

namespace {

// What a character can be in a tag, looked up once per character: the tokenizer runs for
// every tag of a report.
enum CharClass : unsigned char {
  kLetter = 1,    // ASCII letters
  kDigit = 2,     // 0-9
  kNameChar = 4,  // what a name token holds: letters, digits, "-", "/", "_"
};

constexpr std::array<unsigned char, 256> MakeCharClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kLetter | kNameChar;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kLetter | kNameChar;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit | kNameChar;
  for (const char c : {'-', '/', '_'}) classes[static_cast<unsigned char>(c)] = kNameChar;
  return classes;
}

constexpr std::array<unsigned char, 256> kCharClasses = MakeCharClasses();

bool Is(char c, CharClass charClass) {
  return (kCharClasses[static_cast<unsigned char>(c)] & charClass) != 0;
}

// Writes a name token upper-cased. A token that already holds the name is left as it is:
// a report repeats the same tag names row after row.
void SetName(std::string& token, std::string_view name) {
  const auto upper = [](char k) { return k >= 'a' && k <= 'z' ? static_cast<char>(k - 'a' + 'A') : k; };
  if (token.size() == name.size() &&
      std::equal(name.begin(), name.end(), token.begin(), [&](char k, char t) { return upper(k) == t; })) {
    return;
  }
  token.assign(name);
  for (char& k : token) k = upper(k);
}

// The end of the run of characters from `from` on that belong to one token.
template <class Belongs>
std::size_t RunEnd(std::string_view text, std::size_t from, Belongs belongs) {
  while (from < text.size() && belongs(text[from])) ++from;
  return from;
}

// "<COL n>", the tag of every field of a column report, read without the general loop: the
// tokens it gives are those the loop would give. False for any other text.
bool TokenizeColumnTag(std::string_view text, TagTokens& out) {
  constexpr std::size_t kDigitsAt = 5;  // after "<COL "
  if (text.size() < kDigitsAt + 2 || text[0] != '<' || (text[1] | 0x20) != 'c' ||
      (text[2] | 0x20) != 'o' || (text[3] | 0x20) != 'l' || text[4] != ' ') {
    return false;
  }
  std::size_t end = kDigitsAt;
  while (end < text.size() && end < kDigitsAt + 3 && Is(text[end], kDigit)) ++end;
  if (end == kDigitsAt || end == text.size() || text[end] != '>') return false;
  const int previous = out.TokenCount;
  out.Text = text;
  out.TokenCount = 2;
  out.TagEnd = static_cast<int>(end) + 1;
  SetName(out.Tokens[1], "COL");
  out.Tokens[2].assign(text.substr(kDigitsAt, end - kDigitsAt));
  for (int k = 3; k <= previous && k <= kMaxTokens; ++k) out.Tokens[k].clear();
  return true;
}

}  // namespace

void TokenizeTag(std::string_view text, char decimalSeparator, TagTokens& out) {
  if (TokenizeColumnTag(text, out)) return;
  // Tokens are written into the strings already there, so that a tokenizer that runs for
  // every tag of a report reuses their storage instead of allocating.
  const int previous = out.TokenCount;
  out.Text = text;
  out.TokenCount = 0;
  out.TagEnd = static_cast<int>(text.size()) + 1;

  // Tokens beyond the limit are read (so that TagEnd is still found) but not kept.
  std::string spare;
  const auto next = [&out, &spare]() -> std::string& {
    if (out.TokenCount >= kMaxTokens) return spare;
    return out.Tokens[++out.TokenCount];
  };

  const std::size_t n = text.size();
  // The engine hands over text that starts with the tag; others may have text before it.
  std::size_t i = !text.empty() && text.front() == '<' ? 0 : text.find('<');
  i = i == std::string_view::npos ? 0 : i + 1;
  while (i < n) {
    const char c = text[i];
    if (c == '>') {
      out.TagEnd = static_cast<int>(i) + 1;
      break;
    }
    if (Is(c, kLetter) || c == '/') {
      const std::size_t end = RunEnd(text, i, [](char k) { return Is(k, kNameChar); });
      SetName(next(), text.substr(i, end - i));
      i = end;
    } else if (Is(c, kDigit)) {
      const std::size_t end = RunEnd(text, i, [decimalSeparator](char k) {
        return Is(k, kDigit) || k == '%' || k == '-' || k == decimalSeparator;
      });
      next().assign(text.substr(i, end - i));
      i = end;
    } else if (c == '"' || c == '\'') {
      const std::size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos) {
        // Unterminated: the value runs to the second-last character of the line, the
        // last one being taken for the missing ">".
        next().assign(n >= i + 2 ? text.substr(i + 1, n - i - 2) : std::string_view());
        break;
      }
      next().assign(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '=') {
      next().assign(1, '=');
      ++i;
    } else {
      ++i;
    }
  }
  // Tokens of the previous tag beyond this one's are cleared, as a fresh list would be.
  for (int k = out.TokenCount + 1; k <= previous && k <= kMaxTokens; ++k) out.Tokens[k].clear();
}

}  // namespace talvern
