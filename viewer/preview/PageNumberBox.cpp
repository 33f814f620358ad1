/*
 * Turns what the preview's page box holds into a page: a keystroke filter, a commit that reads and
 * clamps the typed number, and the page each navigation button leads to.
 */
#include "viewer/preview/PageNumberBox.h"

#include <algorithm>
#include <charconv>

namespace talvern {

bool PageBoxAccepts(char c) { return c >= '0' && c <= '9'; }

PageBoxCommit CommitPageBox(std::string_view text, int totalPages) {
  PageBoxCommit commit;
  if (text.empty()) text = "1";
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be a number. The upper bound keeps the cast to int below in range, and on
  // failure the box keeps the rejected text.
  if (error != std::errc{} || end != text.data() + text.size() || number > 2147483647LL) {
    commit.error = "Error in page number.\n'" + std::string(text) + "' is not a valid integer value";
    commit.text = std::string(text);
    return commit;
  }
  // Larger than the report: its last page; zero or less (or no pages at all): page 1.
  const long long page = std::max(std::min<long long>(number, totalPages), 1LL);
  // With 10 pages, "0042" commits as page 10 with the text "10"; with no pages, the min gives 0
  // and the max lifts it to 1.
  commit.page = static_cast<int>(page);
  commit.text = std::to_string(page);
  return commit;
}

int PageAfterButton(PageButton button, int shown, int totalPages) {
  switch (button) {
    case PageButton::First:
      return 1;
    case PageButton::Last:
      return totalPages;
    case PageButton::Previous:
      // Previous and Next stay put at the ends; Last returns totalPages as given.
      return shown > 1 ? shown - 1 : shown;
    case PageButton::Next:
      return shown < totalPages ? shown + 1 : shown;
  }
  return shown;
}

}  // namespace talvern
