// The queue sections of one spooler file, edited at once as the queue panels of the
// "Spool-FTP" and "Spool-WIN" tabs do: every change is saved when it is made.
//
// Contract:
// - Names() lists the `Name` of every section whose name in capitals begins with "QUEUE_",
//   sorted (the list box is sorted).
// - Save(queue, selected) refuses a name that cannot be a section name (empty after
//   trimming: "Necessary section name"), erases an existing section "QUEUE_" + name, and
//   writes Name, DirSpool, Printer and EscFile; a queue saved under a new name therefore
//   leaves the one under its old name in place, as the spoolers' users expect.
// - Every change is a read-modify-write of the file under the settings lock.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/settings/SpoolSettings.h"

namespace talvern {

/// Message when a queue is saved without a name.
inline constexpr std::string_view kQueueNameMissing = "Necessary section name";

/// Why a local queue directory will not serve the directory spooler (it does not exist, is
/// no directory, or the spooler could not remove printed files from it), or nothing.
/// Root counts as unable to write a directory that has no write bit at all.
std::optional<std::string> QueueDirectoryProblem(const std::string& dir);

/// The queues of one spooler settings file.
class QueueStore {
 public:
  explicit QueueStore(std::filesystem::path file) : file_(std::move(file)) {}

  /// Queue names for the list, sorted.
  std::vector<std::string> Names() const;
  /// The queue shown for a list entry: section "QUEUE_" + name; nothing when missing.
  std::optional<SpoolQueue> Load(const std::string& name) const;
  /// Saves a queue (see the contract); throws ConfigError with the message to show.
  void Save(const SpoolQueue& queue);
  /// Erases section "QUEUE_" + name.
  void Delete(const std::string& name);

 private:
  std::filesystem::path file_;
};

}  // namespace talvern
