// The tag tokenizer shared by the engine and the exporters.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace talvern {

/// A tag holds at most this many tokens; later ones are dropped.
inline constexpr int kMaxTokens = 150;

/// Token list of the last tag read: Tokens[1] the tag name, Tokens[1..TokenCount] the
/// tokens (Tokens[0] stays empty: tokens count from 1). Text is the tokenized text itself,
/// a view into the caller's text, valid as long as that is; a VAR tag cuts its value from
/// it. TagEnd is the 1-based position of the closing ">" (one past the end when there is
/// none).
struct TagTokens {
  std::array<std::string, kMaxTokens + 1> Tokens;
  std::string_view Text;
  int TokenCount = 0;
  int TagEnd = 0;
};

/// Cuts the tag that starts at the first "<" of text into tokens.
void TokenizeTag(std::string_view text, char decimalSeparator, TagTokens& out);

}  // namespace talvern
