// Hands one report to the viewer: logs "Printing file " + the name users know it by,
// builds the command line and runs the viewer.
#pragma once

#include <string>

#include "spooler/SpoolContext.h"
#include "spooler/ViewerLauncher.h"

namespace talvern {

/// Logs, starts the viewer on reportFile with searchDir, waits, and returns how it ended.
/// shownName is the file as the log names it (the queue path, not the claim).
ViewerRun HandOverReport(const SpoolContext& context, const SpoolQueue& queue,
                         const std::string& shownName, const std::string& reportFile,
                         const std::string& searchDir);

/// The log line of a failed run: what ended how, and the viewer's last output line.
std::string FailureMessage(const std::string& shownName, const ViewerRun& run,
                           const std::string& whereNow);

}  // namespace talvern
