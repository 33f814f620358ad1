// The report's variables: entries "NAME=value" in the order they were first set, looked up
// through hash indexes so that a report with thousands of variables and lines that use
// them runs in time proportional to its size.
//
// Contract:
// - An entry's name is its text before the first "=". Find compares the name trimmed;
//   WrittenName looks names up as written (untrimmed), as the placeholders of a text
//   ("%NAME%") name them.
// - Entries change only through push_back, Replace, SetValue and clear, which keep the
//   indexes right; reading is by index or by iteration, in list order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace talvern {

class VariableList {
 public:
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::string& operator[](std::size_t index) const { return entries_[index]; }
  std::vector<std::string>::const_iterator begin() const { return entries_.begin(); }
  std::vector<std::string>::const_iterator end() const { return entries_.end(); }

  /// Appends an entry "NAME=value".
  void push_back(std::string entry);
  /// Puts another entry in place of entry index.
  void Replace(std::size_t index, std::string entry);
  /// Gives entry index a new value: the caller rewrites only what follows the first "=" of
  /// the string handed to it (the name stays).
  template <typename Rewrite>
  void SetValue(std::size_t index, Rewrite&& rewrite) {
    std::string& entry = entries_[index];
    entry.resize(entry.find('=') + 1);
    rewrite(entry);
  }
  void clear();

  /// Index of the first entry whose trimmed name is exactly key; -1 when none.
  int Find(const std::string& key) const;
  /// Indexes of the entries whose name as written is name, ascending; null when none.
  const std::vector<int>* WrittenName(const std::string& name) const;
  /// Length of the longest name as written.
  std::size_t LongestName() const { return longest_; }

 private:
  void Index(int index);
  void Rebuild();

  std::vector<std::string> entries_;
  std::unordered_map<std::string, int> byName_;
  std::unordered_map<std::string, std::vector<int>> byWrittenName_;
  std::size_t longest_ = 0;
};

}  // namespace talvern
