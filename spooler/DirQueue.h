// Processing of one directory queue during a poll (dirspooler).
//
// For each ready file (FileReadiness.h), in name order ignoring case: claim it by renaming
// it into this process's claim folder, log "Printing file " + its queue path, run the
// viewer on the claimed file with the queue directory as search directory, and then:
// - exit status 0: delete it (AutoDelete) or move it to "printed/";
// - the viewer could not be started: put it back into the queue (it is tried again at the
//   next poll) and log why;
// - any other status, a death by signal or ViewerTimeout: move it to "failed/" and log the
//   status and the viewer's last output line. It is never retried by itself, so a viewer
//   that crashed after the print system took the job cannot print it twice.
// The first time a directory is seen, claims left by processes of this host that are gone
// are moved to "failed/" with a log line.
//
// What an administrator sees in the log: a queue directory that cannot be opened is
// logged when it goes missing and when it comes back (the other queues go on); an empty
// file is logged once and left alone until it grows; a link or a foreign entry where one of
// the queue's folders belongs is refused with a log line and nothing is moved (QueueFolders.h).
#pragma once

#include <map>
#include <set>
#include <string>

#include "spooler/FileReadiness.h"
#include "spooler/QueueFolders.h"
#include "spooler/SpoolContext.h"
#include "spooler/ViewerLauncher.h"

namespace talvern {

class DirQueue {
 public:
  explicit DirQueue(const SpoolContext& context) : context_(context) {}

  /// Runs one queue section: lists, claims and hands over every ready file.
  void Process(const SpoolQueue& queue);

  /// The queue directory of a `DirSpool` value: one trailing separator removed.
  static std::string QueueDirectory(const std::string& dirSpool);

 private:
  // What is remembered of one queue directory between polls.
  struct DirState {
    SteadinessTracker tracker;
    bool recovered = false;
    bool missing = false;
    std::set<std::string> emptyLogged;
    std::set<std::string> refusalsLogged;
  };
  // The claim folder of this process in one queue, opened when the first file is taken.
  struct Claim {
    std::string name;
    DirFd folder;
    bool refused = false;
  };

  void RecoverStaleClaims(const std::string& dir, const DirFd& queueDir);
  void HandleFile(const SpoolQueue& queue, const std::string& dir, const DirFd& queueDir,
                  Claim& claim, const std::string& name, const struct stat& st,
                  OpenWriters& writers, DirState& state);
  void Park(const std::string& dir, const DirFd& queueDir, const Claim& claim,
            const std::string& name, const char* folder, const std::string& shownName,
            const ViewerRun* failure);
  void LogRefusalOnce(DirState& state, const std::string& entry, const std::string& problem);

  const SpoolContext& context_;
  std::map<std::string, DirState> dirs_;
};

}  // namespace talvern
