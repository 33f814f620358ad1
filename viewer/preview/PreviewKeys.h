// The keys and wheel moves the preview handles for the whole window, as plain decisions:
// which action a key asks for and where a scroll by a fixed step ends.
//
// Contract: pure functions; the window maps its toolkit's key codes onto PreviewKey.
#pragma once

#include <cstdint>

namespace talvern {

/// The keys the preview consumes; Other for every key it leaves alone.
enum class PreviewKey {
  Escape,
  PageUp,
  PageDown,
  Up,
  Down,
  KeypadPlus,
  KeypadMinus,
  F3,
  Home,
  End,
  Other
};

/// What a key asks of the preview.
enum class PreviewAction {
  None,
  Close,
  PreviousPage,
  NextPage,
  ScrollUp,
  ScrollDown,
  ZoomIn,
  ZoomOut,
  Search,
  FirstPage,
  LastPage
};

/// Pixels the arrow keys and one wheel notch scroll.
inline constexpr int kScrollStep = 10;

/// One notch of the wheel scrolls this many lines of 12-point text (a line 14 points high)
/// at the zoom shown, as document viewers do.
inline constexpr int kWheelLines = 3;
inline constexpr double kTextLineInches = 14.0 / 72.0;
/// Wheel angle of one notch, eighths of a degree.
inline constexpr int kWheelNotch = 120;

/// Pixels a wheel turn of `angleDelta` (positive: away from the user, up) scrolls down
/// (negative: up) at `factor`; a touchpad's small turns scroll in proportion.
int WheelPixels(int angleDelta, double factor, int pixelsPerInch);

/// Where a wheel scroll of `pixels` leaves a single-page view of page `page`: within the
/// page; or, from the very bottom down, the top of the next page; from the very top up,
/// the bottom (`maxPosition`) of the previous one.
struct WheelMove {
  int page = 1;
  std::int64_t position = 0;
};
WheelMove WheelScrollSinglePage(int page, int totalPages, std::int64_t position,
                                std::int64_t maxPosition, int pixels);

/// The action of a key; None for keys the preview does not consume.
PreviewAction ActionOfKey(PreviewKey key);

/// The action of a wheel move: with Ctrl it zooms (up: in), else it scrolls.
PreviewAction ActionOfWheel(int delta, bool control);

/// The position after scrolling by `delta`, never above the top nor below `maxPosition`.
std::int64_t ScrollBy(std::int64_t position, std::int64_t delta, std::int64_t maxPosition);

}  // namespace talvern
