// Processing of the queues of netspooler: directories on one FTP server.
//
// Per queue and poll: list the directory (NLST), keep the names that match `Filter`
// (ignoring case; empty: all) and are not hidden, in name order ignoring case; ask each
// file's size, wait two seconds once for the whole list, and take a file only when its size
// is above 0 and unchanged. Each taken file is:
// 1. claimed by renaming it on the server (RNFR/RNTO) to ".talvern-claim-<host>-<pid>~name",
//    so that of several spoolers on the directory exactly one gets it;
// 2. downloaded to TempDir/<unique>.tmp; a download shorter than the claimed file's size is
//    put back under its name and tried again at a later poll;
// 3. scanned for the pictures and includes it names, each fetched once from DirSpool + its
//    directory part into a fresh download directory (TempDir/<unique>, mode 0700) under its
//    bare name; includes are scanned in turn (depth and count bounded);
// 4. handed to the viewer with the download directory as search directory;
// 5. exit 0: deleted on the server (FtpAutoDelete) or renamed back and marked printed in the
//    journal; the viewer not started: renamed back for the next poll; any other end:
//    renamed to ".talvern-failed-<time>-<host>-<pid>~name" on the server and marked failed.
// The local copies are removed afterwards. Errors of single files are logged and the next
// file follows; a listing that fails marks the connection lost.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "spooler/FtpJournal.h"
#include "spooler/FtpSession.h"
#include "spooler/QueueRunner.h"
#include "spooler/SpoolContext.h"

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
  void RecoverStaleClaims(const std::string& dir, const std::vector<std::string>& names);
  void HandleFile(const SpoolQueue& queue, const std::string& dir, const std::string& name,
                  const RemoteFileInfo& info);
  bool MakeLocalFiles(Report& report);
  void FetchReferenced(Report& report, const std::string& localFile, int depth);
  void Finish(const std::string& dir, const std::string& name, const std::string& claim,
              const RemoteFileInfo& info, bool succeeded, bool started, const std::string& detail);
  void WaitSteady();

  const SpoolContext& context_;
  FtpSession session_;
  FtpJournal journal_;
  bool connected_ = false;
  std::set<std::string> recovered_;
};

}  // namespace talvern
