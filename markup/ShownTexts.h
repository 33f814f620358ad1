// What the print object received for the texts of a report that hold something to expand
// (%NAME%, $DATE, $TIME, $PAGE): kept while the report runs, so that the exports, which
// walk the report's lines again after the run, give each cell the text the page shows
// rather than the text as written or as the variables stand at the end.
//
// Contract:
// - Record(line, raw, shown): the engine wrote `shown` for the text `raw` of report line
//   `line` (1-based; bands and groups count as the line that printed them). The same raw
//   text of one line may be recorded many times; the records keep their order.
// - Find(line, raw, nth): the nth record (from 0) of that raw text of that line, or null.
// - Only text in the flow of the report is recorded: not page furniture, events or
//   included files, which the exports do not walk as lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace talvern {

class ShownTexts {
 public:
  void Record(std::size_t line, std::string_view raw, std::string shown) {
    texts_[Key(line, raw)].push_back(std::move(shown));
  }
  const std::string* Find(std::size_t line, std::string_view raw, std::size_t nth) const {
    const auto found = texts_.find(Key(line, raw));
    if (found == texts_.end() || nth >= found->second.size()) return nullptr;
    return &found->second[nth];
  }
  void clear() { texts_.clear(); }

  /// The key of a raw text of a line: the line number, a NUL and the text.
  static std::string Key(std::size_t line, std::string_view raw) {
    std::string key = std::to_string(line);
    key += '\0';
    key.append(raw);
    return key;
  }

 private:
  std::unordered_map<std::string, std::vector<std::string>> texts_;
};

}  // namespace talvern
