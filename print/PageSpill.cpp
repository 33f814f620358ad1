/*
 * Keeps one unnamed temporary file open through a descriptor and uses it as an append-only store.
 * Append writes two buffers back to back at the recorded end with pwritev, retrying interrupted
 * and short writes, and returns where the first buffer starts. Read fetches bytes at any offset
 * with pread, so neither call moves a shared file position. end_ advances only after a whole
 * Append succeeds. Every failure throws through Fail, which reads errno.
 */
#include "print/PageSpill.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace talvern {

namespace {

std::string TemporaryDirectory() {
  // An empty TMPDIR counts as unset.
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// Must run right after the failing call, while errno still holds that call's code.
[[noreturn]] void Fail(const std::string& dir, const char* what) {
  throw std::runtime_error(std::string("Cannot ") + what + " the page file in \"" + dir +
                           "\": " + std::strerror(errno));
}

}  // namespace

PageSpill::PageSpill() : dir_(TemporaryDirectory()) {
  // O_TMPFILE creates a file with no name in the directory, readable and writable only by its
  // owner.
  fd_ = ::open(dir_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // File systems without unnamed files: a named one, unlinked at once.
    std::string name = dir_ + "/talvern-pages-XXXXXX";
    // mkostemp rewrites the XXXXXX in place, which is why a mutable string buffer is passed.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(dir_, "create");
    ::unlink(name.c_str());
  }
}

PageSpill::~PageSpill() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t PageSpill::Append(const void* first, std::size_t firstSize, const void* second,
                                std::size_t secondSize) {
  const std::uint64_t at = end_;
  iovec parts[2] = {{const_cast<void*>(first), firstSize}, {const_cast<void*>(second), secondSize}};
  std::size_t left = firstSize + secondSize;
  std::uint64_t offset = at;
  int index = 0;
  while (left > 0) {
    while (parts[index].iov_len == 0) ++index;
    const ssize_t written = ::pwritev(fd_, parts + index, 2 - index, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(dir_, "write");
    }
    auto done = static_cast<std::size_t>(written);
    left -= done;
    offset += done;
    // Advances the buffers past a short write. Example: with sizes 100 and 50 and 120 bytes
    // written, the first buffer is used up and the second moves on 20 bytes, leaving 30.
    for (int i = index; i < 2 && done > 0; ++i) {
      const std::size_t step = std::min(done, parts[i].iov_len);
      parts[i].iov_base = static_cast<char*>(parts[i].iov_base) + step;
      parts[i].iov_len -= step;
      done -= step;
    }
  }
  end_ = offset;
  return at;
}

void PageSpill::Read(std::uint64_t offset, void* to, std::size_t size) const {
  auto* at = static_cast<char*>(to);
  while (size > 0) {
    const ssize_t got = ::pread(fd_, at, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A zero return means the file ends before `size` bytes, reported as an I/O error.
      if (got == 0) errno = EIO;
      Fail(dir_, "read");
    }
    at += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
}

}  // namespace talvern
