// The three page slots of the multipage view and how they follow the scroll position:
// when the top slot has scrolled out above the view it moves below the third (and the
// other way round when scrolling up), so that three slots show any page of a report of
// any length. Only slots that receive another page are replayed.
//
// Contract:
// - Positions are pixels from the top of the scrolled area, 64-bit.
// - Reset puts page 1 in the first slot; Update is called after every vertical scroll and
//   returns what the window must do: which slots to replay with which page, where the
//   slots now sit, and the number for the page box.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace talvern {

class MultipageScroll {
 public:
  /// A slot (1, 2 or 3) and the page it shows.
  struct SlotPage {
    int slot = 0;
    int page = 0;
  };
  /// What a scroll asks of the window.
  struct Step {
    /// Slots that received another page, in the order they are replayed.
    std::vector<SlotPage> replay;
    /// Slots were rotated, so their tops changed.
    bool moved = false;
    /// The number the page box shows.
    int pageBox = 1;
  };

  /// Page 1 at the top, slots 1, 2, 3 from the top, last position 0.
  void Reset(int totalPages, int pageHeight);

  /// The scroll position changed to `position`; `viewHeight` is the visible height and
  /// `maxPosition` the position of the view scrolled to the bottom.
  Step Update(std::int64_t position, std::int64_t viewHeight, std::int64_t maxPosition);

  /// The page in the first slot from the top.
  int CurrentPage() const { return current_; }
  /// The slot numbers from the top.
  const std::array<int, 3>& Order() const { return order_; }
  /// The page the slot shows (may exceed the pages: the slot is then hidden).
  int PageOfSlot(int slot) const;
  /// Top of the slot in the scrolled area.
  std::int64_t TopOfSlot(int slot) const;
  /// Top of the first slot from the top.
  std::int64_t FirstTop() const { return firstTop_; }
  /// The position handled last.
  std::int64_t LastPosition() const { return lastPosition_; }

 private:
  std::int64_t Pitch() const { return std::int64_t{pageHeight_} + 5; }

  int totalPages_ = 0;
  int pageHeight_ = 0;
  int current_ = 1;
  std::array<int, 3> order_{1, 2, 3};
  std::int64_t firstTop_ = 10;
  std::int64_t lastPosition_ = 0;
};

}  // namespace talvern
