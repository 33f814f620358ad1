// Hostile input: truncated files, flipped bits, absurd sizes and bad headers must end in a
// PictureError (or, where the damage is harmless, a valid bitmap), never in a crash or an
// out-of-bounds access. Built with -DTALVERN_SANITIZE=ON these tests show any memory error.
#include "common/pictures/PictureCodecs.h"
#include "common/pictures/PictureLoader.h"
#include "tests/common/pictures/PictureTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace talvern {
namespace {

using test::fixturePath;
using test::readFixture;

const char* const kAllFixtures[] = {
    "pal1.bmp",       "pal4.bmp",       "pal8_topdown.bmp", "rgb32.bmp",        "bitfields32.bmp",
    "bitfields16.bmp", "core24.bmp",     "rle8.bmp",         "rle4.bmp",         "quadrants.kvx",
    "gray.jpg",       "cmyk_adobe.jpg", "cmyk_plain.jpg",   "transparent.gif",  "interlaced.gif",
    "alpha.png",      "rgb16.png",      "palette_trns.png", "gray_alpha16.png", "interlaced.png",
};

PictureFormat formatOf(const std::string& file) { return pictureFormatFromName(file); }

// Decodes, and returns the bitmap or nothing for a PictureError; any other outcome fails.
std::optional<RgbBitmap> tryDecode(std::span<const std::uint8_t> bytes, PictureFormat format) {
  try {
    return decodePicture(bytes, format, "damaged");
  } catch (const PictureError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("damaged: ", 0), 0u) << e.what();
    return std::nullopt;
  }
}

// Every proper prefix either fails or, when only bytes the decoder never needs are missing
// (BMP row padding, GIF data after the first image), gives the same picture as the whole.
TEST(HostileInput, EveryTruncationFailsOrDecodesTheSamePicture) {
  for (const char* file : kAllFixtures) {
    SCOPED_TRACE(file);
    const std::vector<std::uint8_t> bytes = readFixture(file);
    const RgbBitmap whole = decodePicture(bytes, formatOf(file), file);
    std::size_t failures = 0;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      // A copy of exactly n bytes, so that the sanitizer sees any read past them.
      const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      if (auto got = tryDecode(prefix, formatOf(file))) {
        EXPECT_EQ(got->pixels(), whole.pixels()) << "prefix of " << n << " bytes";
      } else {
        ++failures;
      }
    }
    EXPECT_GE(failures, bytes.size() / 2);
  }
}

TEST(HostileInput, TruncatedFilesNameTheProblem) {
  const struct {
    const char* file;
    std::size_t keep;
    const char* expected;
  } cases[] = {
      {"pal4.bmp", 20, "truncated BMP header"},
      {"pal4.bmp", 60, "truncated BMP palette"},
      {"rgb32.bmp", 60, "truncated BMP pixel data (needs 24 bytes, has 6)"},
      {"bitfields16.bmp", 60, "truncated BMP colour masks"},
      {"rle8.bmp", 80, "truncated BMP run-length data"},
      {"quadrants.kvx", 400, "Premature end of JPEG file"},
      {"interlaced.png", 120, "unexpected end of file"},
      {"transparent.gif", 40, "cannot read GIF"},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes = readFixture(c.file);
    ASSERT_LT(c.keep, bytes.size()) << c.file;
    const std::span<const std::uint8_t> prefix(bytes.data(), c.keep);
    try {
      decodePicture(prefix, formatOf(c.file), c.file);
      ADD_FAILURE() << c.file << ": no error";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.file << ": " << e.what();
    }
  }
}

// One flipped bit at every byte of every fixture (the bit varies with the position).
TEST(HostileInput, FlippedBitsNeverCrash) {
  for (const char* file : kAllFixtures) {
    SCOPED_TRACE(file);
    const std::vector<std::uint8_t> bytes = readFixture(file);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      std::vector<std::uint8_t> damaged = bytes;
      damaged[i] ^= static_cast<std::uint8_t>(1u << (i * 5 % 8));
      if (auto got = tryDecode(damaged, formatOf(file))) {
        EXPECT_EQ(got->pixels().size(), static_cast<std::size_t>(got->width()) * got->height() * 3);
      }
    }
  }
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct EditCase {
  const char* what;
  const char* file;
  std::function<void(std::vector<std::uint8_t>&)> edit;
  const char* expected;
};

TEST(HostileInput, AbsurdHeadersAndIndexesFailWithTheirReason) {
  const EditCase cases[] = {
      {"BMP claiming 100000 x 100000", "huge.bmp", nullptr, "100000 x 100000 pixels exceeds the limit"},
      {"PNG claiming 100000 x 100000", "huge.png", nullptr, "100000 x 100000 pixels exceeds the limit"},
      {"BMP palette index past the palette", "bad_index.bmp", nullptr, "BMP palette index 5 is past the 2-colour palette"},
      {"GIF index past the colour table", "bad_index.gif", nullptr, "GIF colour index 3 is past the 2-colour table"},
      {"BMP header size 20", "pal4.bmp", [](auto& b) { put32(b, 14, 20); }, "unsupported BMP header size 20"},
      {"BMP header larger than the file", "pal4.bmp", [](auto& b) { put32(b, 14, 100000); }, "truncated BMP header"},
      {"BMP header size 2^32-1", "pal4.bmp", [](auto& b) { put32(b, 14, 0xFFFFFFFF); }, "truncated BMP header"},
      {"BMP pixel offset past the end", "rgb32.bmp", [](auto& b) { put32(b, 10, 0xFFFFFFF0); }, "pixel data offset"},
      {"BMP negative width", "rgb32.bmp", [](auto& b) { put32(b, 18, 0xFFFFFFFD); }, "invalid picture size -3 x 2"},
      {"BMP height INT32_MIN", "rgb32.bmp", [](auto& b) { put32(b, 22, 0x80000000); }, "exceeds the limit"},
      {"BMP zero height", "rgb32.bmp", [](auto& b) { put32(b, 22, 0); }, "invalid picture size 3 x 0"},
      {"BMP 7 bits per pixel", "rgb32.bmp", [](auto& b) { b[28] = 7; }, "unsupported BMP format: 7 bits per pixel"},
      {"BMP embedded JPEG", "rgb32.bmp", [](auto& b) { put32(b, 30, 4); }, "unsupported BMP compression 4"},
      {"BMP top-down RLE", "rle8.bmp", [](auto& b) { put32(b, 22, 0xFFFFFFFD); }, "cannot be top-down"},
      {"BMP 2^32-1 colours used", "pal4.bmp", [](auto& b) { put32(b, 46, 0xFFFFFFFF); }, nullptr},
      {"JPEG claiming 20000 x 20000", "quadrants.kvx",
       [](auto& b) {
         for (std::size_t i = 2; i + 8 < b.size(); ++i)
           if (b[i] == 0xFF && b[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
             b[i + 5] = b[i + 7] = 0x4E;
             b[i + 6] = b[i + 8] = 0x20;
             return;
           }
       },
       "20000 x 20000 pixels exceeds the limit"},
      {"GIF screen of 65535 x 65535", "transparent.gif", [](auto& b) { b[6] = b[7] = b[8] = b[9] = 0xFF; },
       "65535 x 65535 pixels exceeds the limit"},
      {"GIF without any colour table", "transparent.gif", [](auto& b) { b[10] &= 0x7F; }, nullptr},
  };
  for (const EditCase& c : cases) {
    std::vector<std::uint8_t> bytes = readFixture(c.file);
    if (c.edit) c.edit(bytes);
    try {
      const RgbBitmap bitmap = decodePicture(bytes, formatOf(c.file), c.file);
      // A case without an expected message only has to stay in bounds.
      if (c.expected != nullptr) ADD_FAILURE() << c.what << ": no error";
    } catch (const PictureError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(std::string(c.file) + ": ", 0), 0u) << c.what << ": " << message;
      if (c.expected != nullptr) {
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
      }
    }
  }
}

// A progressive file whose last scan is repeated past any real encoder's count.
TEST(HostileInput, EndlessProgressiveScansAreRefused) {
  const std::vector<std::uint8_t> jpeg = encodeJpeg(test::patternBitmap(16, 16), {50, true, 0});
  std::size_t lastScan = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) lastScan = i;
  ASSERT_GT(lastScan, 0u);
  ASSERT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  std::vector<std::uint8_t> damaged(jpeg.begin(), jpeg.end() - 2);
  for (int i = 0; i < 1200; ++i) damaged.insert(damaged.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(lastScan), jpeg.end() - 2);
  damaged.insert(damaged.end(), {0xFF, 0xD9});
  try {
    decodeJpeg(damaged, "scans.jpg");
    ADD_FAILURE() << "no error";
  } catch (const PictureError& e) {
    EXPECT_EQ(std::string(e.what()), "scans.jpg: more than 1000 scans in a progressive JPEG");
  }
}

// Runs that overflow a row and deltas that leave the picture are clipped, not written.
TEST(HostileInput, RunLengthDataOutsideThePictureIsClipped) {
  std::vector<std::uint8_t> bytes = readFixture("rle8.bmp");
  const std::size_t data = bytes[10];
  const std::vector<std::uint8_t> rle = {255, 1, 0, 2, 200, 0, 255, 2, 0, 0, 255, 3, 0, 2, 0, 255, 0, 1};
  bytes.resize(data);
  bytes.insert(bytes.end(), rle.begin(), rle.end());
  const RgbBitmap bitmap = decodeBmp(bytes, "clipped.bmp");
  EXPECT_EQ(bitmap.pixel(5, 2), (Rgb{200, 100, 50}));  // first run, bottom row, clipped at 6 pixels
  EXPECT_EQ(bitmap.pixel(0, 1), (Rgb{255, 255, 255}));  // run after the line end
}

}  // namespace
}  // namespace talvern
