/*
 * Compresses and decompresses the one zlib stream of a package. DeflatePackage compresses in a
 * single call into a buffer of worst-case size. InflatePackage feeds the input in parts no larger
 * than zlib's unsigned counter allows and drains the output through a 60000-byte piece. It appends
 * output until the end of the stream while keeping the total within maxBytes.
 */
#include "viewer/packages/PackageCompression.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "viewer/packages/PackageError.h"

namespace talvern {
namespace {

constexpr std::size_t kPieceBytes = 60000;

}  // namespace

std::string DeflatePackage(std::string_view content, const std::string& packageName) {
  // compressBound gives the worst-case output size, so one compress2 call always has room; `size`
  // then holds the real length, and the buffer is cut to it.
  uLongf size = compressBound(static_cast<uLong>(content.size()));
  std::string out(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                           reinterpret_cast<const Bytef*>(content.data()),
                           static_cast<uLong>(content.size()), Z_BEST_COMPRESSION);
  if (rc != Z_OK) {
    throw PackageError("report package \"" + packageName + "\": compression failed (zlib " +
                       std::to_string(rc) + ")");
  }
  out.resize(size);
  return out;
}

std::string InflatePackage(std::string_view stream, std::size_t maxBytes,
                           const std::string& packageName) {
  const auto fail = [&packageName](const std::string& what) {
    return PackageError("report package \"" + packageName + "\": " + what);
  };
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw fail("cannot start decompression");
  std::string out;
  std::string piece(kPieceBytes, '\0');
  std::size_t offered = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (z.avail_in == 0 && offered < stream.size()) {
      // avail_in is a uInt, so input longer than UINT_MAX is offered in several parts.
      const std::size_t n = std::min<std::size_t>(stream.size() - offered, UINT_MAX);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data() + offered));
      z.avail_in = static_cast<uInt>(n);
      offered += n;
    }
    z.next_out = reinterpret_cast<Bytef*>(piece.data());
    z.avail_out = static_cast<uInt>(piece.size());
    rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = piece.size() - z.avail_out;
    // A buffer error with all input offered and consumed, yet no stream end, means the stream is
    // cut short.
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && offered == stream.size()) {
      inflateEnd(&z);
      throw fail("the compressed data ends before the end of its stream (truncated)");
    }
    // Any other buffer error only means no progress this round, and the loop goes on.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      const std::string reason = z.msg ? z.msg : "zlib error " + std::to_string(rc);
      inflateEnd(&z);
      throw fail("not a valid compressed package (" + reason + ")");
    }
    // The test is written as a subtraction so it cannot overflow, since out.size() never exceeds
    // maxBytes. Example: with maxBytes 100000 and 60000 bytes already out, a piece of 50000
    // exceeds the 40000 left and throws.
    if (produced > maxBytes - out.size()) {
      inflateEnd(&z);
      throw fail("decompressed content exceeds " + std::to_string(maxBytes) + " bytes");
    }
    out.append(piece.data(), produced);
  }
  inflateEnd(&z);
  return out;
}

}  // namespace talvern
