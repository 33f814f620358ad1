// Reading single font files: unusable files are refused with a message naming them,
// Type 1 outlines are not TrueType, and the whole file is handed out byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/fonts/FontEngine.h"
#include "common/fonts/FreeTypeFace.h"

namespace talvern::fonts {
namespace {

// Each test gets its own FT_Library, which Open() takes. The faces opened in a test are locals, so
// they are destroyed before TearDown frees the library. A failed init stops the test in SetUp.
class FreeTypeFaceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&library_), 0); }
  void TearDown() override { FT_Done_FreeType(library_); }
  FT_Library library_ = nullptr;
};

std::filesystem::path TempFile(const std::string& name, const std::string& content) {
  // The pid is in the name so that concurrent runs do not clash. Binary mode writes the bytes
  // unchanged.
  auto path = std::filesystem::temp_directory_path() / ("talvern-fonts-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

TEST_F(FreeTypeFaceTest, UnusableFilesAreRefusedNamingTheFile) {
  const auto garbage = TempFile("garbage.ttf", "this is not a font at all");
  const auto empty = TempFile("empty.ttf", "");
  // The three ways to fail are content that is not a font, an empty file and a missing path. Each
  // must throw FontFileError with the path in its message.
  for (const std::string& path : {garbage.string(), empty.string(), std::string("/nonexistent/dir/font.ttf")}) {
    try {
      FreeTypeFace::Open(library_, path, 0);
      // ADD_FAILURE, unlike FAIL, lets the remaining paths and the cleanup still run.
      ADD_FAILURE() << "opened " << path;
    } catch (const FontFileError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
  std::filesystem::remove(garbage);
  std::filesystem::remove(empty);
}

TEST_F(FreeTypeFaceTest, FaceIndexBeyondTheFileIsRefused) {
  FontEngine engine;
  const std::string path = engine.Resolve({"Arial"}).FilePath();
  // The resolved Arial file opened at face index 5 must throw rather than hand out a face.
  EXPECT_THROW(FreeTypeFace::Open(library_, path, 5), FontFileError);
}

TEST_F(FreeTypeFaceTest, OutlineKindsDecideTrueType) {
  // Helvetica-compatible Nimbus Sans and Arial-compatible Liberation Sans share widths
  // whatever their outlines.
  struct Case {
    const char* path;
    bool trueType;
    int widthOfW;
  } cases[] = {
      {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true, 944},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true, 989},
      {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", false, 944},  // CFF
      {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", false, 944},     // Type 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // GTEST_SKIP ends the whole test, so the first missing file also leaves the later cases
    // unchecked.
    if (!std::filesystem::exists(c.path)) GTEST_SKIP() << c.path << " is not installed";
    auto face = FreeTypeFace::Open(library_, c.path, 0);
    EXPECT_EQ(face->IsTrueType(), c.trueType);
    // The Liberation and Nimbus files must agree on 944 for 'W' whatever their outlines; DejaVu is
    // the control with a different width.
    EXPECT_EQ(std::lround(face->AdvanceEm('W')), c.widthOfW);
  }
}

TEST_F(FreeTypeFaceTest, Type1FaceWithoutOs2TableStillMeasures) {
  const char* path = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  auto face = FreeTypeFace::Open(library_, path, 0);
  const PdfFontDescriptor& d = face->PdfDescriptor();
  EXPECT_GT(d.ascent, 0);
  EXPECT_LT(d.descent, 0);
  // Without an OS/2 table, weight and average width stay 0, meaning unknown, while ascent, descent
  // and advances still come from the face.
  EXPECT_EQ(d.weight, 0);  // no OS/2 table: unknown
  EXPECT_EQ(d.avgWidth, 0);
  EXPECT_GT(face->AtSize(16).height, 0);
  // At 1000 pixels, 'A' must be 667, the same as Arial's width in the metrics tests.
  EXPECT_EQ(face->AtSize(1000).advance['A'], 667);
}

TEST(FontFileBytes, WholeFileIsHandedOut) {
  FontEngine engine;
  for (const char* name : {"Arial", "Courier New", "Nimbus Sans"}) {
    const FontFace& face = engine.Resolve({name});
    SCOPED_TRACE(face.FilePath());
    const std::vector<std::uint8_t> bytes = face.FileBytes();
    // The bytes are checked twice: their count against the file size on disk, and their content
    // against an independent read of the same file.
    ASSERT_EQ(bytes.size(), std::filesystem::file_size(face.FilePath()));
    std::ifstream in(face.FilePath(), std::ios::binary);
    std::vector<std::uint8_t> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, expected);
  }
  const FontFace& arial = engine.Resolve({"Arial"});
  const std::vector<std::uint8_t> ttf = arial.FileBytes();
  ASSERT_GE(ttf.size(), 4u);
  EXPECT_EQ(ttf[0] << 24 | ttf[1] << 16 | ttf[2] << 8 | ttf[3], 0x00010000);  // TrueType sfnt version
}

}  // namespace
}  // namespace talvern::fonts
