/*
 * Chooses a decoder for picture bytes and passes the bytes to it. The file name's extension
 * decides first; the leading bytes are sniffed only when the name yields Unknown. loadPicture
 * reads the whole file, maps the name to a format, and hands both to decodePicture. A recognised
 * extension picks its decoder even when the content starts otherwise. A format still Unknown after
 * sniffing ends in PictureError.
 */
#include "common/pictures/PictureLoader.h"

#include "common/pictures/PictureCodecs.h"
#include "common/pictures/PictureFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace talvern {
namespace {

std::string upperExtension(std::string_view fileName) {
  // A name from a report may use either separator; only the bare name carries the extension.
  const std::size_t slash = fileName.find_last_of("/\\");
  // Only the last path component is searched for a dot. For "dir.v1/pic" the bare name is "pic",
  // which has no dot, so the result is empty.
  const std::string_view bare = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = bare.rfind('.');
  if (dot == std::string_view::npos) return {};
  // The extension starts after the last dot: "a.tar.jpg" gives "jpg", and "photo." gives an empty
  // string, which maps to Unknown.
  std::string ext(bare.substr(dot + 1));
  // Converting through unsigned char keeps toupper defined for bytes above 127.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
  // Checking the size first means an input shorter than the magic returns false without reading
  // past the span.
  return bytes.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

}  // namespace

PictureFormat pictureFormatFromName(std::string_view fileName) {
  const std::string ext = upperExtension(fileName);
  if (ext == "BMP") return PictureFormat::Bmp;
  // "KVX" is the suite's own extension for JPEG pictures.
  if (ext == "JPG" || ext == "JPEG" || ext == "JPE" || ext == "KVX") return PictureFormat::Jpeg;
  if (ext == "GIF") return PictureFormat::Gif;
  if (ext == "PNG") return PictureFormat::Png;
  return PictureFormat::Unknown;
}

PictureFormat sniffPictureFormat(std::span<const std::uint8_t> bytes) {
  // Each magic string_view takes its length from the literal up to the first zero byte, and none
  // of these literals contains one.
  if (startsWith(bytes, "BM")) return PictureFormat::Bmp;
  if (startsWith(bytes, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) return PictureFormat::Gif;
  if (startsWith(bytes, "\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
  return PictureFormat::Unknown;
}

RgbBitmap decodePicture(std::span<const std::uint8_t> bytes, PictureFormat format,
                        const std::string& name) {
  // Sniffing happens only when the caller passed Unknown; any other format goes straight to its
  // decoder.
  if (format == PictureFormat::Unknown) format = sniffPictureFormat(bytes);
  switch (format) {
    case PictureFormat::Bmp: return decodeBmp(bytes, name);
    case PictureFormat::Jpeg: return decodeJpeg(bytes, name);
    case PictureFormat::Gif: return decodeGif(bytes, name);
    case PictureFormat::Png: return decodePng(bytes, name);
    case PictureFormat::Unknown: break;
  }
  // Reached only when the format is still Unknown after sniffing.
  throw PictureError(name, "not a picture in a known format (BMP, JPEG, GIF or PNG)");
}

RgbBitmap loadPicture(const std::string& fileName) {
  const std::vector<std::uint8_t> bytes = readPictureFile(fileName);
  // The file name serves both to choose the format and to label any error message.
  return decodePicture(bytes, pictureFormatFromName(fileName), fileName);
}

}  // namespace talvern
