// The bytes of a page's content stream, written through a cursor.
//
// Contract: Reserve(n) guarantees room for n more bytes and returns where they go; the
// caller writes at most n bytes there and hands the end of what it wrote to Commit.
// Nothing between Reserve and Commit may touch the buffer. Room is kept across Clear,
// so a page costs no allocation once the buffer has grown to a page's size.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace talvern {

/// Growable byte buffer of content-stream operators.
class ContentBuffer {
 public:
  /// Room for at least bytes more bytes, at the end of the content.
  char* Reserve(std::size_t bytes) {
    if (capacity_ - size_ < bytes) Grow(bytes);
    return data_.get() + size_;
  }
  /// Ends a write begun by Reserve: the content now ends at end.
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  /// Appends bytes.
  void Append(std::string_view bytes) {
    char* at = Reserve(bytes.size());
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    Commit(at + bytes.size());
  }
  /// The content written so far.
  std::string_view View() const { return {data_.get(), size_}; }
  /// Forgets the content, keeping the room.
  void Clear() { size_ = 0; }

 private:
  void Grow(std::size_t bytes);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// Writes a string literal at a cursor (without its terminating zero).
template <std::size_t N>
char* WriteChars(char* at, const char (&text)[N]) {
  std::memcpy(at, text, N - 1);
  return at + (N - 1);
}

}  // namespace talvern
