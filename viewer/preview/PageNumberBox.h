// The page box of the preview (`txtNumPage`): which keys it takes, how a typed number
// becomes a page, and the page the navigation buttons put in it.
//
// Contract: pure functions. A committed number is always a page of the report (1 when
// the report has none); a number that cannot be read gives the error text instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvern {

/// The page box takes only the digits 0 to 9; every other character is discarded.
bool PageBoxAccepts(char c);

/// What committing the page box gives.
struct PageBoxCommit {
  /// The page shown; unset when the number could not be read.
  std::optional<int> page;
  /// The text written back into the box.
  std::string text;
  /// "Error in page number." and a line break and the reason, when the number could not
  /// be read; the view stays where it was.
  std::string error;
};

/// Commits the box: empty becomes "1", the number is held to 1..totalPages.
PageBoxCommit CommitPageBox(std::string_view text, int totalPages);

/// The page the first, previous, next and last buttons put in the box, from the page it
/// shows; previous on page 1 and next on the last page stay where they are.
enum class PageButton { First, Previous, Next, Last };
int PageAfterButton(PageButton button, int shown, int totalPages);

}  // namespace talvern
