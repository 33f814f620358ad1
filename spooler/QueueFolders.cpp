/*
 * Provides the low-level moves for a shared queue directory: a move-only descriptor wrapper, a
 * folder opener that refuses links and other users' folders, a rename that never overwrites, and
 * helpers that read claim folder names. MoveIntoFolderAt builds on RenameNoReplaceAt. Both take
 * descriptors from OpenQueueDirectory or OpenOwnFolder, so every name below the queue is resolved
 * relative to an already opened directory. ProcessAlive and ClaimPid together tell whether the
 * process behind a claim folder still exists.
 */
#include "spooler/QueueFolders.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace talvern {

// The wrapper is marked empty after closing, so a later destructor or move does not close the same
// number twice.
void DirFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

DirFd OpenQueueDirectory(const std::string& path) {
  return DirFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

DirFd OpenOwnFolder(const DirFd& parent, const std::string& name, mode_t mode,
                    std::string& problem) {
  problem.clear();
  // An existing entry is not an error here; the open and ownership checks below decide whether it
  // is accepted.
  if (::mkdirat(parent.Get(), name.c_str(), mode) != 0 && errno != EEXIST) {
    problem = std::string("cannot be made: ") + ::strerror(errno);
    return DirFd();
  }
  DirFd folder(::openat(parent.Get(), name.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.Valid()) {
    // errno is saved first because fstatat below may overwrite it. O_NOFOLLOW makes a link fail to
    // open, and the stat without following tells that case apart.
    const int error = errno;
    struct stat st {};
    if (::fstatat(parent.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      problem = "is a symbolic link";
    } else if (error == ENOTDIR) {
      problem = "is not a directory";
    } else {
      problem = std::string("cannot be opened: ") + ::strerror(error);
    }
    return DirFd();
  }
  struct stat st {};
  // Ownership is read from the descriptor already opened, so the directory checked is the one
  // handed back.
  if (::fstat(folder.Get(), &st) != 0 || st.st_uid != ::geteuid()) {
    problem = "belongs to another user";
    return DirFd();
  }
  return folder;
}

bool RenameNoReplaceAt(const DirFd& fromDir, const std::string& name, const DirFd& toDir,
                       const std::string& target) {
  if (::renameat2(fromDir.Get(), name.c_str(), toDir.Get(), target.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // Only the "flag not supported" errors fall through to the fallbacks; EEXIST and every other
  // error end here.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE (some network ones): a hard link fails when the
  // target exists; where links are refused too, the check and rename are as close as it gets.
  if (::linkat(fromDir.Get(), name.c_str(), toDir.Get(), target.c_str(), 0) == 0) {
    ::unlinkat(fromDir.Get(), name.c_str(), 0);
    return true;
  }
  if (errno == EEXIST) return false;
  struct stat st {};
  if (::fstatat(toDir.Get(), target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(fromDir.Get(), name.c_str(), toDir.Get(), target.c_str()) == 0;
}

std::string MoveIntoFolderAt(const DirFd& fromDir, const std::string& name, const DirFd& folder) {
  // Tries name, then name.1 up to name.9999: with r.txt and r.txt.1 taken, the file lands as
  // r.txt.2. Any error other than EEXIST stops the search at once.
  for (int n = 0; n < 10000; ++n) {
    const std::string target = n == 0 ? name : name + "." + std::to_string(n);
    if (RenameNoReplaceAt(fromDir, name, folder, target)) return target;
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

bool ProcessAlive(long pid) {
  if (pid <= 0) return false;
  // Signal 0 only probes. EPERM means the process exists but belongs to another user. Ids of 0 or
  // less are refused above because kill treats them as process groups.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

long ClaimPid(const std::string& claimName) {
  const auto dash = claimName.find_last_of('-');
  if (dash == std::string::npos || dash + 1 >= claimName.size()) return -1;
  char* end = nullptr;
  const long pid = std::strtol(claimName.c_str() + dash + 1, &end, 10);
  // The digits must run to the end of the name: "host-123" gives 123, while "host-12x" and "host-"
  // give -1.
  return *end == '\0' ? pid : -1;
}

}  // namespace talvern
