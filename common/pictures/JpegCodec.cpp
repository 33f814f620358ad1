// JPEG decoding and encoding through libjpeg(-turbo).
//
// libjpeg reports a fatal error by calling error_exit, whose default ends the process. Ours
// longjmps back to the setjmp in the member function that called into the library. Those
// functions hold no object with a destructor in their own frame, so the jump skips no
// destructor; the objects they fill live in the caller, and the struct is released by the
// owning class's destructor.
#include "common/pictures/PictureCodecs.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h relies on FILE and size_t being declared first
#include <cstdlib>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace talvern {
namespace {

// libjpeg's error manager extended with the jump target and the formatted message.
struct ErrorManager {
  jpeg_error_mgr pub;  // first, so that the library's pointer is also ours
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void failJump(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings are ignored, except running out of data: libjpeg would pad a truncated file with
// grey and call it a success.
void onMessage(j_common_ptr cinfo, int level) {
  if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF) failJump(cinfo);
}

void silent(j_common_ptr) {}

// A progressive file may repeat scans without end and keep the decoder busy for minutes;
// real encoders use a few dozen at most.
constexpr int kMaxScans = 1000;

void limitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  const int scans = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
  if (scans <= kMaxScans) return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(err->message, sizeof err->message, "more than %d scans in a progressive JPEG", kMaxScans);
  std::longjmp(err->jump, 1);
}

void installErrorManager(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = failJump;
  err.pub.emit_message = onMessage;
  err.pub.output_message = silent;
  err.message[0] = '\0';
}

std::uint8_t mul255(unsigned a, unsigned b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

class JpegDecoder {
public:
  JpegDecoder() {
    installErrorManager(err_);
    cinfo_.err = &err_.pub;
    progress_.progress_monitor = limitScans;
  }
  ~JpegDecoder() {
    if (created_) jpeg_destroy_decompress(&cinfo_);
  }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // Reads the headers and chooses the output colour space.
  bool readHeader(std::span<const std::uint8_t> bytes) {
    if (setjmp(err_.jump)) return false;
    jpeg_create_decompress(&cinfo_);
    created_ = true;
    cinfo_.progress = &progress_;
    jpeg_mem_src(&cinfo_, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo_, TRUE);
    cmyk_ = cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK;
    // Photoshop writes CMYK with an Adobe marker with every sample inverted.
    inverted_ = cmyk_ && cinfo_.saw_Adobe_marker;
    cinfo_.out_color_space = cmyk_ ? JCS_CMYK : JCS_RGB;
    return true;
  }

  // Decodes every scanline into `bitmap`; `line` holds one output row of 4 samples per pixel.
  bool readPixels(RgbBitmap& bitmap, std::uint8_t* line) {
    if (setjmp(err_.jump)) return false;
    jpeg_start_decompress(&cinfo_);
    while (cinfo_.output_scanline < cinfo_.output_height) {
      JSAMPROW rows[1] = {line};
      const int y = static_cast<int>(cinfo_.output_scanline);
      if (jpeg_read_scanlines(&cinfo_, rows, 1) != 1) {
        std::snprintf(err_.message, sizeof err_.message, "decoding stopped at scanline %d", y);
        return false;
      }
      std::uint8_t* dst = bitmap.row(y);
      if (!cmyk_) {
        std::copy(line, line + bitmap.stride(), dst);
        continue;
      }
      for (int x = 0; x < bitmap.width(); ++x, dst += 3) {
        const std::uint8_t* s = line + 4 * x;
        // With inversion the samples already are 255 - ink.
        const unsigned c = inverted_ ? s[0] : 255u - s[0];
        const unsigned m = inverted_ ? s[1] : 255u - s[1];
        const unsigned ye = inverted_ ? s[2] : 255u - s[2];
        const unsigned k = inverted_ ? s[3] : 255u - s[3];
        dst[0] = mul255(c, k);
        dst[1] = mul255(m, k);
        dst[2] = mul255(ye, k);
      }
    }
    jpeg_finish_decompress(&cinfo_);
    return true;
  }

  const char* message() const { return err_.message; }
  std::int64_t width() const { return cinfo_.image_width; }
  std::int64_t height() const { return cinfo_.image_height; }
  double ppiX() const { return density(cinfo_.X_density); }
  double ppiY() const { return density(cinfo_.Y_density); }

private:
  double density(unsigned value) const {
    if (!cinfo_.saw_JFIF_marker || value == 0) return 0;
    if (cinfo_.density_unit == 1) return value;         // dots per inch
    if (cinfo_.density_unit == 2) return value * 2.54;  // dots per centimetre
    return 0;                                           // aspect ratio only
  }

  ErrorManager err_;
  jpeg_progress_mgr progress_{};
  jpeg_decompress_struct cinfo_{};
  bool created_ = false;
  bool cmyk_ = false;
  bool inverted_ = false;
};

class JpegEncoder {
public:
  JpegEncoder() {
    installErrorManager(err_);
    cinfo_.err = &err_.pub;
  }
  ~JpegEncoder() {
    if (created_) jpeg_destroy_compress(&cinfo_);
    std::free(buffer_);  // allocated by jpeg_mem_dest's manager with malloc
  }
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  bool encode(const RgbBitmap& bitmap, const JpegOptions& options, unsigned density) {
    if (setjmp(err_.jump)) return false;
    jpeg_create_compress(&cinfo_);
    created_ = true;
    jpeg_mem_dest(&cinfo_, &buffer_, &size_);
    cinfo_.image_width = static_cast<JDIMENSION>(bitmap.width());
    cinfo_.image_height = static_cast<JDIMENSION>(bitmap.height());
    cinfo_.input_components = 3;
    cinfo_.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo_);
    jpeg_set_quality(&cinfo_, options.quality, TRUE);
    if (density > 0) {
      cinfo_.density_unit = 1;
      cinfo_.X_density = static_cast<UINT16>(density);
      cinfo_.Y_density = static_cast<UINT16>(density);
    }
    if (options.progressive) jpeg_simple_progression(&cinfo_);
    jpeg_start_compress(&cinfo_, TRUE);
    while (cinfo_.next_scanline < cinfo_.image_height) {
      // libjpeg takes non-const rows but only reads them.
      JSAMPROW rows[1] = {const_cast<JSAMPLE*>(bitmap.row(static_cast<int>(cinfo_.next_scanline)))};
      jpeg_write_scanlines(&cinfo_, rows, 1);
    }
    jpeg_finish_compress(&cinfo_);
    return true;
  }

  const char* message() const { return err_.message; }
  std::vector<std::uint8_t> bytes() const { return {buffer_, buffer_ + size_}; }

private:
  ErrorManager err_;
  jpeg_compress_struct cinfo_{};
  bool created_ = false;
  unsigned char* buffer_ = nullptr;
  unsigned long size_ = 0;
};

}  // namespace

RgbBitmap decodeJpeg(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.empty()) throw PictureError(name, "empty JPEG file");
  JpegDecoder decoder;
  if (!decoder.readHeader(bytes)) throw PictureError(name, decoder.message());
  checkPictureSize(decoder.width(), decoder.height(), name);
  RgbBitmap bitmap(decoder.width(), decoder.height(), name);
  bitmap.setResolution(decoder.ppiX(), decoder.ppiY());
  std::vector<std::uint8_t> line(static_cast<std::size_t>(bitmap.width()) * 4);
  if (!decoder.readPixels(bitmap, line.data())) throw PictureError(name, decoder.message());
  return bitmap;
}

std::vector<std::uint8_t> encodeJpeg(const RgbBitmap& bitmap, const JpegOptions& options,
                                     const std::string& name) {
  if (bitmap.empty()) throw PictureError(name, "cannot write an empty picture");
  if (options.quality < 1 || options.quality > 100)
    throw PictureError(name, "JPEG quality " + std::to_string(options.quality) + " is outside 1..100");
  if (!(options.pixelsPerInch >= 0))
    throw PictureError(name, "invalid resolution for a JPEG file");
  const auto density =
      static_cast<unsigned>(std::lround(std::min(options.pixelsPerInch, 65535.0)));
  JpegEncoder encoder;
  if (!encoder.encode(bitmap, options, density)) throw PictureError(name, encoder.message());
  return encoder.bytes();
}

}  // namespace talvern
