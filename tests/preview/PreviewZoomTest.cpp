// Zoom factors, page sizes, slot places and the page box of the preview.
#include <gtest/gtest.h>

#include <limits>

#include "viewer/preview/PageNumberBox.h"
#include "viewer/preview/PreviewZoom.h"

namespace talvern {
namespace {

// The entries' labels are not their factors; entry 0, labelled sixty percent in the next test,
// draws at 0.52.
TEST(PreviewZoom, EntriesDrawAtTheirFactorsNotAtTheirPercentages) {
  const double expected[] = {0.52, 0.64, 0.78, 0.94, 1.0, 1.25, 1.5, 2.0, 3.0};
  for (int entry = 0; entry < kZoomEntryCount; ++entry) {
    EXPECT_DOUBLE_EQ(ZoomFactor(entry), expected[entry]) << kZoomEntryTexts[entry];
  }
  // Before an entry has been chosen the page has its full size.
  EXPECT_DOUBLE_EQ(ZoomFactor(-1), 1.0);
  EXPECT_EQ(kZoomEntryTexts[kFullSizeZoomEntry], "100 %");
}

TEST(PreviewZoom, SixtyPercentIsFiftyTwoPercentOfFullSize) {
  // PagePixels takes the factor, the width and height in inches, landscape and pixels per inch:
  // 8.5 x 96 = 816 and 11 x 96 = 1056.
  const PagePixelSize full = PagePixels(1.0, 8.5, 11, false, 96);
  const PagePixelSize sixty = PagePixels(ZoomFactor(0), 8.5, 11, false, 96);
  EXPECT_EQ(full.width, 816);
  EXPECT_EQ(full.height, 1056);
  EXPECT_EQ(sixty.width, 424);   // 816 x 0.52 = 424.32
  EXPECT_EQ(sixty.height, 549);  // 1056 x 0.52 = 549.12
}

TEST(PreviewZoom, PageSizesRoundAndTurnInLandscape) {
  struct Case {
    double factor, width, height;
    bool landscape;
    int pixelsWide, pixelsHigh;
  } cases[] = {
      {1.0, 8.27, 11.69, false, 794, 1122},  // 793.92 and 1122.24 rounded
      {1.0, 8.27, 11.69, true, 1122, 794},
      {0.64, 8.5, 14, false, 522, 860},  // Legal at "70 %": 522.24, 860.16
      {3.0, 8.5, 11, false, 2448, 3168},
  };
  // Results round to the nearest pixel, so 793.92 becomes 794, and landscape swaps width and
  // height.
  for (const Case& c : cases) {
    const PagePixelSize size = PagePixels(c.factor, c.width, c.height, c.landscape, 96);
    EXPECT_EQ(size.width, c.pixelsWide) << c.factor << " " << c.width;
    EXPECT_EQ(size.height, c.pixelsHigh) << c.factor << " " << c.width;
  }
  // SlotFontResolution truncates factor x resolution instead of rounding: 0.52 x 96 = 49.92 gives
  // 49.
  EXPECT_EQ(SlotFontResolution(0.52, 96), 49);  // 49.92 truncated
  EXPECT_EQ(SlotFontResolution(1.25, 96), 120);
}

TEST(PreviewZoom, ZoomEntriesStopAtTheEndsOfTheList) {
  // Next stays on the last entry and previous on the first; other entries move by one.
  EXPECT_EQ(NextZoomEntry(kZoomEntryCount - 1), kZoomEntryCount - 1);  // "300 %" stays
  EXPECT_EQ(PreviousZoomEntry(0), 0);
  EXPECT_EQ(NextZoomEntry(4), 5);
  EXPECT_EQ(ZoomEntryOf(P6_Full), kFullSizeZoomEntry);
  EXPECT_EQ(ZoomEntryOf(P7_300), 8);
}

TEST(PreviewZoom, SlotsSitOneBelowTheOther) {
  // The single-page slot sits 5 down; in multipage the first sits 10 down and each next adds the
  // page height plus 5: 10 + 1061 = 1071, 1071 + 1061 = 2132.
  EXPECT_EQ(SlotTop(1, 1056, false), 5);
  EXPECT_EQ(SlotTop(1, 1056, true), 10);
  EXPECT_EQ(SlotTop(2, 1056, true), 1071);
  EXPECT_EQ(SlotTop(3, 1056, true), 2132);
  // One page needs 1056 + 30 = 1086; multipage needs 1061 per page plus 20.
  EXPECT_EQ(VerticalRange(12, 1056, false), 1086);
  EXPECT_EQ(VerticalRange(12, 1056, true), 12 * 1061 + 20);
  // SlotLeft centres the page, (1000 - 816) / 2 = 92, and uses a 5 pixel margin when the view is
  // narrower than the page.
  EXPECT_EQ(SlotLeft(1000, 816), 92);
  EXPECT_EQ(SlotLeft(600, 816), 5);
}

TEST(PreviewZoom, TheMultipageRangeOfAHugeReportDoesNotOverflow) {
  // 3,000,000 Letter pages at "300 %" are far taller than an int can count.
  const std::int64_t range = VerticalRange(3'000'000, 3168, true);
  // 3173 is the 3168 page height plus the 5 pixel gap; the total is about 9.5 billion, over the
  // int maximum of 2,147,483,647.
  EXPECT_EQ(range, 3'000'000LL * 3173 + 20);
  EXPECT_GT(range, std::numeric_limits<int>::max());
  // Page 100,000 lies at 99,999 page heights plus 100,000 x 5 gap pixels.
  EXPECT_EQ(MultipagePosition(100'000, 1056), 99'999LL * 1056 + 500'000);
}

struct PageBoxCase {
  const char* text;
  int total;
  int page;
  const char* written;
};

TEST(PageBox, CommittedNumbersAreHeldToTheReport) {
  // Numbers past the end become the last page, empty and zero become page 1, leading zeros are
  // dropped, and the rewritten text gives the page chosen.
  const PageBoxCase cases[] = {
      {"999", 12, 12, "12"},  // past the end: the last page, and the box says so
      {"", 12, 1, "1"},       // empty: the first page
      {"0", 12, 1, "1"},
      {"7", 12, 7, "7"},
      {"007", 12, 7, "7"},
      {"5", 0, 1, "1"},  // a report without pages
  };
  for (const PageBoxCase& c : cases) {
    const PageBoxCommit commit = CommitPageBox(c.text, c.total);
    ASSERT_TRUE(commit.page.has_value()) << c.text;
    EXPECT_EQ(*commit.page, c.page) << c.text;
    EXPECT_EQ(commit.text, c.written) << c.text;
    EXPECT_TRUE(commit.error.empty()) << c.text;
  }
}

TEST(PageBox, ANumberTooLargeToReadIsAnErrorAndMovesNothing) {
  // Eleven digits are too large to read; no page is given and rfind at position 0 checks that the
  // error begins with the first line.
  const PageBoxCommit commit = CommitPageBox("99999999999", 12);
  EXPECT_FALSE(commit.page.has_value());
  EXPECT_EQ(commit.error.rfind("Error in page number.\n", 0), 0u) << commit.error;
}

TEST(PageBox, OnlyDigitsAreTyped) {
  for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(PageBoxAccepts(c)) << c;
  // Only the ten digits are accepted; signs, blanks, the dot and even backspace are refused.
  for (char c : {'a', '-', '+', ' ', '\b', '.'}) EXPECT_FALSE(PageBoxAccepts(c)) << int(c);
}

TEST(PageBox, ButtonsMoveByOnePageAndStopAtTheEnds) {
  // Next on the last page and Previous on the first stay where they are.
  EXPECT_EQ(PageAfterButton(PageButton::Next, 12, 12), 12);
  EXPECT_EQ(PageAfterButton(PageButton::Previous, 1, 12), 1);
  EXPECT_EQ(PageAfterButton(PageButton::Next, 3, 12), 4);
  EXPECT_EQ(PageAfterButton(PageButton::Previous, 3, 12), 2);
  EXPECT_EQ(PageAfterButton(PageButton::First, 9, 12), 1);
  EXPECT_EQ(PageAfterButton(PageButton::Last, 2, 12), 12);
}

}  // namespace
}  // namespace talvern
