#include "spooler/ViewerCommand.h"

#include <sys/stat.h>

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

std::string EscDefinitionPath(const std::string& spoolerDir, const std::string& escFile) {
  if (escFile.empty() || Upper(escFile) == "NONE" || EscFileHasPath(escFile)) return {};
  const std::string path =
      JoinPath(JoinPath(spoolerDir, kEscDefinitionsDirName), escFile + ".esc");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return path;
}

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
