// The picture and include files a report refers to, as the FTP spooler finds them before
// it downloads them: line by line, each tag at the start of a line (and each tag that
// directly follows it) is split into tokens; INCLUDE names its file in the second token,
// IMG in the value after its last SRC. Lines starting with "#" are comments.
//
// The splitting is deliberately the spooler's own, not the markup engine's: a quoted token
// keeps its letters, a word (letters, digits, "/" and "-") is taken in capitals, a number
// keeps digits, "%", "-" and "."; "=" is a token; anything else separates. So an unquoted
// file name is cut at its first dot and reads in capitals. A tag gives at most 150 tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// The most tokens one tag gives.
inline constexpr std::size_t kMaxTagTokens = 150;

/// The tokens of the tag that starts at line[0] ("<"), up to its first ">".
std::vector<std::string> SplitTagTokens(std::string_view line);

/// The referenced names in a report's text, in the order they stand.
std::vector<std::string> ReferencedNames(std::string_view text);

/// True for picture extensions, whose files are fetched but not scanned further
/// (".GIF", ".JPG", ".JPEG", ".BMP", ".PNG" and the JPEG alias ".KVX", any case).
bool IsPictureName(std::string_view name);

/// What follows the last "/" or "\" of a referenced name, or empty when that is not a
/// plain file name ("", ".", "..", or one holding a NUL or control character).
std::string SafeBareName(std::string_view name);

/// The directory part of a referenced name with "\" turned into "/" (empty for none).
std::string ReferenceDirectory(std::string_view name);

}  // namespace talvern
