// The print dialog's page list and what the print server is asked for.
#include <gtest/gtest.h>

#include "viewer/preview/PrintJobChoice.h"

namespace talvern {
namespace {

// Blanks around items are allowed; spans are sorted, and overlapping or adjacent ones merge, so
// "1,2,3" gives 1-3 and "1-3,2-4" gives 1-4.
TEST(PageList, ReadsPagesAndRangesSortedAndMerged) {
  const struct {
    const char* text;
    std::vector<PageSpan> pages;
  } cases[] = {
      {"1,3", {{1, 1}, {3, 3}}},
      {" 3 , 1 ", {{1, 1}, {3, 3}}},
      {"5-7,2", {{2, 2}, {5, 7}}},
      {"1-3,2-4", {{1, 4}}},
      {"1,2,3", {{1, 3}}},
      {"10", {{10, 10}}},
  };
  for (const auto& c : cases) {
    // The report has 10 pages, so page 10 is the highest allowed.
    const PageListReading reading = ReadPageList(c.text, 10);
    ASSERT_TRUE(reading.pages) << c.text << ": " << reading.error;
    EXPECT_EQ(*reading.pages, c.pages) << c.text;
  }
}

// Each bad list must fail with an error containing the phrase: wrong separators, empty items and
// non-numbers get the commas message, while 0 and a reversed range are not ranges.
TEST(PageList, SaysWhatIsWrong) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "no page is given"},
      {"1;3", "separated by commas"},
      {"1,,3", "separated by commas"},
      {"a-3", "separated by commas"},
      {"0", "is not a range of pages"},
      {"4-2", "is not a range of pages"},
      {"2,11", "the report has 10 pages"},
  };
  for (const auto& c : cases) {
    const PageListReading reading = ReadPageList(c.text, 10);
    EXPECT_FALSE(reading.pages) << c.text;
    EXPECT_NE(reading.error.find(c.why), std::string::npos) << c.text << ": " << reading.error;
  }
}

TEST(PrintJobOptions, TheListIsRenumberedWithinTheDocumentSent) {
  PrintDialogJob job;
  job.pages = {{1, 1}, {3, 3}};
  // Drawn pages 1 to 5 start at report page 1, so the numbers stay as chosen.
  EXPECT_EQ(JobOptionsOf(job, DrawnPages(job.pages, {1, 5})).pageRanges, "1,3");
  job.pages = {{4, 4}, {6, 8}};
  // The drawn span runs from the first page chosen to the last, 4 to 8; renumbered from 4, page 4
  // becomes 1 and 6-8 become 3-5.
  const PageSpan drawn = DrawnPages(job.pages, {1, 10});
  EXPECT_EQ(drawn, (PageSpan{4, 8}));
  EXPECT_EQ(JobOptionsOf(job, drawn).pageRanges, "1,3-5");
  // One span is all of what is drawn: nothing to select.
  job.pages = {{2, 4}};
  // When the only span is the whole drawn document, no ranges are sent.
  EXPECT_EQ(JobOptionsOf(job, DrawnPages(job.pages, {1, 10})).pageRanges, "");
}

// Odd and even refer to report page numbers; the document's first page is the report page where
// the drawn span starts.
TEST(PrintJobOptions, OddAndEvenCountTheReportsPages) {
  PrintDialogJob job;
  job.pageSet = PageSetChoice::Odd;
  EXPECT_EQ(JobOptionsOf(job, {1, 5}).pageSet, "odd");
  // The document begins with report page 2: the report's odd pages are its even ones.
  EXPECT_EQ(JobOptionsOf(job, {2, 5}).pageSet, "even");
  job.pageSet = PageSetChoice::Even;
  EXPECT_EQ(JobOptionsOf(job, {2, 5}).pageSet, "odd");
  job.pageSet = PageSetChoice::All;
  // All sends no page set.
  EXPECT_EQ(JobOptionsOf(job, {2, 5}).pageSet, "");
}

TEST(PrintJobOptions, OrderSidesCollationAndColourAreTakenAsChosen) {
  PrintDialogJob job;
  job.reverse = true;
  job.collate = false;
  job.sides = SidesChoice::ShortEdge;
  job.monochrome = true;
  // Order, collation and colour pass straight through, and each side choice maps to its own option
  // text.
  const PrinterOptions options = JobOptionsOf(job, {1, 3});
  EXPECT_TRUE(options.reverse);
  EXPECT_FALSE(options.collate);
  EXPECT_EQ(options.sides, "two-sided-short-edge");
  EXPECT_TRUE(options.monochrome);
  job.sides = SidesChoice::LongEdge;
  EXPECT_EQ(JobOptionsOf(job, {1, 3}).sides, "two-sided-long-edge");
  job.sides = SidesChoice::OneSided;
  EXPECT_EQ(JobOptionsOf(job, {1, 3}).sides, "one-sided");
}

}  // namespace
}  // namespace talvern
