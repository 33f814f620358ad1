// Where the CUPS filter finds its configuration. The filter runs as the scheduler's
// unprivileged user, with no home of its own and a file system it may not write: it never
// copies the shipped files into a per-user directory as the other programs do, and it
// reads the print server's configuration instead:
//   1. $TALVERN_HOME when set (a "SetEnv TALVERN_HOME dir" line of cups-files.conf);
//   2. /etc/talvern when that directory exists;
//   3. the shipped files: "<prefix>/share/talvern" beside "<prefix>/lib/cups/filter";
//   4. otherwise the filter's own directory (a build tree).
// Escape definitions are looked up in the first directory's "spooldrv", then in the
// shipped one, so a print server needs no copy of the definitions it does not change.
//
// Contract: nothing here writes; the file system is only asked whether directories exist.
#pragma once

#include <string>
#include <string_view>

namespace talvern {

/// The print server's own configuration directory.
inline constexpr std::string_view kFilterConfigDir = "/etc/talvern";

/// The directories the filter reads.
struct FilterDirectories {
  std::string settings;  ///< talvern.dat, TALVERN.DEF, pictures and included files
  std::string shipped;   ///< the installed suite's shipped files, or "" when not found
};

/// The directories for the given $TALVERN_HOME (null or empty: unset), the filter's own
/// directory and the configuration directory.
FilterDirectories LocateFilterDirectories(const char* talvernHome,
                                          const std::string& executableDir,
                                          std::string_view configDir = kFilterConfigDir);

/// The escape-definition file of a name (see EscDefinitionPath), in the settings directory
/// first, then in the shipped one; empty when neither has it.
std::string FindFilterEscDefinition(const FilterDirectories& dirs, const std::string& name);

}  // namespace talvern
