// Picture model shared by every reader and writer in this folder.
//
// Contract: an RgbBitmap owns its pixels by value; they are 24-bit RGB, top row first,
// three bytes per pixel and no row padding, so row(y) + 3 * x addresses pixel (x, y).
// A non-empty bitmap always holds exactly width * height * 3 bytes and never more than
// PicturePixelBudget() pixels. Every failure a picture file can cause is a PictureError
// whose message starts with the name of the file at fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvern {

/// Largest picture (in pixels) any reader accepts: 200 megapixels, 600 MB of RGB.
inline constexpr std::int64_t kMaxPicturePixels = 200'000'000;
/// The pixel budget a process starts with: 100 megapixels.
inline constexpr std::int64_t kDefaultPicturePixelBudget = 100'000'000;

/// The process-wide pixel budget of every picture read or made (never above
/// kMaxPicturePixels). Hosts set it once from their settings before a report runs.
std::int64_t PicturePixelBudget();
/// Sets the budget; values below 1 or above kMaxPicturePixels are held to those bounds.
void SetPicturePixelBudget(std::int64_t pixels);

/// A failure to read, decode, encode or write a picture; the message names the file.
class PictureError : public std::runtime_error {
public:
  /// Builds the message "<name>: <what>".
  PictureError(const std::string& name, const std::string& what);
};

/// Throws PictureError (naming `name`) unless both sizes are positive and their product is at
/// most PicturePixelBudget(); safe against overflow for any pair of values. The readers call
/// it on the sizes a header declares, before any pixel memory is taken.
void checkPictureSize(std::int64_t width, std::int64_t height, const std::string& name);

/// One 24-bit colour.
struct Rgb {
  std::uint8_t r = 0;  ///< red
  std::uint8_t g = 0;  ///< green
  std::uint8_t b = 0;  ///< blue
  /// Component-wise equality.
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// A decoded picture: 24-bit RGB pixels, top-down, rows without padding.
class RgbBitmap {
public:
  /// An empty 0 x 0 bitmap.
  RgbBitmap() = default;
  /// A white bitmap; throws PictureError (naming `name`) unless both sizes are positive and
  /// the pixel count is within PicturePixelBudget().
  RgbBitmap(std::int64_t width, std::int64_t height, const std::string& name = "bitmap");

  /// Width in pixels.
  int width() const { return width_; }
  /// Height in pixels.
  int height() const { return height_; }
  /// True for the 0 x 0 bitmap.
  bool empty() const { return pixels_.empty(); }
  /// Bytes per row (3 * width).
  std::size_t stride() const { return static_cast<std::size_t>(width_) * 3; }

  /// First byte of row y (0 = top).
  std::uint8_t* row(int y) { return pixels_.data() + stride() * static_cast<std::size_t>(y); }
  /// First byte of row y (0 = top).
  const std::uint8_t* row(int y) const {
    return pixels_.data() + stride() * static_cast<std::size_t>(y);
  }
  /// All samples, row after row.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  /// The colour at (x, y); both must be inside the bitmap.
  Rgb pixel(int x, int y) const;
  /// Sets the colour at (x, y); both must be inside the bitmap.
  void setPixel(int x, int y, Rgb colour);
  /// Sets every pixel to one colour.
  void fill(Rgb colour);

  /// Horizontal pixels per inch stored in the file, 0 when the file gave none.
  double ppiX() const { return ppiX_; }
  /// Vertical pixels per inch stored in the file, 0 when the file gave none.
  double ppiY() const { return ppiY_; }
  /// Records the resolution the file declared (0 for none).
  void setResolution(double ppiX, double ppiY) {
    ppiX_ = ppiX;
    ppiY_ = ppiY;
  }

private:
  int width_ = 0;
  int height_ = 0;
  double ppiX_ = 0;
  double ppiY_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace talvern
