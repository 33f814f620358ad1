/*
 * Chooses the settings directory in the order $TALVERN_HOME, configDir, shipped files, executable
 * directory, and looks escape definitions up there before the shipped directory.
 */
#include "cupsfilter/FilterLocations.h"

#include <filesystem>
#include <system_error>

#include "common/settings/EscDefinitionFile.h"

namespace talvern {

namespace fs = std::filesystem;

FilterDirectories LocateFilterDirectories(const char* talvernHome,
                                          const std::string& executableDir,
                                          std::string_view configDir) {
  std::error_code error;
  // <prefix>/lib/cups/filter/talverntopdf ships with <prefix>/share/talvern.
  const fs::path exe(executableDir);
  // Three parents up from "/usr/lib/cups/filter" is "/usr", giving "/usr/share/talvern"; it counts
  // only when the last component is "filter" and the directory exists.
  const fs::path shippedDir = exe.parent_path().parent_path().parent_path() / "share" / "talvern";
  const std::string shipped =
      exe.filename() == "filter" && fs::is_directory(shippedDir, error) ? shippedDir.string() : "";
  if (talvernHome != nullptr && *talvernHome != '\0') return {talvernHome, shipped};
  if (fs::is_directory(fs::path(configDir), error)) return {std::string(configDir), shipped};
  if (!shipped.empty()) return {shipped, shipped};
  // With no shipped directory, FindFilterEscDefinition makes a single lookup.
  return {executableDir, ""};
}

std::string FindFilterEscDefinition(const FilterDirectories& dirs, const std::string& name) {
  std::string path = EscDefinitionPath(dirs.settings, name);
  if (path.empty() && !dirs.shipped.empty()) path = EscDefinitionPath(dirs.shipped, name);
  return path;
}

}  // namespace talvern
