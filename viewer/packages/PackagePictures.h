// Pictures taken out of a package in the format their names promise.
//
// A package stores every picture that is neither JPEG nor GIF as a bitmap stream under
// the picture's own name, so "logo.png" comes out of it holding a Windows bitmap; the
// picture loader goes by the extension and would refuse it, and the extracted report
// would print without its pictures. Extraction therefore writes such a picture in the
// format of its extension again.
//
// Contract: content whose format already matches its name's extension, content of no
// known format, names without a picture extension and content that cannot be decoded
// come back unchanged; a GIF name keeps whatever it holds (there is no GIF writer).
#pragma once

#include <string>

namespace talvern {

/// The bytes to write for a picture entry named `name` holding `content`.
std::string ExtractedPictureBytes(const std::string& name, std::string content);

}  // namespace talvern
