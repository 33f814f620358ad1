/*
 * Reads the picture's size and colours from the first start-of-frame segment of JPEG data and
 * keeps the bytes unchanged. It walks segment by segment; an Adobe APP14 segment met earlier makes
 * four components inverted CMYK. Running past the data, reaching the scan or end marker first, a
 * zero size or an unknown component count throws PdfError.
 */
#include "pdf/JpegImage.h"

#include <cstdint>

#include "pdf/PdfError.h"

namespace talvern {

namespace {

constexpr const char* kBadJpeg = "Invalid JPEG/PNG stream";

std::uint32_t U16Be(std::string_view d, std::size_t at) {
  return static_cast<unsigned char>(d[at]) << 8 | static_cast<unsigned char>(d[at + 1]);
}
unsigned Byte(std::string_view d, std::size_t at) { return static_cast<unsigned char>(d[at]); }

bool IsStartOfFrame(unsigned marker) {
  // DHT (C4), JPG (C8) and DAC (CC) share the range but are not frames.
  return (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

PdfImage ReadJpegImage(std::string_view d) {
  PdfImage image;
  image.Jpeg = true;
  bool adobe = false;
  // The first two bytes (the start-of-image marker) are skipped unchecked.
  std::size_t at = 2;
  for (;;) {
    if (at + 2 > d.size() || Byte(d, at) != 0xFF) throw PdfError(kBadJpeg);
    unsigned marker = Byte(d, at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    // TEM and the restart markers carry no length field.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) throw PdfError(kBadJpeg);
    if (at + 2 > d.size()) throw PdfError(kBadJpeg);
    const std::size_t length = U16Be(d, at);
    // The length counts its own two bytes, so below 2 is malformed.
    if (length < 2 || at + length > d.size()) throw PdfError(kBadJpeg);
    if (marker == 0xEE && length >= 7 && d.substr(at + 2, 5) == "Adobe") adobe = true;
    if (IsStartOfFrame(marker)) {
      if (length < 8) throw PdfError(kBadJpeg);
      // After the length come precision (+2), height (+3), width (+5) and components (+7); e.g.
      // bytes 01 E0 at +3 give height 480.
      image.Height = static_cast<int>(U16Be(d, at + 3));
      image.Width = static_cast<int>(U16Be(d, at + 5));
      const unsigned components = Byte(d, at + 7);
      if (image.Width == 0 || image.Height == 0) throw PdfError(kBadJpeg);
      if (components == 1) image.Colors = PdfImageColors::Gray;
      else if (components == 3) image.Colors = PdfImageColors::Rgb;
      else if (components == 4) image.Colors = adobe ? PdfImageColors::CmykInverted : PdfImageColors::Cmyk;
      else throw PdfError(kBadJpeg);
      image.Data.assign(d);
      return image;
    }
    at += length;
  }
}

}  // namespace talvern
