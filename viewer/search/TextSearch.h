// The text search of the preview: finds a text in the recorded pages, lists the pages it
// is on and can mark every occurrence with a coloured box and text colour.
//
// Contract:
// - Marks are colour and fill commands inserted into the pages around each matching text
//   command, so they show in the preview, in printouts and in page exports until the next
//   search (or RemoveMarks) takes them out again.
// - A mark is kept as a page number and a command handle, which stays valid while other
//   commands are inserted into the page; the marks belong to one generation of the page
//   store, and once the store has been replaced or destroyed they are forgotten without
//   touching any page.
// - A mark covers its text where the replay draws it (after the margin, after the last
//   text, past a tab, aligned in a cell or against a column's end), not at the X the text
//   command stores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/values/Colors.h"
#include "print/PrintPages.h"

namespace talvern {

class TMWPrintObject;

/// What the dialog's check boxes and colour lists ask for.
struct SearchOptions {
  bool ignoreCase = true;
  bool markText = false;
  Color background = 0x000000;  // Black
  Color foreground = 0xFFFFFF;  // White
};

class TextSearch {
 public:
  explicit TextSearch(TMWPrintObject& printObject) : printObject_(printObject) {}

  /// Removes the marks of the previous search, upper-cases `text` in the report's code
  /// page when ignoring case (the dialog shows it so), and returns the numbers of the
  /// pages on which it occurs, in page order. An empty text is found nowhere.
  std::vector<int> Search(std::string& text, const SearchOptions& options);
  /// Takes the marks of the last search out of the pages.
  void RemoveMarks();
  /// Number of commands inserted by the last search.
  std::size_t MarkCount() const { return marks_.size(); }

 private:
  struct Mark {
    int page = 0;
    CommandHandle command{};
  };
  bool ScanPage(TMWPageList& page, int number, const std::string& text,
                const SearchOptions& options);

  TMWPrintObject& printObject_;
  std::vector<Mark> marks_;
  std::uint64_t generation_ = 0;
};

}  // namespace talvern
