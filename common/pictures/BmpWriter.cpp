// Windows bitmap writer: BITMAPFILEHEADER + BITMAPINFOHEADER, 24 or 32 bits per pixel,
// bottom-up.
#include "common/pictures/PictureCodecs.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace talvern {
namespace {

// File header plus info header, so the pixel data always starts at byte 54 and no palette is
// written.
constexpr std::size_t kHeadersSize = 14 + 40;
constexpr double kInchesPerMetre = 0.0254;

// Little-endian, as every multi-byte BMP field is stored.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  put16(out, at, v & 0xFFFF);
  put16(out, at + 2, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> encodeBmp(const RgbBitmap& bitmap, double pixelsPerInch,
                                    const std::string& name, int bitsPerPixel) {
  if (bitmap.empty()) throw PictureError(name, "cannot write an empty picture");
  // The negated test also rejects NaN; the upper cap keeps the rounded pixels-per-metre value, at
  // most about 39.4 million, within 32 bits.
  if (!(pixelsPerInch >= 0) || pixelsPerInch > 1e6)
    throw PictureError(name, "invalid resolution for a BMP file");
  if (bitsPerPixel != 24 && bitsPerPixel != 32)
    throw PictureError(name, "a BMP file is written with 24 or 32 bits per pixel");
  const std::size_t pixelBytes = static_cast<std::size_t>(bitsPerPixel / 8);
  const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(bitmap.width());
  // Rows are padded to 4 bytes: width 5 at 24 bits is 15 bytes, stored in 16.
  const std::size_t stride = (rowBytes + 3) / 4 * 4;
  const std::size_t imageSize = stride * static_cast<std::size_t>(bitmap.height());
  // The pixel cap keeps this far below 4 GB, the most a BMP header can state.
  static_assert(kMaxPicturePixels * 4 < std::numeric_limits<std::uint32_t>::max() - kHeadersSize);
  // Zero-filled, so row padding and every header field not set below are 0.
  std::vector<std::uint8_t> out(kHeadersSize + imageSize, 0);
  // Inches to metres: 72 pixels per inch becomes 2834.6, rounded to 2835.
  const auto pelsPerMetre = static_cast<std::uint32_t>(std::lround(pixelsPerInch / kInchesPerMetre));

  out[0] = 'B';
  out[1] = 'M';
  // The whole file size, headers included.
  put32(out, 2, static_cast<std::uint32_t>(out.size()));
  put32(out, 10, kHeadersSize);
  put32(out, 14, 40);
  put32(out, 18, static_cast<std::uint32_t>(bitmap.width()));
  put32(out, 22, static_cast<std::uint32_t>(bitmap.height()));  // positive: bottom-up
  put16(out, 26, 1);                                             // planes
  put16(out, 28, static_cast<std::uint32_t>(bitsPerPixel));
  put32(out, 30, 0);                                             // BI_RGB
  // The size includes each row's padding.
  put32(out, 34, static_cast<std::uint32_t>(imageSize));
  put32(out, 38, pelsPerMetre);
  put32(out, 42, pelsPerMetre);

  for (int y = 0; y < bitmap.height(); ++y) {
    // Bottom-up order: the first stored row is the bitmap's last.
    const std::uint8_t* src = bitmap.row(bitmap.height() - 1 - y);
    std::uint8_t* dst = out.data() + kHeadersSize + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < bitmap.width(); ++x, src += 3, dst += pixelBytes) {
      // Bitmap rows are red, green, blue; BMP stores blue, green, red.
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      // The fourth byte is unused in an uncompressed bitmap; readers that take it for
      // alpha see an opaque page.
      if (pixelBytes == 4) dst[3] = 0xFF;
    }
  }
  return out;
}

}  // namespace talvern
