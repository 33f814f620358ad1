// Processing of one directory queue during a poll (dirspooler).
//
// For each ready file (FileReadiness.h), in name order ignoring case: claim it by renaming
// it into this process's claim folder, log "Printing file " + its queue path, run the
// viewer on the claimed file with the queue directory as search directory, and then:
// - exit status 0: delete it (AutoDelete) or move it to "printed/";
// - the viewer could not be started: put it back into the queue (it is tried again at the
//   next poll) and log why;
// - any other status or a death by signal: move it to "failed/" and log the status and the
//   viewer's last output line. It is never retried by itself, so a viewer that crashed
//   after the print system took the job cannot print it twice.
// The first time a directory is seen, claims left by processes of this host that are gone
// are moved to "failed/" with a log line.
#pragma once

#include <map>
#include <set>
#include <string>

#include "spooler/FileReadiness.h"
#include "spooler/SpoolContext.h"

namespace talvern {

class DirQueue {
 public:
  explicit DirQueue(const SpoolContext& context) : context_(context) {}

  /// Runs one queue section: lists, claims and hands over every ready file.
  void Process(const SpoolQueue& queue);

  /// The queue directory of a `DirSpool` value: one trailing separator removed.
  static std::string QueueDirectory(const std::string& dirSpool);

 private:
  void RecoverStaleClaims(const std::string& dir);
  void HandleFile(const SpoolQueue& queue, const std::string& dir, const std::string& claimDir,
                  const std::string& name, const struct stat& st, OpenWriters& writers);

  const SpoolContext& context_;
  std::map<std::string, SteadinessTracker> trackers_;
  std::set<std::string> recovered_;
};

}  // namespace talvern
