/*
 * Tracks which page each of three rotating slots shows as the view scrolls. order_ lists the slot
 * numbers from the top, and current_ is the page in the top slot. Each slot sits one pitch (page
 * height plus 5) below the one above it, starting at firstTop_.
 */
#include "viewer/preview/MultipageScroll.h"

#include <algorithm>

#include "viewer/preview/PreviewZoom.h"

namespace talvern {

void MultipageScroll::Reset(int totalPages, int pageHeight) {
  totalPages_ = totalPages;
  pageHeight_ = pageHeight;
  current_ = 1;
  order_ = {1, 2, 3};
  firstTop_ = SlotTop(1, pageHeight, true);
  lastPosition_ = 0;
}

int MultipageScroll::PageOfSlot(int slot) const {
  for (int i = 0; i < 3; ++i) {
    if (order_[static_cast<std::size_t>(i)] == slot) return current_ + i;
  }
  // A slot number other than 1, 2 or 3 gives 0.
  return 0;
}

std::int64_t MultipageScroll::TopOfSlot(int slot) const {
  for (int i = 0; i < 3; ++i) {
    if (order_[static_cast<std::size_t>(i)] == slot) return firstTop_ + i * Pitch();
  }
  return firstTop_;
}

MultipageScroll::Step MultipageScroll::Update(std::int64_t position, std::int64_t viewHeight,
                                              std::int64_t maxPosition) {
  Step step;
  int rotations = 0;
  bool down = false;
  if (position > lastPosition_) {
    down = true;
    // The first slot has left the view above: it takes the page after the third.
    std::int64_t top = firstTop_;
    // current_ never passes totalPages_ - 2, so the bottom slot stops at the last page.
    while (top + pageHeight_ <= position && current_ + 3 <= totalPages_) {
      std::rotate(order_.begin(), order_.begin() + 1, order_.end());
      ++current_;
      top += Pitch();
      ++rotations;
    }
    firstTop_ = top;
  } else if (position < lastPosition_) {
    // The third slot has left the view below: it takes the page before the first.
    std::int64_t top = firstTop_ + 2 * Pitch();
    while (top >= position + viewHeight && current_ != 1) {
      std::rotate(order_.rbegin(), order_.rbegin() + 1, order_.rend());
      --current_;
      top -= Pitch();
      ++rotations;
    }
    // Here top tracks the bottom slot, and the top slot sits two pitches above it.
    firstTop_ = top - 2 * Pitch();
  }
  if (rotations > 0) {
    step.moved = true;
    // One rotation replays two slots, and three or more rotations replay all three.
    const int count = std::min(rotations + 1, 3);
    for (int k = 0; k < count; ++k) {
      // Scrolling down, the replayed slots are the bottom positions; scrolling up, the top ones.
      const int index = down ? 3 - count + k : k;
      step.replay.push_back({order_[static_cast<std::size_t>(index)], current_ + index});
    }
  }
  // For example, with page height 800 and position 1610, 1610 / 805 + 1 gives page 3; at the
  // bottom of the view the last page is shown whatever the division gives.
  step.pageBox = position >= maxPosition
                     ? totalPages_
                     : static_cast<int>(std::min<std::int64_t>(
                           position / (std::int64_t{pageHeight_} + 5) + 1, totalPages_));
  lastPosition_ = position;
  return step;
}

}  // namespace talvern
