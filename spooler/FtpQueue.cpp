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
#include "spooler/QueueFolders.h"
#include "spooler/ReferencedFiles.h"

namespace talvern {
namespace {

constexpr const char* kFailedPrefix = ".talvern-failed-";
constexpr const char* kJournalName = "netspooler.journal";

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool MatchesFilter(const std::string& filter, const std::string& name) {
  const std::string mask = Trimmed(filter);
  if (mask.empty()) return true;
  return ::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
}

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
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &t);
  return text;
}

}  // namespace

struct FtpQueue::Report {
  std::string queueDir;
  std::string localFile;    // TempDir/<unique>.tmp
  std::string downloadDir;  // TempDir/<unique>
  std::set<std::string> fetched;  // remote paths fetched for this report
};

FtpQueue::FtpQueue(const SpoolContext& context)
    : context_(context),
      session_(context.settings),
      journal_(JoinPath(context.programDir, kJournalName)) {}

FtpQueue::~FtpQueue() { session_.Close(); }

std::string FtpQueue::RemoteDirectory(const std::string& dirSpool) {
  std::string dir = Trimmed(dirSpool);
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool FtpQueue::Connect(std::string& reason) {
  connected_ = session_.Login(reason);
  if (!connected_) reason = context_.settings.FtpServer + ": " + reason;
  return connected_;
}

void FtpQueue::Disconnect() {
  session_.Close();
  connected_ = false;
}

void FtpQueue::WaitSteady() {
  const auto until = std::chrono::steady_clock::now() + kSteadyTime;
  while (std::chrono::steady_clock::now() < until && context_.keepGoing()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void FtpQueue::Process(const SpoolQueue& queue) {
  const std::string dir = RemoteDirectory(queue.DirSpool);
  if (dir.empty() || !connected_ || !context_.keepGoing()) return;

  std::vector<std::string> names;
  std::string error;
  if (!session_.List(dir, names, error)) {
    context_.log->Add("Cannot list " + dir + " on " + context_.settings.FtpServer + ": " + error);
    connected_ = false;
    return;
  }
  if (recovered_.insert(dir).second) RecoverStaleClaims(dir, names);

  std::vector<std::string> candidates;
  for (const std::string& name : names) {
    if (IsHiddenName(name) || !FtpSession::SafeName(name)) continue;
    if (!MatchesFilter(context_.settings.Filter, name)) continue;
    candidates.push_back(name);
  }
  std::sort(candidates.begin(), candidates.end(), [](const std::string& a, const std::string& b) {
    const int c = ::strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
  });

  // First sizes of every file, one quiet wait for all of them, then each file again just
  // before it is taken: a file still being uploaded changes size in between.
  std::map<std::string, RemoteFileInfo> first;
  for (const std::string& name : candidates) {
    const auto info = session_.Info(FtpSession::RemotePath(dir, name));
    if (!info || info->size <= 0) continue;
    if (journal_.Has(context_.settings.FtpServer, FtpSession::RemotePath(dir, name), info->size,
                     info->mtime))
      continue;
    first[name] = *info;
  }
  if (first.empty()) return;
  WaitSteady();
  for (const std::string& name : candidates) {
    if (!context_.keepGoing()) break;
    const auto seen = first.find(name);
    if (seen == first.end()) continue;
    const auto now = session_.Info(FtpSession::RemotePath(dir, name));
    if (!now || now->size != seen->second.size || now->size <= 0) continue;
    HandleFile(queue, dir, name, *now);
  }
}

bool FtpQueue::MakeLocalFiles(Report& report) {
  const std::string tempDir = context_.settings.TempDir;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string pattern = JoinPath(tempDir, "spoolXXXXXX.tmp");
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return false;
    ::close(fd);
    // The download directory is the report's name cut at the last dot of its file name,
    // made fresh so that nothing of an earlier report or another user is in it.
    const std::string dir = pattern.substr(0, pattern.size() - 4);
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
                          const RemoteFileInfo& info) {
  const std::string remote = FtpSession::RemotePath(dir, name);
  const std::string claim =
      FtpSession::RemotePath(dir, std::string(kClaimPrefix) + context_.claimTag + "~" + name);
  std::string error;
  if (!session_.Rename(remote, claim, error)) return;  // another spooler was first

  context_.log->Add("Downloading " + name);
  Report report;
  report.queueDir = dir;
  if (!MakeLocalFiles(report)) {
    context_.log->Add("Cannot create a download file in " + context_.settings.TempDir + ": " +
                      std::strerror(errno));
    session_.Rename(claim, remote, error);
    return;
  }
  std::int64_t bytes = 0;
  const bool downloaded = session_.Download(claim, report.localFile, bytes, error);
  const auto after = session_.Info(claim);
  const std::int64_t expected = after ? after->size : info.size;
  if (!downloaded || bytes != expected) {
    context_.log->Add("Incomplete download of " + remote + " (" + std::to_string(bytes) + " of " +
                      std::to_string(expected) + " bytes" + (downloaded ? "" : ": " + error) +
                      "); left for a later poll");
    session_.Rename(claim, remote, error);
  } else {
    FetchReferenced(report, report.localFile, 0);
    const ViewerRun run =
        HandOverReport(context_, queue, remote, report.localFile, report.downloadDir);
    Finish(dir, name, claim, info, run.Succeeded(), run.kind != ViewerRun::Kind::NotStarted,
           run.Succeeded() ? std::string() : FailureMessage(remote, run, ""));
  }
  std::error_code ignored;
  std::filesystem::remove(report.localFile, ignored);
  std::filesystem::remove_all(report.downloadDir, ignored);
}

void FtpQueue::Finish(const std::string& dir, const std::string& name, const std::string& claim,
                      const RemoteFileInfo& info, bool succeeded, bool started,
                      const std::string& detail) {
  const std::string remote = FtpSession::RemotePath(dir, name);
  const std::string& server = context_.settings.FtpServer;
  std::string error;
  if (!started) {
    const bool back = session_.Rename(claim, remote, error);
    context_.log->Add(detail + (back ? "; stays in the queue" : "; kept as " + claim));
    return;
  }
  if (!succeeded) {
    const std::string parked = FtpSession::RemotePath(
        dir, kFailedPrefix + TimeStamp() + "-" + context_.claimTag + "~" + name);
    const bool moved = session_.Rename(claim, parked, error);
    journal_.Add("failed", server, remote, info.size, info.mtime);
    context_.log->Add(detail + "; kept as " + (moved ? parked : claim));
    return;
  }
  if (context_.settings.AutoDelete) {
    if (!session_.Delete(claim, error)) context_.log->Add("Cannot delete " + claim + ": " + error);
    return;
  }
  if (!session_.Rename(claim, remote, error)) {
    context_.log->Add("Cannot rename " + claim + " back to " + name + ": " + error);
  }
  if (!journal_.Add("printed", server, remote, info.size, info.mtime)) {
    context_.log->Add("Cannot write the journal " + journal_.Path() + ": " + std::strerror(errno));
  }
}

void FtpQueue::RecoverStaleClaims(const std::string& dir, const std::vector<std::string>& names) {
  const std::string ownHost = std::string(kClaimPrefix) + ClaimHostName() + "-";
  for (const std::string& claimName : names) {
    if (claimName.rfind(ownHost, 0) != 0) continue;
    const auto tilde = claimName.find('~', ownHost.size());
    if (tilde == std::string::npos) continue;
    const long pid = ClaimPid(claimName.substr(0, tilde));
    if (pid <= 0 || ProcessAlive(pid)) continue;
    const std::string name = claimName.substr(tilde + 1);
    const std::string claim = FtpSession::RemotePath(dir, claimName);
    const auto info = session_.Info(claim);
    const std::string parked = FtpSession::RemotePath(
        dir, kFailedPrefix + TimeStamp() + "-" + context_.claimTag + "~" + name);
    std::string error;
    const bool moved = session_.Rename(claim, parked, error);
    journal_.Add("failed", context_.settings.FtpServer, FtpSession::RemotePath(dir, name),
                 info ? info->size : -1, info ? info->mtime : -1);
    context_.log->Add("Claim of a stopped spooler: " + FtpSession::RemotePath(dir, name) +
                      (moved ? " kept as " + parked : " left as " + claim));
  }
}

}  // namespace talvern
