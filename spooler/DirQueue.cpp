#include "spooler/DirQueue.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

#include "spooler/HandOver.h"
#include "spooler/QueueFolders.h"

namespace talvern {
namespace {

struct Entry {
  std::string name;
  struct stat st;
};

std::vector<Entry> ListRegularFiles(const std::string& dir) {
  std::vector<Entry> entries;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return entries;  // a missing queue directory lists no files
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (IsHiddenName(name)) continue;
    if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
    Entry entry{name, {}};
    if (::fstatat(dfd, e->d_name, &entry.st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(entry.st.st_mode)) continue;
    entries.push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int c = ::strcasecmp(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return entries;
}

/// Opens the file without following links or blocking and asks for locks; false when it
/// is locked, gone, or no longer the file that was listed.
bool Unlocked(const std::string& path, const struct stat& listed) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == listed.st_ino &&
                    st.st_dev == listed.st_dev;
  const bool free = same && !IsLocked(fd);
  ::close(fd);
  return free;
}

}  // namespace

std::string DirQueue::QueueDirectory(const std::string& dirSpool) {
  std::string dir = dirSpool;
  if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

void DirQueue::Process(const SpoolQueue& queue) {
  const std::string dir = QueueDirectory(queue.DirSpool);
  if (dir.find_first_not_of(" \t") == std::string::npos || !context_.keepGoing()) return;
  if (recovered_.insert(dir).second) RecoverStaleClaims(dir);

  const std::string claimDir = dir + "/" + kClaimPrefix + context_.claimTag;
  SteadinessTracker& tracker = trackers_[dir];
  OpenWriters writers;
  for (const Entry& entry : ListRegularFiles(dir)) {
    if (!context_.keepGoing()) break;
    if (!tracker.IsSteady(entry.name, entry.st)) continue;
    HandleFile(queue, dir, claimDir, entry.name, entry.st, writers);
  }
  tracker.Forget();
  ::rmdir(claimDir.c_str());  // only when empty; a kept claim is a file still in the works
}

void DirQueue::HandleFile(const SpoolQueue& queue, const std::string& dir,
                          const std::string& claimDir, const std::string& name,
                          const struct stat& st, OpenWriters& writers) {
  const std::string path = dir + "/" + name;
  if (writers.HasWriter(st) || !Unlocked(path, st)) return;  // still being written

  if (::mkdir(claimDir.c_str(), 0700) != 0 && errno != EEXIST) {
    context_.log->Add("Cannot claim files in " + dir + ": " + std::strerror(errno));
    return;
  }
  const std::string claimed = claimDir + "/" + name;
  if (!RenameNoReplace(path, claimed)) return;  // another spooler took it first

  const ViewerRun run = HandOverReport(context_, queue, path, claimed, dir);
  struct stat after {};
  const bool stillThere = ::lstat(claimed.c_str(), &after) == 0;

  if (run.kind == ViewerRun::Kind::NotStarted) {
    const std::string back = stillThere ? MoveIntoFolder(claimed, dir, name) : std::string();
    context_.log->Add("Viewer " + run.Describe() + "; " + path +
                      (back.empty() && stillThere ? " kept as " + claimed : " stays in the queue"));
    return;
  }
  if (!run.Succeeded()) {
    const std::string parked =
        stillThere ? MoveIntoFolder(claimed, dir + "/" + kFailedDir, name) : std::string();
    context_.log->Add(FailureMessage(path, run, parked.empty() && stillThere ? claimed : parked));
    return;
  }
  if (!stillThere) return;  // the viewer deleted it (its own AutoDelete)
  if (context_.settings.AutoDelete) {
    if (::unlink(claimed.c_str()) != 0) {
      context_.log->Add("Cannot delete " + claimed + ": " + std::strerror(errno));
    }
    return;
  }
  if (MoveIntoFolder(claimed, dir + "/" + kPrintedDir, name).empty()) {
    context_.log->Add("Cannot move " + claimed + " to " + kPrintedDir + ": " +
                      std::strerror(errno));
  }
}

void DirQueue::RecoverStaleClaims(const std::string& dir) {
  const std::string ownHost = std::string(kClaimPrefix) + ClaimHostName() + "-";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.rfind(ownHost, 0) != 0) continue;
    if (name.find('-', ownHost.size()) != std::string::npos) continue;  // a longer host name
    const long pid = ClaimPid(name);
    if (pid > 0 && !ProcessAlive(pid)) stale.push_back(name);
  }
  ::closedir(d);
  for (const std::string& claim : stale) {
    const std::string claimDir = dir + "/" + claim;
    for (const Entry& entry : ListRegularFiles(claimDir)) {
      const std::string parked =
          MoveIntoFolder(claimDir + "/" + entry.name, dir + "/" + kFailedDir, entry.name);
      context_.log->Add("Claim of a stopped spooler: " + dir + "/" + entry.name +
                        (parked.empty() ? " left in " + claimDir : " moved to " + parked));
    }
    ::rmdir(claimDir.c_str());
  }
}

}  // namespace talvern
