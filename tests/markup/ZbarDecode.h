// Reads barcodes back from pictures with zbarimg, the outside oracle of the barcode tests.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/pictures/Picture.h"

namespace talvern::test {

/// Standard output of a command line, without its trailing line breaks.
inline std::string RunCommand(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

/// Writes the picture as a binary PPM inside a white quiet zone of `margin` pixels.
inline void WritePpm(const RgbBitmap& picture, const std::filesystem::path& file, int margin) {
  const int w = picture.width() + 2 * margin;
  const int h = picture.height() + 2 * margin;
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << w << " " << h << "\n255\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = x - margin;
      const int sy = y - margin;
      Rgb c{255, 255, 255};
      if (sx >= 0 && sy >= 0 && sx < picture.width() && sy < picture.height()) {
        c = picture.pixel(sx, sy);
      }
      out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
    }
  }
}

/// What zbarimg reads in the picture: "TYPE:data" lines, or the data alone when raw.
inline std::string Decode(const RgbBitmap& picture, const std::string& name, bool raw = true) {
  const auto dir = std::filesystem::temp_directory_path() / "talvern-zbar-test";
  std::filesystem::create_directories(dir);
  const auto file = dir / (name + ".ppm");
  WritePpm(picture, file, 40);
  return RunCommand(std::string("zbarimg ") + (raw ? "--raw " : "") + "-q '" + file.string() +
                    "' 2>/dev/null");
}

}  // namespace talvern::test
