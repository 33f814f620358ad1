// Keeps the stream bytes of stored pictures out of memory until the document ends.
//
// Image objects are written after the resources dictionary, at the end of the document,
// so their data must wait; a report that places a picture or barcode on each of its
// pages would otherwise hold all of them in memory. The bytes wait in an anonymous
// temporary file in $TMPDIR (else /tmp) instead and are read back one picture at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace talvern {

class ImageSpill {
 public:
  ImageSpill() = default;
  ~ImageSpill();
  ImageSpill(const ImageSpill&) = delete;
  ImageSpill& operator=(const ImageSpill&) = delete;

  /// Moves data out to the spill file and returns its index (0-based).
  std::size_t Add(std::string& data);
  /// Reads the data of entry index back.
  std::string Read(std::size_t index) const;
  /// Forgets every entry and releases the file.
  void Clear();

 private:
  struct Entry {
    std::int64_t offset;
    std::size_t size;
  };
  std::FILE* file_ = nullptr;
  std::int64_t end_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace talvern
