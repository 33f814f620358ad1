/*
 * Reads a file only after proving it is regular. OpenRegularFile opens the path non-blocking,
 * checks the descriptor with fstat, then clears the non-blocking flag. ReadRegularFile builds on
 * it by checking the size and reading 64 KiB chunks until end of file. Every failure goes through
 * Fail, which sets the status, empties the content and puts the path and cause in the problem
 * text. Each early return after a successful open closes the descriptor first.
 */
#include "common/settings/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace talvern {

namespace {

void Fail(RegularFileRead& outcome, RegularFileStatus status, const std::filesystem::path& path,
          const std::string& cause) {
  outcome.status = status;
  outcome.content.clear();
  outcome.problem = path.string() + ": " + cause;
}

std::string FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, RegularFileRead& outcome) {
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    // ENOTDIR also counts as Missing: in "a.txt/b", where a.txt is a regular file, the name cannot
    // exist at all.
    Fail(outcome, error == ENOENT || error == ENOTDIR ? RegularFileStatus::Missing
                                                      : RegularFileStatus::Unreadable,
         path, std::strerror(error));
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    Fail(outcome, RegularFileStatus::Unreadable, path, std::strerror(errno));
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    Fail(outcome, RegularFileStatus::NotRegular, path,
         FileKind(info.st_mode) + ", not a regular file; refused");
    ::close(fd);
    return -1;
  }
  // Blocking mode is restored for the reads; if F_GETFL fails, the flag is simply left set.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  outcome.status = RegularFileStatus::Read;
  outcome.problem.clear();
  return fd;
}

RegularFileRead ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
  RegularFileRead outcome;
  const int fd = OpenRegularFile(path, outcome);
  if (fd < 0) return outcome;
  // Checked again on this descriptor, because OpenRegularFile's fstat result is not passed out. If
  // this fstat fails, info stays zeroed, so there is no size check and nothing is reserved.
  struct stat info {};
  const auto tooLarge = [&] {
    Fail(outcome, RegularFileStatus::TooLarge, path,
         "larger than " + std::to_string(maxBytes) + " bytes; refused");
  };
  if (::fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    tooLarge();
    ::close(fd);
    return outcome;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(outcome, RegularFileStatus::Unreadable, path, std::strerror(errno));
      ::close(fd);
      return outcome;
    }
    if (got == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
      // Example: maxBytes 100, 90 bytes held and a chunk of 20 arrives; 110 exceeds the bound, so
      // the read stops.
      tooLarge();
      ::close(fd);
      return outcome;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  outcome.content = std::move(content);
  return outcome;
}

}  // namespace talvern
