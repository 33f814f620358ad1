// The preview's zoom entries and the page geometry that follows from them: the pixel size
// of a page at a zoom factor, the font resolution of a slot, where each slot sits and how
// tall the scrolled area is.
//
// Contract: pure functions of their arguments. Vertical positions are 64-bit, since a
// long report in multipage mode is taller than an int can count.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "print/PrintObject.h"

namespace talvern {

/// Number of entries of the zoom list.
inline constexpr int kZoomEntryCount = 9;

/// The texts of the zoom list, in list order.
inline constexpr std::array<std::string_view, kZoomEntryCount> kZoomEntryTexts = {
    "60 %", "70 %", "80 %", "90 %", "100 %", "125 %", "150 %", "200 %", "300 %"};

/// The entries after the factors, which fit the page to the window: its width, or all of it.
inline constexpr std::array<std::string_view, 2> kFitEntryTexts = {"Page width", "Whole page"};
inline constexpr int kPageWidthEntry = kZoomEntryCount;
inline constexpr int kWholePageEntry = kZoomEntryCount + 1;
/// Entries of the zoom list: the factors, then the fits.
inline constexpr int kZoomListCount = kZoomEntryCount + 2;

/// The entry fits the page to the window rather than naming a factor.
bool IsFitEntry(int entry);

/// The factor of a fit entry for a view of `viewWidth` × `viewHeight` pixels: the page
/// (paper as in the table, turned for landscape) with its margin in the scrolled area as
/// wide as the view ("Page width"), or as wide and as high as it allows ("Whole page").
double FitFactor(int entry, int viewWidth, int viewHeight, double paperWidth, double paperHeight,
                 bool landscape, int pixelsPerInch);

/// The factor entries just above and just below `factor` (zooming in and out of a fit),
/// held at the ends of the list.
int ZoomEntryAbove(double factor);
int ZoomEntryBelow(double factor);

/// The zoom list entry that shows the page at full size.
inline constexpr int kFullSizeZoomEntry = 4;

/// Gap between two pages of the multipage column and above the first one, pixels.
inline constexpr int kSlotGap = 5;

/// The factor an entry stands for; not the percentage shown ("60 %" draws at 0.52).
/// Entries outside the list draw at full size, as before an entry has been selected.
double ZoomFactor(int entry);

/// The zoom entry of a starting percentage of the print object.
int ZoomEntryOf(Percentages percent);

/// The entry after (zoom in) or before (zoom out) `entry`, held at the ends of the list.
int NextZoomEntry(int entry);
int PreviousZoomEntry(int entry);

/// A page's size on screen, pixels.
struct PagePixelSize {
  int width = 0;
  int height = 0;
};

/// The page at factor `factor`: paper inches × factor × pixels per inch, rounded to the
/// nearest pixel, width and height exchanged in landscape (paper given as in the table).
PagePixelSize PagePixels(double factor, double paperWidth, double paperHeight, bool landscape,
                         int pixelsPerInch);

/// Font resolution of a slot bitmap at the factor: trunc(factor × pixels per inch).
int SlotFontResolution(double factor, int pixelsPerInch);

/// Top of the slot `index` (1-based from the top) in the scrolled area; in single-page
/// mode the only slot sits at kSlotGap.
std::int64_t SlotTop(int index, int pageHeight, bool multipage);

/// Height of the scrolled area: every page and its gap in multipage mode, the one page
/// otherwise.
std::int64_t VerticalRange(int totalPages, int pageHeight, bool multipage);

/// Width of the scrolled area.
int HorizontalRange(int pageWidth);

/// Left of a slot panel: centred when the box is wider than the panel, else at kSlotGap.
int SlotLeft(int boxWidth, int panelWidth);

/// Where page `page` begins when the page box sends the multipage view to it.
std::int64_t MultipagePosition(int page, int pageHeight);

}  // namespace talvern
