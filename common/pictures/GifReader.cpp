// GIF reader over giflib: the first image of the file, drawn on the logical screen.
// giflib reports every failure through an error code; nothing in it ends the process.
#include "common/pictures/PictureCodecs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>

namespace talvern {
namespace {

struct MemoryInput {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

// A short read makes giflib fail with a read error, which is how truncation shows.
int readMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  const std::size_t n =
      std::min(static_cast<std::size_t>(std::max(length, 0)), input->bytes.size() - input->pos);
  if (n > 0) std::memcpy(buffer, input->bytes.data() + input->pos, n);
  input->pos += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

std::string describe(int error) {
  const char* text = GifErrorString(error);
  return text != nullptr ? text : "GIF error " + std::to_string(error);
}

class GifDecoder {
public:
  GifDecoder(std::span<const std::uint8_t> bytes, const std::string& name)
      : input_{bytes, 0}, name_(name) {}

  RgbBitmap decode() {
    int error = 0;
    gif_.reset(DGifOpen(&input_, readMemory, &error));
    if (!gif_) throw PictureError(name_, "cannot read GIF: " + describe(error));
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      check(DGifGetRecordType(gif_.get(), &type));
      if (type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        check(DGifGetExtension(gif_.get(), &code, &block));
        GraphicsControlBlock control;
        // The control block before the first image says which index is transparent.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
          transparent = control.TransparentColor;
        while (block != nullptr) check(DGifGetExtensionNext(gif_.get(), &block));
      } else if (type == IMAGE_DESC_RECORD_TYPE) {
        return decodeFirstImage(transparent);
      } else if (type == TERMINATE_RECORD_TYPE) {
        throw PictureError(name_, "GIF file holds no image");
      }
    }
  }

private:
  void check(int result) const {
    if (result == GIF_ERROR) throw PictureError(name_, "cannot read GIF: " + describe(gif_->Error));
  }

  RgbBitmap decodeFirstImage(int transparent) {
    check(DGifGetImageDesc(gif_.get()));
    const GifImageDesc& desc = gif_->Image;
    // A screen of no size is taken to be the image's own extent.
    const bool noScreen = gif_->SWidth <= 0 || gif_->SHeight <= 0;
    const std::int64_t canvasWidth = noScreen ? desc.Width : gif_->SWidth;
    const std::int64_t canvasHeight = noScreen ? desc.Height : gif_->SHeight;
    checkPictureSize(canvasWidth, canvasHeight, name_);
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif_->SColorMap;
    if (map == nullptr || map->Colors == nullptr) throw PictureError(name_, "GIF image has no colour table");
    const int originX = noScreen ? 0 : desc.Left;
    const int originY = noScreen ? 0 : desc.Top;

    RgbBitmap bitmap(canvasWidth, canvasHeight, name_);
    std::vector<GifPixelType> line(static_cast<std::size_t>(std::max(desc.Width, 1)));
    // Interlaced images send rows in four passes: every 8th from 0, every 8th from 4,
    // every 4th from 2, every 2nd from 1.
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    const int passes = desc.Width <= 0 ? 0 : desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = desc.Interlace ? kStart[pass] : 0;
      const int step = desc.Interlace ? kStep[pass] : 1;
      for (int y = start; y < desc.Height; y += step) {
        check(DGifGetLine(gif_.get(), line.data(), desc.Width));
        const std::int64_t cy = static_cast<std::int64_t>(originY) + y;
        for (int x = 0; x < desc.Width; ++x) {
          const int index = line[static_cast<std::size_t>(x)];
          if (index == transparent) continue;  // stays white
          if (index >= map->ColorCount)
            throw PictureError(name_, "GIF colour index " + std::to_string(index) + " is past the " +
                                          std::to_string(map->ColorCount) + "-colour table");
          const std::int64_t cx = static_cast<std::int64_t>(originX) + x;
          if (cx >= canvasWidth || cy >= canvasHeight) continue;
          const GifColorType& c = map->Colors[index];
          bitmap.setPixel(static_cast<int>(cx), static_cast<int>(cy), {c.Red, c.Green, c.Blue});
        }
      }
    }
    return bitmap;
  }

  MemoryInput input_;
  const std::string& name_;
  GifHandle gif_;
};

}  // namespace

RgbBitmap decodeGif(std::span<const std::uint8_t> bytes, const std::string& name) {
  return GifDecoder(bytes, name).decode();
}

}  // namespace talvern
