// What a queue needs from the spooler that runs it: the settings, the program directory,
// the log, whether to go on, and the name under which this process claims files.
#pragma once

#include <functional>
#include <string>

#include "common/settings/SpoolSettings.h"
#include "spooler/SpoolLog.h"

namespace talvern {

struct SpoolContext {
  /// Which spooler runs the queues.
  SpoolerKind kind = SpoolerKind::Dir;
  /// The program directory: settings, "spooldrv" and the journal are found there.
  std::string programDir;
  /// The directory of the viewer "talvern" (the spoolers' own executable directory).
  std::string viewerDir;
  /// Section "General", read at start.
  SpoolerSettings settings;
  /// The spooler's log.
  SpoolLog* log = nullptr;
  /// False once spooling stopped or a stop was asked for: no further file is started.
  std::function<bool()> keepGoing;
  /// "<host>-<pid>": names this process's claims so that other spoolers and a later
  /// start of this one can tell whose they are.
  std::string claimTag;
};

/// "<host>-<pid>" for this process; the host name keeps letters, digits, "." and "_".
std::string OwnClaimTag();

/// The host name part of OwnClaimTag.
std::string ClaimHostName();

}  // namespace talvern
