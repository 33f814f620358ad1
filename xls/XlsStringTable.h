// The distinct texts of a workbook, each stored once, numbered in order of first use: the
// shared-string table the cells refer to.
//
// Contract: Intern returns the number of a text, adding it when new; At gives the text of
// a number for as long as the table lives (views stay valid only until the next Intern).
// Texts live in one byte arena and are found through an open-addressing table of hashes,
// so a text costs its bytes and about 16 bytes beside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

class XlsStringTable {
 public:
  /// The number of text, added to the table when it is not there yet.
  std::uint32_t Intern(std::string_view text);
  /// The text of number index.
  std::string_view At(std::uint32_t index) const {
    const Entry& e = entries_[index];
    return std::string_view(bytes_).substr(e.offset, e.length);
  }
  /// Number of distinct texts.
  std::uint32_t Count() const { return static_cast<std::uint32_t>(entries_.size()); }

 private:
  struct Entry {
    std::size_t offset;
    std::uint32_t length;
    std::uint32_t hash;
  };
  void Grow();

  std::string bytes_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // entry number + 1; 0 is an empty slot
};

}  // namespace talvern
