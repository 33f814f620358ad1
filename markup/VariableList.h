// The report's variables: entries "NAME=value" in the order they were first set, looked up
// through hash indexes so that a report with thousands of variables and lines that use
// them runs in time proportional to its size.
//
// Contract:
// - An entry's name is its text before the first "=". Find compares the name trimmed;
//   WrittenName looks names up as written (untrimmed), as the placeholders of a text
//   ("%NAME%") name them.
// - Entries change only through push_back, Replace, SetValue, SetTotal and clear, which
//   keep the indexes right; reading is by index or by iteration, in list order.
// - A running total set with SetTotal is written out (FormatFixed) when the entry is next
//   read, so that a column report pays for the text of a total only where it prints it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/values/ValueReaders.h"

namespace talvern {

class VariableList {
 public:
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::string& operator[](std::size_t index) const {
    if (totals_[index].pending) WriteTotal(index);
    return entries_[index];
  }
  std::vector<std::string>::const_iterator begin() const {
    if (pendingTotals_ > 0) WriteTotals();
    return entries_.begin();
  }
  std::vector<std::string>::const_iterator end() const { return entries_.end(); }

  /// Appends an entry "NAME=value".
  void push_back(std::string entry);
  /// Puts another entry in place of entry index.
  void Replace(std::size_t index, std::string entry);
  /// Gives entry index a new value: the caller rewrites only what follows the first "=" of
  /// the string handed to it (the name stays).
  template <typename Rewrite>
  void SetValue(std::size_t index, Rewrite&& rewrite) {
    Changed(index);
    std::string& entry = entries_[index];
    entry.resize(entry.find('=') + 1);
    rewrite(entry);
  }
  /// Gives entry index the value FormatFixed(value, precision, digits, seps) writes.
  void SetTotal(std::size_t index, double value, int precision, int digits,
                const NumberSeparators& seps);
  void clear();

  /// A number that changes whenever entry index does, and is never given to two contents.
  std::uint64_t Version(std::size_t index) const { return totals_[index].version; }
  /// A number that changes whenever an index Find gave may have become wrong.
  std::uint64_t Generation() const { return generation_; }

  /// Index of the first entry whose trimmed name is exactly key; -1 when none.
  int Find(const std::string& key) const;
  /// Indexes of the entries whose name as written is name, ascending; null when none.
  const std::vector<int>* WrittenName(const std::string& name) const;
  /// Length of the longest name as written.
  std::size_t LongestName() const { return longest_; }

 private:
  // A total's figures until its text is written, and the entry's version.
  struct Total {
    double value = 0;
    NumberSeparators separators;
    int precision = 0;
    int digits = 0;
    bool pending = false;
    std::uint64_t version = 0;
  };
  void Index(int index);
  void Rebuild();
  /// Marks entry index as changed: a new version, no total pending.
  void Changed(std::size_t index);
  void WriteTotal(std::size_t index) const;
  void WriteTotals() const;

  // Totals are written on reading: the texts and the figures are the cache a read fills.
  mutable std::vector<std::string> entries_;
  mutable std::vector<Total> totals_;
  mutable std::size_t pendingTotals_ = 0;
  std::uint64_t nextVersion_ = 1;
  std::uint64_t generation_ = 1;
  std::unordered_map<std::string, int> byName_;
  std::unordered_map<std::string, std::vector<int>> byWrittenName_;
  std::size_t longest_ = 0;
};

}  // namespace talvern
