// Whole-file reads and crash-safe whole-file writes for the small text files of the
// settings layer.
//
// Contract:
// - WriteFileAtomically never leaves a half-written target: the bytes go to a fresh file
//   beside the target, are flushed to disk, and replace the target with one rename. After a
//   crash the target holds either the old or the new content (a stray temporary file named
//   "<target>.tmp<pid>-<n>" may remain).
// - A target the user cannot write (no write permission for the user: mode 0444, say) is
//   never replaced, even though the rename would be allowed by the directory alone: the
//   write throws SettingsFileError naming the file and nothing changes. Root counts as
//   unable to write a file that has no write bit at all.
// - An existing target keeps its permission bits (and, where the process may set them,
//   its owner and group); a new one gets 0666 less the umask.
//   With FileAccess::OwnerOnly (files that hold a password) a new target gets 0600 and an
//   existing one loses its group and other bits. The temporary file has the final mode
//   before the first byte is written, so no reader ever sees a secret under looser bits.
// - SettingsWriteLock serialises read-modify-write cycles of the settings files of one
//   directory among processes (an advisory lock on the directory itself, so no lock file
//   is left behind). Readers need no lock: a rename shows them the old or the new file.
// - Failures throw SettingsFileError naming the target.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talvern {

/// Whole content of a file, or nothing when it does not exist; throws when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

/// Throws SettingsFileError naming path when it exists and the user may not write it.
void CheckReplaceable(const std::filesystem::path& path);

/// Who may read a settings file that is written.
enum class FileAccess {
  Keep,       ///< an existing file keeps its bits; a new one gets 0666 less the umask
  OwnerOnly,  ///< never readable by group or others (files holding passwords)
};

/// Replaces the file's content by bytes in one step (temporary file, flush, rename).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         FileAccess access = FileAccess::Keep);

/// Holds the write lock of the directory of a settings file while it lives.
class SettingsWriteLock {
 public:
  /// Waits for the lock of path's directory; throws SettingsFileError naming path.
  explicit SettingsWriteLock(const std::filesystem::path& path);
  SettingsWriteLock(const SettingsWriteLock&) = delete;
  SettingsWriteLock& operator=(const SettingsWriteLock&) = delete;
  ~SettingsWriteLock();

 private:
  int fd_;
};

}  // namespace talvern
