// Processing of the queues of netspooler: directories on one FTP server.
//
// Per queue and poll: list the directory (NLST), keep the names that match `Filter`
// (ignoring case; empty: all) and are not hidden, in name order ignoring case; ask each
// file's size, wait two seconds once for the whole list, and take a file only when its size
// is above 0 and unchanged (an empty file is logged once and left until it grows). Each
// taken file is:
// 1. claimed by renaming it on the server (RNFR/RNTO) to its claim mark (FtpMarks.h), so
//    that of several spoolers on the directory exactly one gets it;
// 2. downloaded to TempDir (LocalFiles.h); a download that is cut off or shorter than the
//    file goes back under its name and is fetched again at a later poll;
// 3. scanned for the pictures and includes it names, each fetched once from DirSpool + its
//    directory part into a fresh download directory (mode 0700) under its bare name;
//    includes are scanned in turn (depth and count bounded);
// 4. renamed to its printing mark and handed to the viewer with the download directory as
//    search directory;
// 5. exit 0: deleted on the server (FtpAutoDelete) or renamed back and marked printed in the
//    journal; the viewer not started: renamed back for the next poll; any other end
//    (ViewerTimeout included): renamed to its failed mark and marked failed.
// A rename or deletion the server does not take at that moment is tried again, and
// logged, at every poll until it is done.
//
// Marks found when listing: a claim of this process (its transfer was cut off) or of a
// process of this host that is gone goes back to its queue name and is fetched again (or
// is named in the log at every poll when that cannot be done); a printing mark of a
// process of this host that is gone may have been printed, so it is parked as failed and
// never printed twice. Marks of other hosts and of live processes are left alone.
//
// Without rename permission (the server refuses the claim while the file stays) the
// refusal is logged once per queue with the server's reply, and files are taken without a
// claim: download, print, delete. Then only one spooler may serve the queue.
//
// A queue directory that is missing is logged when it goes missing and when it comes
// back; the other queues go on. Without `FtpServer` nothing is connected and each queue
// says "No FTP server configured" once. Errors of single files are logged and the next
// file follows; a listing that fails marks the connection lost.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "spooler/FtpJournal.h"
#include "spooler/FtpMarks.h"
#include "spooler/FtpSession.h"
#include "spooler/QueueRunner.h"
#include "spooler/SpoolContext.h"
#include "spooler/ViewerLauncher.h"

namespace talvern {

/// The most referenced files fetched for one report, and the deepest include chain.
inline constexpr std::size_t kMaxReferencedFiles = 256;
inline constexpr int kMaxIncludeDepth = 8;

class FtpQueue : public QueueRunner {
 public:
  explicit FtpQueue(const SpoolContext& context);
  ~FtpQueue() override;

  bool Connect(std::string& reason) override;
  void Disconnect() override;
  bool Connected() const override { return connected_; }
  void Process(const SpoolQueue& queue) override;

  /// The queue's remote directory: `DirSpool` trimmed, one trailing "/" removed.
  static std::string RemoteDirectory(const std::string& dirSpool);

 private:
  struct Report;
  // What is remembered of one remote queue directory between polls.
  struct QueueState {
    bool missing = false;
    bool renameRefused = false;
    std::set<std::string> emptyLogged;
  };
  // What is still to be done with a marked file on the server.
  struct Settlement {
    enum class Kind { Rename, Delete } kind = Kind::Rename;
    std::string target;  // Rename: the new remote path
    bool intoQueue = false;  // Rename: the target is a queue name, which must be free
  };

  std::vector<std::string> RecoverMarks(const std::string& dir,
                                        const std::vector<std::string>& names);
  bool ReturnToQueue(const std::string& dir, const std::string& mark, const std::string& name,
                     const std::string& why);
  void HandleFile(const SpoolQueue& queue, const std::string& dir, const std::string& name,
                  const RemoteFileInfo& info, QueueState& state);
  void HandleUnclaimed(const SpoolQueue& queue, const std::string& dir, const std::string& name,
                       const RemoteFileInfo& info);
  bool StartReport(Report& report, const std::string& dir, const std::string& name);
  bool MakeLocalFiles(Report& report);
  bool DownloadReport(Report& report, const std::string& from, const std::string& shownName,
                      std::int64_t expectedSize);
  void FetchReferenced(Report& report, const std::string& localFile, int depth);
  void Finish(const std::string& dir, const std::string& name, const std::string& printing,
              const RemoteFileInfo& info, const ViewerRun& run);
  bool Settle(const std::string& mark, const Settlement& settlement);
  std::string FailedMark(const std::string& dir, const std::string& name) const;
  std::string MarkPath(std::string_view prefix, const std::string& dir, const std::string& name);
  void WaitSteady();

  const SpoolContext& context_;
  FtpSession session_;
  FtpJournal journal_;
  ShortMarkRecord shortMarks_;
  bool configured_ = false;
  bool connected_ = false;
  std::map<std::string, QueueState> queues_;
  std::map<std::string, Settlement> unsettled_;  // by the mark's remote path
  std::set<std::string> unconfiguredLogged_;
};

}  // namespace talvern
