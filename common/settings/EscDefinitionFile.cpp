/*
 * Maps an escape-definition name to an existing regular file in the definitions directory under
 * dir, refusing any name that holds a directory part.
 */
#include "common/settings/EscDefinitionFile.h"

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
  // Besides a name with either separator, the names "." and ".." are refused on their own.
  return escFile.find_first_of("/\\") != std::string::npos || escFile == "." || escFile == "..";
}

bool EscFileIsNone(const std::string& escFile) { return escFile.empty() || Upper(escFile) == "NONE"; }

std::string EscDefinitionPath(const std::string& dir, const std::string& escFile) {
  // A refused name gives the same empty result as a missing file, so callers cannot tell the two
  // apart.
  if (EscFileIsNone(escFile) || EscFileHasPath(escFile)) return {};
  const std::string path = JoinPath(JoinPath(dir, kEscDefinitionsDirName), escFile + ".esc");
  struct stat st {};
  // stat follows symbolic links, so a link is accepted only when its target is a regular file; a
  // directory, FIFO or device gives an empty result.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return path;
}

}  // namespace talvern
