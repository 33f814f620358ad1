// When a file in a queue directory is complete and may be claimed.
//
// A file is ready when it is a regular file (never a symlink, FIFO, device or directory,
// which are skipped without being opened), its name does not begin with ".", no visible
// process holds it open for writing, no lock (POSIX, open-file-description or flock) is
// held on it, and its size and modification time have not changed for two seconds: either
// the time is two seconds old, or this tracker saw the same size and time two seconds ago
// (for servers whose clocks run ahead). Producers should still write under a hidden name
// and rename the finished file into the queue.
//
// Contract: one tracker per queue directory, asked once per file and poll; Forget drops
// what a poll no longer saw so that memory follows the queue.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace talvern {

/// The quiet time a file needs before it is taken.
inline constexpr std::chrono::seconds kSteadyTime{2};

/// True for names the queues never take (hidden names, and "." and "..").
bool IsHiddenName(const std::string& name);

/// Remembers size and time of the files of one directory between polls.
class SteadinessTracker {
 public:
  /// True when the file's size and time have held still for kSteadyTime.
  bool IsSteady(const std::string& name, const struct stat& st);
  /// Drops every name not asked about since the last call.
  void Forget();

 private:
  struct Seen {
    off_t size = 0;
    struct timespec mtime {};
    std::chrono::steady_clock::time_point since;
    bool asked = false;
  };
  std::map<std::string, Seen> seen_;
};

/// The (device, inode) pairs of files that some process visible in /proc holds open for
/// writing; built on first use, once per poll.
class OpenWriters {
 public:
  /// True when a visible process has that file open for writing.
  bool HasWriter(const struct stat& st);

 private:
  void Scan();
  bool scanned_ = false;
  // Every regular file some process holds open, with the fdinfo of each descriptor; the
  // access mode is read only for the files asked about.
  std::map<std::pair<dev_t, ino_t>, std::vector<std::string>> openFiles_;
};

/// True when a lock of any kind is held on the open file.
bool IsLocked(int fd);

}  // namespace talvern
