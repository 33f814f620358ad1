/*
 * Parses a Windows bitmap file held in memory into a PdfImage, throwing PdfError at the first
 * fault found. The headers give width, height, depth, compression and channel masks. 4- and 8-bit
 * images get their palette written as a PDF hex string and keep their packed index bytes. 24- and
 * 32-bit images are rewritten as 8-bit RGB. Rows are emitted top row first, whichever way the file
 * stores them.
 */
#include "pdf/BitmapImage.h"

#include <cstdint>

#include "pdf/PdfError.h"

namespace talvern {

namespace {

constexpr const char* kRle = "Compressed RLE bitmaps not supported in PDF Export";
constexpr const char* kMonochrome = "Monochrome bitmaps not supported in PDF Export";
constexpr const char* kBadDepth = "Invalid bit depth in bitmap";
constexpr const char* kBadPalette = "Invalid bitmap palette";
constexpr const char* kBadStream = "Bad bitmap stream";
constexpr const char* kBadIndex = "Bad color index in bitmap";
constexpr const char* kBadFileHeader = "Bad bitmap file header";
constexpr const char* kBadHeaderSize = "Invalid Bitmap Header Size";

std::uint32_t U16Le(std::string_view d, std::size_t at) {
  return static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8;
}
std::uint32_t U32Le(std::string_view d, std::size_t at) {
  return U16Le(d, at) | U16Le(d, at + 2) << 16;
}
unsigned Byte(std::string_view d, std::size_t at) { return static_cast<unsigned char>(d[at]); }

// Scales the bits a channel mask selects to 0..255.
unsigned Extract(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  const std::uint32_t bits = mask >> shift;
  const std::uint32_t value = pixel >> shift & bits;
  // Masks of 8 or more bits keep their top 8 bits: for 0x3FF, clz is 22, so value shifts right by
  // 2. Narrower masks are scaled: a 5-bit value of 16 becomes 16*255/31 = 131, and 31 becomes 255.
  return bits >= 255 ? value >> (32 - __builtin_clz(bits) - 8) : value * 255 / bits;
}

}  // namespace

PdfImage DecodeBitmap(std::string_view d) {
  if (d.size() < 18 || d[0] != 'B' || d[1] != 'M') throw PdfError(kBadFileHeader);
  const std::uint32_t dataOffset = U32Le(d, 10);
  const std::uint32_t headerSize = U32Le(d, 14);
  switch (headerSize) {
    // 12 is the core header with 16-bit fields; the other sizes share the 40-byte layout's leading
    // fields.
    case 12: case 40: case 52: case 56: case 64: case 108: case 124: break;
    default: throw PdfError(kBadHeaderSize);
  }
  if (14 + headerSize > d.size()) throw PdfError(kBadHeaderSize);
  long long width, height;
  unsigned bits, compression = 0, colorsUsed = 0;
  if (headerSize == 12) {
    width = U16Le(d, 18);
    height = static_cast<std::int16_t>(U16Le(d, 20));
    bits = U16Le(d, 24);
  } else {
    width = static_cast<std::int32_t>(U32Le(d, 18));
    // A negative height marks rows stored top row first.
    height = static_cast<std::int32_t>(U32Le(d, 22));
    bits = U16Le(d, 28);
    compression = U32Le(d, 30);
    colorsUsed = U32Le(d, 46);
  }
  if (compression == 1 || compression == 2) throw PdfError(kRle);
  if (bits == 1) throw PdfError(kMonochrome);
  if (bits != 4 && bits != 8 && bits != 24 && bits != 32) throw PdfError(kBadDepth);
  // Uncompressed 32-bit pixels are the bytes B, G, R and an unused byte, read as one little-endian
  // word.
  std::uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};  // red, green, blue
  std::size_t paletteAt = 14 + headerSize;
  if (compression == 3 && bits == 32) {
    // The masks follow a 40-byte header and are part of every longer one, at the same place.
    constexpr std::size_t kMasksAt = 54;
    if (kMasksAt + 12 > d.size()) throw PdfError(kBadStream);
    for (int i = 0; i < 3; ++i) masks[i] = U32Le(d, kMasksAt + 4 * i);
    // Only a 40-byte header lacks room for the masks, so they push the palette, and the pixels
    // when dataOffset is 0, 12 bytes further on.
    if (headerSize == 40) paletteAt += 12;
  } else if (compression != 0) {
    throw PdfError(kBadStream);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) throw PdfError(kBadStream);

  PdfImage image;
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  // File rows are padded to 4 bytes: width 3 at 24 bits gives (72+31)/32*4 = 12 bytes, 9 of them
  // pixels.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  std::size_t paletteCount = 0;
  if (bits <= 8) {
    // A colorsUsed of 0 means the full 2^bits entries, such as 16 for 4 bits.
    paletteCount = colorsUsed == 0 ? (1u << bits) : colorsUsed;
    const std::size_t entry = headerSize == 12 ? 3 : 4;
    if (paletteCount > (1u << bits) || paletteAt + paletteCount * entry > d.size()) throw PdfError(kBadPalette);
    static constexpr char kHex[] = "0123456789abcdef";
    // Each entry takes six hex digits and a separator, plus the two brackets; an entry stored as
    // B=0x10, G=0x20, R=0xFF becomes ff2010.
    image.Palette.reserve(paletteCount * 7 + 2);
    image.Palette.push_back('<');
    for (std::size_t i = 0; i < paletteCount; ++i) {
      const std::size_t at = paletteAt + i * entry;
      const unsigned rgb[3] = {Byte(d, at + 2), Byte(d, at + 1), Byte(d, at)};
      if (i > 0) image.Palette.push_back(' ');
      for (unsigned c : rgb) {
        image.Palette.push_back(kHex[c >> 4]);
        image.Palette.push_back(kHex[c & 15]);
      }
    }
    image.Palette.push_back('>');
    image.Colors = PdfImageColors::Indexed;
    image.PaletteHighest = static_cast<int>(paletteCount) - 1;
    image.BitsPerComponent = static_cast<int>(bits);
  }
  const std::size_t pixelsAt = dataOffset != 0 ? dataOffset : paletteAt + paletteCount * (headerSize == 12 ? 3 : 4);
  // Dividing instead of multiplying stride by height checks that every row fits without risking
  // overflow.
  if (pixelsAt > d.size() || (d.size() - pixelsAt) / stride < static_cast<std::size_t>(height)) throw PdfError(kBadStream);

  // Indexed rows stay packed without padding (width 5 at 4 bits gives 3 bytes); direct colour
  // becomes 3 bytes per pixel.
  const std::size_t outRow = bits <= 8 ? (static_cast<std::size_t>(width) * bits + 7) / 8 : static_cast<std::size_t>(width) * 3;
  image.Data.resize(outRow * static_cast<std::size_t>(height));
  for (long long row = 0; row < height; ++row) {
    // Bottom-up files store the last row first, so output row 0 reads file row height-1.
    const std::size_t from = pixelsAt + stride * static_cast<std::size_t>(topDown ? row : height - 1 - row);
    char* to = image.Data.data() + outRow * static_cast<std::size_t>(row);
    if (bits <= 8) {
      for (long long x = 0; x < width; ++x) {
        // At 4 bits the high nibble is the left pixel: byte 0x3A gives 3 at even x and 10 at odd
        // x.
        const unsigned index = bits == 8 ? Byte(d, from + x) : (Byte(d, from + x / 2) >> (x % 2 ? 0 : 4)) & 15;
        if (index >= paletteCount) throw PdfError(kBadIndex);
      }
      d.copy(to, outRow, from);
      // With an odd width, the last byte's low nibble holds no pixel, so it is cleared.
      if (bits == 4 && width % 2) to[outRow - 1] = static_cast<char>(to[outRow - 1] & 0xF0);
    } else if (bits == 24) {
      for (long long x = 0; x < width; ++x) {
        const std::size_t at = from + 3 * static_cast<std::size_t>(x);
        to[3 * x] = d[at + 2];
        to[3 * x + 1] = d[at + 1];
        to[3 * x + 2] = d[at];
      }
    } else {
      for (long long x = 0; x < width; ++x) {
        const std::uint32_t pixel = U32Le(d, from + 4 * static_cast<std::size_t>(x));
        for (int c = 0; c < 3; ++c) to[3 * x + c] = static_cast<char>(Extract(pixel, masks[c]));
      }
    }
  }
  return image;
}

}  // namespace talvern
