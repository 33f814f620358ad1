#include "spooler/ViewerCommand.h"

#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"

namespace talvern {

ViewerCommand BuildViewerCommand(const std::string& viewerDir, const std::string& spoolerDir,
                                 const std::string& reportFile, const std::string& searchDir,
                                 const SpoolQueue& queue, bool onlyPreview) {
  ViewerCommand command;
  command.program = JoinPath(viewerDir, kViewerProgramName);
  std::vector<std::string>& a = command.arguments;
  a.push_back(reportFile);
  if (!onlyPreview) {
    a.insert(a.end(), {"/NOPROGRESS", "/PRINTDIRECT", "/PRINTER", queue.Printer});
  }
  a.insert(a.end(), {"/SEARCH", searchDir});
  const std::string esc = EscDefinitionPath(spoolerDir, queue.EscFile);
  if (!esc.empty()) a.insert(a.end(), {"/ESCFILE", esc});
  return command;
}

}  // namespace talvern
