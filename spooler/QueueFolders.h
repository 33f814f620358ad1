// The folders a directory queue keeps beside its waiting files, and moving files between
// them without ever replacing a file already there or following a link.
//
// - ".talvern-claim-<host>-<pid>": the spooler that runs under that host and process id
//   renames a file in here before it starts the viewer. A rename is atomic on one file
//   system (NFS and SMB included), so of several spoolers sharing the directory exactly one
//   wins each file. The hidden name keeps other spoolers out.
// - "failed/": files whose viewer failed or died, and files of claims whose process is
//   gone; never taken again by the spooler (move a file back into the queue to retry it).
// - "printed/": printed files when automatic deletion is off.
//
// Whoever may write a queue may plant anything in it. So everything below the queue
// directory is reached through directory descriptors (openat, renameat, mkdirat) and
// O_NOFOLLOW / O_DIRECTORY: a link where one of these folders belongs, or a folder that
// another user made, is refused (OpenOwnFolder says why) and nothing is moved through it.
#pragma once

#include <sys/stat.h>

#include <string>

namespace talvern {

inline constexpr const char* kClaimPrefix = ".talvern-claim-";
inline constexpr const char* kFailedDir = "failed";
inline constexpr const char* kPrintedDir = "printed";

/// An open directory descriptor, closed with the object.
class DirFd {
 public:
  DirFd() = default;
  explicit DirFd(int fd) : fd_(fd) {}
  ~DirFd() { Reset(); }
  DirFd(DirFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DirFd& operator=(DirFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  DirFd(const DirFd&) = delete;
  DirFd& operator=(const DirFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset();

 private:
  int fd_ = -1;
};

/// Opens a queue directory as the settings name it (links in that path are the
/// administrator's); invalid with errno set when it cannot be opened.
DirFd OpenQueueDirectory(const std::string& path);

/// Opens the folder `name` directly inside `parent`, making it with `mode` when missing,
/// and only when it is a real directory (not a link) owned by this user. Invalid
/// otherwise, with `problem` saying why ("is a symbolic link", ...).
DirFd OpenOwnFolder(const DirFd& parent, const std::string& name, mode_t mode,
                    std::string& problem);

/// Renames name in fromDir to target in toDir unless target exists; false with errno set
/// otherwise (EEXIST when taken).
bool RenameNoReplaceAt(const DirFd& fromDir, const std::string& name, const DirFd& toDir,
                       const std::string& target);

/// Moves name from fromDir into folder under its name, or under name + "." + n when that is
/// taken; returns the name it got there, or empty with errno set on failure.
std::string MoveIntoFolderAt(const DirFd& fromDir, const std::string& name, const DirFd& folder);

/// True when a process of that id exists on this machine.
bool ProcessAlive(long pid);

/// The process id at the end of a claim folder name ("...-<pid>"), or -1.
long ClaimPid(const std::string& claimName);

}  // namespace talvern
