/*
 * Maps zoom list entries to drawing factors and derives the page geometry from them. ZoomFactor
 * and FitFactor give the factor. PagePixels and SlotFontResolution size a page at that factor.
 * SlotTop, VerticalRange, HorizontalRange and MultipagePosition place pages in the scrolled area,
 * using kSlotGap between pages.
 */
#include "viewer/preview/PreviewZoom.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace talvern {

namespace {

// The factors behind the entries, in percent: the list promises more than some give.
constexpr std::array<int, kZoomEntryCount> kZoomFactorPercent = {52,  64,  78,  94, 100,
                                                                 125, 150, 200, 300};

}  // namespace

double ZoomFactor(int entry) {
  if (entry < 0 || entry >= kZoomEntryCount) return 1.0;
  // Entry 0 draws at 52 / 100 = 0.52. The fit entries 9 and 10 fall outside this table and draw at
  // 1.0.
  return kZoomFactorPercent[static_cast<std::size_t>(entry)] / 100.0;
}

int ZoomEntryOf(Percentages percent) {
  // Percentages past the list end map to its last entry.
  return std::clamp(static_cast<int>(percent), 0, kZoomEntryCount - 1);
}

bool IsFitEntry(int entry) { return entry == kPageWidthEntry || entry == kWholePageEntry; }

// Portrait A4 width 8.27 in at 96 ppi in an 830-pixel view gives (830 - 30) / 793.92 ≈ 1.008 for
// page width. Whole page also takes the smaller of that and the height ratio. Paper and resolution
// that are not positive give 1.0.
double FitFactor(int entry, int viewWidth, int viewHeight, double paperWidth, double paperHeight,
                 bool landscape, int pixelsPerInch) {
  if (landscape) std::swap(paperWidth, paperHeight);
  // Never so small that the page vanishes in a tiny window.
  constexpr double kSmallest = 0.1;
  if (paperWidth <= 0 || paperHeight <= 0 || pixelsPerInch <= 0) return 1.0;
  // The scrolled area is the page and its margin: a fitted page needs no scroll bar.
  const double across = (viewWidth - HorizontalRange(0)) / (pixelsPerInch * paperWidth);
  if (entry != kWholePageEntry) return std::max(across, kSmallest);
  const double down = (viewHeight - VerticalRange(1, 0, false)) / (pixelsPerInch * paperHeight);
  return std::max(std::min(across, down), kSmallest);
}

int ZoomEntryAbove(double factor) {
  for (int entry = 0; entry < kZoomEntryCount; ++entry) {
    // The tolerance keeps an exact factor from matching itself: 1.0 gives entry 5 (1.25), and
    // ZoomEntryBelow of 1.008 gives entry 4.
    if (ZoomFactor(entry) > factor + 1e-9) return entry;
  }
  return kZoomEntryCount - 1;
}

int ZoomEntryBelow(double factor) {
  for (int entry = kZoomEntryCount - 1; entry >= 0; --entry) {
    if (ZoomFactor(entry) < factor - 1e-9) return entry;
  }
  return 0;
}

int NextZoomEntry(int entry) { return std::min(entry + 1, kZoomEntryCount - 1); }

int PreviousZoomEntry(int entry) { return std::max(entry - 1, 0); }

PagePixelSize PagePixels(double factor, double paperWidth, double paperHeight, bool landscape,
                         int pixelsPerInch) {
  if (landscape) std::swap(paperWidth, paperHeight);
  return {static_cast<int>(std::lround(factor * pixelsPerInch * paperWidth)),
          static_cast<int>(std::lround(factor * pixelsPerInch * paperHeight))};
}

int SlotFontResolution(double factor, int pixelsPerInch) {
  // Truncates rather than rounds: 0.52 × 96 = 49.92 gives 49.
  return static_cast<int>(factor * pixelsPerInch);
}

std::int64_t SlotTop(int index, int pageHeight, bool multipage) {
  if (!multipage) return kSlotGap;
  // Widened to 64-bit before multiplying. Slot 1 sits at 10 and slot 2 at pageHeight + 15, so
  // consecutive slots are 5 pixels apart.
  return std::int64_t{pageHeight} * (index - 1) + std::int64_t{kSlotGap} * index + kSlotGap;
}

std::int64_t VerticalRange(int totalPages, int pageHeight, bool multipage) {
  if (!multipage) return std::int64_t{pageHeight} + 30;
  // Three pages of 1000 pixels in multipage mode give 3 × 1005 + 20 = 3035.
  return std::int64_t{totalPages} * (pageHeight + kSlotGap) + 20;
}

int HorizontalRange(int pageWidth) { return pageWidth + 30; }

int SlotLeft(int boxWidth, int panelWidth) {
  // Integer division: a 900-wide box with an 800-wide panel puts the panel at 50.
  return panelWidth < boxWidth ? (boxWidth - panelWidth) / 2 : kSlotGap;
}

std::int64_t MultipagePosition(int page, int pageHeight) {
  return std::int64_t{page - 1} * pageHeight + std::int64_t{kSlotGap} * page;
}

}  // namespace talvern
