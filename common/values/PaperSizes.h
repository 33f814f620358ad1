// The paper kinds a report can ask for and their sizes in inches (portrait). The viewer's
// print object and the PDF print object use two tables that differ only in `PAPER_A5`.
// The ordinal of a kind is what settings store; the paper code given to a printer is
// always the ordinal + 1, whatever the kind (the TBA entries only hold places).
#pragma once

#include <optional>

namespace talvern {

/// Paper kinds, ordinals 0..38.
enum class PaperSizes : int {
  PAPER_LETTER, PAPER_LETTERSMALL, PAPER_TABLOID, PAPER_LEDGER, PAPER_LEGAL,
  PAPER_STATEMENT, PAPER_EXECUTIVE, PAPER_A3, PAPER_A4, TBA1, PAPER_A5, PAPER_B4, PAPER_B5,
  PAPER_FOLIO, PAPER_QUARTO, PAPER_10X14, PAPER_11X17, PAPER_NOTE, PAPER_ENV_9,
  PAPER_ENV_10, PAPER_ENV_11, PAPER_ENV_12, PAPER_ENV_14, TBA2, TBA3, TBA4, PAPER_ENV_DL,
  PAPER_ENV_C3, PAPER_ENV_C4, PAPER_ENV_C5, PAPER_ENV_C6, PAPER_ENV_C65, PAPER_ENV_B4,
  PAPER_ENV_B5, PAPER_ENV_B6, PAPER_ENV_ITALY, PAPER_ENV_MONARCH, PAPER_ENV_PERSONAL,
  PAPER_CUSTOM
};

/// Number of paper kinds.
inline constexpr int kPaperSizeCount = 39;

/// Width and height of a paper in inches.
struct PaperDimensions {
  double width = 0;
  double height = 0;
};

/// The paper kind of a stored ordinal, or nothing outside 0..38.
std::optional<PaperSizes> PaperSizeFromOrdinal(int ordinal);
/// The paper code a printer is given: the ordinal + 1.
int PaperCode(PaperSizes size);
/// Size in the viewer's table (`PAPER_A5` 5.83 x 8.27); `PAPER_CUSTOM` gives `custom`.
PaperDimensions ViewerPaperDimensions(PaperSizes size, PaperDimensions custom = {});
/// Size in the PDF print object's table (`PAPER_A5` 5.9 x 8.3); `PAPER_CUSTOM` gives `custom`.
PaperDimensions PdfPaperDimensions(PaperSizes size, PaperDimensions custom = {});

}  // namespace talvern
