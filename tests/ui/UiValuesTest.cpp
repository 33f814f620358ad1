/*
 * Table-driven checks of the text converters used when applying translations and skins: integers,
 * skin RGB colours, list and set splitting, quote stripping, and splitting a dotted path into its
 * head and the rest.
 */
#include "common/ui/UiValues.h"

#include <gtest/gtest.h>

#include <optional>

namespace talvern {
namespace {

struct IntegerCase {
  const char* text;
  std::optional<std::int64_t> expected;
};

TEST(UiValues, IntegersReadAsThePropertySetterReadsThem) {
  // Values must fit 32 bits. $FFFFFFFF reads as -1 in two's complement, while 2147483648 and
  // $1FFFFFFFF are rejected. Trailing text, a bare "$", decimals and empty text also fail.
  const IntegerCase cases[] = {
      {"42", 42},          {" -7 ", -7},          {"+3", 3},
      {"$FF", 255},        {"$000000FF", 255},    {"$00FF0000", 0xFF0000},
      {"0x10", 16},        {"$FFFFFFFF", -1},     {"2147483647", 2147483647},
      {"2147483648", {}},  {"-2147483648", -2147483648LL},
      {"$1FFFFFFFF", {}},  {"", {}},              {"clRed", {}},
      {"12abc", {}},       {"$", {}},             {"1.5", {}},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(ReadUiInteger(c.text), c.expected) << c.text;
  }
}

struct RgbCase {
  const char* text;
  const char* expected;
};

TEST(UiValues, SkinRgbBecomesHexWithRedInTheLowByte) {
  // RGB(r,g,b) becomes "$00BBGGRR". For example, RGB(1,2,3) gives $00030201. Text that is not
  // exactly one RGB(...) call is returned unchanged.
  const RgbCase cases[] = {
      {"RGB(255,0,0)", "$000000FF"},
      {"rgb( 0, 255, 0 )", "$0000FF00"},
      {"  RGB(0,0,255)", "$00FF0000"},
      {"RGB(1,2,3)", "$00030201"},
      {"RGB(x,2,3)", "$00030200"},  // a part that is not a number reads as 0
      {"RGB(1,2)", "RGB(1,2)"},     // malformed: unchanged
      {"RGB(1,2,3", "RGB(1,2,3"},
      {"RGB(1,2,3) more", "RGB(1,2,3) more"},
      {"$00FF00FF", "$00FF00FF"},
      {"clRed", "clRed"},
  };
  for (const RgbCase& c : cases) EXPECT_EQ(ConvertSkinRgb(c.text), c.expected) << c.text;
}

TEST(UiValues, ListsAreCutAtTheSeparatorAndTrimmed) {
  using List = std::vector<std::string>;
  // A trailing empty item is dropped, but an inner one is kept. Separators may be several
  // characters, and an empty separator acts as ",".
  EXPECT_EQ(SplitListValue("a, b ,c", ","), (List{"a", "b", "c"}));
  EXPECT_EQ(SplitListValue("a,b,", ","), (List{"a", "b"}));
  EXPECT_EQ(SplitListValue("a,,b", ","), (List{"a", "", "b"}));
  EXPECT_EQ(SplitListValue("a,  ", ","), (List{"a"}));
  EXPECT_EQ(SplitListValue("", ","), List{});
  EXPECT_EQ(SplitListValue("one|two||three", "||"), (List{"one|two", "three"}));
  EXPECT_EQ(SplitListValue("x,y", ""), (List{"x", "y"}));
}

TEST(UiValues, SetsSplitAtBlanksCommasAndBrackets) {
  // Blanks, commas and brackets all separate elements, and empty brackets give no elements.
  EXPECT_EQ(SplitSetValue("[fsBold,fsItalic]"), (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_EQ(SplitSetValue(" [ fsBold  fsUnderline ] "),
            (std::vector<std::string>{"fsBold", "fsUnderline"}));
  EXPECT_TRUE(SplitSetValue("[]").empty());
}

TEST(UiValues, OnePairOfEnclosingQuotesIsStripped) {
  // Only one matching pair at both ends is removed. Mismatched quotes, a lone quote and inner
  // quotes are left alone.
  EXPECT_EQ(StripEnclosingQuotes("\"Hello\""), "Hello");
  EXPECT_EQ(StripEnclosingQuotes("'Hello'"), "Hello");
  EXPECT_EQ(StripEnclosingQuotes("\"\"Hello\"\""), "\"Hello\"");
  EXPECT_EQ(StripEnclosingQuotes("\"Hello'"), "\"Hello'");
  EXPECT_EQ(StripEnclosingQuotes("\""), "\"");
  EXPECT_EQ(StripEnclosingQuotes("Say \"hi\""), "Say \"hi\"");
}

TEST(UiValues, PathsSplitAtTheFirstDot) {
  // The text is cut at the first dot, and both pieces are trimmed. hasRest tells whether a dot was
  // found.
  const PathHead head = SplitPathHead(" FrmExport . lblMsgExport.Caption ");
  EXPECT_EQ(head.first, "FrmExport");
  EXPECT_EQ(head.rest, "lblMsgExport.Caption");
  EXPECT_TRUE(head.hasRest);
  const PathHead single = SplitPathHead("Caption");
  EXPECT_EQ(single.first, "Caption");
  EXPECT_FALSE(single.hasRest);
}

}  // namespace
}  // namespace talvern
