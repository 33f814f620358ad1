// The decompressed layout of a report package: little-endian items.
//
//   string item  := byte 0, int32 length N, N bytes of text
//   package      := string item magic, string item version, entry*
//   entry        := byte type, string item file name, int32 length L, L bytes of content
//
// Contract: PackageContentWriter only appends; ReadPackageContent checks everything a
// package claims against the bytes it has and throws PackageError naming the package for a
// wrong magic, a length that is negative or runs past the end, an item cut short, or an
// entry name that is not a plain file name. Entries of an unknown type are skipped by
// their type byte alone, as the format has always been read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// "TALVERN Report File" and one byte 0xFF: the first string item of every package.
inline constexpr std::string_view kPackageMagic = "TALVERN Report File\xFF";
/// The version string written by this program (read and ignored).
inline constexpr std::string_view kPackageVersion = "001";

/// Entry types of a package.
enum PackageEntryType : std::uint8_t {
  kPackageReport = 1,    ///< text: the main report and every included file
  kPackageText = 2,      ///< text, read like a report entry; never written
  kPackagePicture = 3,   ///< picture: JPEG or GIF as is, anything else as a BMP stream
};

/// One file carried by a package.
struct PackageEntry {
  std::uint8_t type = kPackageReport;
  std::string name;     ///< bare file name, no directory
  std::string content;  ///< the file's bytes
};

/// Builds the decompressed content of a package: the header, then entries.
class PackageContentWriter {
 public:
  /// Starts the content with the magic and version string items.
  PackageContentWriter();
  /// Appends one entry.
  void Add(std::uint8_t type, std::string_view name, std::string_view content);
  /// The content built so far.
  const std::string& Content() const { return content_; }

 private:
  void Int32(std::size_t value);
  void String(std::string_view text);
  std::string content_;
};

/// True when the name is a plain file name that stays inside the directory it is joined
/// to: not empty, not "." or "..", without "/", "\", ".." or NUL characters.
bool IsPlainEntryName(std::string_view name);

/// The entries of decompressed package content, in order (see the contract for failures).
std::vector<PackageEntry> ReadPackageContent(std::string_view content,
                                             const std::string& packageName);

}  // namespace talvern
