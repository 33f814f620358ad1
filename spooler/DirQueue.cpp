/*
 * Runs one poll of a directory queue. Per-directory state lives in dirs_, keyed by the trimmed
 * path, so missing-directory notices, empty-file notices, refusals and stale-claim recovery
 * persist across polls. Process opens the directory, recovers dead claims once, then walks the
 * non-empty, steady regular files in sorted order, and HandleFile takes each one. HandleFile
 * renames the file into this process's claim folder, runs the viewer, and then deletes it, parks
 * it with Park, or moves it back. The claim folder is opened lazily, shared by all files of the
 * poll, and removed at the end only if it is empty.
 */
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

namespace talvern {
namespace {

// The stat comes from fstatat without following links; its inode and device are later compared to
// catch a file that was replaced after listing.
struct Entry {
  std::string name;
  struct stat st;
};

/// The entries of an open directory that pass `keep`, never following a link.
template <typename Keep>
std::vector<Entry> ListEntries(const DirFd& dir, Keep keep) {
  std::vector<Entry> entries;
  // fdopendir takes over the descriptor and closedir closes it, so a duplicate keeps the DirFd's
  // own descriptor open; the duplicate shares its offset, hence the rewind.
  const int copy = ::dup(dir.Get());
  DIR* d = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (d == nullptr) {
    if (copy >= 0) ::close(copy);
    return entries;
  }
  ::rewinddir(d);
  while (const dirent* e = ::readdir(d)) {
    Entry entry{e->d_name, {}};
    if (entry.name == "." || entry.name == "..") continue;
    // An entry that vanishes between readdir and fstatat is skipped silently.
    if (::fstatat(dir.Get(), e->d_name, &entry.st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (keep(entry)) entries.push_back(std::move(entry));
  }
  ::closedir(d);
  return entries;
}

std::vector<Entry> ListRegularFiles(const DirFd& dir) {
  std::vector<Entry> entries = ListEntries(
      dir, [](const Entry& e) { return !IsHiddenName(e.name) && S_ISREG(e.st.st_mode); });
  // Case-insensitive order with a bytewise tie-break: "B.txt", "a.txt", "A.txt" sort as "A.txt",
  // "a.txt", "B.txt", so equal-ignoring-case names still have a fixed order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int c = ::strcasecmp(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return entries;
}

/// Opens the file without following links or blocking and asks for locks; false when it
/// is locked, gone, or no longer the file that was listed.
bool Unlocked(const DirFd& dir, const std::string& name, const struct stat& listed) {
  // Opening a fresh descriptor, rather than reusing one, lets the inode and device check below
  // detect that the name now points to a different file.
  const int fd = ::openat(dir.Get(), name.c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == listed.st_ino &&
                    st.st_dev == listed.st_dev;
  // Free only when it is the listed file and IsLocked reports no lock on it.
  const bool free = same && !IsLocked(fd);
  ::close(fd);
  return free;
}

/// True while the entry `name` of dir is still the folder held open: the viewer gets a
/// path, and that path must lead where the spooler put the file.
bool StillTheFolder(const DirFd& dir, const std::string& name, const DirFd& folder) {
  struct stat entry {};
  struct stat held {};
  // Both sides are compared by device and inode, so a claim name that was renamed away and
  // recreated reads as false.
  return ::fstatat(dir.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(folder.Get(), &held) == 0 && S_ISDIR(entry.st_mode) &&
         entry.st_dev == held.st_dev && entry.st_ino == held.st_ino;
}

}  // namespace

std::string DirQueue::QueueDirectory(const std::string& dirSpool) {
  std::string dir = dirSpool;
  // Only one separator is removed and a lone "/" is kept: "/var/q/" becomes "/var/q", and "q//"
  // becomes "q/".
  if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

void DirQueue::LogRefusalOnce(DirState& state, const std::string& entry,
                              const std::string& problem) {
  // The key joins entry and problem, so each distinct problem of an entry is logged once for as
  // long as this DirQueue lives.
  if (state.refusalsLogged.insert(entry + "\n" + problem).second) {
    context_.log->Add(entry + " " + problem + ": refused, nothing is moved through it");
  }
}

void DirQueue::Process(const SpoolQueue& queue) {
  const std::string dir = QueueDirectory(queue.DirSpool);
  // A blank DirSpool or a stop request does nothing, and no state is created.
  if (dir.find_first_not_of(" \t") == std::string::npos || !context_.keepGoing()) return;
  // The first access creates the state with recovered and missing false.
  DirState& state = dirs_[dir];
  const DirFd queueDir = OpenQueueDirectory(dir);
  if (!queueDir.Valid()) {
    // errno is saved before the log call can change it; the line is written only on the change to
    // missing.
    const int error = errno;
    if (!state.missing) {
      context_.log->Add("Queue directory " + dir +
                        (error == ENOENT ? " is missing" : " cannot be opened") + ": " +
                        std::strerror(error));
    }
    state.missing = true;
    return;
  }
  if (state.missing) context_.log->Add("Queue directory " + dir + " is back");
  state.missing = false;
  // Recovery runs once per directory, only after it opens, and before any new claim is made here.
  if (!state.recovered) RecoverStaleClaims(dir, queueDir);
  state.recovered = true;

  // The folder stays invalid until HandleFile takes a first file.
  Claim claim{kClaimPrefix + context_.claimTag, DirFd(), false};
  OpenWriters writers;
  std::set<std::string> empty;
  for (const Entry& entry : ListRegularFiles(queueDir)) {
    // Once the claim folder is refused, nothing more in this directory is moved during this poll.
    if (!context_.keepGoing() || claim.refused) break;
    if (entry.st.st_size == 0) {
      // A producer that has only created the file, or a mistake: nothing to print yet.
      empty.insert(entry.name);
      if (state.emptyLogged.insert(entry.name).second) {
        context_.log->Add("Empty file " + dir + "/" + entry.name +
                          " left in the queue until it grows");
      }
      continue;
    }
    if (!state.tracker.IsSteady(entry.name, entry.st)) continue;
    HandleFile(queue, dir, queueDir, claim, entry.name, entry.st, writers, state);
  }
  // Only names that are still empty in this poll are kept, so a file that grows and later empties
  // again is logged again.
  std::erase_if(state.emptyLogged, [&](const std::string& name) { return !empty.count(name); });
  state.tracker.Forget();
  // Only when empty, and only the folder itself: a kept claim is a file still in the works.
  if (claim.folder.Valid()) ::unlinkat(queueDir.Get(), claim.name.c_str(), AT_REMOVEDIR);
}

void DirQueue::HandleFile(const SpoolQueue& queue, const std::string& dir, const DirFd& queueDir,
                          Claim& claim, const std::string& name, const struct stat& st,
                          OpenWriters& writers, DirState& state) {
  const std::string path = dir + "/" + name;
  // No claim folder is created while every file is skipped here.
  if (writers.HasWriter(st) || !Unlocked(queueDir, name, st)) return;  // still being written

  if (!claim.folder.Valid()) {
    std::string problem;
    // Mode 0700 for the claim folder, unlike the 0777 result folders.
    claim.folder = OpenOwnFolder(queueDir, claim.name, 0700, problem);
    if (!claim.folder.Valid()) {
      claim.refused = true;
      LogRefusalOnce(state, "Claim folder " + dir + "/" + claim.name, problem);
      return;
    }
  }
  // When the rename fails, the file stays where it is, untouched.
  if (!RenameNoReplaceAt(queueDir, name, claim.folder, name)) return;  // another spooler first
  const std::string claimed = dir + "/" + claim.name + "/" + name;
  // The viewer gets a path, so if the claim name no longer leads to the held folder, the file
  // stays in the held folder and the queue is refused.
  if (!StillTheFolder(queueDir, claim.name, claim.folder)) {
    claim.refused = true;
    LogRefusalOnce(state, "Claim folder " + dir + "/" + claim.name, "was replaced");
    return;
  }

  // The viewer is shown the queue path but runs on the claimed path.
  const ViewerRun run = HandOverReport(context_, queue, path, claimed, dir);
  struct stat after {};
  // The check goes through the held folder descriptor, not through a path.
  const bool stillThere =
      ::fstatat(claim.folder.Get(), name.c_str(), &after, AT_SYMLINK_NOFOLLOW) == 0;
  if (!stillThere) return;  // the viewer deleted it (its own AutoDelete)

  if (run.kind == ViewerRun::Kind::NotStarted) {
    // An empty result means the move back failed, so the file stays in the claim folder, and that
    // folder survives the final removal.
    const std::string back = MoveIntoFolderAt(claim.folder, name, queueDir);
    context_.log->Add("Viewer " + run.Describe() + "; " + path +
                      (back.empty() ? " kept as " + claimed : " stays in the queue"));
    return;
  }
  if (!run.Succeeded()) {
    Park(dir, queueDir, claim, name, kFailedDir, path, &run);
    return;
  }
  if (context_.settings.AutoDelete) {
    // A failed delete leaves the file in the claim, so the claim folder is not removed at the end
    // of the poll.
    if (::unlinkat(claim.folder.Get(), name.c_str(), 0) != 0) {
      context_.log->Add("Cannot delete " + claimed + ": " + std::strerror(errno));
    }
    return;
  }
  Park(dir, queueDir, claim, name, kPrintedDir, path, nullptr);
}

void DirQueue::Park(const std::string& dir, const DirFd& queueDir, const Claim& claim,
                    const std::string& name, const char* folderName, const std::string& shownName,
                    const ViewerRun* failure) {
  const std::string claimed = dir + "/" + claim.name + "/" + name;
  const std::string folderPath = dir + "/" + folderName;
  std::string problem;
  // The folder is created if needed; its problem text explains a failure.
  const DirFd folder = OpenOwnFolder(queueDir, folderName, 0777, problem);
  std::string parked;
  if (folder.Valid()) {
    // The result is the name the file received in the folder, or empty on failure, and then errno
    // describes it.
    const std::string got = MoveIntoFolderAt(claim.folder, name, folder);
    if (!got.empty()) {
      parked = folderPath + "/" + got;
    } else {
      problem = std::string("cannot take it: ") + std::strerror(errno);
    }
  }
  if (failure != nullptr) {
    // The failure line names where the file ended up: the parked path, or the claim if parking
    // failed.
    context_.log->Add(FailureMessage(shownName, *failure, parked.empty() ? claimed : parked));
  }
  if (parked.empty()) {
    context_.log->Add("Folder " + folderPath + " " + problem + ": " + shownName + " kept as " +
                      claimed);
  }
}

void DirQueue::RecoverStaleClaims(const std::string& dir, const DirFd& queueDir) {
  const std::string ownHost = std::string(kClaimPrefix) + ClaimHostName() + "-";
  const std::vector<Entry> stale = ListEntries(queueDir, [&](const Entry& e) {
    if (e.name.rfind(ownHost, 0) != 0) return false;
    // Another dash after the host means a host whose name begins with ours plus a dash, so its
    // claims are not taken as ours.
    if (e.name.find('-', ownHost.size()) != std::string::npos) return false;  // a longer host name
    const long pid = ClaimPid(e.name);
    // Only claims with a valid pid whose process is gone count as stale.
    return pid > 0 && !ProcessAlive(pid);
  });
  for (const Entry& entry : stale) {
    const std::string claimPath = dir + "/" + entry.name;
    std::string problem;
    // Opened without making it: a claim of ours is a folder this user made.
    DirFd claim(::openat(queueDir.Get(), entry.name.c_str(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    // Anything that is not a folder owned by the effective user is left in place.
    if (!claim.Valid() || ::fstat(claim.Get(), &st) != 0 || st.st_uid != ::geteuid()) {
      context_.log->Add("Claim entry " + claimPath +
                        " is not a folder of this spooler's user: left alone");
      continue;
    }
    // Only regular files are moved; anything else keeps the folder non-empty, so it survives the
    // final removal.
    const std::vector<Entry> files =
        ListEntries(claim, [](const Entry& e) { return S_ISREG(e.st.st_mode); });
    DirFd failed;
    // The failed folder is opened only when there is something to move.
    if (!files.empty()) failed = OpenOwnFolder(queueDir, kFailedDir, 0777, problem);
    for (const Entry& file : files) {
      const std::string got = failed.Valid() ? MoveIntoFolderAt(claim, file.name, failed) : "";
      context_.log->Add("Claim of a stopped spooler: " + dir + "/" + file.name +
                        (got.empty() ? " left in " + claimPath +
                                           (failed.Valid() ? "" : " (" + std::string(kFailedDir) +
                                                                      " " + problem + ")")
                                     : " moved to " + dir + "/" + kFailedDir + "/" + got));
    }
    ::unlinkat(queueDir.Get(), entry.name.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace talvern
