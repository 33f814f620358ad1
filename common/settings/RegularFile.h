// Bounded reading of the files a program is told to trust: settings, escape definitions,
// the defaults file and the report files a report includes.
//
// Contract:
// - Only a regular file is read (a link is followed to what it names). A device, a FIFO,
//   a socket or a directory is refused without reading a byte and without waiting: the
//   file is opened non-blocking, so a FIFO without a writer cannot hang the caller.
// - At most maxBytes are read; a larger file (or one that grows past the bound while it
//   is read) is refused instead of filling memory.
// - Nothing throws: the result says what happened and carries a message that names the
//   file and the cause, for the caller to word into its own report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace talvern {

/// Largest settings or escape-definition file read (16 MiB; real ones hold a few KB).
inline constexpr std::uint64_t kMaxSettingsFileBytes = 16u << 20;

/// How a bounded read ended.
enum class RegularFileStatus {
  Read,        ///< the content is the whole file
  Missing,     ///< the name exists not at all
  NotRegular,  ///< a device, FIFO, socket or directory
  TooLarge,    ///< larger than the bound
  Unreadable,  ///< it exists but cannot be opened or read (permissions, I/O error)
};

/// The outcome of ReadRegularFile.
struct RegularFileRead {
  RegularFileStatus status = RegularFileStatus::Missing;
  std::string content;  ///< the file's bytes when status is Read
  std::string problem;  ///< "<path>: <cause>" for every other status
  /// True when the whole file was read.
  bool ok() const { return status == RegularFileStatus::Read; }
};

/// Reads a regular file of at most maxBytes bytes.
RegularFileRead ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes);

/// Opens a regular file for reading (non-blocking open, then back to blocking reads);
/// returns the descriptor, or -1 with the outcome's status and problem set.
int OpenRegularFile(const std::filesystem::path& path, RegularFileRead& outcome);

}  // namespace talvern
