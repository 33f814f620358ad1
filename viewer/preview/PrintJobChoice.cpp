/*
 * Reads a typed page list and turns the dialog's choices into print server options. ReadPageList
 * parses, checks and merges the spans. DrawnPages takes the outer span of that list for the print
 * object. JobOptionsOf renumbers the list relative to that span's first page and maps odd/even,
 * sides and the remaining flags onto PrinterOptions.
 */
#include "viewer/preview/PrintJobChoice.h"

#include <algorithm>
#include <charconv>
#include <cctype>

namespace talvern {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Trims first because from_chars accepts no blanks. It needs the whole text to be digits, and an
// empty text gives nothing.
std::optional<int> Number(std::string_view text) {
  text = Trim(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Example for 10 pages: "7-9, 1,3-4,2" sorts to 1, 2, 3-4, 7-9 and merges to 1-4 and 7-9. An empty
// item such as in "1,,2" or "1," fails as bad format.
PageListReading ReadPageList(std::string_view text, int totalPages) {
  PageListReading reading;
  std::vector<PageSpan> spans;
  const std::string shown(Trim(text));
  // Sets only the error and returns a copy, so pages stays unset on every failure.
  auto fail = [&](const std::string& why) {
    reading.error = "The pages \"" + shown + "\" cannot be printed: " + why;
    return reading;
  };
  if (Trim(text).empty()) return fail("no page is given.");
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = Trim(text.substr(0, comma));
    const std::size_t dash = item.find('-');
    const std::optional<int> first = Number(item.substr(0, dash));
    // Only the first dash splits the item, so "1-2-3" fails on reading "2-3", and "-3" fails on
    // its empty start.
    const std::optional<int> last = dash == std::string_view::npos ? first : Number(item.substr(dash + 1));
    if (!first || !last) {
      return fail("write page numbers and ranges separated by commas, as in 1,3,5-7.");
    }
    if (*first < 1 || *last < *first) return fail("\"" + std::string(item) + "\" is not a range of pages.");
    if (*last > totalPages) {
      return fail("the report has " + std::to_string(totalPages) +
                  (totalPages == 1 ? " page." : " pages."));
    }
    spans.push_back({*first, *last});
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  std::sort(spans.begin(), spans.end(), [](const PageSpan& a, const PageSpan& b) { return a.first < b.first; });
  std::vector<PageSpan> merged;
  for (const PageSpan& span : spans) {
    // The +1 also merges touching spans, so 1-2 and 3 become 1-3.
    if (!merged.empty() && span.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, span.last);
    } else {
      merged.push_back(span);
    }
  }
  reading.pages = std::move(merged);
  return reading;
}

PageSpan DrawnPages(const std::vector<PageSpan>& pages, PageSpan whole) {
  if (pages.empty()) return whole;
  // Relies on the list being sorted and non-overlapping, as ReadPageList returns it.
  return {pages.front().first, pages.back().last};
}

PrinterOptions JobOptionsOf(const PrintDialogJob& job, PageSpan drawn) {
  PrinterOptions options;
  const bool onePiece = job.pages.size() <= 1;
  if (!onePiece) {
    // The document begins with report page drawn.first.
    const int offset = drawn.first - 1;
    for (const PageSpan& span : job.pages) {
      if (!options.pageRanges.empty()) options.pageRanges += ',';
      options.pageRanges += std::to_string(span.first - offset);
      if (span.last != span.first) options.pageRanges += '-' + std::to_string(span.last - offset);
    }
  }
  if (job.pageSet != PageSetChoice::All) {
    // The server counts the document's pages; when it begins on an even report page, the
    // report's odd pages are its even ones.
    const bool odd = (job.pageSet == PageSetChoice::Odd) == (drawn.first % 2 == 1);
    options.pageSet = odd ? "odd" : "even";
  }
  options.collate = job.collate;
  options.reverse = job.reverse;
  switch (job.sides) {
    case SidesChoice::OneSided:
      options.sides = "one-sided";
      break;
    case SidesChoice::LongEdge:
      options.sides = "two-sided-long-edge";
      break;
    case SidesChoice::ShortEdge:
      options.sides = "two-sided-short-edge";
      break;
  }
  options.monochrome = job.monochrome;
  return options;
}

}  // namespace talvern
