// A font file that fontconfig lists but FreeType cannot read: the engine falls back to
// fontconfig's next preferred face, and says which file was at fault when none is left.
// Each test gives the engine a private fontconfig setup (FONTCONFIG_FILE) over copies of
// installed fonts, then damages a copy after fontconfig has listed it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/fonts/FontEngine.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

const fs::path kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const fs::path kMono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";

class FontFallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("talvern-fontfallback-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "fonts");
    std::ofstream(root_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>"
                                        << (root_ / "fonts").string() << "</dir>\n  <cachedir>"
                                        << (root_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path AddFont(const fs::path& source) {
    fs::path copy = root_ / "fonts" / source.filename();
    fs::copy_file(source, copy);
    return copy;
  }

  // An engine that sees only the fonts added so far.
  std::unique_ptr<FontEngine> PrivateEngine() {
    const char* previous = std::getenv("FONTCONFIG_FILE");
    const std::string saved = previous ? previous : "";
    setenv("FONTCONFIG_FILE", (root_ / "fonts.conf").c_str(), 1);
    auto engine = std::make_unique<FontEngine>();
    if (previous) setenv("FONTCONFIG_FILE", saved.c_str(), 1); else unsetenv("FONTCONFIG_FILE");
    return engine;
  }

  static void Damage(const fs::path& font) { std::ofstream(font, std::ios::trunc) << "damaged"; }

  fs::path root_;
};

TEST_F(FontFallbackTest, UnreadableMatchFallsBackToTheNextFace) {
  if (!fs::exists(kSans) || !fs::exists(kMono)) GTEST_SKIP() << "fonts-liberation2 is not installed";
  const fs::path sans = AddFont(kSans);
  const fs::path mono = AddFont(kMono);
  auto engine = PrivateEngine();
  ASSERT_EQ(engine->Resolve({"Liberation Mono"}).FilePath(), mono.string());
  Damage(sans);
  const FontFace& face = engine->Resolve({"Liberation Sans"});
  EXPECT_EQ(face.FilePath(), mono.string());
  EXPECT_EQ(face.FamilyName(), "Liberation Mono");
}

TEST_F(FontFallbackTest, NoReadableFontIsAnErrorNamingTheFile) {
  if (!fs::exists(kSans)) GTEST_SKIP() << "fonts-liberation2 is not installed";
  const fs::path sans = AddFont(kSans);
  auto engine = PrivateEngine();
  Damage(sans);
  try {
    engine->Resolve({"Liberation Sans"});
    FAIL() << "resolved a damaged font";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(sans.string()), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace talvern
