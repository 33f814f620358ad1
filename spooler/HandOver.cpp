#include "spooler/HandOver.h"

#include <unistd.h>

#include "spooler/ViewerCommand.h"

namespace talvern {

std::string OwnClaimTag() { return ClaimHostName() + "-" + std::to_string(::getpid()); }

std::string ClaimHostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string name;
  for (const char* p = host; *p; ++p) {
    const char c = *p;
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_';
    name += keep ? c : '_';
  }
  return name.empty() ? "host" : name;
}

ViewerRun HandOverReport(const SpoolContext& context, const SpoolQueue& queue,
                         const std::string& shownName, const std::string& reportFile,
                         const std::string& searchDir) {
  context.log->Add("Printing file " + shownName);
  if (EscFileHasPath(queue.EscFile)) {
    context.log->Add("Escape definition \"" + queue.EscFile + "\" of " + queue.Section +
                     " refused: give a name in spooldrv without a directory");
  }
  const ViewerCommand command =
      BuildViewerCommand(context.viewerDir, context.programDir, reportFile, searchDir, queue,
                         context.settings.OnlyPreview);
  return RunViewer(command);
}

std::string FailureMessage(const std::string& shownName, const ViewerRun& run,
                           const std::string& whereNow) {
  std::string message = "Viewer failed on " + shownName + " (" + run.Describe() + ")";
  if (!run.lastErrorLine.empty()) message += ": " + run.lastErrorLine;
  if (!whereNow.empty()) message += "; kept as " + whereNow;
  return message;
}

}  // namespace talvern
