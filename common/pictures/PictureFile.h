// Whole-file input and output for pictures.
//
// Contract: readPictureFile returns every byte of the file; writePictureFile replaces the
// target only once the new content is completely on disk (written beside it under a
// temporary name, then renamed), so a failed write leaves any earlier file intact and no
// temporary behind. A target the user may not write is not replaced, and one that is
// replaced keeps its mode (common/files/ReplacedFile.h). Failures are PictureErrors naming the file and the system's reason.
#pragma once

#include "common/pictures/Picture.h"
#include "common/pictures/PictureCodecs.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace talvern {

/// Largest picture file read into memory: 1 GiB.
inline constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{1} << 30;

/// Reads a whole file into memory.
std::vector<std::uint8_t> readPictureFile(const std::string& fileName);
/// Writes bytes to a file through a temporary file and a rename.
void writePictureFile(const std::string& fileName, std::span<const std::uint8_t> bytes);
/// Encodes a bitmap as a BMP of 24 or 32 bits per pixel and writes it to a file.
void saveBmp(const std::string& fileName, const RgbBitmap& bitmap, double pixelsPerInch,
             int bitsPerPixel = 24);
/// Encodes a bitmap as a JPEG and writes it to a file.
void saveJpeg(const std::string& fileName, const RgbBitmap& bitmap, const JpegOptions& options);

}  // namespace talvern
