// The three slots of the multipage view following the scroll position.
#include <gtest/gtest.h>

#include "viewer/preview/MultipageScroll.h"
#include "viewer/preview/PreviewZoom.h"

namespace talvern {
namespace {

constexpr int kHeight = 100;  // page height; a slot takes 105 pixels with its gap
constexpr std::int64_t kView = 150;

std::int64_t Bottom(int total) { return VerticalRange(total, kHeight, true) - kView; }

TEST(MultipageScroll, ScrollingDownRotatesTheTopSlotBelowTheOthers) {
  MultipageScroll scroll;
  scroll.Reset(10, kHeight);
  // Page 1 (top 10..110) is still in view at 100.
  MultipageScroll::Step step = scroll.Update(100, kView, Bottom(10));
  EXPECT_TRUE(step.replay.empty());
  EXPECT_EQ(scroll.CurrentPage(), 1);
  // At 110 page 1 has left the view: slot 1 moves below slot 3 and shows page 4.
  step = scroll.Update(110, kView, Bottom(10));
  EXPECT_EQ(scroll.CurrentPage(), 2);
  EXPECT_EQ(scroll.Order(), (std::array<int, 3>{2, 3, 1}));
  ASSERT_EQ(step.replay.size(), 2u);  // the rotated slots and the one before them
  EXPECT_EQ(step.replay[1].slot, 1);
  EXPECT_EQ(step.replay[1].page, 4);
  EXPECT_EQ(scroll.TopOfSlot(1), 10 + 3 * 105);
  EXPECT_EQ(scroll.PageOfSlot(2), 2);
  EXPECT_EQ(step.pageBox, 2);  // 110 div 105 + 1
}

TEST(MultipageScroll, ScrollingBackUpRotatesTheBottomSlotAboveTheOthers) {
  MultipageScroll scroll;
  scroll.Reset(10, kHeight);
  scroll.Update(500, kView, Bottom(10));
  const int current = scroll.CurrentPage();
  EXPECT_EQ(current, 5);  // pages 1 to 4 (tops 10..325, bottoms to 425) left the view
  const MultipageScroll::Step step = scroll.Update(300, kView, Bottom(10));
  EXPECT_EQ(scroll.CurrentPage(), 3);
  EXPECT_EQ(scroll.FirstTop(), 10 + 2 * 105);
  ASSERT_FALSE(step.replay.empty());
  EXPECT_EQ(step.replay.front().page, 3);
  EXPECT_EQ(step.pageBox, 3);
}

TEST(MultipageScroll, ARotationReplaysOnlySlotsThatGotAnotherPage) {
  MultipageScroll scroll;
  scroll.Reset(100, kHeight);
  // A jump of many pages replays all three slots once.
  const MultipageScroll::Step step = scroll.Update(50 * 105, kView, Bottom(100));
  EXPECT_EQ(step.replay.size(), 3u);
  EXPECT_EQ(scroll.CurrentPage(), 50);
  for (const auto& slot : step.replay) EXPECT_EQ(scroll.PageOfSlot(slot.slot), slot.page);
  // A small move inside the same page replays nothing.
  EXPECT_TRUE(scroll.Update(50 * 105 + 3, kView, Bottom(100)).replay.empty());
}

TEST(MultipageScroll, TheLastPagesStayInTheSlotsAtTheBottom) {
  MultipageScroll scroll;
  scroll.Reset(100'000, kHeight);
  const std::int64_t bottom = Bottom(100'000);
  const MultipageScroll::Step step = scroll.Update(bottom, kView, bottom);
  EXPECT_EQ(scroll.CurrentPage(), 100'000 - 2);
  EXPECT_EQ(step.pageBox, 100'000);
  EXPECT_EQ(scroll.PageOfSlot(scroll.Order()[2]), 100'000);
  // The last page lies inside the view.
  const std::int64_t lastTop = scroll.TopOfSlot(scroll.Order()[2]);
  EXPECT_GE(lastTop, bottom - kHeight);
  EXPECT_LE(lastTop, bottom + kView);
}

TEST(MultipageScroll, TwoPagesNeverRotate) {
  MultipageScroll scroll;
  scroll.Reset(2, kHeight);
  const MultipageScroll::Step step = scroll.Update(Bottom(2), kView, Bottom(2));
  EXPECT_TRUE(step.replay.empty());
  EXPECT_EQ(scroll.CurrentPage(), 1);
  EXPECT_GT(scroll.PageOfSlot(3), 2);  // the third slot has no page: the window hides it
  EXPECT_EQ(step.pageBox, 2);
}

}  // namespace
}  // namespace talvern
