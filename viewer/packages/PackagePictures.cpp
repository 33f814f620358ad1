/*
 * Rewrites a picture entry's bytes into the format its file name promises. ExtractedPictureBytes
 * compares the format taken from the name with the format sniffed from the bytes. Only when both
 * are known, they differ and the name is not GIF does it decode the bytes and write them as PNG,
 * JPEG or BMP. It returns the original bytes on a decode error or an empty encoding.
 */
#include "viewer/packages/PackagePictures.h"

#include <png.h>

#include <cstdint>
#include <span>
#include <vector>

#include "common/pictures/PictureCodecs.h"
#include "common/pictures/PictureLoader.h"

namespace talvern {

namespace {

/// Quality of a picture written again as JPEG: the package's bitmap held it losslessly.
constexpr int kJpegQuality = 90;

// The first call has no buffer and only measures the size; the second writes into a buffer of that
// size. A failure in either call gives an empty string.
std::string EncodePng(const RgbBitmap& bitmap) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.width());
  image.height = static_cast<png_uint_32>(bitmap.height());
  image.format = PNG_FORMAT_RGB;
  const auto stride = static_cast<png_int_32>(bitmap.stride());
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.pixels().data(), stride, nullptr)) {
    png_image_free(&image);
    return {};
  }
  std::string out(size, '\0');
  const bool written = png_image_write_to_memory(&image, out.data(), &size, 0,
                                                 bitmap.pixels().data(), stride, nullptr) != 0;
  png_image_free(&image);
  if (!written) return {};
  out.resize(size);
  return out;
}

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

std::string ExtractedPictureBytes(const std::string& name, std::string content) {
  const PictureFormat promised = pictureFormatFromName(name);
  // The span views `content` without copying it and stays valid because `content` lives to the end
  // of the function.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
  const PictureFormat held = sniffPictureFormat(bytes);
  // Example: "logo.png" holding a BMP is promised Png and holds Bmp, so it is decoded and written
  // as PNG.
  if (promised == PictureFormat::Unknown || held == PictureFormat::Unknown || promised == held ||
      promised == PictureFormat::Gif) {
    return content;
  }
  try {
    const RgbBitmap bitmap = decodePicture(bytes, held, name);
    std::string written;
    if (promised == PictureFormat::Png) {
      written = EncodePng(bitmap);
    } else if (promised == PictureFormat::Jpeg) {
      // The JPEG is written at quality 90, using the bitmap's horizontal resolution.
      written = AsText(encodeJpeg(bitmap, {kJpegQuality, false, bitmap.ppiX()}, name));
    } else if (promised == PictureFormat::Bmp) {
      written = AsText(encodeBmp(bitmap, bitmap.ppiX(), name));
    }
    // An empty result, whether from the encoder or from a format with no branch here, leaves the
    // original bytes.
    return written.empty() ? content : written;
  } catch (const PictureError&) {
    return content;  // the engine skips a picture it cannot read, as it always did
  }
}

}  // namespace talvern
