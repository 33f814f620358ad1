#include "common/pictures/PictureFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files/ReplacedFile.h"

namespace talvern {
namespace {

std::string systemReason(const char* action) { return std::string(action) + ": " + std::strerror(errno); }

// Closes a descriptor when the scope ends, however it ends.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now so that a failing close (lost delayed write) can be reported.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

private:
  int fd_;
};

}  // namespace

std::vector<std::uint8_t> readPictureFile(const std::string& fileName) {
  FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw PictureError(fileName, systemReason("cannot open"));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw PictureError(fileName, systemReason("cannot read"));
  if (!S_ISREG(info.st_mode)) throw PictureError(fileName, "not a regular file");
  if (info.st_size > kMaxPictureFileBytes)
    throw PictureError(fileName, "file of " + std::to_string(info.st_size) + " bytes is too large for a picture");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw PictureError(fileName, systemReason("cannot read"));
    if (n == 0) break;  // the file shrank while being read
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

void writePictureFile(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  // A file the user protected is not replaced; one that is replaced keeps its mode.
  mode_t mode = 0;
  if (!ReplacementMode(fileName, mode)) throw PictureError(fileName, systemReason("not replaced"));
  // A fresh name beside the target (same file system, so the rename is atomic).
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int descriptor = -1;
  for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
    temp = fileName + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    descriptor = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST) break;
  }
  FileDescriptor fd(descriptor);
  if (fd.get() < 0) throw PictureError(fileName, systemReason("cannot create a temporary file"));
  ::fchmod(fd.get(), mode);
  const auto discard = [&](const char* action) {
    const std::string reason = systemReason(action);
    ::unlink(temp.c_str());
    throw PictureError(fileName, reason);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) discard("cannot write");
    done += static_cast<std::size_t>(n);
  }
  // On disk before the rename, so that a crash cannot leave an empty file under the name.
  if (::fsync(fd.get()) != 0) discard("cannot write");
  if (fd.close() != 0) discard("cannot write");
  if (::rename(temp.c_str(), fileName.c_str()) != 0) discard("cannot replace");
}

void saveBmp(const std::string& fileName, const RgbBitmap& bitmap, double pixelsPerInch,
             int bitsPerPixel) {
  writePictureFile(fileName, encodeBmp(bitmap, pixelsPerInch, fileName, bitsPerPixel));
}

void saveJpeg(const std::string& fileName, const RgbBitmap& bitmap, const JpegOptions& options) {
  writePictureFile(fileName, encodeJpeg(bitmap, options, fileName));
}

}  // namespace talvern
