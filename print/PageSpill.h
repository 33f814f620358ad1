// The file into which the page store moves completed pages once they take more memory
// than its budget, so that a report of any length can be recorded, previewed, printed
// and exported in bounded memory.
//
// Contract: the file is created unlinked in $TMPDIR (or /tmp), so that nothing is left
// behind whatever way the process ends; it grows only (a page written again goes to its
// end). Errors throw std::runtime_error naming the file's directory and the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace talvern {

class PageSpill {
 public:
  PageSpill();
  ~PageSpill();
  PageSpill(const PageSpill&) = delete;
  PageSpill& operator=(const PageSpill&) = delete;

  /// Appends the bytes of two blocks and returns the offset of the first.
  std::uint64_t Append(const void* first, std::size_t firstSize, const void* second,
                       std::size_t secondSize);
  /// Reads `size` bytes at `offset`.
  void Read(std::uint64_t offset, void* to, std::size_t size) const;
  /// Bytes written to the file so far.
  std::uint64_t Size() const { return end_; }

 private:
  int fd_ = -1;
  std::string dir_;
  std::uint64_t end_ = 0;
};

}  // namespace talvern
