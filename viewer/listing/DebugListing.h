// The page command listing: every recorded command of every page as one line of text,
// with the values that matter most for layout problems.
//
// Contract: the listing reads the pages it is given and holds only one count per page, so
// that a view can show a report of any length line by line (Line(i) formats one line on
// demand). It is valid while the pages are neither replaced nor changed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "print/PrintPages.h"

namespace talvern {

/// The class name of a command kind ("TMWText"); "TMWPrintCommand" for the field-less
/// kinds.
std::string_view CommandClassName(MWKind kind);
/// One command's line of the listing.
std::string CommandLine(const TMWPrintCommand& command);
/// A Single as the listing prints it: widened, general format, 15 significant digits.
std::string ListingNumber(float value);

class DebugListing {
 public:
  /// The listing of pages 1..totalPages; `watermarkLine` (empty for none) follows every
  /// page.
  DebugListing(const TMWPages& pages, int totalPages, std::string watermarkLine);

  std::size_t LineCount() const { return ends_.empty() ? 0 : ends_.back(); }
  /// The 0-based line.
  std::string Line(std::size_t index) const;

 private:
  const TMWPages& pages_;
  std::string watermarkLine_;
  std::vector<std::size_t> ends_;  // lines up to and including each page
};

/// The line that follows every page when the report has a watermark text.
std::string WatermarkListingLine(const std::string& text, const std::string& fontName,
                                 int fontSize);

}  // namespace talvern
