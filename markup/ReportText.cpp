#include "markup/ReportText.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/settings/RegularFile.h"

namespace talvern {

namespace {

// Closes a descriptor however the read ends.
struct FileDescriptor {
  explicit FileDescriptor(int value) : fd(value) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int fd;
};

// Position of the first CR or LF in bytes (npos when none); memchr keeps the scan fast.
std::size_t LineEnd(std::string_view bytes) {
  const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
  const std::size_t limit =
      lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
  if (const void* cr = std::memchr(bytes.data(), '\r', limit)) {
    return static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data());
  }
  return lf ? limit : std::string_view::npos;
}

// Below this a block comes from the heap; mapping pays only where huge pages help.
constexpr std::size_t kMappedBlock = 4 << 20;

}  // namespace

ReportText::Block::Block(std::size_t capacity) : capacity_(capacity) {
  if (capacity >= kMappedBlock) {
    void* mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED) {
      ::madvise(mapped, capacity, MADV_HUGEPAGE);  // a hint: without huge pages it still works
      data_ = static_cast<char*>(mapped);
      mapped_ = true;
      return;
    }
  }
  data_ = new char[capacity];
}

ReportText::Block::~Block() {
  if (mapped_) {
    ::munmap(data_, capacity_);
  } else {
    delete[] data_;
  }
}

ReportText::Block::Block(Block&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

ReportText::Block& ReportText::Block::operator=(Block&& other) noexcept {
  if (this != &other) {
    Block gone(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

bool ReportText::IsReportSource(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 &&
         (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode));
}

bool ReportText::Load(const std::string& path, std::string* problem, bool acceptPipe) {
  clear();
  RegularFileRead opened;
  struct stat named {};
  const bool pipe = acceptPipe && ::stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
  int fd = -1;
  if (pipe) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) opened.problem = path + ": " + std::strerror(errno);
  } else {
    fd = OpenRegularFile(path, opened);
  }
  const FileDescriptor file(fd);
  const auto fail = [&](std::string cause) {
    if (problem != nullptr) *problem = std::move(cause);
    return false;
  };
  if (file.fd < 0) return fail(opened.problem);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return fail(path + ": " + std::strerror(errno));
  // The size is a first guess only: a file that grows while it is read (or a pipe, which
  // has none) is read to its end all the same.
  Block bytes(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 1 << 16);
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.capacity()) {
      Block larger(bytes.capacity() * 2);
      std::memcpy(larger.data(), bytes.data(), size);
      bytes = std::move(larger);
    }
    const ssize_t got = ::read(file.fd, bytes.data() + size, bytes.capacity() - size);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(path + ": " + std::strerror(errno));
    }
    size += static_cast<std::size_t>(got);
  }
  bytes_ = std::move(bytes);
  size_ = size;
  CutLines();
  return true;
}

void ReportText::Assign(std::string text) {
  clear();
  size_ = text.size();
  bytes_ = Block(size_ + 1);
  std::memcpy(bytes_.data(), text.data(), size_);
  CutLines();
}

void ReportText::CutLines() {
  std::string_view rest(bytes_.data(), size_);
  // Lines run about a hundred bytes; the guess saves most regrowth of the index.
  lines_.reserve(size_ / 64 + 1);
  while (!rest.empty()) {
    const std::size_t end = LineEnd(rest);
    if (end == std::string_view::npos) {
      lines_.push_back(rest);
      break;
    }
    lines_.push_back(rest.substr(0, end));
    const bool crLf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
    rest.remove_prefix(end + (crLf ? 2 : 1));
  }
}

void ReportText::Replace(std::size_t index, std::string text) {
  lines_[index] = replacements_.emplace_back(std::move(text));
}

void ReportText::clear() {
  lines_.clear();
  lines_.shrink_to_fit();
  replacements_.clear();
  bytes_ = Block();
  size_ = 0;
}

}  // namespace talvern
