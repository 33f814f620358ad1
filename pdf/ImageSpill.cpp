/*
 * Keeps picture bytes in one temporary file, appended one after another, and reads each back by
 * index. Add creates the file on first use, writes at end_, records offset and size, then frees
 * the caller's string. Read flushes before seeking so data just added is visible. Clear closes the
 * file and empties the table, and the next Add opens a new file.
 */
#include "pdf/ImageSpill.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pdf/PdfError.h"

namespace talvern {

namespace {

[[noreturn]] void Fail(const char* what) {
  throw PdfError(std::string("Cannot ") + what + " the temporary picture file. " +
                 std::strerror(errno));
}

// An anonymous file in $TMPDIR (else /tmp): it has no name while it is used, so nothing
// is left behind however the program ends.
std::FILE* AnonymousFile() {
  const char* variable = std::getenv("TMPDIR");
  const std::string dir = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  // O_TMPFILE makes a file with no directory entry in dir.
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    // File systems without O_TMPFILE: a unique name, removed at once.
    std::string name = dir + "/talvern-pictures-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    ::unlink(name.c_str());
  }
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

ImageSpill::~ImageSpill() { Clear(); }

std::size_t ImageSpill::Add(std::string& data) {
  if (file_ == nullptr) {
    file_ = AnonymousFile();
    if (file_ == nullptr) Fail("create");
  }
  // Read may have moved the position, so each write seeks back to end_.
  if (fseeko(file_, end_, SEEK_SET) != 0) Fail("write");
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file_) != data.size()) Fail("write");
  entries_.push_back({end_, data.size()});
  end_ += static_cast<std::int64_t>(data.size());
  // Emptying and shrinking the caller's string is what takes the bytes out of memory.
  data.clear();
  data.shrink_to_fit();
  return entries_.size() - 1;
}

std::string ImageSpill::Read(std::size_t index) const {
  const Entry& entry = entries_.at(index);
  std::string data(entry.size, '\0');
  if (entry.size == 0) return data;
  // Buffered writes must reach the file before the same stream reads them back.
  if (std::fflush(file_) != 0 || fseeko(file_, entry.offset, SEEK_SET) != 0 ||
      std::fread(data.data(), 1, entry.size, file_) != entry.size) {
    Fail("read");
  }
  return data;
}

void ImageSpill::Clear() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  end_ = 0;
  entries_.clear();
}

}  // namespace talvern
