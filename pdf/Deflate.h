// Deflate compression in the zlib format (RFC 1950, the PDF filter FlateDecode), made with
// libdeflate: whole buffers at once, two to three times faster than zlib at a like ratio.
//
// Contract: one Deflater keeps its compressor between calls, so compressing many page
// contents costs no set-up per page. The output depends on the input alone. Not
// thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct libdeflate_compressor;

namespace talvern {

/// Reusable whole-buffer deflater.
class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  /// Replaces out with the compressed form of in; throws std::runtime_error when the
  /// compressor cannot be had or fails.
  void Compress(std::string_view in, std::string& out);

 private:
  struct Free {
    void operator()(libdeflate_compressor* compressor) const;
  };
  std::unique_ptr<libdeflate_compressor, Free> compressor_;
};

}  // namespace talvern
