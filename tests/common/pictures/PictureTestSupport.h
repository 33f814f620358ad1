// Helpers shared by the picture tests: fixture access and a scratch directory.
#pragma once

#include "common/pictures/Picture.h"
#include "common/pictures/PictureFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace talvern::test {

/// Path of a file in tests/fixtures/pictures.
inline std::string fixturePath(const std::string& name) {
  return std::string(TALVERN_SOURCE_DIR) + "/tests/fixtures/pictures/" + name;
}

/// Bytes of a file in tests/fixtures/pictures.
inline std::vector<std::uint8_t> readFixture(const std::string& name) {
  return readPictureFile(fixturePath(name));
}

/// A fresh directory removed with everything in it when the object goes.
class ScratchDir {
public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talvern-pictures-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  /// The directory joined with `name`.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  /// The directory itself.
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

/// A bitmap whose every pixel differs from its neighbours (a test pattern with detail).
inline RgbBitmap patternBitmap(int width, int height) {
  RgbBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.setPixel(x, y, {static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>(y * 53 + 7),
                             static_cast<std::uint8_t>((x ^ y) * 29)});
  return bitmap;
}

}  // namespace talvern::test
