// The rule every output of the suite follows before it puts a new file in the place of
// an existing one (PDF files, exports, workbooks, page pictures). Outputs are written into
// a temporary file and renamed over their target; a rename needs no write permission on
// the target itself, so without this rule it would replace a file the user protected and
// give it the mode of a new file.
//
// Contract:
// - ReplacementMode(target, mode) fails with errno EACCES when the target exists and may
//   not be written: the process has no write access to it, or no write permission bit is
//   set at all (so that a file made read-only stays protected from the superuser too).
//   Otherwise it succeeds and gives the permission bits the written file must carry: the
//   existing file's own (without set-id bits), or, for a new file, 0666 less the process's umask.
// - Links are followed: the rule is about the file the name leads to.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace talvern {

/// The mode a plain create would give: 0666 less the umask.
inline mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

/// See the contract: false (errno EACCES) for a target that must not be replaced.
inline bool ReplacementMode(const std::string& target, mode_t& mode) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    mode = NewFileMode();
    return true;
  }
  if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
    errno = EACCES;
    return false;
  }
  // Set-id bits are not carried over to new content.
  mode = info.st_mode & 0777;
  return true;
}

}  // namespace talvern
