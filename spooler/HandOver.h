// Hands one report to the viewer: logs "Printing file " + the name users know it by,
// builds the command line and runs the viewer, watched as the settings say.
//
// - The viewer is the one LocateViewer picks; the log names it when it is first used and
//   whenever the choice changes.
// - An `EscFile` that names no definition in "spooldrv" is logged once per queue and name
//   (the report is printed without it).
// - A viewer that runs long is reported every few minutes ("still running after N
//   minutes"); with `ViewerTimeout` it is stopped when the time is up (ViewerLauncher.h).
#pragma once

#include <string>

#include "spooler/SpoolContext.h"
#include "spooler/ViewerLauncher.h"

namespace talvern {

/// The viewer program to start now; logs it when it differs from the one named before.
std::string ViewerInUse(const SpoolContext& context);

/// Logs, starts the viewer on reportFile with searchDir, waits, and returns how it ended.
/// shownName is the file as the log names it (the queue path, not the claim).
ViewerRun HandOverReport(const SpoolContext& context, const SpoolQueue& queue,
                         const std::string& shownName, const std::string& reportFile,
                         const std::string& searchDir);

/// The log line of a failed run: what ended how, and the viewer's last output line.
std::string FailureMessage(const std::string& shownName, const ViewerRun& run,
                           const std::string& whereNow);

}  // namespace talvern
