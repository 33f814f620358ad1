// What the FTP spooler fetches beside a report: tags at the start of lines, quoted and
// unquoted names, comments, pictures that are not scanned, and names that must not
// leave the download directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spooler/ReferencedFiles.h"

namespace talvern {
namespace {

// Expected lists the fetched names in order of appearance; name is printed only when a row fails.
struct ScanCase {
  const char* name;
  const char* text;
  std::vector<std::string> expected;
};

class ReferenceScan : public testing::TestWithParam<ScanCase> {};

// The rows show that only a tag at a line's first non-blank counts, and that # after blanks still
// skips the line. They also show that a second tag counts only when it follows the first closing
// bracket directly.
TEST_P(ReferenceScan, FindsTheNames) {
  EXPECT_EQ(ReferencedNames(GetParam().text), GetParam().expected) << GetParam().name;
}

// Rows are named by index because the descriptions hold blanks and quotes, which gtest rejects in
// test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceScan,
    testing::Values(
        ScanCase{"quoted picture in a subdirectory", "<IMG SRC=\"pics/logo.gif\" X=1>\n",
                 {"pics/logo.gif"}},
        ScanCase{"unquoted name cut at the first dot, in capitals", "<img src=logo.gif>\n", {"LOGO"}},
        ScanCase{"include names its file second", "<INCLUDE 'part two.txt'>\n", {"part two.txt"}},
        ScanCase{"the last SRC counts", "<IMG SRC='a.gif' SRC='b.gif'>\n", {"b.gif"}},
        ScanCase{"comment line skipped", "#<IMG SRC='a.gif'>\n", {}},
        ScanCase{"blanks then # is scanned", "  #<IMG SRC='a.gif'>\n", {}},
        ScanCase{"indented tag is scanned", "   <IMG SRC='a.gif'>\n", {"a.gif"}},
        ScanCase{"two tags directly joined", "<IMG SRC='a.gif'><INCLUDE \"b.txt\">\n",
                 {"a.gif", "b.txt"}},
        ScanCase{"two tags separated by a blank: the first only",
                 "<IMG SRC='a.gif'> <INCLUDE \"b.txt\">\n", {"a.gif"}},
        ScanCase{"text before the tag", "Total <IMG SRC='a.gif'>\n", {}},
        ScanCase{"no closing bracket", "<IMG SRC='a.gif'\n", {}},
        ScanCase{"empty SRC", "<IMG SRC=''>\n", {}},
        ScanCase{"CR LF lines", "<IMG SRC='a.gif'>\r\n<INCLUDE 'b.txt'>\r\n", {"a.gif", "b.txt"}}),
    [](const testing::TestParamInfo<ScanCase>& param) { return "case" + std::to_string(param.index); });

// Words come back in capitals and quoted values keep their case and blanks; = is a token of its
// own, and the # before ff is dropped.
TEST(TagTokens, WordsNumbersQuotesAndEquals) {
  EXPECT_EQ(SplitTagTokens("<font name=\"Courier New\" size=10.5 color=#ff>"),
            (std::vector<std::string>{"FONT", "NAME", "=", "Courier New", "SIZE", "=", "10.5",
                                      "COLOR", "=", "FF"}));
  // The list is cut at kMaxTagTokens instead of growing with the input.
  const std::string many = "<X " + std::string(400, '=') + ">";
  EXPECT_EQ(SplitTagTokens(many).size(), kMaxTagTokens);
}

TEST(ReferencedNames, BareNamesStayInsideTheDownloadDirectory) {
  EXPECT_EQ(SafeBareName("../../x"), "x");
  EXPECT_EQ(SafeBareName("..\\..\\x.gif"), "x.gif");
  EXPECT_EQ(SafeBareName("pics/.."), "");
  EXPECT_EQ(SafeBareName("pics/."), "");
  EXPECT_EQ(SafeBareName("dir/"), "");
  // The explicit length keeps the NUL; built from the literal alone the string would stop at a.
  EXPECT_EQ(SafeBareName(std::string("a\0b", 3)), "");
  EXPECT_EQ(ReferenceDirectory("pics\\sub\\a.gif"), "pics/sub");
  EXPECT_EQ(ReferenceDirectory("a.gif"), "");
}

// The whole extension must match, in any case, so a.gifx and a name without a dot are scanned like
// text.
TEST(ReferencedNames, PicturesAreNotScanned) {
  for (const char* name : {"a.gif", "a.JPG", "a.jpeg", "a.bmp", "a.png", "a.kvx"}) {
    EXPECT_TRUE(IsPictureName(name)) << name;
  }
  for (const char* name : {"a.txt", "a.g", "a", "a.gifx", "a.inc"}) {
    EXPECT_FALSE(IsPictureName(name)) << name;
  }
}

}  // namespace
}  // namespace talvern
