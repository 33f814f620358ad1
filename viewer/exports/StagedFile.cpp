#include "viewer/exports/StagedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "viewer/exports/TextExports.h"

namespace talvern {

StagedFile::StagedFile(std::filesystem::path target) : target_(std::move(target)) {}

StagedFile::~StagedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
  }
}

bool StagedFile::Open() {
  if (target_.empty() || !target_.has_filename()) {
    errno = ENOENT;
    return false;
  }
  // O_EXCL makes a clash with another writer's temporary file impossible; the counter
  // moves past leftovers of a crashed run.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::filesystem::path temp = target_;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temp_ = std::move(temp);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool StagedFile::Write(std::string_view bytes) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool StagedFile::Commit() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  if (::fsync(fd_) != 0) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return false;
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  return true;
}

void WriteExportFile(const std::string& fileName, std::string_view bytes) {
  StagedFile file{std::filesystem::path(fileName)};
  if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
    throw TextExportError("Can't write file \"" + fileName + "\": " + std::strerror(errno));
  }
}

}  // namespace talvern
