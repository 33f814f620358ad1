#include "common/values/PaperSizes.h"

#include <array>
#include <cassert>

namespace talvern {

namespace {

// Indexed by ordinal; the TBA places and PAPER_CUSTOM have no size of their own.
constexpr std::array<PaperDimensions, kPaperSizeCount> kViewerPapers = {{
    {8.5, 11},     // PAPER_LETTER
    {8.5, 11},     // PAPER_LETTERSMALL
    {11, 17},      // PAPER_TABLOID
    {17, 11},      // PAPER_LEDGER
    {8.5, 14},     // PAPER_LEGAL
    {5.5, 8.5},    // PAPER_STATEMENT
    {7.5, 10.5},   // PAPER_EXECUTIVE
    {11.7, 16.5},  // PAPER_A3
    {8.3, 11.7},   // PAPER_A4
    {0, 0},        // TBA1
    {5.83, 8.27},  // PAPER_A5
    {9.9, 14},     // PAPER_B4
    {7.2, 10.1},   // PAPER_B5
    {8.5, 13},     // PAPER_FOLIO
    {8.5, 10.8},   // PAPER_QUARTO
    {10, 14},      // PAPER_10X14
    {11, 17},      // PAPER_11X17
    {8.5, 11},     // PAPER_NOTE
    {3.875, 8.9},  // PAPER_ENV_9
    {4.1, 9.5},    // PAPER_ENV_10
    {4.5, 10.4},   // PAPER_ENV_11
    {4.1, 9.5},    // PAPER_ENV_12
    {5, 11.5},     // PAPER_ENV_14
    {0, 0},        // TBA2
    {0, 0},        // TBA3
    {0, 0},        // TBA4
    {4.3, 8.7},    // PAPER_ENV_DL
    {12.8, 18},    // PAPER_ENV_C3
    {9, 12},       // PAPER_ENV_C4
    {6.4, 9},      // PAPER_ENV_C5
    {4.5, 6.4},    // PAPER_ENV_C6
    {4.5, 9},      // PAPER_ENV_C65
    {9.8, 14},     // PAPER_ENV_B4
    {7, 9.8},      // PAPER_ENV_B5
    {7, 5},        // PAPER_ENV_B6
    {4.3, 9.1},    // PAPER_ENV_ITALY
    {3.9, 7.5},    // PAPER_ENV_MONARCH
    {3.6, 6.5},    // PAPER_ENV_PERSONAL
    {0, 0},        // PAPER_CUSTOM
}};

int Ordinal(PaperSizes size) {
  const int ordinal = static_cast<int>(size);
  assert(ordinal >= 0 && ordinal < kPaperSizeCount);
  return ordinal;
}

}  // namespace

std::optional<PaperSizes> PaperSizeFromOrdinal(int ordinal) {
  if (ordinal < 0 || ordinal >= kPaperSizeCount) return std::nullopt;
  return static_cast<PaperSizes>(ordinal);
}

int PaperCode(PaperSizes size) { return Ordinal(size) + 1; }

PaperDimensions ViewerPaperDimensions(PaperSizes size, PaperDimensions custom) {
  if (size == PaperSizes::PAPER_CUSTOM) return custom;
  return kViewerPapers[Ordinal(size)];
}

PaperDimensions PdfPaperDimensions(PaperSizes size, PaperDimensions custom) {
  // The PDF print object's table differs from the viewer's in A5 only.
  if (size == PaperSizes::PAPER_A5) return {5.9, 8.3};
  return ViewerPaperDimensions(size, custom);
}

}  // namespace talvern
