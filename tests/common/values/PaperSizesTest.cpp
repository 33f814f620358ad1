/*
 * Checks the paper-size helpers: the 1-based code of each size, the conversion back from a 0-based
 * ordinal with its bounds, the viewer and PDF dimension tables, and the caller-supplied size that
 * only PAPER_CUSTOM takes. The PDF test walks every ordinal from 0 to kPaperSizeCount - 1 through
 * PaperSizeFromOrdinal, so it relies on that whole range mapping to a size.
 */
#include "common/values/PaperSizes.h"

#include <gtest/gtest.h>

namespace talvern {
namespace {

TEST(PaperSizes, PaperCodeIsOrdinalPlusOne) {
  EXPECT_EQ(PaperCode(PaperSizes::PAPER_LETTER), 1);
  EXPECT_EQ(PaperCode(PaperSizes::PAPER_A4), 9);
  // PAPER_ENV_C3 gives 28, so its ordinal is 27. PAPER_CUSTOM gives 39, which puts it at ordinal
  // 38, the last one, matching the bound checked in the next test.
  EXPECT_EQ(PaperCode(PaperSizes::PAPER_ENV_C3), 28);
  EXPECT_EQ(PaperCode(PaperSizes::PAPER_CUSTOM), 39);
}

TEST(PaperSizes, OrdinalsOutsideTheTableAreRejected) {
  EXPECT_EQ(PaperSizeFromOrdinal(0), PaperSizes::PAPER_LETTER);
  EXPECT_EQ(PaperSizeFromOrdinal(38), PaperSizes::PAPER_CUSTOM);
  // Both edges are checked. -1 is below the table, and 39 is one past PAPER_CUSTOM's ordinal 38;
  // both give no value rather than a clamped size.
  EXPECT_EQ(PaperSizeFromOrdinal(-1), std::nullopt);
  EXPECT_EQ(PaperSizeFromOrdinal(39), std::nullopt);
}

TEST(PaperSizes, ViewerTable) {
  struct Case { PaperSizes size; double width; double height; };
  // TBA1 and TBA4 have no real size and read as 0 by 0. PAPER_ENV_B6 is listed wider than tall, so
  // width and height are not assumed to be in portrait order.
  const Case cases[] = {
      {PaperSizes::PAPER_LETTER, 8.5, 11},      {PaperSizes::PAPER_LEDGER, 17, 11},
      {PaperSizes::PAPER_LEGAL, 8.5, 14},       {PaperSizes::PAPER_A3, 11.7, 16.5},
      {PaperSizes::PAPER_A4, 8.3, 11.7},        {PaperSizes::TBA1, 0, 0},
      {PaperSizes::PAPER_A5, 5.83, 8.27},       {PaperSizes::PAPER_ENV_9, 3.875, 8.9},
      {PaperSizes::TBA4, 0, 0},                 {PaperSizes::PAPER_ENV_DL, 4.3, 8.7},
      {PaperSizes::PAPER_ENV_B6, 7, 5},         {PaperSizes::PAPER_ENV_PERSONAL, 3.6, 6.5},
  };
  for (const Case& c : cases) {
    const PaperDimensions d = ViewerPaperDimensions(c.size);
    // The size's integer value is streamed so that a failing row names its entry.
    EXPECT_DOUBLE_EQ(d.width, c.width) << static_cast<int>(c.size);
    EXPECT_DOUBLE_EQ(d.height, c.height) << static_cast<int>(c.size);
  }
}

TEST(PaperSizes, PdfTableDiffersInA5Only) {
  for (int ordinal = 0; ordinal < kPaperSizeCount; ++ordinal) {
    // The dereference is sound only because every ordinal below kPaperSizeCount yields a size.
    const PaperSizes size = *PaperSizeFromOrdinal(ordinal);
    const PaperDimensions viewer = ViewerPaperDimensions(size);
    const PaperDimensions pdf = PdfPaperDimensions(size);
    // A5 is the one entry whose PDF size, 5.9 by 8.3, differs from the viewer's 5.83 by 8.27.
    if (size == PaperSizes::PAPER_A5) {
      EXPECT_DOUBLE_EQ(pdf.width, 5.9);
      EXPECT_DOUBLE_EQ(pdf.height, 8.3);
    } else {
      EXPECT_DOUBLE_EQ(pdf.width, viewer.width) << ordinal;
      EXPECT_DOUBLE_EQ(pdf.height, viewer.height) << ordinal;
    }
  }
}

TEST(PaperSizes, CustomTakesTheCallersSize) {
  const PaperDimensions custom{4, 7};
  EXPECT_DOUBLE_EQ(ViewerPaperDimensions(PaperSizes::PAPER_CUSTOM, custom).width, 4);
  EXPECT_DOUBLE_EQ(PdfPaperDimensions(PaperSizes::PAPER_CUSTOM, custom).height, 7);
  // Any size other than PAPER_CUSTOM ignores the second argument, so A4 still reports 8.3 wide.
  EXPECT_DOUBLE_EQ(ViewerPaperDimensions(PaperSizes::PAPER_A4, custom).width, 8.3);
}

}  // namespace
}  // namespace talvern
