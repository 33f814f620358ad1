/*
 * Prepares and runs one viewer call: picks the viewer and logs it when it changes, logs escape
 * definition problems once per section and name, builds the command and the watch from the
 * context's timings and settings, and returns how the run ended. It also builds the host and
 * process tag that claims carry and the line a failed run is logged with.
 */
#include "spooler/HandOver.h"

#include <unistd.h>

#include "spooler/ViewerCommand.h"

namespace talvern {
namespace {

// A name with a directory is refused; a plain name, unless EscFileIsNone says it means none, must
// resolve under programDir. The key section + newline + name lets each problem be logged once.
void LogEscFileProblems(const SpoolContext& context, const SpoolQueue& queue) {
  const std::string& esc = queue.EscFile;
  std::string problem;
  if (EscFileHasPath(esc)) {
    problem = "Escape definition \"" + esc + "\" of " + queue.Section +
              " refused: give a name in spooldrv without a directory";
  } else if (!EscFileIsNone(esc) && EscDefinitionPath(context.programDir, esc).empty()) {
    problem = "Escape definition \"" + esc + "\" of " + queue.Section + " not found in " +
              context.programDir + "/spooldrv: printing without it";
  }
  if (!problem.empty() && context.escProblemsLogged.insert(queue.Section + "\n" + esc).second) {
    context.log->Add(problem);
  }
}

}  // namespace

std::string ViewerInUse(const SpoolContext& context) {
  std::string viewer = LocateViewer(context.programDir, context.executableDir);
  // Comparing with the viewer last logged limits the line to first use and each change.
  if (viewer != context.viewerInUse) {
    context.log->Add("Viewer: " + viewer);
    context.viewerInUse = viewer;
  }
  return viewer;
}

std::string OwnClaimTag() { return ClaimHostName() + "-" + std::to_string(::getpid()); }

std::string ClaimHostName() {
  char host[256] = {};
  // The buffer is zeroed and gethostname gets one byte less, so the name ends in NUL even when cut
  // short; on failure it is empty.
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string name;
  for (const char* p = host; *p; ++p) {
    const char c = *p;
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_';
    // Characters other than letters, digits, dot and underscore become '_', so "print-01" gives
    // "print_01" and the '-' OwnClaimTag puts before the pid is the tag's only one.
    name += keep ? c : '_';
  }
  return name.empty() ? "host" : name;
}

ViewerRun HandOverReport(const SpoolContext& context, const SpoolQueue& queue,
                         const std::string& shownName, const std::string& reportFile,
                         const std::string& searchDir) {
  const std::string viewer = ViewerInUse(context);
  context.log->Add("Printing file " + shownName);
  LogEscFileProblems(context, queue);
  const ViewerCommand command = BuildViewerCommand(viewer, context.programDir, reportFile,
                                                   searchDir, queue, context.settings.OnlyPreview);
  ViewerWatch watch;
  watch.minute = context.timings.minute;
  watch.reportEveryMinutes = context.timings.stillRunningEveryMinutes;
  watch.killGrace = context.timings.killGrace;
  watch.timeoutMinutes = context.settings.ViewerTimeout;
  watch.onStillRunning = [&](int minutes) {
    context.log->Add("Viewer still running after " + std::to_string(minutes) +
                     (minutes == 1 ? " minute on " : " minutes on ") + shownName);
  };
  return RunViewer(command, watch);
}

std::string FailureMessage(const std::string& shownName, const ViewerRun& run,
                           const std::string& whereNow) {
  std::string message = "Viewer failed on " + shownName + " (" + run.Describe() + ")";
  if (!run.lastErrorLine.empty()) message += ": " + run.lastErrorLine;
  if (!whereNow.empty()) message += "; kept as " + whereNow;
  return message;
}

}  // namespace talvern
