// PNG reader over libpng.
//
// libpng reports a fatal error by calling our error function, which records the message and
// longjmps to the setjmp in the member function that called into the library. Those
// functions hold no object with a destructor in their own frame, so the jump skips no
// destructor; buffers are made by the caller, and the structs are freed by the destructor.
#include "common/pictures/PictureCodecs.h"

#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

namespace talvern {
namespace {

constexpr double kInchesPerMetre = 0.0254;

class PngDecoder {
public:
  explicit PngDecoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  ~PngDecoder() {
    if (png_ != nullptr) png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
  }
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  // Creates the library structs; false only when memory runs out.
  bool create() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (info_ == nullptr) std::strcpy(message_, "out of memory");
    return info_ != nullptr;
  }

  // Reads the chunks before the image data and sets up conversion to 8-bit RGB or RGBA.
  bool readHeader() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_read_fn(png_, this, readData);
    png_read_info(png_, info_);
    const png_byte colourType = png_get_color_type(png_, info_);
    const png_byte depth = png_get_bit_depth(png_, info_);
    if (depth == 16) png_set_scale_16(png_);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png_);
    if (png_get_valid(png_, info_, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png_);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png_);
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    return true;
  }

  // Reads all rows (every interlace pass) into `rows`, then the chunks after the image.
  bool readImage(png_bytepp rows) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_image(png_, rows);
    png_read_end(png_, nullptr);
    return true;
  }

  const char* message() const { return message_; }
  std::int64_t width() const { return png_get_image_width(png_, info_); }
  std::int64_t height() const { return png_get_image_height(png_, info_); }
  int channels() const { return png_get_channels(png_, info_); }
  std::size_t rowBytes() const { return png_get_rowbytes(png_, info_); }
  double ppi(bool vertical) const {
    png_uint_32 x = 0, y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (png_get_pHYs(png_, info_, &x, &y, &unit) == 0 || unit != PNG_RESOLUTION_METER) return 0;
    return (vertical ? y : x) * kInchesPerMetre;
  }

private:
  [[noreturn]] static void onError(png_structp png, png_const_charp text) {
    auto* self = static_cast<PngDecoder*>(png_get_error_ptr(png));
    std::strncpy(self->message_, text, sizeof self->message_ - 1);
    self->message_[sizeof self->message_ - 1] = '\0';
    png_longjmp(png, 1);
  }
  static void onWarning(png_structp, png_const_charp) {}

  static void readData(png_structp png, png_bytep out, size_t length) {
    auto* self = static_cast<PngDecoder*>(png_get_io_ptr(png));
    if (length > self->bytes_.size() - self->pos_) png_error(png, "unexpected end of file");
    if (length > 0) std::memcpy(out, self->bytes_.data() + self->pos_, length);
    self->pos_ += length;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  char message_[256] = {};
};

}  // namespace

RgbBitmap decodePng(std::span<const std::uint8_t> bytes, const std::string& name) {
  PngDecoder decoder(bytes);
  if (!decoder.create() || !decoder.readHeader()) throw PictureError(name, decoder.message());
  checkPictureSize(decoder.width(), decoder.height(), name);
  const int channels = decoder.channels();
  if ((channels != 3 && channels != 4) ||
      decoder.rowBytes() != static_cast<std::size_t>(decoder.width()) * channels)
    throw PictureError(name, "unsupported PNG pixel layout");
  RgbBitmap bitmap(decoder.width(), decoder.height(), name);
  bitmap.setResolution(decoder.ppi(false), decoder.ppi(true));

  // Without alpha libpng writes straight into the bitmap; with it, into a buffer composited
  // on white afterwards.
  std::vector<std::uint8_t> rgba;
  if (channels == 4) rgba.resize(decoder.rowBytes() * static_cast<std::size_t>(bitmap.height()));
  std::vector<png_bytep> rows(static_cast<std::size_t>(bitmap.height()));
  for (int y = 0; y < bitmap.height(); ++y)
    rows[static_cast<std::size_t>(y)] =
        channels == 4 ? rgba.data() + decoder.rowBytes() * static_cast<std::size_t>(y) : bitmap.row(y);
  if (!decoder.readImage(rows.data())) throw PictureError(name, decoder.message());

  if (channels == 4) {
    const std::uint8_t* src = rgba.data();
    for (int y = 0; y < bitmap.height(); ++y) {
      std::uint8_t* dst = bitmap.row(y);
      for (int x = 0; x < bitmap.width(); ++x, src += 4, dst += 3) {
        const unsigned a = src[3];
        for (int c = 0; c < 3; ++c)
          dst[c] = static_cast<std::uint8_t>((src[c] * a + 255u * (255u - a) + 127u) / 255u);
      }
    }
  }
  return bitmap;
}

}  // namespace talvern
