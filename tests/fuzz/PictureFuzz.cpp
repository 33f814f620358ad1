// libFuzzer target: arbitrary bytes through one picture decoder (chosen when the target is
// built: PICTURE_FORMAT is Bmp, Jpeg, Gif or Png). A decoder either returns a bitmap of the
// size its header declared or throws PictureError; it never crashes, reads outside the
// bytes or takes memory beyond the pixel budget.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/pictures/Picture.h"
#include "common/pictures/PictureLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A small budget keeps each input fast; the size checks run all the same.
  static const bool budgetSet = [] {
    talvern::SetPicturePixelBudget(4'000'000);
    return true;
  }();
  (void)budgetSet;
  try {
    const talvern::RgbBitmap bitmap = talvern::decodePicture(
        std::span<const std::uint8_t>(data, size), talvern::PictureFormat::PICTURE_FORMAT, "fuzz");
    const std::size_t expected =
        static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height()) * 3;
    if (bitmap.empty() || bitmap.pixels().size() != expected ||
        static_cast<std::int64_t>(bitmap.width()) * bitmap.height() > talvern::PicturePixelBudget()) {
      std::abort();
    }
  } catch (const talvern::PictureError&) {
  }
  return 0;
}
