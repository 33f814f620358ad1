// The tag tokenizer: token rules, quotes, numbers, separators, the 150-token limit, TagEnd.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "markup/Tokenizer.h"

namespace talvern {
namespace {

// Tokens[0] holds no token. The tokens sit at indexes 1 to TokenCount, so the copy starts at index
// 1.
std::vector<std::string> Tokens(const TagTokens& t) {
  return std::vector<std::string>(t.Tokens.begin() + 1, t.Tokens.begin() + 1 + t.TokenCount);
}

struct TokenCase {
  int id;
  std::string text;
  char decimal;
  std::vector<std::string> tokens;
  // tagEnd is the index one past the first '>' that is not inside quotes. In case 12 that '>' is
  // at index 7, so tagEnd is 8. Without any '>', tagEnd is the length plus one.
  int tagEnd;
  const char* comment;
};

// The decimal separator decides whether a character continues a number. In case 9, with ',' in
// force, the dot splits 10.5 into the tokens 10 and 5.
const TokenCase kCases[] = {
    {1, R"(<FONT NAME="Courier New" SIZE=12>)", '.',
     {"FONT", "NAME", "=", "Courier New", "SIZE", "=", "12"}, 33, "quoted value keeps blanks"},
    {2, "<SET TOP=+0.5>", '.', {"SET", "TOP", "=", "0.5"}, 14, "bare + is dropped"},
    {3, R"(<SET TOP="+0.5">)", '.', {"SET", "TOP", "=", "+0.5"}, 16, "quoted + is kept"},
    {4, "<DRAW LINE COLOR=#FF0000>", '.', {"DRAW", "LINE", "COLOR", "=", "FF0000"}, 25,
     "# separates; a letter starts a name token"},
    {5, R"(<IMG SRC='c:\logos\logo.bmp'>)", '.', {"IMG", "SRC", "=", R"(c:\logos\logo.bmp)"}, 29,
     "apostrophes quote too"},
    {6, "<P W=50% X=-3>", '.', {"P", "W", "=", "50%", "X", "=", "3"}, 14,
     "% belongs to a number, a leading - does not"},
    {7, "<x a=1-2>", '.', {"X", "A", "=", "1-2"}, 9, "- inside a number; names upper-cased"},
    {8, "<FONT SIZE=10,5>", ',', {"FONT", "SIZE", "=", "10,5"}, 16, "decimal separator ,"},
    {9, "<FONT SIZE=10.5>", ',', {"FONT", "SIZE", "=", "10", "5"}, 16, "a dot splits under ,"},
    {10, "<FONT SIZE=1.5>", '.', {"FONT", "SIZE", "=", "1.5"}, 15, "decimal separator ."},
    {11, R"(<VAR A="abc>)", '.', {"VAR", "A", "=", "abc"}, 13,
     "unterminated quote runs to the second-last character"},
    {12, "text <B> more", '.', {"B"}, 8, "scanning starts at the first <"},
    {13, "<A_B/C-D9 e>", '.', {"A_B/C-D9", "E"}, 12, "name characters"},
    {14, R"(<X "" Y=1>)", '.', {"X", "", "Y", "=", "1"}, 10, "empty quoted value is a token"},
    {15, "<B>>", '.', {"B"}, 3, "the first > ends the tag"},
    {16, R"(<A "x>y">)", '.', {"A", "x>y"}, 9, "> inside quotes does not end the tag"},
    {17, "<B", '.', {"B"}, 3, "no > at all: TagEnd one past the end"},
    {18, "<=>", '.', {"="}, 3, "= alone"},
    {19, "< a, b (c) * d >", '.', {"A", "B", "C", "D"}, 16, "punctuation separates"},
    {20, "<X 'it''s'>", '.', {"X", "it", "s"}, 11, "no escape inside quotes"},
    // Column tags, the most frequent of all, in every form near the plain one.
    {21, "<COL 12>rest", '.', {"COL", "12"}, 8, "a column tag"},
    {22, "<cOl 3>", ',', {"COL", "3"}, 7, "a column tag in any case"},
    {23, "<COL 1 >", '.', {"COL", "1"}, 8, "a blank before >"},
    {24, "<COL  2>", '.', {"COL", "2"}, 8, "two blanks"},
    {25, "<COL 1,5>", ',', {"COL", "1,5"}, 9, "a column number with the decimal separator"},
    {26, "<COL 7", '.', {"COL", "7"}, 7, "a column tag without >"},
    {27, "<COL 1234>", '.', {"COL", "1234"}, 10, "four digits"},
    {28, "<COLS 1>", '.', {"COLS", "1"}, 8, "a longer name"},
    {29, "<COL>", '.', {"COL"}, 5, "no number"},
    {30, "<COL x>", '.', {"COL", "X"}, 7, "a name for a number"},
};

TEST(TokenizerTest, Table) {
  for (const TokenCase& c : kCases) {
    SCOPED_TRACE("case " + std::to_string(c.id) + ": " + c.comment);
    TagTokens t;
    TokenizeTag(c.text, c.decimal, t);
    EXPECT_EQ(Tokens(t), c.tokens);
    EXPECT_EQ(t.TagEnd, c.tagEnd);
    // Text keeps the whole input, including anything before the first '<' and after the closing
    // '>'.
    EXPECT_EQ(t.Text, c.text);
  }
}

TEST(TokenizerTest, ATagKeepsItsWholeText) {
  TagTokens t;
  // Even text after the first '>' stays in Text, as it does for a longer tag name.
  TokenizeTag("<var A=x>y> tail", '.', t);
  EXPECT_EQ(t.Text, "<var A=x>y> tail");
  TokenizeTag("<VARS A=x>", '.', t);
  EXPECT_EQ(t.Text, "<VARS A=x>");
}

TEST(TokenizerTest, ARepeatedNameIsWrittenAgainWhenItsCaseOrLengthDiffers) {
  // One TagTokens is reused across tags. Tokens[1] must come out upper-cased and of the right
  // length each time, whatever name the previous tag left there.
  TagTokens t;
  const std::pair<std::string, std::string> steps[] = {
      {"<COL 1>", "COL"}, {"<col 2>", "COL"}, {"<COLS>", "COLS"}, {"<Co>", "CO"}, {"<co_l>", "CO_L"}};
  for (const auto& [text, name] : steps) {
    TokenizeTag(text, '.', t);
    EXPECT_EQ(t.Tokens[1], name) << text;
  }
}

TEST(TokenizerTest, KeepsAtMost150TokensAndStillFindsTheEnd) {
  std::string tag = "<T";
  // The 200 names follow T, but only kMaxTokens (150) are kept: T plus a0 to a148, so Tokens[150]
  // is A148. The scan still runs on to the '>' to set TagEnd.
  for (int i = 0; i < 200; ++i) tag += " a" + std::to_string(i);
  tag += "> tail";
  TagTokens t;
  TokenizeTag(tag, '.', t);
  EXPECT_EQ(t.TokenCount, kMaxTokens);
  EXPECT_EQ(t.Tokens[150], "A148");
  EXPECT_EQ(t.TagEnd, static_cast<int>(tag.find('>')) + 1);
}

TEST(TokenizerTest, ClearsTheTokensOfThePreviousTag) {
  TagTokens t;
  // After a longer tag, a shorter one must leave every slot past TokenCount empty. Otherwise
  // Tokens[2] to Tokens[4] would still hold B, C and D.
  TokenizeTag("<A B C D>", '.', t);
  TokenizeTag("<X>", '.', t);
  EXPECT_EQ(t.TokenCount, 1);
  EXPECT_EQ(t.Tokens[2], "");
  TokenizeTag("<A B C D>", '.', t);
  TokenizeTag("<COL 4>", '.', t);
  EXPECT_EQ(t.TokenCount, 2);
  EXPECT_EQ(t.Tokens[2], "4");
  EXPECT_EQ(t.Tokens[3], "");
  EXPECT_EQ(t.Tokens[4], "");
}

}  // namespace
}  // namespace talvern
