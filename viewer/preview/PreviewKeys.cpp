/*
 * Maps keys and wheel turns to preview actions and computes where a scroll ends. ScrollBy clamps a
 * position to the scrolled range. WheelPixels turns a wheel angle into pixels at the current zoom.
 * WheelScrollSinglePage uses both and turns a scroll pushed past an edge into a move to the
 * neighbouring page.
 */
#include "viewer/preview/PreviewKeys.h"

#include <algorithm>
#include <cmath>

namespace talvern {

PreviewAction ActionOfKey(PreviewKey key) {
  switch (key) {
    case PreviewKey::Escape:
      return PreviewAction::Close;
    case PreviewKey::PageUp:
      return PreviewAction::PreviousPage;
    case PreviewKey::PageDown:
      return PreviewAction::NextPage;
    case PreviewKey::Up:
      return PreviewAction::ScrollUp;
    case PreviewKey::Down:
      return PreviewAction::ScrollDown;
    case PreviewKey::KeypadPlus:
      return PreviewAction::ZoomIn;
    case PreviewKey::KeypadMinus:
      return PreviewAction::ZoomOut;
    case PreviewKey::F3:
      return PreviewAction::Search;
    case PreviewKey::Home:
      return PreviewAction::FirstPage;
    case PreviewKey::End:
      return PreviewAction::LastPage;
    case PreviewKey::Other:
      break;
  }
  return PreviewAction::None;
}

PreviewAction ActionOfWheel(int delta, bool control) {
  // Only the sign of delta matters; its size is ignored here.
  if (delta == 0) return PreviewAction::None;
  if (control) return delta > 0 ? PreviewAction::ZoomIn : PreviewAction::ZoomOut;
  return delta > 0 ? PreviewAction::ScrollUp : PreviewAction::ScrollDown;
}

std::int64_t ScrollBy(std::int64_t position, std::int64_t delta, std::int64_t maxPosition) {
  // The upper bound is at least 0, so content shorter than the view still gives valid clamp bounds
  // and a position of 0.
  return std::clamp<std::int64_t>(position + delta, 0, std::max<std::int64_t>(maxPosition, 0));
}

}  // namespace talvern

namespace talvern {

int WheelPixels(int angleDelta, double factor, int pixelsPerInch) {
  const double notch = kWheelLines * kTextLineInches * pixelsPerInch * factor;
  // One notch up at 96 ppi and factor 1: 3 × 14/72 × 96 = 56, so -120 × 56 / 120 gives -56 pixels,
  // up. A touchpad turn of 30 gives -14.
  return static_cast<int>(std::lround(-angleDelta * notch / kWheelNotch));
}

WheelMove WheelScrollSinglePage(int page, int totalPages, std::int64_t position,
                                std::int64_t maxPosition, int pixels) {
  // A page change happens only when already at the edge; a scroll that reaches the edge first
  // stops there, and the next one turns the page.
  if (pixels > 0 && position >= maxPosition && page < totalPages) return {page + 1, 0};
  if (pixels < 0 && position <= 0 && page > 1) return {page - 1, maxPosition};
  return {page, ScrollBy(position, pixels, maxPosition)};
}

}  // namespace talvern
