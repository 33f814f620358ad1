// What the print dialog chose, as plain data, and how it becomes the job: the pages the
// print object draws (the span from the first to the last page asked for) and the options
// the print server applies to that document (the page list within it, odd or even pages,
// collation, order, sides, colour).
//
// Contract: pure functions. A page list is written as a user types it ("1,3,5-7", blanks
// allowed); it is read against the report's pages, and a list that asks for a page the
// report does not have, or that cannot be read, gives a message saying what is wrong.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/PrintHost.h"

namespace talvern {

/// Report pages first..last (1-based, inclusive).
struct PageSpan {
  int first = 1;
  int last = 1;
  bool operator==(const PageSpan&) const = default;
};

enum class PageSetChoice { All, Odd, Even };
enum class SidesChoice { OneSided, LongEdge, ShortEdge };

/// The dialog's choices beyond printer and copies.
struct PrintDialogJob {
  /// The pages asked for, in ascending order without overlaps; empty: every page.
  std::vector<PageSpan> pages;
  PageSetChoice pageSet = PageSetChoice::All;
  bool collate = true;
  bool reverse = false;
  SidesChoice sides = SidesChoice::OneSided;
  bool monochrome = false;
};

/// A page list read, or why it could not be.
struct PageListReading {
  std::optional<std::vector<PageSpan>> pages;
  std::string error;
};

/// Reads "1,3,5-7" for a report of `totalPages` pages: the spans sorted and merged.
PageListReading ReadPageList(std::string_view text, int totalPages);

/// The report pages the print object draws for the job: from the first to the last page
/// of the list, or `whole` when the list is empty.
PageSpan DrawnPages(const std::vector<PageSpan>& pages, PageSpan whole);

/// The options the print server gets for a document whose first page is report page
/// `drawn.first`: the list renumbered within the document (none when it is the whole
/// document), the odd/even choice by report page numbers, and the rest as chosen.
PrinterOptions JobOptionsOf(const PrintDialogJob& job, PageSpan drawn);

}  // namespace talvern
