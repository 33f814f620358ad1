// The lines of a report file, held as one block of the file's bytes and a view per line.
//
// A report of hundreds of thousands of pages is mostly short lines; a string per line would
// cost an allocation each and half as much memory again as the file. Here the file costs its
// size plus sixteen bytes a line, and a line is read in place. A hook that rewrites a line
// (the escape converter) stores the new text beside the block and the line's view moves to it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

class ReportText {
 public:
  using const_iterator = std::vector<std::string_view>::const_iterator;

  /// Reads a file and cuts it into lines ended by CR LF, LF or CR; a last line without an
  /// end counts too. False (and no lines) when the file cannot be read or is no regular
  /// file (a device or FIFO is refused without reading or waiting); then problem, when
  /// given, receives "<path>: <cause>".
  /// Only a regular file is read, unless `acceptPipe`: the report itself may come down a
  /// pipe (`talvernpdf <(program) /PDF out.pdf`), which is read to its end.
  bool Load(const std::string& path, std::string* problem = nullptr, bool acceptPipe = false);
  /// Whether a report can be read from the path: a regular file, or a pipe (the report
  /// of a program, `<(program)`); links followed.
  static bool IsReportSource(const std::string& path);
  /// Uses the given text as the file's bytes (tests, text that is not a file).
  void Assign(std::string text);

  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  std::string_view operator[](std::size_t index) const { return lines_[index]; }
  const_iterator begin() const { return lines_.begin(); }
  const_iterator end() const { return lines_.end(); }

  /// Puts new text in place of a line; views of other lines stay valid.
  void Replace(std::size_t index, std::string text);
  void clear();

 private:
  // Room for a file's bytes. Large blocks are mapped and asked for huge pages: a report of
  // a hundred megabytes would otherwise take some thirty thousand page faults to read, which
  // cost more than all the rest of the reading.
  class Block {
   public:
    Block() = default;
    explicit Block(std::size_t capacity);
    ~Block();
    Block(Block&& other) noexcept;
    Block& operator=(Block&& other) noexcept;
    char* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }

   private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    bool mapped_ = false;
  };

  void CutLines();

  Block bytes_;
  std::size_t size_ = 0;
  std::vector<std::string_view> lines_;
  std::deque<std::string> replacements_;  // a deque keeps the texts where they are
};

}  // namespace talvern
