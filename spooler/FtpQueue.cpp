/*
 * Runs the FTP side of the spooler. Each poll lists a remote queue directory, recovers this host's
 * leftover marks, and takes the files whose size held still across one kSteadyTime wait. A file is
 * claimed by renaming it to a claim mark, downloaded with the files it references, renamed to a
 * printing mark and handed to the viewer. It is then deleted, returned under its name or parked
 * under a failed mark. The journal keeps printed and failed files from being taken again, and
 * unsettled_ holds final moves that failed so later polls retry them.
 */
#include "spooler/FtpQueue.h"

#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>

#include "common/settings/ProgramDirectory.h"
#include "spooler/FileReadiness.h"
#include "spooler/HandOver.h"
#include "spooler/LocalFiles.h"
#include "spooler/QueueFolders.h"
#include "spooler/ReferencedFiles.h"

namespace talvern {
namespace {

constexpr const char* kJournalName = "netspooler.journal";
constexpr const char* kShortMarksName = "netspooler.marks";

// Strips spaces and tabs at both ends only; an all-blank string becomes empty.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool MatchesFilter(const std::string& filter, const std::string& name) {
  const std::string mask = Trimmed(filter);
  if (mask.empty()) return true;
  // A blank filter takes every name. FNM_CASEFOLD ignores case and FNM_PERIOD keeps wildcards from
  // matching a leading dot, so "*.txt" takes "REPORT.TXT".
  return ::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
}

// Reads raw bytes; a file that cannot be opened yields an empty string and so no references.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char text[32];
  // Fourteen digits, year first, so failed marks of one name sort by time.
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &t);
  return text;
}

/// The queue's name as the settings give it: its section without "QUEUE_".
std::string QueueName(const SpoolQueue& queue) {
  // Drops the first six characters, the length of "QUEUE_", without checking them; a section of
  // six characters or fewer is returned whole.
  return queue.Section.size() > 6 ? queue.Section.substr(6) : queue.Section;
}

}  // namespace

// The local copies of one report, removed with it.
struct FtpQueue::Report {
  Report() = default;
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  // Runs on every path out of HandleFile and HandleUnclaimed. It deletes the report file and the
  // whole download directory and ignores errors.
  ~Report() {
    std::error_code ignored;
    if (!localFile.empty()) std::filesystem::remove(localFile, ignored);
    if (!downloadDir.empty()) std::filesystem::remove_all(downloadDir, ignored);
  }

  std::string queueDir;
  std::string localFile;    // TempDir/netspooler-<tag>-XXXXXX.tmp
  std::string downloadDir;  // the same without ".tmp"
  std::set<std::string> fetched;  // remote paths fetched for this report
};

FtpQueue::FtpQueue(const SpoolContext& context)
    : context_(context),
      session_(context.settings),
      journal_(JoinPath(context.programDir, kJournalName)),
      shortMarks_(JoinPath(context.programDir, kShortMarksName)),
      configured_(!Trimmed(context.settings.FtpServer).empty()) {}

FtpQueue::~FtpQueue() { session_.Close(); }

std::string FtpQueue::RemoteDirectory(const std::string& dirSpool) {
  std::string dir = Trimmed(dirSpool);
  // Drops one trailing slash but keeps a lone "/" as it is.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool FtpQueue::Connect(std::string& reason) {
  // Without a server there is nothing to log in to; each queue says so once instead of a
  // transport error at every poll.
  connected_ = !configured_ || session_.Login(reason);
  // Prefixes the server, so a queue's log line says which server refused the login.
  if (!connected_) reason = context_.settings.FtpServer + ": " + reason;
  return connected_;
}

void FtpQueue::Disconnect() {
  session_.Close();
  connected_ = false;
}

void FtpQueue::WaitSteady() {
  const auto until = std::chrono::steady_clock::now() + kSteadyTime;
  // Sleeps in 50 ms steps, so a stop request ends the wait within about 50 ms.
  while (std::chrono::steady_clock::now() < until && context_.keepGoing()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string FtpQueue::MarkPath(std::string_view prefix, const std::string& dir,
                           const std::string& name) {
  const std::string marked = MarkName(prefix, context_.claimTag, name);
  const std::string path = FtpSession::RemotePath(dir, marked);
  // A mark that does not end with "~" plus the full name was shortened. It is written to the
  // record before the caller creates it; a failed write is only logged, and the path is still
  // returned.
  if (!marked.ends_with("~" + name) &&
      !shortMarks_.Add(context_.settings.FtpServer, path, name)) {
    context_.log->Add("Cannot write " + std::string(kShortMarksName) + " in " +
                      context_.programDir + ": " + std::strerror(errno));
  }
  return path;
}

std::string FtpQueue::FailedMark(const std::string& dir, const std::string& name) const {
  // Joins the time to the claim tag, so failures of one name in different seconds get different
  // marks.
  return FtpSession::RemotePath(
      dir, MarkName(kFailedPrefix, TimeStamp() + "-" + context_.claimTag, name));
}

void FtpQueue::Process(const SpoolQueue& queue) {
  const std::string dir = RemoteDirectory(queue.DirSpool);
  if (dir.empty() || !context_.keepGoing()) return;
  if (!configured_) {
    // insert reports a new element only once per section, so this message is logged once per queue
    // for the life of this object.
    if (unconfiguredLogged_.insert(queue.Section).second) {
      context_.log->Add("No FTP server configured for queue " + QueueName(queue) +
                        " (FtpServer in netspooler.dat)");
    }
    return;
  }
  // After a failed login or listing, nothing is polled until Connect succeeds again.
  if (!connected_) return;

  // State is kept per remote directory, so queues that share a directory share their logging
  // flags.
  QueueState& state = queues_[dir];
  const std::string& server = context_.settings.FtpServer;
  std::vector<std::string> names;
  std::string error;
  switch (session_.List(dir, names, error)) {
    case FtpSession::Listing::Failed:
      context_.log->Add("Cannot list " + dir + " on " + server + ": " + error);
      // A listing failure counts as a lost connection, so the remaining queues of this round are
      // skipped as well.
      connected_ = false;
      return;
    case FtpSession::Listing::Missing:
      // Logged only when the directory goes missing; the next good listing logs its return.
      if (!state.missing) {
        context_.log->Add("Queue directory " + dir + " on " + server + " is missing: " + error);
      }
      state.missing = true;
      return;
    case FtpSession::Listing::Listed:
      break;
  }
  if (state.missing) context_.log->Add("Queue directory " + dir + " on " + server + " is back");
  state.missing = false;
  // Names that recovery returned to the queue during this poll are added, so they can be taken in
  // the same poll.
  for (std::string& name : RecoverMarks(dir, names)) names.push_back(std::move(name));

  std::vector<std::string> candidates;
  for (const std::string& name : names) {
    // Hidden names, which include every mark, and names FtpSession rejects never become
    // candidates. The find below drops duplicates that recovery added.
    if (IsHiddenName(name) || !FtpSession::SafeName(name)) continue;
    if (!MatchesFilter(context_.settings.Filter, name)) continue;
    if (std::find(candidates.begin(), candidates.end(), name) == candidates.end())
      candidates.push_back(name);
  }
  // Case-insensitive order with byte order as the tiebreak, so "a.txt", "B.txt" and "b.txt" are
  // taken in that sequence.
  std::sort(candidates.begin(), candidates.end(), [](const std::string& a, const std::string& b) {
    const int c = ::strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
  });

  // First sizes of every file, one quiet wait for all of them, then each file again just
  // before it is taken: a file still being uploaded changes size in between.
  std::map<std::string, RemoteFileInfo> first;
  std::set<std::string> empty;
  for (const std::string& name : candidates) {
    const std::string remote = FtpSession::RemotePath(dir, name);
    const auto info = session_.Info(remote);
    if (!info) continue;
    // An empty file stays on the server and is logged once. The erase_if below forgets names that
    // are no longer empty, so a later empty spell is logged again.
    if (info->size == 0) {
      empty.insert(name);
      if (state.emptyLogged.insert(name).second) {
        context_.log->Add("Empty file " + remote + " left on the server until it grows");
      }
      continue;
    }
    // A negative size and a file with a journal entry for this exact size and mtime are both left
    // alone.
    if (info->size < 0 || journal_.Has(server, remote, info->size, info->mtime)) continue;
    first[name] = *info;
  }
  std::erase_if(state.emptyLogged, [&](const std::string& name) { return !empty.count(name); });
  if (first.empty()) return;
  WaitSteady();
  for (const std::string& name : candidates) {
    if (!context_.keepGoing()) break;
    const auto seen = first.find(name);
    if (seen == first.end()) continue;
    const auto now = session_.Info(FtpSession::RemotePath(dir, name));
    // Only the size is compared with the first look; HandleFile receives the new info, so the
    // journal records the current mtime.
    if (!now || now->size != seen->second.size || now->size <= 0) continue;
    HandleFile(queue, dir, name, *now, state);
  }
}

// Touches only marks of this host whose process is this one or no longer alive. A mark with a
// stored settlement is retried, other claim marks return to the queue, and printing marks of
// stopped spoolers are parked as failed. Returns the names that came back into the queue.
std::vector<std::string> FtpQueue::RecoverMarks(const std::string& dir,
                                                const std::vector<std::string>& names) {
  std::vector<std::string> returned;
  const std::string ownHost = ClaimHostName();
  const std::string& server = context_.settings.FtpServer;
  for (const std::string& marked : names) {
    const std::optional<Mark> mark = ParseMark(marked);
    if (!mark || mark->host != ownHost) continue;
    const bool own = mark->pid == ::getpid();
    if (!own && ProcessAlive(mark->pid)) continue;  // another spooler of this host at work
    const std::string path = FtpSession::RemotePath(dir, marked);
    if (const auto it = unsettled_.find(path); it != unsettled_.end()) {
      const Settlement settlement = it->second;
      if (Settle(path, settlement)) {
        context_.log->Add(settlement.kind == Settlement::Kind::Delete
                              ? "Deleted " + path + " at last"
                              : "Renamed " + path + " to " + settlement.target + " at last");
        if (settlement.intoQueue) {
          returned.push_back(settlement.target.substr(FtpSession::RemotePath(dir, "").size()));
        }
      }
      continue;
    }
    // A shortened mark's tail is not the file's name, so the record is asked first; otherwise the
    // part after "~" is the name.
    const std::string name = shortMarks_.Name(server, path).value_or(mark->name);
    if (mark->prefix == kClaimPrefix) {
      // Claimed but never handed to a viewer: its download was cut off, or its spooler
      // stopped first. Nothing was printed, so it is fetched again.
      if (ReturnToQueue(dir, path, name,
                        own ? "its download was cut off" : "claimed by a spooler that stopped")) {
        returned.push_back(name);
      }
      continue;
    }
    if (own) continue;  // every printing mark of this process has a settlement
    // Handed to a viewer by a spooler that stopped: it may have printed, so it is parked
    // and never printed twice.
    const auto info = session_.Info(path);
    const std::string parked = FailedMark(dir, name);
    std::string error;
    if (!session_.Rename(path, parked, error)) {
      context_.log->Add("Cannot rename " + path + " to " + parked + " (" + error +
                        "); tried again at the next poll");
      continue;
    }
    // Once the mark is gone, its record line is no longer needed.
    shortMarks_.Remove(server, path);
    journal_.Add("failed", server, FtpSession::RemotePath(dir, name), info ? info->size : -1,
                 info ? info->mtime : -1);
    context_.log->Add("Claim of a stopped spooler: " + FtpSession::RemotePath(dir, name) +
                      " was handed to its viewer; kept as " + parked);
  }
  return returned;
}

bool FtpQueue::ReturnToQueue(const std::string& dir, const std::string& mark,
                             const std::string& name, const std::string& why) {
  const std::string target = FtpSession::RemotePath(dir, name);
  std::string error;
  // A file of that name already in the queue is never replaced. The mark stays, and recovery at a
  // later poll tries again.
  if (session_.Info(target)) {
    error = "a file of that name is in the queue";
  } else if (session_.Rename(mark, target, error)) {
    shortMarks_.Remove(context_.settings.FtpServer, mark);
    context_.log->Add("Returned " + target + " to the queue (" + why + ")");
    return true;
  }
  context_.log->Add("Cannot return " + mark + " to " + target + " (" + error +
                    "); tried again at the next poll");
  return false;
}

bool FtpQueue::StartReport(Report& report, const std::string& dir, const std::string& name) {
  context_.log->Add("Downloading " + name);
  report.queueDir = dir;
  if (MakeLocalFiles(report)) return true;
  context_.log->Add("Cannot create a download file in " + context_.settings.TempDir + ": " +
                    std::strerror(errno));
  return false;
}

bool FtpQueue::MakeLocalFiles(Report& report) {
  const std::string tempDir = context_.settings.TempDir;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string pattern = JoinPath(tempDir, LocalNamePrefix(context_.claimTag) + "XXXXXX.tmp");
    // mkstemps fills in the XXXXXX and keeps the four-character ".tmp" suffix.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return false;
    ::close(fd);
    // The download directory is the report's name without ".tmp", made fresh so that
    // nothing of an earlier report or another user is in it.
    const std::string dir = pattern.substr(0, pattern.size() - 4);
    // If the directory already exists, the file is removed and another name is tried, up to 100
    // times; any other failure ends the attempt.
    if (::mkdir(dir.c_str(), 0700) == 0) {
      report.localFile = pattern;
      report.downloadDir = dir;
      return true;
    }
    ::unlink(pattern.c_str());
    if (errno != EEXIST) return false;
  }
  return false;
}

bool FtpQueue::DownloadReport(Report& report, const std::string& from, const std::string& shownName,
                              std::int64_t expectedSize) {
  std::int64_t bytes = 0;
  std::string error;
  const bool downloaded = session_.Download(from, report.localFile, bytes, error);
  const auto after = session_.Info(from);
  // Compares against the size measured after the transfer, and uses the earlier size only when
  // Info fails. A 1000-byte file that grew to 1200 during the transfer fails even if 1000 bytes
  // arrived.
  const std::int64_t expected = after ? after->size : expectedSize;
  if (downloaded && bytes == expected) return true;
  context_.log->Add("Incomplete download of " + shownName + " (" + std::to_string(bytes) + " of " +
                    std::to_string(expected) + " bytes" + (downloaded ? "" : ": " + error) + ")");
  return false;
}

// Each referenced name is fetched from the queue directory, or from the subdirectory it names,
// into the download directory under its bare name. The fetched set counts across all depths
// against kMaxReferencedFiles. Non-picture files are searched for references in turn, down to
// kMaxIncludeDepth.
void FtpQueue::FetchReferenced(Report& report, const std::string& localFile, int depth) {
  context_.log->Add("Find external files in: " + localFile);
  for (const std::string& reference : ReferencedNames(ReadAll(localFile))) {
    if (report.fetched.size() >= kMaxReferencedFiles) return;
    const std::string bare = SafeBareName(reference);
    if (bare.empty()) {
      context_.log->Add("Skipped referenced file \"" + reference + "\": not a file name");
      continue;
    }
    const std::string subdir = ReferenceDirectory(reference);
    const std::string remoteDir =
        subdir.empty() ? report.queueDir : FtpSession::RemotePath(report.queueDir, subdir);
    const std::string remote = FtpSession::RemotePath(remoteDir, bare);
    // The insert fails for a path already fetched, which also stops files that reference each
    // other from looping.
    if (!FtpSession::SafeName(remote) || !report.fetched.insert(remote).second) continue;

    context_.log->Add("Downloading " + reference);
    const std::string local = report.downloadDir + "/" + bare;
    std::int64_t bytes = 0;
    std::string error;
    if (!session_.Download(remote, local, bytes, error)) {
      context_.log->Add("Cannot download " + remote + ": " + error);
      ::unlink(local.c_str());
      continue;
    }
    if (!IsPictureName(bare) && depth < kMaxIncludeDepth) FetchReferenced(report, local, depth + 1);
  }
}

void FtpQueue::HandleFile(const SpoolQueue& queue, const std::string& dir, const std::string& name,
                          const RemoteFileInfo& info, QueueState& state) {
  const std::string remote = FtpSession::RemotePath(dir, name);
  const std::string& server = context_.settings.FtpServer;
  const std::string claim = MarkPath(kClaimPrefix, dir, name);
  std::string error;
  if (!session_.Rename(remote, claim, error)) {
    // The record line that MarkPath may have written for this mark is dropped, since the mark
    // never came to exist.
    shortMarks_.Remove(server, claim);
    // A failed rename on a file that is still there means the server refuses renames, so the file
    // is taken without a claim.
    if (!session_.Info(remote)) return;  // another spooler was first
    if (!state.renameRefused) {
      context_.log->Add("Cannot claim files in " + dir + " on " + server + " by renaming them (" +
                        error + "): taking them without a claim, one spooler at a time "
                        "(download, print, delete)");
    }
    state.renameRefused = true;
    HandleUnclaimed(queue, dir, name, info);
    return;
  }
  if (state.renameRefused) context_.log->Add("Files in " + dir + " are claimed again");
  state.renameRefused = false;

  Report report;
  if (!StartReport(report, dir, name)) {
    // The claim mark is renamed back so another poll can fetch the file.
    ReturnToQueue(dir, claim, name, "nothing could be downloaded");
    return;
  }
  if (!DownloadReport(report, claim, remote, info.size)) {
    ReturnToQueue(dir, claim, name, "its download was incomplete");
  } else {
    FetchReferenced(report, report.localFile, 0);
    // From here on the file may be printed: a spooler that stops now must not have it
    // fetched again, so the mark says it was handed over.
    const std::string printing = MarkPath(kPrintingPrefix, dir, name);
    if (!session_.Rename(claim, printing, error)) {
      // The claim mark stays, and the next poll's recovery finds it as an own claim and returns it
      // to the queue.
      shortMarks_.Remove(server, printing);
      context_.log->Add("Cannot mark " + remote + " as handed over (" + error +
                        "); it goes back to the queue at the next poll");
    } else {
      shortMarks_.Remove(server, claim);
      const ViewerRun run =
          HandOverReport(context_, queue, remote, report.localFile, report.downloadDir);
      Finish(dir, name, printing, info, run);
    }
  }
}

// Without a mark, the server holds nothing about the file's progress, so only deletion or the
// journal keeps it from printing twice. When the viewer never started, nothing is written and the
// file is tried again at the next poll.
void FtpQueue::HandleUnclaimed(const SpoolQueue& queue, const std::string& dir,
                               const std::string& name, const RemoteFileInfo& info) {
  const std::string remote = FtpSession::RemotePath(dir, name);
  const std::string& server = context_.settings.FtpServer;
  Report report;
  if (!StartReport(report, dir, name)) return;
  if (DownloadReport(report, remote, remote, info.size)) {
    FetchReferenced(report, report.localFile, 0);
    const ViewerRun run =
        HandOverReport(context_, queue, remote, report.localFile, report.downloadDir);
    std::string error;
    if (run.kind == ViewerRun::Kind::NotStarted) {
      context_.log->Add("Viewer " + run.Describe() + "; " + remote + " stays in the queue");
    } else if (!run.Succeeded()) {
      journal_.Add("failed", server, remote, info.size, info.mtime);
      context_.log->Add(FailureMessage(remote, run, remote + ", marked failed in the journal"));
    } else if (context_.settings.AutoDelete && session_.Delete(remote, error)) {
      // printed and gone
    } else {
      // Kept (or not deletable): the journal keeps it from printing again.
      if (context_.settings.AutoDelete) {
        context_.log->Add("Cannot delete " + remote + " (" + error + "); marked printed in the journal");
      }
      journal_.Add("printed", server, remote, info.size, info.mtime);
    }
  }
}

void FtpQueue::Finish(const std::string& dir, const std::string& name, const std::string& printing,
                      const RemoteFileInfo& info, const ViewerRun& run) {
  const std::string remote = FtpSession::RemotePath(dir, name);
  const std::string& server = context_.settings.FtpServer;
  // Picks where the printing mark goes. It returns to its name when the viewer never started,
  // moves to a failed mark after a failed run, is deleted after success with AutoDelete, and
  // otherwise returns to its name with a "printed" entry. Each move goes through Settle, so a
  // failed one is retried later.
  if (run.kind == ViewerRun::Kind::NotStarted) {
    context_.log->Add("Viewer " + run.Describe() + "; " + remote + " goes back to the queue");
    Settle(printing, {Settlement::Kind::Rename, remote, true});
    return;
  }
  if (!run.Succeeded()) {
    const std::string parked = FailedMark(dir, name);
    // The journal entry is written before the rename, so the file is skipped even if parking
    // fails.
    journal_.Add("failed", server, remote, info.size, info.mtime);
    context_.log->Add(FailureMessage(remote, run, parked));
    Settle(printing, {Settlement::Kind::Rename, parked, false});
    return;
  }
  if (context_.settings.AutoDelete) {
    Settle(printing, {Settlement::Kind::Delete, {}, false});
    return;
  }
  // Written before the file returns to its name, so the next listing already skips it.
  if (!journal_.Add("printed", server, remote, info.size, info.mtime)) {
    context_.log->Add("Cannot write the journal " + journal_.Path() + ": " + std::strerror(errno));
  }
  Settle(printing, {Settlement::Kind::Rename, remote, true});
}

// On success, the mark's record line and any pending settlement are dropped. On failure, the
// settlement is stored under the mark's path, where recovery at the next poll finds it. A rename
// into the queue is refused while a file of that name exists.
bool FtpQueue::Settle(const std::string& mark, const Settlement& settlement) {
  std::string error;
  bool done = false;
  if (settlement.kind == Settlement::Kind::Delete) {
    done = session_.Delete(mark, error);
  } else if (settlement.intoQueue && session_.Info(settlement.target)) {
    error = "a file of that name is in the queue";
  } else {
    done = session_.Rename(mark, settlement.target, error);
  }
  if (done) {
    shortMarks_.Remove(context_.settings.FtpServer, mark);
    unsettled_.erase(mark);
    return true;
  }
  unsettled_[mark] = settlement;
  context_.log->Add("Cannot " +
                    (settlement.kind == Settlement::Kind::Delete
                         ? "delete " + mark
                         : "rename " + mark + " to " + settlement.target) +
                    " (" + error + "); tried again at the next poll");
  return false;
}

}  // namespace talvern
