// Picture loading by file name, the way report pictures are found and read.
//
// Contract: the format comes from the extension, matched without regard to case
// (BMP; JPG, JPEG, JPE and the alias KVX; GIF; PNG); a file with any other extension is
// recognised by its first bytes. Every failure, including a missing or unreadable file,
// is a PictureError naming the file.
#pragma once

#include "common/pictures/Picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace talvern {

/// The picture formats the loader reads.
enum class PictureFormat {
  Unknown,  ///< not known yet: decodePicture looks at the bytes
  Bmp,      ///< Windows bitmap
  Jpeg,     ///< JPEG, also under the KVX extension
  Gif,      ///< GIF, first frame
  Png,      ///< PNG
};

/// The format a file name's extension stands for, Unknown for any other extension.
PictureFormat pictureFormatFromName(std::string_view fileName);
/// The format announced by the first bytes of a file, Unknown when none matches.
PictureFormat sniffPictureFormat(std::span<const std::uint8_t> bytes);
/// Decodes bytes of a known format (Unknown sniffs); `name` is used in messages.
RgbBitmap decodePicture(std::span<const std::uint8_t> bytes, PictureFormat format,
                        const std::string& name);
/// Reads and decodes a picture file, choosing the decoder by extension, else by content.
RgbBitmap loadPicture(const std::string& fileName);

}  // namespace talvern
