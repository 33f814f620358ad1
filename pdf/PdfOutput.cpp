/*
 * Buffers appended bytes in one string and hands it to the BlockWriter once it holds at least 256
 * KiB; with no writer the bytes are only counted and dropped. Offset() is the bytes already
 * flushed plus the bytes still buffered, so recorded object offsets stay exact in both cases.
 * BeginObject and the PdfObject destructor bracket each object, and Finish flushes the rest and
 * turns a failed target into an exception.
 */
#include "pdf/PdfOutput.h"

#include <cassert>
#include <stdexcept>

#include "pdf/PdfNumbers.h"

namespace talvern {

namespace {
// Large enough that stream writes are rare, small enough to stay in cache.
constexpr std::size_t kFlushSize = 256 * 1024;
}  // namespace

PdfObject::~PdfObject() { out_.EndObject(); }

PdfOutput::PdfOutput(std::vector<std::ostream*> targets)
    : writer_(targets.empty() ? nullptr : std::make_unique<BlockWriter>(std::move(targets))) {
  buffer_.reserve(kFlushSize + 64 * 1024);
}

void PdfOutput::Write(std::string_view bytes) {
  buffer_.append(bytes);
  Commit();
}

void PdfOutput::Line(std::string_view text) {
  buffer_.append(text);
  buffer_.append("\r\n");
  Commit();
}

void PdfOutput::Commit() {
  if (buffer_.size() >= kFlushSize) Flush();
}

PdfObject PdfOutput::BeginObject() {
  assert(!objectOpen_ && "an object is already open");
  objectOpen_ = true;
  // The offset is taken before the header is appended, so it points at the "n 0 obj" line itself.
  offsets_.push_back(Offset());
  // The count after the push is the number, so the first object is 1.
  const int number = static_cast<int>(offsets_.size());
  AppendInteger(buffer_, number);
  buffer_.append(" 0 obj\r\n");
  return PdfObject(*this, number);
}

void PdfOutput::EndObject() {
  objectOpen_ = false;
  buffer_.append("endobj\r\n");
  Commit();
}

void PdfOutput::Flush() {
  if (buffer_.empty()) return;
  flushed_ += buffer_.size();
  if (writer_) {
    writer_->Write(buffer_);
    buffer_.reserve(kFlushSize + 64 * 1024);
  } else {
    buffer_.clear();
  }
}

void PdfOutput::Finish() {
  Flush();
  if (writer_ && !writer_->Finish()) throw std::runtime_error("write failed");
}

}  // namespace talvern
