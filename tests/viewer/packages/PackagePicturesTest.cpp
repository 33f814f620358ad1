// Pictures come out of a package in the format their names promise, so that the picture
// loader (which goes by the extension) reads them; anything else comes out unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PackageTestSupport.h"
#include "common/pictures/PictureCodecs.h"
#include "common/pictures/PictureLoader.h"
#include "viewer/packages/PackagePictures.h"

namespace talvern {
namespace {

const std::filesystem::path kPictures = std::filesystem::path(TALVERN_SOURCE_DIR) / "tests/fixtures/pictures";

// A byte view over the string without a copy; it is valid only while the string lives, which out
// and c.content do for the whole loop body.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Each case runs a name and content through extraction, then checks either byte equality or the
// sniffed format, the size and, for lossless targets, the pixels.
TEST(PackagePictures, WrittenInTheFormatOfTheirNames) {
  const std::string png = test::ReadFile(kPictures / "rgb16.png");
  const std::string bmp = test::ReadFile(kPictures / "core24.bmp");
  const std::string jpeg = test::ReadFile(kPictures / "gray.jpg");
  const struct {
    const char* name;
    std::string content;
    // The format the output must sniff as; it is checked only when unchanged is false.
    PictureFormat written;
    bool unchanged;
    const char* comment;
  } cases[] = {
      {"chart.png", bmp, PictureFormat::Png, false, "a bitmap stream under a PNG name"},
      {"CHART.PNG", bmp, PictureFormat::Png, false, "the extension in capitals"},
      {"photo.jpg", bmp, PictureFormat::Jpeg, false, "a bitmap stream under a JPEG name"},
      {"scan.bmp", png, PictureFormat::Bmp, false, "a PNG under a bitmap name"},
      {"chart.png", png, PictureFormat::Png, true, "already what the name says"},
      {"photo.jpg", jpeg, PictureFormat::Jpeg, true, "a JPEG kept byte for byte"},
      {"anim.gif", bmp, PictureFormat::Bmp, true, "no GIF writer: kept"},
      {"notes.txt", bmp, PictureFormat::Bmp, true, "not a picture name"},
      {"broken.png", "BM not really a bitmap", PictureFormat::Bmp, true, "undecodable: kept"},
      {"random.png", "plain text", PictureFormat::Unknown, true, "no known format: kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    // The extension picks the target format, in any letter case, as the capitals case shows.
    const std::string out = ExtractedPictureBytes(c.name, c.content);
    if (c.unchanged) {
      EXPECT_EQ(out, c.content);
      continue;
    }
    // Asserted first so the decode below never runs on bytes of the wrong format.
    ASSERT_EQ(sniffPictureFormat(Bytes(out)), c.written);
    // The source is decoded with Unknown so that its format is sniffed, whatever its name.
    const RgbBitmap before = decodePicture(Bytes(c.content), PictureFormat::Unknown, "before");
    const RgbBitmap after = decodePicture(Bytes(out), c.written, c.name);
    EXPECT_EQ(after.width(), before.width());
    EXPECT_EQ(after.height(), before.height());
    // Lossless formats keep every pixel.
    if (c.written != PictureFormat::Jpeg) {
      EXPECT_EQ(after.pixels(), before.pixels());
    }
  }
}

}  // namespace
}  // namespace talvern
