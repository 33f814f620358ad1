/*
 * Keeps a process-wide pixel budget in a relaxed atomic, checks picture sizes against it, and
 * implements pixel access and filling for RgbBitmap. The RgbBitmap constructor calls
 * checkPictureSize before it allocates anything. By then the product width * height is known to
 * fit within the budget, so the later casts and the buffer size cannot overflow. Pixel access
 * finds each pixel's bytes at row(y) plus three bytes per x.
 */
#include "common/pictures/Picture.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace talvern {

PictureError::PictureError(const std::string& name, const std::string& what)
    : std::runtime_error(name + ": " + what) {}

namespace {
std::atomic<std::int64_t> pixelBudget{kDefaultPicturePixelBudget};
}  // namespace

std::int64_t PicturePixelBudget() { return pixelBudget.load(std::memory_order_relaxed); }

void SetPicturePixelBudget(std::int64_t pixels) {
  // Clamping keeps the budget between 1 and kMaxPicturePixels: 0 becomes 1, and 300'000'000
  // becomes 200'000'000.
  pixelBudget.store(std::clamp<std::int64_t>(pixels, 1, kMaxPicturePixels),
                    std::memory_order_relaxed);
}

void checkPictureSize(std::int64_t width, std::int64_t height, const std::string& name) {
  if (width <= 0 || height <= 0)
    throw PictureError(name, "invalid picture size " + std::to_string(width) + " x " +
                                 std::to_string(height));
  // Division keeps the comparison free of overflow whatever the two sizes are.
  const std::int64_t budget = PicturePixelBudget();
  // Integer division rounds down, so this rejects exactly the sizes whose product exceeds the
  // budget. With a budget of 100'000'000 and a height of 10'000, the limit is 10'000: a width of
  // 10'000 passes and 10'001 throws.
  if (width > budget / height)
    throw PictureError(name, "picture of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels exceeds the limit of " +
                                 std::to_string(budget) + " pixels (setting MaxPicturePixels)");
}

RgbBitmap::RgbBitmap(std::int64_t width, std::int64_t height, const std::string& name) {
  checkPictureSize(width, height, name);
  // Both sizes fit in int, because each is at most the budget and the budget is at most
  // kMaxPicturePixels.
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  // Setting every byte to 0xFF makes a new bitmap white.
  pixels_.assign(static_cast<std::size_t>(width * height) * 3, 0xFF);
}

Rgb RgbBitmap::pixel(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  const std::uint8_t* p = row(y) + 3 * static_cast<std::size_t>(x);
  return {p[0], p[1], p[2]};
}

void RgbBitmap::setPixel(int x, int y, Rgb colour) {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  std::uint8_t* p = row(y) + 3 * static_cast<std::size_t>(x);
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
}

void RgbBitmap::fill(Rgb colour) {
  if (empty()) return;
  for (int x = 0; x < width_; ++x) setPixel(x, 0, colour);
  // Copying the finished first row to every other row depends on the rows being contiguous and
  // unpadded.
  for (int y = 1; y < height_; ++y) std::copy(row(0), row(0) + stride(), row(y));
}

}  // namespace talvern
