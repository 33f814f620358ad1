// Where the suite finds its files, and the two path helpers every program uses to build
// file names from the directories and names that settings and reports hold.
//
// Contract:
// - ProgramDirectory is "$TALVERN_HOME" when that is set and not empty. Otherwise, for an
//   installed suite (its executable in "<prefix>/bin" beside "<prefix>/share/talvern"),
//   it is the user's "$XDG_CONFIG_HOME/talvern" (default "~/.config/talvern", also when
//   XDG_CONFIG_HOME is relative); and for a suite kept in one directory (a build tree, or
//   an unpacked copy) it is the directory of the running executable. Never with a
//   trailing "/" (except the root "/").
// - For an installed suite the shipped files that the program directory lacks (escape
//   definitions, languages, skins) are copied there from "<prefix>/share/talvern" first,
//   for "$TALVERN_HOME" (a service's state directory) as for the user's directory.
// - The user's configuration directory "$XDG_CONFIG_HOME/talvern" is set back to mode
//   0700 at every start (SecureUserConfigDirectory); $TALVERN_HOME keeps its modes.
// - ExecutableDirectory is where the programs themselves are: the spoolers start the
//   viewer from there.
// - The path helpers work on plain byte strings; they never touch the file system.
#pragma once

#include <string>
#include <string_view>

namespace talvern {

/// The directory holding the suite's settings, logs, languages, skins and definitions;
/// throws std::runtime_error when the executable's path cannot be found. Puts the user's
/// configuration directory back to mode 0700 first (SecureUserConfigDirectory).
std::string ProgramDirectory();

/// The directory of the running executable; throws std::runtime_error when unknown.
std::string ExecutableDirectory();

/// Where the suite keeps its files, from the environment and the executable's directory.
struct ProgramLocations {
  std::string settings;  ///< what ProgramDirectory returns
  std::string shipped;   ///< "<prefix>/share/talvern" of an installed suite, else ""
};
/// The locations for the given environment values (null or empty: unset). Touches the
/// file system only to see whether the shipped directory exists.
ProgramLocations LocatePrograms(const char* talvernHome, const std::string& executableDir,
                                const char* xdgConfigHome, const char* home);

/// Copies every file and folder of `shipped` that `settings` lacks into it, creating it
/// (mode 0700: settings files may hold passwords; an existing directory keeps its mode);
/// existing files are left alone. False when the directory cannot be created.
bool CopyMissingDefaults(const std::string& shipped, const std::string& settings);

/// dir + "/" + name; no second "/" when dir already ends with one; name alone for empty dir.
std::string JoinPath(std::string_view dir, std::string_view name);

/// What follows the last "/" or "\" of a path (the whole text when it has neither).
std::string BareFileName(std::string_view path);

}  // namespace talvern
