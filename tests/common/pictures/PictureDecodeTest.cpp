// Decoding of the committed fixtures (made once by a throwaway generator; the expected colours
// below are the ones it wrote) and the loader's choice of format.
#include "common/pictures/PictureCodecs.h"
#include "common/pictures/PictureLoader.h"
#include "tests/common/pictures/PictureTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

namespace talvern {
namespace {

using test::fixturePath;

struct Probe {
  int x, y;
  Rgb colour;
};

struct FixtureCase {
  const char* file;
  int width, height;
  double ppi;     // expected horizontal and vertical resolution (0: none in the file)
  int tolerance;  // per channel; lossy formats need some
  std::vector<Probe> probes;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kP0{1, 2, 3}, kP1{200, 100, 50}, kP2{0, 128, 255};  // the 4-colour fixture palette

const std::vector<FixtureCase> kFixtures = {
    // 1: 1 bit, odd width (row padding), bottom-up
    {"pal1.bmp", 9, 2, 0, 0, {{0, 0, kBlack}, {1, 0, kWhite}, {8, 0, kBlack}, {0, 1, kWhite}, {8, 1, kBlack}}},
    // 2: 4 bits, 6-colour palette, 11811 pels per metre
    {"pal4.bmp", 5, 3, 299.9994, 0,
     {{0, 0, kBlack}, {4, 0, {255, 255, 0}}, {1, 1, kGreen}, {3, 2, {10, 20, 30}}, {4, 2, kBlack}}},
    // 3: 8 bits, top-down, 4 colours used
    {"pal8_topdown.bmp", 3, 4, 0, 0, {{0, 0, kP0}, {1, 0, kP2}, {0, 1, kP1}, {2, 3, kWhite}}},
    // 4: 32 bits BI_RGB, the fourth byte ignored, 96 dpi
    {"rgb32.bmp", 3, 2, 96.012, 0, {{0, 0, kRed}, {2, 0, kBlue}, {0, 1, {12, 34, 56}}, {2, 1, kBlack}}},
    // 5: 32 bits with bit fields, red in the low byte
    {"bitfields32.bmp", 3, 2, 0, 0, {{0, 0, kRed}, {1, 0, kGreen}, {0, 1, {12, 34, 56}}, {1, 1, kWhite}}},
    // 6: 16 bits with 5-6-5 bit fields
    {"bitfields16.bmp", 2, 1, 0, 0, {{0, 0, kRed}, {1, 0, {0, 255, 255}}}},
    // 7: OS/2 core header, 24 bits
    {"core24.bmp", 2, 2, 0, 0, {{0, 0, kRed}, {1, 0, kBlue}, {0, 1, kGreen}, {1, 1, kWhite}}},
    // 8: RLE8 with runs, absolute runs, a delta, line ends; skipped pixels take entry 0
    {"rle8.bmp", 6, 3, 0, 0,
     {{0, 2, kP1}, {4, 2, kP2}, {5, 2, kWhite}, {0, 1, kP0}, {2, 1, kWhite}, {3, 1, kWhite}, {0, 0, kP1},
      {1, 0, kP2}, {2, 0, kP1}, {5, 0, kP0}}},
    // 9: RLE4 run of alternating nibbles
    {"rle4.bmp", 5, 1, 0, 0, {{0, 0, kP1}, {1, 0, kP2}, {4, 0, kP1}}},
    // 10: JPEG under the KVX extension, 200 dpi
    {"quadrants.kvx", 16, 16, 200, 12, {{3, 3, kRed}, {12, 3, kGreen}, {3, 12, kBlue}, {12, 12, kWhite}}},
    // 11: grayscale JPEG, JFIF aspect ratio only
    {"gray.jpg", 8, 8, 0, 2, {{0, 0, {100, 100, 100}}, {7, 7, {100, 100, 100}}}},
    // 12: CMYK with the Adobe marker, samples inverted
    {"cmyk_adobe.jpg", 8, 8, 0, 6, {{0, 0, kRed}, {5, 5, kRed}}},
    // 13: CMYK without the Adobe marker, samples as ink
    {"cmyk_plain.jpg", 8, 8, 0, 6, {{0, 0, kRed}, {5, 5, kRed}}},
    // 14: GIF, first frame only, transparent index becomes white
    {"transparent.gif", 4, 2, 0, 0,
     {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {3, 0, kWhite}, {0, 1, kWhite}, {3, 1, kRed}}},
    // 15: interlaced GIF image placed at (1, 1) on a larger screen, local colour table
    {"interlaced.gif", 3, 10, 0, 0,
     {{1, 1, {10, 10, 10}}, {1, 2, {20, 20, 20}}, {1, 4, {40, 40, 40}}, {1, 5, {10, 10, 10}}, {1, 8, {40, 40, 40}},
      {0, 0, kWhite}, {2, 5, kWhite}, {1, 9, kWhite}}},
    // 16: RGBA composited on white (opaque, clear, half)
    {"alpha.png", 3, 1, 0, 0, {{0, 0, kRed}, {1, 0, kWhite}, {2, 0, {127, 127, 255}}}},
    // 17: 16 bits per sample, pHYs 11811 per metre
    {"rgb16.png", 2, 1, 299.9994, 0, {{0, 0, {255, 0, 128}}, {1, 0, {16, 32, 48}}}},
    // 18: 2-bit palette with a transparent entry
    {"palette_trns.png", 4, 1, 0, 0, {{0, 0, kRed}, {1, 0, kWhite}, {2, 0, kBlue}, {3, 0, {9, 9, 9}}}},
    // 19: 16-bit gray with alpha
    {"gray_alpha16.png", 2, 1, 0, 0, {{0, 0, {128, 128, 128}}, {1, 0, kWhite}}},
    // 20: Adam7 interlace
    {"interlaced.png", 9, 9, 0, 0, {{0, 0, {0, 0, 100}}, {8, 8, {160, 160, 100}}, {3, 5, {60, 100, 100}}, {7, 1, {140, 20, 100}}}},
};

class FixtureDecode : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureDecode, SizeResolutionAndColours) {
  const FixtureCase& c = GetParam();
  const RgbBitmap bitmap = loadPicture(fixturePath(c.file));
  ASSERT_EQ(bitmap.width(), c.width);
  ASSERT_EQ(bitmap.height(), c.height);
  ASSERT_EQ(bitmap.pixels().size(), static_cast<std::size_t>(c.width * c.height * 3));
  EXPECT_NEAR(bitmap.ppiX(), c.ppi, 0.001);
  EXPECT_NEAR(bitmap.ppiY(), c.ppi, 0.001);
  for (const Probe& p : c.probes) {
    const Rgb got = bitmap.pixel(p.x, p.y);
    SCOPED_TRACE("pixel (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
    EXPECT_NEAR(got.r, p.colour.r, c.tolerance);
    EXPECT_NEAR(got.g, p.colour.g, c.tolerance);
    EXPECT_NEAR(got.b, p.colour.b, c.tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureDecode, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& param) {
                           std::string name = param.param.file;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

struct NameCase {
  const char* name;
  PictureFormat format;
};

TEST(PictureFormatFromName, ExtensionsIgnoreCaseAndDirectories) {
  const NameCase cases[] = {
      {"logo.bmp", PictureFormat::Bmp},          {"LOGO.BMP", PictureFormat::Bmp},
      {"a/b.c/photo.JpG", PictureFormat::Jpeg},  {"photo.jpeg", PictureFormat::Jpeg},
      {"photo.Jpe", PictureFormat::Jpeg},        {"C:\\img\\scan.kVx", PictureFormat::Jpeg},
      {"anim.GIF", PictureFormat::Gif},          {"shot.png", PictureFormat::Png},
      {"noext", PictureFormat::Unknown},         {"dir.bmp/noext", PictureFormat::Unknown},
      {"dir.bmp\\noext", PictureFormat::Unknown}, {"picture.tif", PictureFormat::Unknown},
      {"trailingdot.", PictureFormat::Unknown},
  };
  for (const NameCase& c : cases) EXPECT_EQ(pictureFormatFromName(c.name), c.format) << c.name;
}

TEST(SniffPictureFormat, MagicBytesOfEachFixture) {
  const NameCase cases[] = {
      {"pal4.bmp", PictureFormat::Bmp}, {"quadrants.kvx", PictureFormat::Jpeg},
      {"transparent.gif", PictureFormat::Gif}, {"alpha.png", PictureFormat::Png},
  };
  for (const NameCase& c : cases) EXPECT_EQ(sniffPictureFormat(test::readFixture(c.name)), c.format) << c.name;
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(sniffPictureFormat(text), PictureFormat::Unknown);
  EXPECT_EQ(sniffPictureFormat({}), PictureFormat::Unknown);
}

TEST(LoadPicture, UnknownExtensionIsRecognisedByContent) {
  test::ScratchDir dir;
  const std::string copy = dir.file("logo.dat");
  std::filesystem::copy_file(fixturePath("transparent.gif"), copy);
  const RgbBitmap bitmap = loadPicture(copy);
  EXPECT_EQ(bitmap.width(), 4);
  EXPECT_EQ(bitmap.pixel(0, 0), kRed);
}

TEST(DecodePicture, MemoryBufferWithExplicitOrSniffedFormat) {
  const std::vector<std::uint8_t> bytes = test::readFixture("rgb32.bmp");
  EXPECT_EQ(decodePicture(bytes, PictureFormat::Bmp, "mem").pixel(0, 1), (Rgb{12, 34, 56}));
  EXPECT_EQ(decodePicture(bytes, PictureFormat::Unknown, "mem").pixel(0, 1), (Rgb{12, 34, 56}));
}

struct LoadErrorCase {
  const char* what;
  std::string file;      // empty: a file with `content` made in a scratch directory under `name`
  const char* name;
  const char* content;
  const char* expected;  // part of the message after the file name
};

TEST(LoadPicture, ErrorsNameTheFileAndTheReason) {
  test::ScratchDir dir;
  const LoadErrorCase cases[] = {
      {"missing file", dir.file("absent.bmp"), "", "", "No such file or directory"},
      {"directory", dir.path(), "", "", "not a regular file"},
      {"unknown content", "", "notes.txt", "just some text", "not a picture in a known format"},
      {"wrong content for extension", "", "fake.bmp", "GIF89a...", "not a BMP file"},
      {"empty JPEG", "", "empty.jpg", "", "empty JPEG file"},
      {"text as JPEG", "", "text.kvx", "plain text here", "Not a JPEG file"},
      {"text as PNG", "", "text.png", "plain text here", "Not a PNG file"},
      {"text as GIF", "", "text.gif", "plain text here", "cannot read GIF"},
  };
  for (const LoadErrorCase& c : cases) {
    std::string file = c.file;
    if (file.empty()) {
      file = dir.file(c.name);
      const std::string content = c.content;
      writePictureFile(file, {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
    }
    try {
      loadPicture(file);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const PictureError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(file + ": ", 0), 0u) << c.what << ": " << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
    }
  }
}

}  // namespace
}  // namespace talvern
