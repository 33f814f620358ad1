// REPORT, EMAIL, WEBREPORTS and WATERMARK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "tests/markup/FakePrintObject.h"
#include "tests/markup/ReportRunner.h"

namespace talvern::test {
namespace {

// The REPORT TITLE is overwritten rather than appended: of the two values, only the later "Yearly
// Sales" is kept.
TEST(DeliveryTagsTest, ReportTitleTheLastOneWins) {
  ReportRun run = RunReport({R"(<REPORT TITLE="Monthly Sales">)", "x",
                             R"(<REPORT TITLE="Yearly Sales">)"});
  EXPECT_EQ(run.parser->ReportTitle, "Yearly Sales");
}

TEST(DeliveryTagsTest, EmailFieldsWithVariablesExpanded) {
  // The four VAR tags define the names that the EMAIL tag then uses as %MAIL1%, %MAIL2%, %MAIL3%
  // and %NUM%.
  ReportRun run = RunReport(
      {R"(<VAR MAIL1="ana@example.com">)", R"(<VAR MAIL2="bo@example.com">)",
       R"(<VAR MAIL3="cy@example.com">)", "<VAR NUM=42>",
       R"(<EMAIL TO="%MAIL1%" CC="%MAIL2%" CC="%MAIL3%" SUBJECT="Invoice %NUM%">)"});
  const DeliveryRecord& d = run.parser->Delivery;
  EXPECT_EQ(d.txtEmailTo, "ana@example.com");
  // The two CC attributes of one tag are joined in the order written, with ";" between them and
  // nothing after the last.
  EXPECT_EQ(d.txtEmailCC, "bo@example.com;cy@example.com");
  EXPECT_EQ(d.txtEmailSubject, "Invoice 42");
}

// MESSAGE and CC add to what earlier EMAIL tags gave, and FROM, AUTHUSER and AUTHPASS set single
// fields.
TEST(DeliveryTagsTest, EmailTagsAccumulate) {
  ReportRun run = RunReport({R"(<EMAIL MESSAGE="Line 1" CC="a@x">)",
                             R"(<EMAIL MESSAGE="Line 2" CC="b@x" CC="b@x">)",
                             R"(<EMAIL FROM="me@x" AUTHUSER=" user " AUTHPASS=" secret ">)",
                             R"(<EMAIL FROM="%EMPTY%">)"});
  const DeliveryRecord& d = run.parser->Delivery;
  EXPECT_EQ(d.txtEmailComments, (std::vector<std::string>{"Line 1", "Line 2"}));
  // A repeated "b@x" is kept, so the three CC attributes give three entries.
  EXPECT_EQ(d.txtEmailCC, "a@x;b@x;b@x");
  EXPECT_EQ(d.txtEmailFrom, "%EMPTY%");  // not a variable: stays, and is not blank
  // The spaces around " user " and " secret " are trimmed before they are stored.
  EXPECT_EQ(d.AuthUser, "user");
  EXPECT_EQ(d.AuthPass, "secret");
  EXPECT_EQ(d.txtEmailTo, "");  // never given
}

TEST(DeliveryTagsTest, EachCopyAddressIsExpandedOnItsOwn) {
  // One expansion replaces a variable once; the two addresses are expanded separately.
  ReportRun run = RunReport({"<VAR M=a@x>", R"(<EMAIL CC="%M%" CC="%M%">)"});
  EXPECT_EQ(run.parser->Delivery.txtEmailCC, "a@x;a@x");
}

// BLANK is first "x" and is then set to blank, so the second FROM expands to a blank value and
// "me@x" stays.
TEST(DeliveryTagsTest, ABlankSenderLeavesTheFieldAsItWas) {
  ReportRun run = RunReport({"<VAR BLANK=x>", R"(<EMAIL FROM="me@x">)", "<VAR BLANK= >",
                             R"(<EMAIL FROM="%BLANK%">)"});
  EXPECT_EQ(run.parser->Delivery.txtEmailFrom, "me@x");
}

// Only S, Y and 1 tick the confirmation. N and the longer "YES" do not, and the last case shows
// that N does not clear a tick set earlier.
TEST(DeliveryTagsTest, ConfirmTicksOnlyForYOneOrS) {
  struct Case {
    std::vector<std::string> lines;
    bool ticked;
  } cases[] = {
      {{"<EMAIL CONFIRM=S>"}, true},
      {{"<EMAIL CONFIRM=Y>"}, true},
      {{"<EMAIL CONFIRM=1>"}, true},
      {{"<EMAIL CONFIRM=N>"}, false},
      {{"<EMAIL CONFIRM=YES>"}, false},
      {{"<EMAIL CONFIRM=S>", "<EMAIL CONFIRM=N>"}, true},  // N leaves it as it was
  };
  for (const Case& c : cases) {
    // The first line of the case is printed when it fails, so the failing case can be found.
    EXPECT_EQ(RunReport(c.lines).parser->Delivery.chkConfirm, c.ticked) << c.lines[0];
  }
}

// SECTION is kept as written and DESCRIPTION is upper-cased. A second tag with an empty SECTION
// leaves the first tag's description alone.
TEST(DeliveryTagsTest, WebReportsSectionAsWrittenDescriptionUpperCased) {
  ReportRun run = RunReport({R"(<WEBREPORTS SECTION="Sales %X%" DESCRIPTION="monthly">)",
                             R"(<WEBREPORTS SECTION="" DESCRIPTION="other">)"});
  const DeliveryRecord& d = run.parser->Delivery;
  EXPECT_EQ(d.WebSection, "Sales %X%");  // no expansion
  EXPECT_EQ(d.WebDescription, "MONTHLY");  // the empty section ended the second walk
}

TEST(DeliveryTagsTest, Watermark) {
  ReportRun run = RunReport({"<FONT SIZE=40>",
                             R"(<WATERMARK TEXT="Copy" DIRECTION=FORWARD TRANSPARENCY=5 PAGES="2-4">)",
                             "<WATERMARK>", R"(<WATERMARK DIRECTION=sideways PAGES="all">)",
                             "<WATERMARK DIRECTION=VERTICAL>", "<WATERMARK DIRECTION=BACKWARD>"});
  const std::vector<std::string> calls = run.po->With("SetWatermark");
  // ASSERT stops the test here if there are not five calls, before calls[4] is read.
  ASSERT_EQ(calls.size(), 5u);
  // FORWARD becomes direction 3. PAGES="2-4" clears the all-pages flag and passes the range
  // through. The font carries the size 40 set by the earlier FONT tag.
  EXPECT_EQ(calls[0], R"(SetWatermark("Copy", 3, {Arial 40 - 0x000000}, 5, false, "2-4"))");
  EXPECT_EQ(calls[1], R"(SetWatermark("", 0, {Arial 40 - 0x000000}, 0, true, ""))");
  // The unrecognised "sideways" gives direction 0, and PAGES="all" sets the all-pages flag with an
  // empty range, the same as a bare WATERMARK.
  EXPECT_EQ(calls[2], R"(SetWatermark("", 0, {Arial 40 - 0x000000}, 0, true, ""))");
  // VERTICAL maps to direction 1 here and BACKWARD to 2 below.
  EXPECT_EQ(calls[3], R"(SetWatermark("", 1, {Arial 40 - 0x000000}, 0, true, ""))");
  EXPECT_EQ(calls[4], R"(SetWatermark("", 2, {Arial 40 - 0x000000}, 0, true, ""))");
}

}  // namespace
}  // namespace talvern::test
