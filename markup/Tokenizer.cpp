#include "markup/Tokenizer.h"

#include <string>

namespace talvern {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void TokenizeTag(std::string_view text, char decimalSeparator, TagTokens& out) {
  for (std::string& token : out.Tokens) token.clear();
  out.Tokens[0] = std::string(text);
  out.TokenCount = 0;
  out.TagEnd = static_cast<int>(text.size()) + 1;

  // Tokens beyond the limit are read (so that TagEnd is still found) but not kept.
  auto keep = [&out](std::string token) {
    if (out.TokenCount < kMaxTokens) out.Tokens[++out.TokenCount] = std::move(token);
  };

  const std::size_t n = text.size();
  std::size_t i = text.find('<');
  i = i == std::string_view::npos ? 0 : i + 1;
  while (i < n) {
    const char c = text[i];
    if (c == '>') {
      out.TagEnd = static_cast<int>(i) + 1;
      return;
    }
    if (IsLetter(c) || c == '/') {
      std::string token;
      while (i < n && (IsLetter(text[i]) || IsDigit(text[i]) || text[i] == '-' ||
                       text[i] == '/' || text[i] == '_')) {
        token += Upper(text[i++]);
      }
      keep(std::move(token));
    } else if (IsDigit(c)) {
      std::string token;
      while (i < n && (IsDigit(text[i]) || text[i] == '%' || text[i] == '-' ||
                       text[i] == decimalSeparator)) {
        token += text[i++];
      }
      keep(std::move(token));
    } else if (c == '"' || c == '\'') {
      const std::size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos) {
        // Unterminated: the value runs to the second-last character of the line, the
        // last one being taken for the missing ">".
        keep(n >= i + 2 ? std::string(text.substr(i + 1, n - i - 2)) : std::string());
        return;
      }
      keep(std::string(text.substr(i + 1, close - i - 1)));
      i = close + 1;
    } else if (c == '=') {
      keep("=");
      ++i;
    } else {
      ++i;
    }
  }
}

}  // namespace talvern
