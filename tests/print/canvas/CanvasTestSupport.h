// Helpers of the canvas tests: reading pixels of an image canvas and running the
// poppler tools on a PDF it wrote.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/pictures/Picture.h"

namespace talvern::canvas_test {

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};

/// The smallest box holding every pixel that is not white; empty (right < left) when none.
struct InkBox {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < left; }
};

inline InkBox FindInk(const RgbBitmap& bitmap) {
  InkBox box{bitmap.width(), bitmap.height(), -1, -1};
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x)
      if (bitmap.pixel(x, y) != kWhite) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

/// How many pixels of the bitmap have exactly this colour.
inline int CountPixels(const RgbBitmap& bitmap, Rgb colour) {
  int count = 0;
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) count += bitmap.pixel(x, y) == colour;
  return count;
}

/// Standard output and error of a shell command.
inline std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace talvern::canvas_test
