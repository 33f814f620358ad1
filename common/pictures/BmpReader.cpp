// Windows bitmap reader. Every offset and size in the headers is checked against the file
// before it is used, and the pixel data is checked to be present before a bitmap is made.
#include "common/pictures/PictureCodecs.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvern {
namespace {

// Compression codes as stored in the info header's compression field; 4 and 5 (JPEG, PNG) are
// absent and fall to checkFormat's default.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // OS/2 1.x BITMAPCOREHEADER
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kOs2HeaderSize = 64;   // OS/2 2.x, whose compression 3 is not bit fields
constexpr double kInchesPerMetre = 0.0254;

// Little-endian reads with no bounds check; readHeader only calls them at offsets it has first
// proved lie inside the file.
std::uint32_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::int32_t s32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int32_t>(u32(b, at));
}

// One colour channel described by a bit-field mask, scaled to 0..255.
struct Channel {
  // A mask of zero leaves max at 0, and that channel then reads as 0 for every pixel.
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint64_t max = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask != 0) {
      // The shift brings the field's lowest bit to bit 0; for 0x7C00 that gives shift 10 and max
      // 31.
      shift = std::countr_zero(mask);
      max = mask >> shift;
    }
  }
  std::uint8_t operator()(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t v = (pixel & mask) >> shift;
    // Rounded scaling to 0..255: with max 31, a field value of 16 gives (16*255+15)/31 = 132 and
    // 31 gives 255. The 64-bit product keeps a full 32-bit mask from overflowing.
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

// Filled by readHeader and read by all later steps; paletteOffset and paletteEntrySize tell
// readPalette where entries start and whether they are 3 or 4 bytes.
struct Header {
  std::uint32_t dataOffset = 0;
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  unsigned bitCount = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t coloursUsed = 0;
  std::int32_t ppmX = 0;
  std::int32_t ppmY = 0;
  std::array<std::uint32_t, 3> masks{};
  std::size_t paletteOffset = 0;
  std::size_t paletteEntrySize = 4;
};

class BmpDecoder {
public:
  BmpDecoder(std::span<const std::uint8_t> bytes, const std::string& name)
      : bytes_(bytes), name_(name) {}

  RgbBitmap decode() {
    // Order matters: checkPictureSize vets the dimensions before stride() or the bitmap uses them,
    // and checkFormat rejects bit counts that would make readPalette's shift or decodeRows'
    // division meaningless.
    readHeader();
    checkPictureSize(h_.width, h_.height, name_);
    checkFormat();
    readPalette();
    const bool rle = h_.compression == kBiRle8 || h_.compression == kBiRle4;
    // Run-length data has no fixed length to check in advance; decodeRle instead checks each read
    // as it goes.
    if (!rle) checkPixelData();
    RgbBitmap bitmap(h_.width, h_.height, name_);
    // Metres to inches: the common 2835 pixels per metre becomes about 72.01 pixels per inch.
    if (h_.ppmX > 0 && h_.ppmY > 0) bitmap.setResolution(h_.ppmX * kInchesPerMetre, h_.ppmY * kInchesPerMetre);
    if (rle)
      decodeRle(bitmap);
    else
      decodeRows(bitmap);
    return bitmap;
  }

private:
  [[noreturn]] void fail(const std::string& what) const { throw PictureError(name_, what); }

  void readHeader() {
    if (bytes_.size() < 2 || bytes_[0] != 'B' || bytes_[1] != 'M')
      fail("not a BMP file (no \"BM\" signature)");
    // Eighteen bytes cover the file header plus the 4-byte header-size field read next.
    if (bytes_.size() < kFileHeaderSize + 4) fail("truncated BMP header");
    h_.dataOffset = u32(bytes_, 10);
    h_.headerSize = u32(bytes_, 14);
    // Sizes 13 to 39 are rejected; every larger size is read through its first 40 bytes as an info
    // header.
    if (h_.headerSize != kCoreHeaderSize && h_.headerSize < kInfoHeaderSize)
      fail("unsupported BMP header size " + std::to_string(h_.headerSize));
    // The subtraction cannot wrap, since the check above ensured at least 18 bytes.
    if (h_.headerSize > bytes_.size() - kFileHeaderSize) fail("truncated BMP header");
    std::size_t afterHeader = kFileHeaderSize + h_.headerSize;
    if (h_.headerSize == kCoreHeaderSize) {
      // The core header stores 16-bit unsigned dimensions, so these bitmaps are never top-down.
      h_.width = u16(bytes_, 18);
      h_.height = u16(bytes_, 20);
      h_.bitCount = u16(bytes_, 24);
      h_.paletteEntrySize = 3;
    } else {
      h_.width = s32(bytes_, 18);
      h_.height = s32(bytes_, 22);
      h_.bitCount = u16(bytes_, 28);
      h_.compression = u32(bytes_, 30);
      h_.ppmX = s32(bytes_, 38);
      h_.ppmY = s32(bytes_, 42);
      h_.coloursUsed = u32(bytes_, 46);
      if (h_.headerSize == kOs2HeaderSize && h_.compression == kBiBitfields)
        fail("OS/2 Huffman-compressed bitmaps are not supported");
      if (h_.compression == kBiBitfields || h_.compression == kBiAlphaBitfields) {
        // Version 2 and later headers hold the masks; a plain info header is followed by them.
        std::size_t at = kFileHeaderSize + kInfoHeaderSize;
        if (h_.headerSize == kInfoHeaderSize) {
          const std::size_t maskBytes = h_.compression == kBiBitfields ? 12 : 16;
          if (maskBytes > bytes_.size() - afterHeader) fail("truncated BMP colour masks");
          afterHeader += maskBytes;
        } else if (h_.headerSize < kInfoHeaderSize + 12) {
          fail("BMP header of " + std::to_string(h_.headerSize) + " bytes is too short for colour masks");
        }
        // Only red, green and blue masks are read; an alpha mask is ignored.
        for (std::size_t i = 0; i < 3; ++i) h_.masks[i] = u32(bytes_, at + 4 * i);
      }
    }
    h_.paletteOffset = afterHeader;
    if (h_.height < 0) {
      h_.topDown = true;
      h_.height = -h_.height;  // 64-bit, so even INT32_MIN negates safely
    }
  }

  void checkFormat() const {
    const unsigned bpp = h_.bitCount;
    const std::string what = std::to_string(bpp) + " bits per pixel with compression " +
                             std::to_string(h_.compression);
    switch (h_.compression) {
      case kBiRgb:
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
          fail("unsupported BMP format: " + what);
        break;
      case kBiRle8:
      case kBiRle4:
        if (bpp != (h_.compression == kBiRle8 ? 8u : 4u)) fail("unsupported BMP format: " + what);
        if (h_.topDown) fail("run-length encoded BMP cannot be top-down");
        break;
      case kBiBitfields:
      case kBiAlphaBitfields:
        if (bpp != 16 && bpp != 32) fail("unsupported BMP format: " + what);
        break;
      default:
        fail("unsupported BMP compression " + std::to_string(h_.compression));
    }
  }

  void readPalette() {
    if (h_.bitCount > 8) return;
    // Only depths 1, 4 and 8 reach here, since checkFormat has already run, so full is 2, 16 or
    // 256.
    const std::uint32_t full = 1u << h_.bitCount;
    // Entries past what the depth can address are never used; only those need be present.
    const std::uint32_t count =
        h_.coloursUsed == 0 || h_.coloursUsed > full ? full : h_.coloursUsed;
    const std::size_t need = static_cast<std::size_t>(count) * h_.paletteEntrySize;
    // The offset is tested first so that the subtraction cannot wrap.
    if (h_.paletteOffset > bytes_.size() || need > bytes_.size() - h_.paletteOffset)
      fail("truncated BMP palette (" + std::to_string(count) + " colours)");
    palette_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t at = h_.paletteOffset + i * h_.paletteEntrySize;
      // File entries are stored blue, green, red (then a reserved byte unless the header is a core
      // header).
      palette_[i] = Rgb{bytes_[at + 2], bytes_[at + 1], bytes_[at]};
    }
  }

  // Rows are padded to 4 bytes: width 5 at 24 bits is 120 bits, (120+31)/32*4 = 16 bytes.
  std::int64_t stride() const { return (h_.width * h_.bitCount + 31) / 32 * 4; }

  void checkPixelData() const {
    if (h_.dataOffset >= bytes_.size())
      fail("BMP pixel data offset " + std::to_string(h_.dataOffset) + " is past the end of the file");
    // The last row need not carry its padding.
    const std::int64_t need = (h_.height - 1) * stride() + (h_.width * h_.bitCount + 7) / 8;
    const std::int64_t have = static_cast<std::int64_t>(bytes_.size() - h_.dataOffset);
    if (need > have)
      fail("truncated BMP pixel data (needs " + std::to_string(need) + " bytes, has " +
           std::to_string(have) + ")");
  }

  Rgb paletteColour(std::uint32_t index) const {
    if (index >= palette_.size())
      fail("BMP palette index " + std::to_string(index) + " is past the " +
           std::to_string(palette_.size()) + "-colour palette");
    return palette_[index];
  }

  void decodeRows(RgbBitmap& bitmap) const {
    const unsigned bpp = h_.bitCount;
    const bool bitfields = h_.compression == kBiBitfields || h_.compression == kBiAlphaBitfields;
    std::array<std::uint32_t, 3> masks = h_.masks;
    // Uncompressed 16-bit pixels are 5-5-5 with the top bit unused.
    if (!bitfields && bpp == 16) masks = {0x7C00, 0x03E0, 0x001F};
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    const int width = bitmap.width();
    for (int r = 0; r < bitmap.height(); ++r) {
      const std::uint8_t* src = bytes_.data() + h_.dataOffset + r * stride();
      // Bottom-up files store the picture's last row first.
      std::uint8_t* dst = bitmap.row(h_.topDown ? r : bitmap.height() - 1 - r);
      for (int x = 0; x < width; ++x, dst += 3) {
        Rgb c;
        if (bpp <= 8) {
          const unsigned perByte = 8 / bpp;
          // The leftmost pixel is in the high bits: at 4 bits, x = 2 gives shift 4 in byte 1, and
          // x = 3 gives shift 0.
          const unsigned shift = 8 - bpp * (x % perByte + 1);
          c = paletteColour((src[x / perByte] >> shift) & ((1u << bpp) - 1));
        } else if (bpp == 24) {
          const std::uint8_t* p = src + 3 * x;
          c = {p[2], p[1], p[0]};
        } else if (bpp == 32 && !bitfields) {
          const std::uint8_t* p = src + 4 * x;
          c = {p[2], p[1], p[0]};
        } else {
          const std::uint8_t* p = src + (bpp / 8) * x;
          // Bit-field pixels are little-endian words; checkPixelData has already proved every
          // row's bytes are present.
          const std::uint32_t v = bpp == 16 ? (p[0] | (p[1] << 8)) : u32(bytes_, p - bytes_.data());
          c = {red(v), green(v), blue(v)};
        }
        dst[0] = c.r;
        dst[1] = c.g;
        dst[2] = c.b;
      }
    }
  }

  // Run-length data: pixels that a delta or an early end skips keep palette entry 0.
  void decodeRle(RgbBitmap& bitmap) const {
    if (h_.dataOffset >= bytes_.size())
      fail("BMP pixel data offset " + std::to_string(h_.dataOffset) + " is past the end of the file");
    const bool four = h_.compression == kBiRle4;
    const std::int64_t width = h_.width, height = h_.height;
    bitmap.fill(paletteColour(0));
    // Rows are filled as the stream gives them, bottom row first, so put flips y when it writes.
    std::int64_t x = 0, y = 0;  // y counts from the bottom row
    std::size_t pos = h_.dataOffset;
    auto put = [&](std::uint32_t index) {
      // Runs may spill past the row end; those pixels have nowhere to go.
      if (x < width && y < height)
        bitmap.setPixel(static_cast<int>(x), static_cast<int>(height - 1 - y), paletteColour(index));
      ++x;
    };
    auto need = [&](std::size_t n) {
      if (n > bytes_.size() - pos) fail("truncated BMP run-length data");
    };
    while (y < height) {
      need(2);
      const std::uint8_t count = bytes_[pos], value = bytes_[pos + 1];
      pos += 2;
      if (count > 0) {  // encoded run: one index, or two alternating nibbles
        // In 4-bit runs the nibbles alternate, high first: count 5, value 0x12 gives indexes 1, 2,
        // 1, 2, 1.
        for (unsigned i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0Fu) : value);
      } else if (value == 0) {  // end of line
        x = 0;
        ++y;
      } else if (value == 1) {  // end of bitmap
        break;
      } else if (value == 2) {  // delta
        need(2);
        // A delta can move past the row end or above the top; put then drops pixels there and the
        // loop ends once y reaches the height.
        x += bytes_[pos];
        y += bytes_[pos + 1];
        pos += 2;
      } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
        // Five 4-bit pixels take 3 bytes, padded to 4 so that the next command starts on an even
        // byte.
        const std::size_t dataBytes = four ? (value + 1u) / 2 : value;
        need(dataBytes + dataBytes % 2);
        for (unsigned i = 0; i < value; ++i) {
          const std::uint8_t b = bytes_[pos + (four ? i / 2 : i)];
          put(four ? (i % 2 == 0 ? b >> 4 : b & 0x0Fu) : b);
        }
        pos += dataBytes + dataBytes % 2;
      }
    }
  }

  // The bytes and the name are borrowed from decodeBmp's caller, so the decoder lives only within
  // that call.
  std::span<const std::uint8_t> bytes_;
  const std::string& name_;
  Header h_;
  std::vector<Rgb> palette_;
};

}  // namespace

// Any failure surfaces as a PictureError that carries the given name.
RgbBitmap decodeBmp(std::span<const std::uint8_t> bytes, const std::string& name) {
  return BmpDecoder(bytes, name).decode();
}

}  // namespace talvern
