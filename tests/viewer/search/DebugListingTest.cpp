// The page command listing: its lines for a recorded report, the number format of its
// values and the watermark line after every page.
#include <gtest/gtest.h>

#include "tests/viewer/search/SearchTestSupport.h"
#include "viewer/listing/DebugListing.h"

namespace talvern {
namespace {

// Each single is widened to double and printed with up to 15 significant digits. 0.3f is not exact
// in binary, so it shows as 0.300000011920929. Whole values drop their decimals, and 1e20f uses an
// E exponent with no plus sign or leading zeros.
TEST(DebugListing, NumbersAreWidenedSinglesInTheGeneralFormat) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.3f, "0.300000011920929"}, {1.0f, "1"}, {0.5f, "0.5"}, {-2.25f, "-2.25"},
               {0.0f, "0"}, {11.0f, "11"}, {1e20f, "1.00000002004088E20"}};
  for (const Case& c : cases) EXPECT_EQ(ListingNumber(c.value), c.text) << c.text;
}

TEST(DebugListing, CommandLinesByKind) {
  TMWPages pages;
  pages.AddPage();
  PrintFont font;
  font.name = "Courier New";
  font.size = 9;
  pages.AddFont(font);
  pages.AddText(0.3f, 1, "Hello", 0);
  pages.AddHeaderDim(0.5f, 0.25f, 8, 1.5f, 1, 1, 12632256);
  pages.AddSetY(2.5f);
  pages.AddTab(0.75f);
  pages.AddColumn(3, 1.5f, 2);
  // Black is listed by its colour name.
  pages.AddBrushColor(0x000000);
  // Every other colour is listed as $ followed by eight hex digits.
  pages.AddBrushColor(0x123456);
  pages.AddFillRect(1, 2, 3, 4);
  pages.AddColRight(1, "99.50", 4, 1, 2);
  pages.AddLineWidth(2);
  pages.AddEllipse(1, 1, 2, 2);
  pages.AddCode(MWKind::TopOfPage);

  // One page in total and an empty watermark line, so no watermark line is appended.
  const DebugListing listing(pages, 1, "");
  // A header dim line is indented two spaces more than the other commands. An ellipse and the
  // top-of-page code are listed without their values, the latter under the generic command name.
  const std::vector<std::string> expected = {
      "PAGINA: 1",
      "   *)TMWFont - (Courier New,9)",
      "   *)TMWText - Hello",
      "     *)TMWHeaderDim - (0.5,0.25) - (8,1.5)  Shading:12632256   Boxed ",
      "   *)TMWSetY - 2.5",
      "   *)TMWTab - (0.75)",
      "   *)TMWColumn - (3-1.5 - 2)",
      "   *)TMWBrushColor - clBlack",
      "   *)TMWBrushColor - $00123456",
      "   *)TMWFillRect -  (1,2) - (3,4)",
      "   *)TMWColRight - (4 : 99.50)",
      "   *)TMWLineWidth - 2",
      "   TMWEllipse",
      "   TMWPrintCommand",
  };
  ASSERT_EQ(listing.LineCount(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(listing.Line(i), expected[i]) << i;
}

TEST(DebugListing, ARecordedReportStartsWithItsFirstPageAndRepeatsTheWatermarkLine) {
  auto run = test::Record("listing", {"<WATERMARK TEXT=\"DRAFT\">", "<BODY>", "first page",
                                      "<NEWPAGE>", "second page"});
  const auto& wm = run.po->WaterMark();
  ASSERT_EQ(wm.text, "DRAFT");
  const std::string watermark = WatermarkListingLine(wm.text, wm.font.name, wm.font.size);
  EXPECT_EQ(watermark, "WATERMARK: DRAFT font: " + wm.font.name + " fontSize: " +
                           std::to_string(wm.font.size));
  // The watermark line follows every page, so a two-page report lists it twice, and the listing
  // ends with it.
  const DebugListing listing(*run.po->Store().Pages(), run.po->Store().TotalPages, watermark);
  EXPECT_EQ(listing.Line(0), "PAGINA: 1");
  std::vector<std::string> all;
  for (std::size_t i = 0; i < listing.LineCount(); ++i) all.push_back(listing.Line(i));
  EXPECT_NE(std::find(all.begin(), all.end(), "   *)TMWText - first page"), all.end());
  EXPECT_EQ(std::count(all.begin(), all.end(), watermark), 2);
  EXPECT_EQ(std::count(all.begin(), all.end(), "PAGINA: 2"), 1);
  EXPECT_EQ(all.back(), watermark);
}

}  // namespace
}  // namespace talvern
