#include "common/settings/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "common/settings/SettingsFileError.h"

namespace talvern {
namespace {

std::string Failure(std::string_view what, const std::filesystem::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// Closes the descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so that a failing close (delayed write error) can be reported.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Opens a temporary file of its own beside the target; O_EXCL makes a clash with another
// writer's temporary file impossible, the counter moves past leftovers of a crash.
std::pair<int, std::filesystem::path> CreateTemporaryBeside(const std::filesystem::path& path) {
  for (int attempt = 0;; ++attempt) {
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    // Created owner-only; the final bits are set before anything is written.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return {fd, temp};
    if (errno != EEXIST || attempt >= 1000) {
      throw SettingsFileError(Failure("Cannot write settings file", path, errno));
    }
  }
}

void SyncDirectoryOf(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename is done; a missing directory sync only weakens durability
  ::fsync(fd);
  ::close(fd);
}

// The process's umask, read without changing it (umask() would, racing other threads).
mode_t ProcessUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

// The mode the written file gets: the existing file's bits or those of a new file, less
// group and other bits for a file that holds a password.
mode_t FinalMode(const std::filesystem::path& path, FileAccess access) {
  struct stat existing {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    mode = 0666 & ~ProcessUmask();
  }
  if (access == FileAccess::OwnerOnly) mode &= ~static_cast<mode_t>(0077);
  return mode;
}

// Gives the new file the owner and group of the file it replaces when they differ from
// the writer's (root saving a user's file); a writer that may not do so keeps its own.
void KeepOwner(int fd, const std::filesystem::path& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0) return;
  if (existing.st_uid == ::geteuid() && existing.st_gid == ::getegid()) return;
  if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    // Not permitted for an ordinary user: the file is theirs after the save, as before.
  }
}

}  // namespace

void CheckReplaceable(const std::filesystem::path& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0) return;  // a new file: the directory decides
  // The rename that replaces the file needs only the directory's permission, so the file's
  // own read-only mark is checked here. Root passes access() for every file: for it a
  // file without any write bit counts as read-only.
  const bool writable = ::geteuid() == 0 ? (existing.st_mode & 0222) != 0
                                         : ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  if (writable) return;
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(existing.st_mode & 07777));
  throw SettingsFileError("Cannot write settings file " + path.string() + ": it is read-only (mode " +
                          mode + "); nothing was saved");
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw SettingsFileError(Failure("Cannot read settings file", path, errno));
  }
  std::string content;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw SettingsFileError(Failure("Cannot read settings file", path, errno));
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

SettingsWriteLock::SettingsWriteLock(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) throw SettingsFileError(Failure("Cannot write settings file", path, errno));
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd_);
    throw SettingsFileError(Failure("Cannot lock settings file", path, error));
  }
}

SettingsWriteLock::~SettingsWriteLock() { ::close(fd_); }

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         FileAccess access) {
  CheckReplaceable(path);
  // Not a structured binding: the lambda below captures the name, which C++20 forbids.
  const auto created = CreateTemporaryBeside(path);
  const auto& temp = created.second;
  Descriptor fd(created.first);
  auto fail = [&](int error) {
    ::unlink(temp.c_str());
    throw SettingsFileError(Failure("Cannot write settings file", path, error));
  };
  if (::fchmod(fd.get(), FinalMode(path, access)) != 0) fail(errno);
  KeepOwner(fd.get(), path);
  if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) fail(errno);
  if (fd.Close() != 0) fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) fail(errno);
  SyncDirectoryOf(path);
}

}  // namespace talvern
