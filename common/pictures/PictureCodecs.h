// One decoder per picture format and the two encoders the suite writes with.
//
// Contract: decoders take the whole file in memory and a name used only in messages; they
// return a non-empty RgbBitmap or throw PictureError, and never read outside `bytes`, whatever
// the bytes hold. Transparent pixels come out composited on white. Encoders return the
// complete file; they throw PictureError for an empty bitmap or an invalid option.
#pragma once

#include "common/pictures/Picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace talvern {

/// Decodes a Windows bitmap: 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed, bit fields,
/// RLE4 or RLE8, bottom-up or top-down; pels per metre become the resolution.
RgbBitmap decodeBmp(std::span<const std::uint8_t> bytes, const std::string& name);
/// Decodes a JPEG (colour, grayscale, CMYK or YCCK, Adobe-inverted CMYK included); the JFIF
/// density becomes the resolution.
RgbBitmap decodeJpeg(std::span<const std::uint8_t> bytes, const std::string& name);
/// Decodes the first frame of a GIF on its logical screen; transparent and uncovered pixels
/// are white.
RgbBitmap decodeGif(std::span<const std::uint8_t> bytes, const std::string& name);
/// Decodes a PNG of any colour type and depth, alpha composited on white; pHYs becomes the
/// resolution.
RgbBitmap decodePng(std::span<const std::uint8_t> bytes, const std::string& name);

/// How encodeJpeg writes its file.
struct JpegOptions {
  int quality = 75;           ///< 1 (smallest) to 100 (best)
  bool progressive = false;   ///< progressive scans (SOF2) instead of baseline (SOF0)
  double pixelsPerInch = 0;   ///< JFIF density; 0 writes no unit (aspect ratio 1:1)
};

/// Encodes a bitmap as a JFIF JPEG file; `name` is used in messages.
std::vector<std::uint8_t> encodeJpeg(const RgbBitmap& bitmap, const JpegOptions& options,
                                     const std::string& name = "JPEG");
/// Encodes a bitmap as a bottom-up Windows bitmap of 24 or 32 bits per pixel (32: blue,
/// green, red and an opaque fourth byte) with rows padded to 4 bytes and the given
/// resolution stored as pels per metre (0 for none); `name` is used in messages.
std::vector<std::uint8_t> encodeBmp(const RgbBitmap& bitmap, double pixelsPerInch,
                                    const std::string& name = "BMP", int bitsPerPixel = 24);

}  // namespace talvern
