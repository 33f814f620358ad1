/*
 * Checks conversion between Windows-1252 bytes and UTF-8, both for whole strings and for single
 * characters. Bytes the code page leaves undefined pass through as the matching C1 control, and
 * that is what lets all 256 bytes round-trip. Valid UTF-8 for a character outside the code page
 * becomes one '?', while each byte of a malformed sequence becomes its own '?'.
 */
#include "common/values/Win1252.h"

#include <gtest/gtest.h>

namespace talvern {
namespace {

TEST(Win1252, BytesToUtf8) {
  struct Case { const char* win1252; const char* utf8; };
  const Case cases[] = {
      {"Abc", "Abc"},
      {"\x80", "\xE2\x82\xAC"},          // euro sign
      {"\x85", "\xE2\x80\xA6"},          // ellipsis
      {"\x8A", "\xC5\xA0"},              // S caron
      {"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
      {"\x99", "\xE2\x84\xA2"},          // trade mark
      {"\x9F", "\xC5\xB8"},              // Y diaeresis
      {"\x81", "\xC2\x81"},              // undefined: the C1 control
      {"\xA0", "\xC2\xA0"},
      {"Espa\xF1" "a", "Espa\xC3\xB1" "a"},
      {"\xFF", "\xC3\xBF"},
  };
  for (const Case& c : cases) {
    // Every pair is checked in both directions, so each listed mapping must be one-to-one.
    EXPECT_EQ(Win1252ToUtf8(c.win1252), c.utf8);
    EXPECT_EQ(Utf8ToWin1252(c.utf8), c.win1252);
  }
}

TEST(Win1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // This round trip fails if any single byte, undefined ones included, has no unique UTF-8 form.
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
}

TEST(Win1252, UnmappableAndMalformedUtf8BecomesQuestionMarks) {
  struct Case { const char* utf8; const char* win1252; };
  const Case cases[] = {
      {"\xE6\x97\xA5", "?"},             // CJK character
      {"\xF0\x9F\x98\x80", "?"},         // emoji
      {"a\xC3", "a?"},                   // truncated sequence
      {"\xC0\xAF", "??"},                // overlong "/"
      {"\xED\xA0\x80", "???"},           // surrogate
      {"\xF8\x88\x80\x80\x80", "?????"},  // five-byte form
      {"\x80x", "?x"},                   // lone continuation byte
      {"\xC3x", "?x"},
  };
  // A lead byte followed by a plain byte gives one '?', and the plain byte is then read afresh.
  // That is why "\xC3x" ends in 'x'.
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWin1252(c.utf8), c.win1252);
  EXPECT_EQ(Win1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(UnicodeToWin1252(U'\u20AC'), '\x80');
  // 0x81 maps back to byte 0x81 through the C1 pass-through. 0x100, the first value above one
  // byte, has no byte and gives '?'.
  EXPECT_EQ(UnicodeToWin1252(0x81), '\x81');
  EXPECT_EQ(UnicodeToWin1252(0x100), '?');
}

}  // namespace
}  // namespace talvern
