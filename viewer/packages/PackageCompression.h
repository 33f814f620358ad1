// The zlib stream a whole report package is (RFC 1950, deflate at the highest level).
//
// Contract: both functions work on whole buffers. InflatePackage never produces more than
// maxBytes of output; a stream that would, one that ends early, or bytes that are no zlib
// stream throw PackageError naming the package. Bytes after the end of the stream are
// ignored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvern {

/// The content compressed as one zlib stream at the highest compression level.
std::string DeflatePackage(std::string_view content, const std::string& packageName);

/// The decompressed content of a zlib stream, read in pieces of 60000 bytes.
std::string InflatePackage(std::string_view stream, std::size_t maxBytes,
                           const std::string& packageName);

}  // namespace talvern
