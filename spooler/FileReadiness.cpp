/*
 * Implements the parts of the readiness test for queue files. SteadinessTracker keeps, for each
 * name, the size, the mtime and the steady-clock instant at which a change was last seen. IsSteady
 * passes a file when its mtime is already kSteadyTime old, or when the tracker has watched it stay
 * unchanged for that long. Forget must follow a poll's IsSteady calls, because it keys on the
 * asked flag those calls set. OpenWriters maps (device, inode) to fdinfo paths from one /proc walk
 * on first use, and IsLocked probes an already open descriptor for locks.
 */
#include "spooler/FileReadiness.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace talvern {
namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Compares wall-clock time with the mtime to the nanosecond: with kSteadyTime at 2 s, an mtime of
// 10.5 s passes at 12.5 s (seconds differ by 2, nanoseconds equal) but not at 12.4 s.
bool OldEnough(const struct timespec& mtime) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - mtime.tv_sec > kSteadyTime.count() ||
         (now.tv_sec - mtime.tv_sec == kSteadyTime.count() && now.tv_nsec >= mtime.tv_nsec);
}

// True only for a non-empty run of ASCII digits, the shape of /proc process and descriptor
// entries; "self", "." and ".." fail.
bool AllDigits(const char* text) {
  if (*text == '\0') return false;
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

/// The access mode of an open descriptor, read from its fdinfo "flags:" line (octal).
bool OpenForWriting(const std::string& fdinfo) {
  std::ifstream in(fdinfo);
  std::string key;
  std::string value;
  while (in >> key >> value) {
    if (key == "flags:") {
      // The flags are octal, so 0100001 has access mode 1, O_WRONLY, and counts as a writer.
      const long flags = std::strtol(value.c_str(), nullptr, 8);
      return (flags & O_ACCMODE) == O_WRONLY || (flags & O_ACCMODE) == O_RDWR;
    }
  }
  // A vanished fdinfo file, or one without a flags line, counts as not writing.
  return false;
}

}  // namespace

bool IsHiddenName(const std::string& name) { return name.empty() || name.front() == '.'; }

bool SteadinessTracker::IsSteady(const std::string& name, const struct stat& st) {
  const auto now = std::chrono::steady_clock::now();
  auto [it, added] = seen_.try_emplace(name);
  Seen& s = it->second;
  s.asked = true;
  // A new name, or a changed size or mtime, restarts the steady timer, so this call passes only on
  // the mtime's age. An unchanged entry also passes once kSteadyTime has run on the steady clock,
  // which covers mtimes set ahead of this clock.
  if (added || s.size != st.st_size || !SameTime(s.mtime, st.st_mtim)) {
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.since = now;
    return OldEnough(st.st_mtim);
  }
  return OldEnough(st.st_mtim) || now - s.since >= kSteadyTime;
}

// An entry not asked about since the last call is erased; the others have asked cleared. A name
// missing for one whole poll therefore starts over if it comes back.
void SteadinessTracker::Forget() {
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (!it->second.asked) {
      it = seen_.erase(it);
    } else {
      it->second.asked = false;
      ++it;
    }
  }
}

bool OpenWriters::HasWriter(const struct stat& st) {
  // The map is built once per object and reused, so writers that open files later are seen only by
  // a new OpenWriters.
  if (!scanned_) Scan();
  const auto it = openFiles_.find({st.st_dev, st.st_ino});
  if (it == openFiles_.end()) return false;
  for (const std::string& fdinfo : it->second) {
    if (OpenForWriting(fdinfo)) return true;
  }
  return false;
}

void OpenWriters::Scan() {
  scanned_ = true;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return;
  while (const dirent* p = ::readdir(proc)) {
    if (!AllDigits(p->d_name)) continue;
    const std::string base = std::string("/proc/") + p->d_name;
    DIR* fds = ::opendir((base + "/fd").c_str());
    if (fds == nullptr) continue;  // another user's process, or gone
    while (const dirent* f = ::readdir(fds)) {
      if (!AllDigits(f->d_name)) continue;
      struct stat target {};
      // stat follows the fd link to the open file, giving the device and inode that HasWriter
      // matches against the queue file's stat.
      if (::stat((base + "/fd/" + f->d_name).c_str(), &target) != 0) continue;
      if (!S_ISREG(target.st_mode)) continue;
      openFiles_[{target.st_dev, target.st_ino}].push_back(base + "/fdinfo/" + f->d_name);
    }
    ::closedir(fds);
  }
  ::closedir(proc);
}

// F_OFD_GETLK with zero start and length asks about a write lock on the whole file and reports the
// type of any conflicting lock. A non-blocking exclusive flock follows. EWOULDBLOCK means the file
// is locked, a successful flock is released at once, and any other error counts as unlocked.
bool IsLocked(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  // Open-file-description locks see POSIX record locks of every process as well.
  if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  ::flock(fd, LOCK_UN);
  return false;
}

}  // namespace talvern
