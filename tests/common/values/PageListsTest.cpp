#include "common/values/PageLists.h"

#include <gtest/gtest.h>

#include <string>

namespace talvern {
namespace {

// Pages 1..12 that a list holds, e.g. "1,3,5".
std::string Holds(bool (*reader)(std::string_view, int), const char* text) {
  std::string pages;
  for (int page = 1; page <= 12; ++page) {
    if (reader(text, page)) pages += (pages.empty() ? "" : ",") + std::to_string(page);
  }
  return pages;
}

struct Case { const char* text; const char* pages; };

TEST(PageInRange, WatermarkRanges) {
  const Case cases[] = {
      {"", "1,2,3,4,5,6,7,8,9,10,11,12"},
      {"   ", "1,2,3,4,5,6,7,8,9,10,11,12"},
      {"1,3,5", "1,3,5"},
      {"2-4", "2,3,4"},
      {"2:4", "2,3,4"},
      {"7-", "7,8,9,10,11,12"},
      {"EVEN", "2,4,6,8,10,12"},
      {" ODD ", "1,3,5,7,9,11"},
      {"even", ""},           // compared case-sensitively; letters are ignored
      {"1,7-", "1,7,8,9,10,11,12"},
      {"7-,2", "2"},          // an open range ends at 0 before a comma
      {"5-0", "5,6,7,8,9,10,11,12"},  // an end of 0 is open
      {"1 1", "11"},          // blanks are ignored, digits accumulate
      {"p. 3", "3"},
      {"4-2", ""},
      {"-3", "1,2,3"},
      {"3,", "3"},
      {"99999999999999999999", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Holds(PageInRange, c.text), c.pages) << '"' << c.text << '"';
}

TEST(PageInList, EventPageLists) {
  const Case cases[] = {
      {"", "1,2,3,4,5,6,7,8,9,10,11,12"},
      {"  ", "1,2,3,4,5,6,7,8,9,10,11,12"},
      {"3", "3"},
      {"1,3,5", "1,3,5"},
      {"2-4", "2,3,4"},
      {"2:4,9", "2,3,4,9"},
      {"5-", "5,6,7,8,9,10,11,12"},
      {"5-,1", "1"},          // an open range counts only as the last item
      {"1,10-", "1,10,11,12"},
      {"5-0", ""},            // an explicit end of 0
      {"EVEN", ""},
      {"-3", "1,2,3"},
      {"3,", "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Holds(PageInList, c.text), c.pages) << '"' << c.text << '"';
}

}  // namespace
}  // namespace talvern
