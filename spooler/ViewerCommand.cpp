#include "spooler/ViewerCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"

namespace talvern {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

bool EscFileHasPath(const std::string& escFile) {
  return escFile.find_first_of("/\\") != std::string::npos || escFile == "." || escFile == "..";
}

bool EscFileIsNone(const std::string& escFile) { return escFile.empty() || Upper(escFile) == "NONE"; }

std::string EscDefinitionPath(const std::string& spoolerDir, const std::string& escFile) {
  if (EscFileIsNone(escFile) || EscFileHasPath(escFile)) return {};
  const std::string path =
      JoinPath(JoinPath(spoolerDir, kEscDefinitionsDirName), escFile + ".esc");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return path;
}

std::string LocateViewer(const std::string& programDir, const std::string& executableDir) {
  const std::string inProgramDir = JoinPath(programDir, kViewerProgramName);
  struct stat st {};
  const bool there = ::stat(inProgramDir.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                     ::access(inProgramDir.c_str(), X_OK) == 0;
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
    a.insert(a.end(), {"/NOPROGRESS", "/PRINTDIRECT", "/PRINTER", queue.Printer});
  }
  a.insert(a.end(), {"/SEARCH", searchDir});
  const std::string esc = EscDefinitionPath(spoolerDir, queue.EscFile);
  if (!esc.empty()) a.insert(a.end(), {"/ESCFILE", esc});
  return command;
}

}  // namespace talvern
