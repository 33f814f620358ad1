#include "markup/Tokenizer.h"

#include <string>

namespace talvern {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void TokenizeTag(std::string_view text, char decimalSeparator, TagTokens& out) {
  // Tokens are written into the strings already there, so that a tokenizer that runs for
  // every tag of a report reuses their storage instead of allocating.
  const int previous = out.TokenCount;
  out.Tokens[0].assign(text);
  out.TokenCount = 0;
  out.TagEnd = static_cast<int>(text.size()) + 1;

  // Tokens beyond the limit are read (so that TagEnd is still found) but not kept.
  std::string spare;
  const auto next = [&out, &spare]() -> std::string& {
    if (out.TokenCount >= kMaxTokens) {
      spare.clear();
      return spare;
    }
    std::string& token = out.Tokens[++out.TokenCount];
    token.clear();
    return token;
  };

  const std::size_t n = text.size();
  std::size_t i = text.find('<');
  i = i == std::string_view::npos ? 0 : i + 1;
  while (i < n) {
    const char c = text[i];
    if (c == '>') {
      out.TagEnd = static_cast<int>(i) + 1;
      break;
    }
    if (IsLetter(c) || c == '/') {
      std::string& token = next();
      while (i < n && (IsLetter(text[i]) || IsDigit(text[i]) || text[i] == '-' ||
                       text[i] == '/' || text[i] == '_')) {
        token += Upper(text[i++]);
      }
    } else if (IsDigit(c)) {
      const std::size_t start = i;
      while (i < n && (IsDigit(text[i]) || text[i] == '%' || text[i] == '-' ||
                       text[i] == decimalSeparator)) {
        ++i;
      }
      next().assign(text.substr(start, i - start));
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
