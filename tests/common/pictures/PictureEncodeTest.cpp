// BMP and JPEG writing: round trips through our own readers, the frame type in the JPEG
// stream, and whole-file writes.
#include "common/pictures/PictureCodecs.h"
#include "common/pictures/PictureFile.h"
#include "common/pictures/PictureLoader.h"
#include "tests/common/pictures/PictureTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace talvern {
namespace {

using test::patternBitmap;

// The start-of-frame marker of a JPEG stream (0xC0 baseline, 0xC2 progressive), found by
// walking the marker segments up to the first scan.
std::optional<std::uint8_t> frameMarker(const std::vector<std::uint8_t>& jpeg) {
  // Position 2 skips the two-byte SOI marker. Each step reads the marker at pos and then the
  // big-endian segment length at pos+2 and pos+3. That length counts its own two bytes but not the
  // marker. The walk stops when fewer than four bytes remain or when the byte at pos is not 0xFF.
  std::size_t pos = 2;  // after SOI
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
    const std::uint8_t marker = jpeg[pos + 1];
    // Start-of-frame markers fill 0xC0 to 0xCF, but that range also holds 0xC4 (Huffman tables),
    // 0xC8 (reserved) and 0xCC (arithmetic conditioning). Those three are not frame headers, so
    // they are passed over like any other segment.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
    if (marker == 0xDA) return std::nullopt;  // a scan before any frame header
    // Example: a quantisation table segment at pos 2 with length bytes 0x00 0x43 (67) moves pos to
    // 2 + 2 + 67 = 71, the next marker.
    pos += 2 + static_cast<std::size_t>(jpeg[pos + 2] << 8 | jpeg[pos + 3]);
  }
  return std::nullopt;
}

struct BmpCase {
  int width, height;
  double ppi;
  // BMP stores a whole number of pels per metre. These values match rounding to the nearest one:
  // 96 ppi gives 3779.53, stored as 3780, which reads back as 3780 × 0.0254 = 96.012.
  double expectedPpi;  // what pels per metre make of it when read back
};

TEST(EncodeBmp, RoundTripKeepsEveryPixelAndTheResolution) {
  // A ppi of 0 is written and read back as 0. Widths 3, 17 and 2 need row padding, and width 4
  // needs none.
  const BmpCase cases[] = {
      {1, 1, 0, 0}, {3, 2, 96, 96.012}, {4, 4, 300, 299.9994}, {17, 5, 72, 72.009}, {2, 9, 600, 599.9988},
  };
  for (const BmpCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const RgbBitmap original = patternBitmap(c.width, c.height);
    const std::vector<std::uint8_t> bytes = encodeBmp(original, c.ppi);
    // Each BMP row is padded to a multiple of four bytes. Width 17 gives 51 bytes, padded to 52,
    // and width 1 gives 3 bytes, padded to 4.
    const std::size_t stride = (static_cast<std::size_t>(c.width) * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header plus the 40-byte info header, which are followed
    // directly by the padded rows.
    EXPECT_EQ(bytes.size(), 54 + stride * static_cast<std::size_t>(c.height));
    EXPECT_EQ(bytes[28], 24);  // bits per pixel
    const RgbBitmap back = decodeBmp(bytes, "round trip");
    EXPECT_EQ(back.width(), c.width);
    EXPECT_EQ(back.height(), c.height);
    // BMP is lossless, so the pixels must match exactly.
    EXPECT_EQ(back.pixels(), original.pixels());
    EXPECT_NEAR(back.ppiX(), c.expectedPpi, 0.001);
    EXPECT_NEAR(back.ppiY(), c.expectedPpi, 0.001);
  }
}

TEST(EncodeBmp, RowsAreStoredBottomUpInBgrOrder) {
  RgbBitmap bitmap(1, 2);
  bitmap.setPixel(0, 0, {10, 20, 30});  // top
  bitmap.setPixel(0, 1, {40, 50, 60});  // bottom
  const std::vector<std::uint8_t> bytes = encodeBmp(bitmap, 0);
  // Each one-pixel row is 3 bytes padded to 4, so two rows add 8 bytes after the 54-byte headers.
  ASSERT_EQ(bytes.size(), 54u + 8u);
  // The bottom pixel {40, 50, 60} comes first as 60, 50, 40, followed by a padding zero, and then
  // the top pixel in the same BGR order.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()),
            (std::vector<std::uint8_t>{60, 50, 40, 0, 30, 20, 10, 0}));
}

struct JpegCase {
  int quality;
  bool progressive;
  double ppi;
  // A tolerance of 255 admits any channel value, so for quality 1 only the frame type, size and
  // density are checked.
  int tolerance;  // per channel on flat areas; quality 1 keeps only the sizes
};

TEST(EncodeJpeg, RoundTripFrameTypeAndDensity) {
  const JpegCase cases[] = {
      {50, true, 96, 24}, {50, false, 96, 24}, {90, false, 300, 10}, {100, true, 72, 6}, {1, false, 0, 255},
  };
  // Flat quadrants, so that colours survive lossy coding well away from the edges.
  RgbBitmap original(32, 24);
  // The quadrants are 16 × 12 each. The sampled points (4,4), (27,4), (4,19) and (27,19) sit well
  // inside them, away from the colour edges where lossy coding smears.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x)
      original.setPixel(x, y, y < 12 ? (x < 16 ? Rgb{200, 30, 30} : Rgb{30, 200, 30})
                                     : (x < 16 ? Rgb{30, 30, 200} : Rgb{240, 240, 240}));
  for (const JpegCase& c : cases) {
    SCOPED_TRACE("quality " + std::to_string(c.quality) + (c.progressive ? " progressive" : " baseline"));
    const std::vector<std::uint8_t> bytes = encodeJpeg(original, {c.quality, c.progressive, c.ppi});
    // Progressive requests must produce an SOF2 frame (0xC2) and baseline requests an SOF0 frame
    // (0xC0).
    EXPECT_EQ(frameMarker(bytes), c.progressive ? std::optional<std::uint8_t>(0xC2) : std::optional<std::uint8_t>(0xC0));
    const RgbBitmap back = decodeJpeg(bytes, "round trip");
    ASSERT_EQ(back.width(), 32);
    ASSERT_EQ(back.height(), 24);
    // Unlike the BMP case, the whole-number ppi values here come back exactly.
    EXPECT_DOUBLE_EQ(back.ppiX(), c.ppi);
    EXPECT_DOUBLE_EQ(back.ppiY(), c.ppi);
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{27, 4}, std::pair{4, 19}, std::pair{27, 19}}) {
      const Rgb want = original.pixel(x, y), got = back.pixel(x, y);
      EXPECT_NEAR(got.r, want.r, c.tolerance) << x << "," << y;
      EXPECT_NEAR(got.g, want.g, c.tolerance) << x << "," << y;
      EXPECT_NEAR(got.b, want.b, c.tolerance) << x << "," << y;
    }
  }
}

// The detailed pattern makes the quantisation level matter, so quality 10 must compress to fewer
// bytes than quality 90.
TEST(EncodeJpeg, HigherQualityGivesALargerFile) {
  const RgbBitmap detail = patternBitmap(64, 64);
  EXPECT_LT(encodeJpeg(detail, {10, false, 0}).size(), encodeJpeg(detail, {90, false, 0}).size());
}

// Every failure must begin with the target name "out.jpg: " and also contain the case's reason.
TEST(EncodeJpeg, InvalidRequestsFailNamingTheTarget) {
  const RgbBitmap bitmap = patternBitmap(4, 4);
  const struct {
    RgbBitmap bitmap;
    JpegOptions options;
    const char* expected;
  } cases[] = {
      {bitmap, {0, false, 0}, "JPEG quality 0 is outside 1..100"},
      {bitmap, {101, true, 0}, "JPEG quality 101 is outside 1..100"},
      {bitmap, {50, false, -1}, "invalid resolution"},
      {RgbBitmap(), {50, false, 0}, "cannot write an empty picture"},
      {RgbBitmap(70000, 1), {50, false, 0}, "Maximum supported image dimension is 65500 pixels"},
  };
  for (const auto& c : cases) {
    try {
      encodeJpeg(c.bitmap, c.options, "out.jpg");
      ADD_FAILURE() << c.expected << ": no error";
    } catch (const PictureError& e) {
      // rfind with start position 0 succeeds only when the message begins with the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("out.jpg: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // For BMP only the exception type is checked, for an empty bitmap and for a negative ppi.
  EXPECT_THROW(encodeBmp(RgbBitmap(), 0, "out.bmp"), PictureError);
  EXPECT_THROW(encodeBmp(bitmap, -5, "out.bmp"), PictureError);
}

TEST(RgbBitmap, SizesOutsideTheLimitsAreRefused) {
  const struct {
    std::int64_t width, height;
  } cases[] = {{0, 5}, {5, 0}, {-1, 5}, {100000, 100000}, {kMaxPicturePixels + 1, 1},
               {INT64_MAX, INT64_MAX}, {1, kMaxPicturePixels + 1}};
  // The cases cover zero and negative sides, a product too large (100000 × 100000), one over the
  // limit in either dimension, and INT64_MAX, whose product overflows 64 bits.
  for (const auto& c : cases) EXPECT_THROW(RgbBitmap(c.width, c.height, "x"), PictureError) << c.width << " x " << c.height;
  const RgbBitmap white(2, 3);
  // A newly constructed bitmap is filled with white.
  EXPECT_EQ(white.pixel(1, 2), (Rgb{255, 255, 255}));
  EXPECT_TRUE(RgbBitmap().empty());
}

TEST(SavePicture, WritesFilesThatLoadBackAndLeavesNoTemporaries) {
  test::ScratchDir dir;
  const RgbBitmap original = patternBitmap(10, 7);
  // Both files are written into a ScratchDir, which deletes them when the test ends.
  saveBmp(dir.file("page_001.bmp"), original, 96);
  saveJpeg(dir.file("page_001.jpg"), original, {50, true, 96});
  EXPECT_EQ(loadPicture(dir.file("page_001.bmp")).pixels(), original.pixels());
  const RgbBitmap jpeg = loadPicture(dir.file("page_001.jpg"));
  EXPECT_EQ(jpeg.width(), 10);
  // readPictureFile gives the raw bytes, so the saved file itself can be checked for a progressive
  // frame.
  EXPECT_EQ(frameMarker(readPictureFile(dir.file("page_001.jpg"))), std::optional<std::uint8_t>(0xC2));
  // Replacing an existing file works and leaves only the two targets in the directory.
  saveBmp(dir.file("page_001.bmp"), patternBitmap(3, 3), 0);
  // The 3-pixel width shows that the new content replaced the old file.
  EXPECT_EQ(loadPicture(dir.file("page_001.bmp")).width(), 3);
  std::size_t files = 0;
  // Any temporary file left behind by a save would appear here and fail both the name check and
  // the count of 2.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_TRUE(entry.path().filename() == "page_001.bmp" || entry.path().filename() == "page_001.jpg")
        << entry.path();
  }
  EXPECT_EQ(files, 2u);
}

TEST(SavePicture, FailureNamesTheFile) {
  test::ScratchDir dir;
  const std::string target = dir.file("missing-dir/page_001.bmp");
  try {
    saveBmp(target, patternBitmap(2, 2), 0);
    ADD_FAILURE() << "no error";
  } catch (const PictureError& e) {
    // The message carries the system's error text because "missing-dir" was never created.
    EXPECT_EQ(std::string(e.what()), target + ": cannot create a temporary file: No such file or directory");
  }
  // A directory in the target's place: the rename fails and the temporary is removed.
  std::filesystem::create_directory(dir.file("taken.jpg"));
  // An empty {} passes default JpegOptions, since only the failed rename matters here.
  EXPECT_THROW(saveJpeg(dir.file("taken.jpg"), patternBitmap(2, 2), {}), PictureError);
  // The only entry left is the "taken.jpg" directory, so the temporary was removed after the
  // failure.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace talvern
