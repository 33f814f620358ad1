/*
 * Writes a program's output either straight into a FIFO, a device or a /dev or /proc name, or into
 * an exclusively created temporary file beside the target that Commit renames over it. A fixed
 * table of name slots lets a SIGTERM or SIGINT handler unlink pending temporary files before the
 * process ends. Open records the name with those signals blocked, and Commit and Abandon release
 * it. The nested Buffer gathers bytes in a 64 KiB array and keeps the errno of a failed write for
 * Commit. Abandon may be called in any state and runs from the destructor.
 */
#include "pdf/TargetFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <streambuf>

#include "common/files/ReplacedFile.h"

namespace talvern {

namespace {

// Temporary files that a signal must take away with the process. The handler may only
// read plain memory and call unlink, so the names are copied into fixed slots.
constexpr std::size_t kSlots = 16;
constexpr std::size_t kNameBytes = 4096;
struct PendingFile {
  // Set only after the name is copied, so the handler never unlinks a half-written name.
  std::atomic<bool> used{false};
  char name[kNameBytes];
};
std::array<PendingFile, kSlots> pendingFiles;

// Unlinks every remembered file, restores the default action and raises the signal again, so the
// process ends as that signal would have ended it.
extern "C" void RemovePendingFilesAndDie(int signal) {
  for (PendingFile& file : pendingFiles) {
    if (file.used.load()) ::unlink(file.name);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void InstallSignalCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int signal : {SIGTERM, SIGINT}) {
      struct sigaction current {};
      // Skipped when the query fails or the signal already has a handler or is ignored, leaving
      // the program's own handling in place.
      if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_handler = RemovePendingFilesAndDie;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal, &action, nullptr);
    }
  });
}

// Takes the first free slot and returns its index, or -1 when the name does not fit or all 16
// slots are taken; such a file is then not removed on a signal.
int Remember(const std::string& name) {
  if (name.size() >= kNameBytes) return -1;
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (pendingFiles[i].used.load()) continue;
    std::memcpy(pendingFiles[i].name, name.c_str(), name.size() + 1);
    pendingFiles[i].used.store(true);
    return static_cast<int>(i);
  }
  return -1;
}

void Forget(const std::string& name) {
  for (PendingFile& file : pendingFiles) {
    if (file.used.load() && name == file.name) file.used.store(false);
  }
}

// Continues after partial writes and retries EINTR; any other failure returns false, leaving
// write's errno in place.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

// A stream buffer over the descriptor; a failed write sets the stream's bad bit.
class TargetFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd) { setp(space_, space_ + sizeof space_); }
  int Error() const { return error_; }

 protected:
  // Empties the array to the descriptor, then stores c at the start of the emptied array;
  // returning eof makes the stream set its bad bit.
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    // Writes of 64 KiB or more bypass the array: pending bytes go out first to keep the order,
    // then the data in one WriteAll.
    if (size >= static_cast<std::streamsize>(sizeof space_)) {
      if (!Drain() || !Put(data, static_cast<std::size_t>(size))) return 0;
      return size;
    }
    return std::streambuf::xsputn(data, size);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Put(const char* data, std::size_t size) {
    if (WriteAll(fd_, data, size)) return true;
    error_ = errno;
    return false;
  }
  bool Drain() {
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    // The put area is reset before writing, so a failed write drops the pending bytes instead of
    // retrying them.
    setp(space_, space_ + sizeof space_);
    return pending == 0 || Put(space_, pending);
  }
  int fd_;
  int error_ = 0;
  char space_[1 << 16];
};

TargetFile::TargetFile(std::string target) : target_(std::move(target)) {}

bool TargetFile::WrittenStraight(const std::string& target) {
  struct stat info {};
  // stat follows links, so a link to a FIFO counts; the /dev/ and /proc/ tests hold even when stat
  // fails.
  const bool exists = ::stat(target.c_str(), &info) == 0;
  return target.starts_with("/dev/") || target.starts_with("/proc/") ||
         (exists && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)));
}

TargetFile::~TargetFile() { Abandon(); }

bool TargetFile::Open() {
  Abandon();
  if (target_.empty()) {
    errno = ENOENT;
    return false;
  }
  direct_ = WrittenStraight(target_);
  if (direct_) {
    // No O_CREAT: only what is there already is written; O_TRUNC means nothing to a pipe.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return false;
  } else {
    mode_t mode = 0;
    if (!ReplacementMode(target_, mode)) return false;
    InstallSignalCleanup();
    // mkostemp replaces the six X characters in place, so name holds the created file's name
    // afterwards.
    std::string name = target_ + ".tmpXXXXXX";
    // The signals wait until the new file is remembered, or one arriving in between would
    // leave it behind.
    sigset_t cleanupSignals;
    sigset_t previous;
    sigemptyset(&cleanupSignals);
    sigaddset(&cleanupSignals, SIGTERM);
    sigaddset(&cleanupSignals, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &cleanupSignals, &previous);
    // mkostemp opens with O_CREAT | O_EXCL: neither an existing file nor a link is used.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    // Saved because pthread_sigmask may change errno before Open returns.
    const int error = errno;
    if (fd_ >= 0) {
      temp_ = std::move(name);
      Remember(temp_);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    if (fd_ < 0) return false;
    ::fchmod(fd_, mode);
  }
  buffer_ = std::make_unique<Buffer>(fd_);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
  return true;
}

std::ostream& TargetFile::Stream() { return *stream_; }

bool TargetFile::Commit() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  stream_->flush();
  const bool written = stream_->good();
  const int writeError = buffer_->Error();
  // fd_ is cleared before close, so the Abandon calls below never close the descriptor a second
  // time.
  const int fd = fd_;
  fd_ = -1;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    // A write failure reports the errno Buffer kept, or EIO when none was kept; a close failure
    // reports close's errno.
    const int error = written ? errno : (writeError != 0 ? writeError : EIO);
    Abandon();
    errno = error;
    return false;
  }
  if (!temp_.empty()) {
    // On failure the temporary file is removed by Abandon and rename's errno is returned.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      Abandon();
      errno = error;
      return false;
    }
    // Released only after the rename, when the temporary name no longer exists.
    Forget(temp_);
    temp_.clear();
  }
  stream_.reset();
  buffer_.reset();
  return true;
}

void TargetFile::Abandon() {
  stream_.reset();
  buffer_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    Forget(temp_);
    temp_.clear();
  }
}

// Compares device and inode numbers from stat, which follows links; an empty or missing name gives
// false.
bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (a.empty() || b.empty() || ::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) {
    return false;
  }
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace talvern
