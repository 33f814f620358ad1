// Deflate compression (zlib format, the PDF filter FlateDecode) at zlib's default level.
//
// Contract: one Deflater keeps its zlib state between calls, so compressing many page
// contents costs no set-up per page. Not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace talvern {

/// Reusable zlib deflater.
class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  /// Replaces out with the compressed form of in; throws std::runtime_error on a zlib fault.
  void Compress(std::string_view in, std::string& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace talvern
