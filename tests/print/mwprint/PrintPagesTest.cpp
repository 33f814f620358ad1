// The page store: pages, commands, shared fonts, the print range dialog.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/PrintPages.h"

namespace talvern {
namespace {

// Create makes a store with a single page, a range of 1 to 1 and a total of 1. Destroy removes it
// again.
TEST(PageStore, CreateHoldsOnePageAndResetsTheRange) {
  PageStore store;
  EXPECT_EQ(store.Pages(), nullptr);
  store.Create();
  ASSERT_NE(store.Pages(), nullptr);
  EXPECT_EQ(store.Pages()->PageCount(), 1);
  EXPECT_EQ(store.Pages()->FromPage, 1);
  EXPECT_EQ(store.Pages()->ToPage, 1);
  EXPECT_EQ(store.TotalPages, 1);
  store.Destroy();
  EXPECT_EQ(store.Pages(), nullptr);
}

// Page and Item count from 1 and return null outside range. Commands added before any page exists
// are dropped, and later ones go to the newest page.
TEST(TMWPages, AppendWithoutPageIsIgnoredAndGoesToTheLastPage) {
  TMWPages pages;
  pages.AddText(1, 2, "lost", 0);
  EXPECT_EQ(pages.PageCount(), 0);
  pages.AddPage();
  pages.AddCode(MWKind::TopOfPage);
  pages.AddPage();
  pages.AddText(1, 2, "second", 0xFF);
  EXPECT_EQ(pages.PagesCreated(), 2);
  ASSERT_EQ(pages.Page(1)->Count(), 1);
  EXPECT_EQ(pages.Page(1)->Item(1)->Kind, MWKind::TopOfPage);
  const auto* text = static_cast<const TMWText*>(pages.Page(2)->Item(1));
  EXPECT_EQ(text->Kind, MWKind::Text);
  EXPECT_EQ(text->Text, "second");
  EXPECT_EQ(text->BrushColor, 0xFFu);
  EXPECT_EQ(pages.Page(3), nullptr);
  EXPECT_EQ(pages.Page(0), nullptr);
  EXPECT_EQ(pages.Page(2)->Item(2), nullptr);
  EXPECT_EQ(pages.Page(2)->Item(0), nullptr);
}

// Every append sets its command's kind. The numbers below are the MWKind values in the order
// appended, so renumbering the enum fails this test.
TEST(TMWPages, EveryAppendSetsItsKind) {
  TMWPages pages;
  pages.AddPage();
  const float poly[] = {1, 2, 3, 4};
  pages.AddLine(0, 0, 1, 1, 1, 0);
  pages.AddGraphic(0, 0, 1, 1, nullptr);
  pages.AddDetail(1, 10);
  pages.AddFont(PrintFont{});
  pages.AddFooterDim(0, 0, 1, 1, 1, 1, 0);
  pages.AddFooterInf(1, 1, "f", 0, PrintFont{});
  pages.AddHeaderDim(0, 0, 1, 1, 1, 1, 0);
  pages.AddHeaderInf(1, 1, "h", 0, PrintFont{});
  pages.AddLineWidth(2);
  pages.AddMargins(0, 10, 0, 8);
  pages.AddPageNumber(10, "Page %d", 1, PrintFont{}, 1);
  pages.AddCode(MWKind::PageNumberMarker);
  pages.AddTab(0.5);
  pages.AddCode(MWKind::TopOfPage);
  pages.AddSetY(2);
  pages.AddText(1, 1, "t", 0);
  pages.AddTextAlignXY(1, 1, 2, 1, "a");
  pages.AddColumn(3, 1, 2);
  pages.AddCode(MWKind::PagingOn);
  pages.AddCode(MWKind::PagingOff);
  pages.AddFontColor(1);
  pages.AddBrushColor(2);
  pages.AddPenColor(3);
  pages.AddGraphicPoint(MWKind::MoveTo, 1, 1);
  pages.AddGraphicPoint(MWKind::LineTo, 2, 2);
  pages.AddEllipse(0, 0, 1, 1);
  pages.AddBrushStyle(1);
  pages.AddFillRect(0, 0, 1, 1);
  pages.AddFrameRect(0, 0, 1, 1);
  pages.AddPieArc(MWKind::Arc, 0, 0, 1, 1, 0, 0, 1, 1);
  pages.AddPieArc(MWKind::Pie, 0, 0, 1, 1, 0, 0, 1, 1);
  pages.AddPolygon(MWKind::PolyLine, poly, 4);
  pages.AddPolygon(MWKind::Polygon, poly, 4);
  pages.AddMeasure(1);
  pages.AddPenStyle(2);
  pages.AddPenMode(4);
  pages.AddFontAngle(90);
  pages.AddColRight(1, "r", 2, 1, 2);
  pages.AddWriteRight(1, "w");
  pages.AddRectangle(0, 0, 1, 1);
  pages.AddRoundRect(0, 0, 1, 1, 2, 2);
  const int expected[] = {0,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 17, 18,
                          19, 20, 21, 22, 23, 24, 27, 28, 29, 30, 31, 32, 33, 35,
                          36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48};
  const TMWPageList& page = *pages.Page(1);
  ASSERT_EQ(page.Count(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < page.Count(); ++i) {
    EXPECT_EQ(static_cast<int>(page.Item(i + 1)->Kind), expected[i]) << "command " << i + 1;
  }
  // A graphic without a picture holds an empty one and never a null.
  const auto* graphic = static_cast<const TMWGraphic*>(page.Item(2));
  ASSERT_NE(graphic->Image, nullptr);
  EXPECT_TRUE(graphic->Image->empty());
}

// Equal fonts share one stored copy, also across command types: the header info reuses the Font of
// items 1 and 3. The bold font gets its own copy.
TEST(TMWPages, EqualFontsAreStoredOnce) {
  TMWPages pages;
  pages.AddPage();
  PrintFont arial;
  PrintFont bold = arial;
  bold.style.bold = true;
  pages.AddFont(arial);
  pages.AddFont(bold);
  pages.AddFont(arial);
  pages.AddHeaderInf(1, 0, "x", 0, arial);
  const auto font = [&](int i) { return static_cast<const TMWFont*>(pages.Page(1)->Item(i))->Font; };
  EXPECT_EQ(font(1), font(3));
  EXPECT_NE(font(1), font(2));
  EXPECT_EQ(static_cast<const TMWHeaderInf*>(pages.Page(1)->Item(4))->Font, font(1));
  EXPECT_TRUE(font(2)->style.bold);
}

// A polygon keeps at most kMaxPolygonValues values, so 130 values are cut. An odd count such as 5
// is kept as it is.
TEST(TMWPolygon, KeepsAtMostOneHundredValues) {
  std::vector<float> values(130, 1.5f);
  const TMWPolygon polygon(MWKind::Polygon, values.data(), 130);
  EXPECT_EQ(polygon.Count(), kMaxPolygonValues);
  const TMWPolygon odd(MWKind::PolyLine, values.data(), 5);
  EXPECT_EQ(odd.Count(), 5);
}

TEST(TMWPageList, InsertAndRemoveAsTheSearchDoes) {
  TMWPageList page;
  page.Add(TMWText(0, 0, 0), "a");
  page.Add(TMWText(0, 0, 0), "b");
  // Insert(1, …) puts the command after item 1, making it item 2. An index past the end, such as
  // 99, appends.
  page.Insert(1, TMWFontColor(0xFF));
  page.Insert(99, TMWFontColor(0));
  ASSERT_EQ(page.Count(), 4);
  EXPECT_EQ(page.Item(2)->Kind, MWKind::FontColor);
  EXPECT_EQ(page.Item(4)->Kind, MWKind::FontColor);
  page.Remove(page.Item(2));
  // Removing a null command does nothing.
  page.Remove(nullptr);
  ASSERT_EQ(page.Count(), 3);
  EXPECT_EQ(page.Item(2)->Kind, MWKind::Text);
  // The texts stay with their commands however the page's buffer has grown.
  EXPECT_EQ(static_cast<const TMWText*>(page.Item(1))->Text, "a");
  EXPECT_EQ(static_cast<const TMWText*>(page.Item(2))->Text, "b");
}

// A tab is recorded only when its offset differs from the last one on the page: 0, 0, 0.5, 0.5, 0
// stores 0, 0.5, 0. Each new page starts over, so its first tab is always stored.
TEST(TMWPages, ATabOffsetIsRecordedOncePerPageWhileItStaysTheSame) {
  TMWPages pages;
  pages.AddPage();
  for (const float offset : {0.0f, 0.0f, 0.5f, 0.5f, 0.0f}) pages.AddTab(offset);
  pages.AddPage();
  pages.AddTab(0);  // a new page records the offset again
  const auto offsets = [&](int p) {
    std::vector<float> out;
    for (const TMWPrintCommand* c : *pages.Page(p)) out.push_back(static_cast<const TMWTab*>(c)->Offset);
    return out;
  };
  EXPECT_EQ(offsets(1), (std::vector<float>{0, 0.5f, 0}));
  EXPECT_EQ(offsets(2), (std::vector<float>{0}));
}

TEST(TMWPages, APictureIsHeldByTheStoreAndSharedBetweenItsPlacements) {
  auto picture = std::make_shared<const RgbBitmap>();
  TMWPages pages;
  pages.AddPage();
  pages.AddGraphic(0, 0, 1, 1, picture);
  pages.AddPage();
  pages.AddGraphic(1, 1, 1, 1, picture);
  // The store holds one reference for both placements, so use_count is 2: the caller's and the
  // store's.
  EXPECT_EQ(picture.use_count(), 2) << "the caller's and the store's";
  EXPECT_EQ(static_cast<const TMWGraphic*>(pages.Page(1)->Item(1))->Image, picture.get());
  EXPECT_EQ(static_cast<const TMWGraphic*>(pages.Page(2)->Item(1))->Image, picture.get());
}

struct DialogCase {
  int from, to, total;
  bool expectPagesSelected;
  std::optional<PrintDialogChoice> choice;
  bool expectAccepted;
  int expectFrom, expectTo;
  const char* comment;
};

// The dialog is asked with pages 1 to total, and with pages preselected when the range is not the
// whole report. "All" sets 1 to total and ignores the from/to values. A chosen range is copied in.
// Cancel returns false and keeps the old range.
TEST(TMWPages, RunPrintDialog) {
  const DialogCase cases[] = {
      {1, 5, 5, false, PrintDialogChoice{true, 0, 0}, true, 1, 5, "whole report, all"},
      {2, 4, 5, true, PrintDialogChoice{false, 2, 4}, true, 2, 4, "part preselects pages"},
      {1, 5, 5, false, PrintDialogChoice{true, 3, 3}, true, 1, 5, "all ignores from/to"},
      {1, 5, 5, false, PrintDialogChoice{false, 3, 3}, true, 3, 3, "pages chosen"},
      {2, 3, 5, true, std::nullopt, false, 2, 3, "cancel keeps the range"},
  };
  for (const DialogCase& c : cases) {
    TMWPages pages;
    pages.FromPage = c.from;
    pages.ToPage = c.to;
    PrintDialogRequest seen;
    const bool accepted = pages.RunPrintDialog(c.total, [&](const PrintDialogRequest& r) {
      seen = r;
      return c.choice;
    });
    EXPECT_EQ(accepted, c.expectAccepted) << c.comment;
    EXPECT_EQ(seen.minPage, 1) << c.comment;
    EXPECT_EQ(seen.maxPage, c.total) << c.comment;
    EXPECT_EQ(seen.pagesSelected, c.expectPagesSelected) << c.comment;
    EXPECT_EQ(pages.FromPage, c.expectFrom) << c.comment;
    EXPECT_EQ(pages.ToPage, c.expectTo) << c.comment;
  }
}

/// The texts of a page, in order.
std::vector<std::string> PageTexts(const TMWPageList& page) {
  std::vector<std::string> texts;
  for (const TMWPrintCommand* c : page) {
    if (c->Kind == MWKind::Text) texts.emplace_back(static_cast<const TMWText*>(c)->Text.view());
  }
  return texts;
}

/// A store whose pages hold 40 numbered texts and a font each.
std::unique_ptr<TMWPages> NumberedPages(int count) {
  // Each page gets a font whose size depends on p, 8 + p % 5, followed by 40 texts. That makes 41
  // commands per page, and each page can be told apart when read back.
  auto pages = std::make_unique<TMWPages>();
  PrintFont font;
  for (int p = 1; p <= count; ++p) {
    pages->AddPage();
    font.size = 8 + p % 5;
    pages->AddFont(font);
    for (int line = 0; line < 40; ++line) {
      pages->AddText(1, static_cast<float>(line) / 6, "page " + std::to_string(p) + " line " +
                                                          std::to_string(line), 0);
    }
  }
  return pages;
}

class SpilledPages : public ::testing::Test {
 protected:
  // The resident budget is shared state, so it is saved here and restored in TearDown. Other tests
  // then run with their usual budget.
  void SetUp() override {
    saved_ = TMWPages::ResidentBudget();
    TMWPages::SetResidentBudget(64 * 1024);
  }
  void TearDown() override { TMWPages::SetResidentBudget(saved_); }

 private:
  std::size_t saved_ = 0;
};

// 400 pages under a 64 KB budget. Reading pages in a scattered order, with repeats, forces pages
// to move out and back in, and each must return whole and in order.
TEST_F(SpilledPages, MemoryStaysWithinTheBudgetAndEveryPageReadsBack) {
  auto pages = NumberedPages(400);
  // About 1.5 KB a page: without the budget the store would hold some 600 KB.
  EXPECT_LT(pages->CommandBytes(), 64 * 1024 + 400 * sizeof(TMWPageList) + 16 * 1024);
  for (int p : {1, 400, 2, 399, 200, 1, 57, 300, 301, 57}) {
    const TMWPageList* page = pages->Page(p);
    ASSERT_NE(page, nullptr);
    const std::vector<std::string> texts = PageTexts(*page);
    ASSERT_EQ(texts.size(), 40u) << p;
    EXPECT_EQ(texts.front(), "page " + std::to_string(p) + " line 0");
    EXPECT_EQ(texts.back(), "page " + std::to_string(p) + " line 39");
    EXPECT_EQ(static_cast<const TMWFont*>(page->Item(1))->Font->size, 8 + p % 5);
    EXPECT_EQ(pages->CommandCount(p), 41);
  }
  EXPECT_LT(pages->CommandBytes(), 64 * 1024 + 400 * sizeof(TMWPageList) + 16 * 1024);
}

TEST_F(SpilledPages, ACommandInsertedIntoAPageSurvivesItsMoveOutAndBackIn) {
  auto pages = NumberedPages(300);
  TMWPageList* page = pages->Page(3);
  // Insert returns a handle that stays valid for Remove after the page has moved out and back.
  const CommandHandle mark = page->Insert(1, TMWBrushColor(0x0000FF));
  // Reading every other page moves page 3 out again.
  for (int p = 4; p <= 300; ++p) ASSERT_NE(pages->Page(p), nullptr);
  // The page is fetched again instead of reusing the earlier pointer, because the page has since
  // been moved out.
  page = pages->Page(3);
  ASSERT_EQ(page->Count(), 42);
  EXPECT_EQ(page->Item(2)->Kind, MWKind::BrushColor);
  page->Remove(mark);
  for (int p = 4; p <= 300; ++p) ASSERT_NE(pages->Page(p), nullptr);
  EXPECT_EQ(pages->Page(3)->Count(), 41);
  EXPECT_EQ(PageTexts(*pages->Page(3)).front(), "page 3 line 0");
}

// With a budget of 0, every finished page is moved out. Reading them back in reverse order must
// still give 40 texts each.
TEST_F(SpilledPages, NoBudgetMovesEveryCompletedPageOut) {
  TMWPages::SetResidentBudget(0);
  auto pages = NumberedPages(20);
  for (int p = 20; p >= 1; --p) EXPECT_EQ(PageTexts(*pages->Page(p)).size(), 40u) << p;
}

}  // namespace
}  // namespace talvern
