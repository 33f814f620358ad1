/*
 * Finds the viewer program and builds its argument list for one report. The argument list differs
 * between printing and preview, and an escape-definition file is passed only when one is found.
 */
#include "spooler/ViewerCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"

namespace talvern {

std::string LocateViewer(const std::string& programDir, const std::string& executableDir) {
  const std::string inProgramDir = JoinPath(programDir, kViewerProgramName);
  struct stat st {};
  const bool there = ::stat(inProgramDir.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                     ::access(inProgramDir.c_str(), X_OK) == 0;
  // The program directory's copy wins when it is a regular, executable file. With no
  // executableDir, its path is returned even if the file is missing.
  if (there || executableDir.empty()) return inProgramDir;
  return JoinPath(executableDir, kViewerProgramName);
}

ViewerCommand BuildViewerCommand(const std::string& viewerProgram, const std::string& spoolerDir,
                                 const std::string& reportFile, const std::string& searchDir,
                                 const SpoolQueue& queue, bool onlyPreview) {
  ViewerCommand command;
  command.program = viewerProgram;
  std::vector<std::string>& a = command.arguments;
  a.push_back(reportFile);
  if (!onlyPreview) {
    // Printing gives [report, /NOPROGRESS, /PRINTDIRECT, /PRINTER, printer, /SEARCH, dir]; a
    // preview gives only [report, /SEARCH, dir].
    a.insert(a.end(), {"/NOPROGRESS", "/PRINTDIRECT", "/PRINTER", queue.Printer});
  }
  a.insert(a.end(), {"/SEARCH", searchDir});
  const std::string esc = EscDefinitionPath(spoolerDir, queue.EscFile);
  // /ESCFILE is added only when EscDefinitionPath returns a non-empty path.
  if (!esc.empty()) a.insert(a.end(), {"/ESCFILE", esc});
  return command;
}

}  // namespace talvern
