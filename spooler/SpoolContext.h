// What a queue needs from the spooler that runs it: the settings, the program directory,
// the log, whether to go on, and the name under which this process claims files.
#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "common/settings/SpoolSettings.h"
#include "spooler/SpoolLog.h"

namespace talvern {

/// The spooler's clock for things an administrator waits minutes for. Tests make a minute
/// short; nothing else changes these.
struct SpoolTimings {
  /// The length of a minute of ViewerTimeout and of the "still running" reports.
  std::chrono::milliseconds minute{std::chrono::minutes(1)};
  /// Minutes between two "still running" lines of a viewer that runs long.
  int stillRunningEveryMinutes = 5;
  /// Time a viewer stopped by ViewerTimeout gets between SIGTERM and SIGKILL.
  std::chrono::milliseconds killGrace{std::chrono::seconds(10)};
};

struct SpoolContext {
  /// Which spooler runs the queues.
  SpoolerKind kind = SpoolerKind::Dir;
  /// The program directory: settings, "spooldrv" and the journal are found there.
  std::string programDir;
  /// The spooler's own executable directory: the installed viewer is found there.
  std::string executableDir;
  /// Section "General", read at start.
  SpoolerSettings settings;
  /// The spooler's log.
  SpoolLog* log = nullptr;
  /// False once spooling stopped or a stop was asked for: no further file is started.
  std::function<bool()> keepGoing;
  /// "<host>-<pid>": names this process's claims so that other spoolers and a later
  /// start of this one can tell whose they are.
  std::string claimTag;
  /// Timings of the viewer's watch.
  SpoolTimings timings;
  /// What the hand-over said once already (HandOver.h): the viewer last named in the log,
  /// and the escape-definition problems of each queue.
  mutable std::string viewerInUse;
  mutable std::set<std::string> escProblemsLogged;
};

/// "<host>-<pid>" for this process; the host name keeps letters, digits, "." and "_".
std::string OwnClaimTag();

/// The host name part of OwnClaimTag.
std::string ClaimHostName();

}  // namespace talvern
