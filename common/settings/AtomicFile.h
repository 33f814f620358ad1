// Whole-file reads and crash-safe whole-file writes for the small text files of the
// settings layer.
//
// Contract:
// - WriteFileAtomically never leaves a half-written target: the bytes go to a fresh file
//   beside the target, are flushed to disk, and replace the target with one rename. After a
//   crash the target holds either the old or the new content (a stray temporary file named
//   "<target>.tmp<pid>-<n>" may remain).
// - An existing target keeps its permission bits; a new one gets 0666 less the umask.
// - Failures throw SettingsFileError naming the target.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talvern {

/// Whole content of a file, or nothing when it does not exist; throws when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

/// Replaces the file's content by bytes in one step (temporary file, flush, rename).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace talvern
