// Byte sink of a PDF file: appends bytes, knows its offset and numbers the objects.
//
// Contract:
// - Bytes are buffered and handed to every target stream in large blocks, written by a
//   thread of their own while the next block fills; with no target the bytes are only
//   counted (offsets stay exact). Finish() must be called once the file is complete; it
//   waits for the last block, flushes and reports a failed target as an error. The targets
//   must not be touched between the first byte and Finish().
// - Objects are numbered 1, 2, 3 ... in the order they are begun. BeginObject() records
//   the object's offset and writes its header; the returned PdfObject writes "endobj"
//   when it goes out of scope, so an object is never left open, and only one object can
//   be open at a time, so none is written twice.
// - Every line ends with carriage return and line feed.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/BlockWriter.h"

namespace talvern {

class PdfOutput;

/// An open indirect object; ends it ("endobj") when destroyed.
class PdfObject {
 public:
  PdfObject(const PdfObject&) = delete;
  PdfObject& operator=(const PdfObject&) = delete;
  ~PdfObject();
  /// The object's number.
  int Number() const { return number_; }

 private:
  friend class PdfOutput;
  PdfObject(PdfOutput& out, int number) : out_(out), number_(number) {}
  PdfOutput& out_;
  int number_;
};

/// The output file as a sequence of bytes and numbered objects.
class PdfOutput {
 public:
  /// Writes to the given streams (none: the bytes are counted only).
  explicit PdfOutput(std::vector<std::ostream*> targets);
  PdfOutput(const PdfOutput&) = delete;
  PdfOutput& operator=(const PdfOutput&) = delete;

  /// Appends raw bytes.
  void Write(std::string_view bytes);
  /// Appends a line and its CR LF.
  void Line(std::string_view text);
  /// The buffer bytes are appended to; call Commit() after appending.
  std::string& Buffer() { return buffer_; }
  /// Hands the buffer to the targets when it has grown large.
  void Commit();

  /// Number of bytes written so far (the offset of the next byte).
  std::uint64_t Offset() const { return flushed_ + buffer_.size(); }
  /// Number the next object will get.
  int NextNumber() const { return static_cast<int>(offsets_.size()) + 1; }
  /// Number of objects begun so far.
  int ObjectCount() const { return static_cast<int>(offsets_.size()); }
  /// Byte offsets of the objects, object 1 first.
  const std::vector<std::uint64_t>& Offsets() const { return offsets_; }

  /// Records the offset of the next object and writes "n 0 obj".
  [[nodiscard]] PdfObject BeginObject();

  /// Flushes everything; throws std::runtime_error when a target failed.
  void Finish();

 private:
  friend class PdfObject;
  void EndObject();
  void Flush();

  std::unique_ptr<BlockWriter> writer_;  // none when the bytes are only counted
  std::string buffer_;
  std::uint64_t flushed_ = 0;
  std::vector<std::uint64_t> offsets_;
  bool objectOpen_ = false;
};

}  // namespace talvern
