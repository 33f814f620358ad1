// Where the suite finds its files, and the two path helpers every program uses to build
// file names from the directories and names that settings and reports hold.
//
// Contract:
// - ProgramDirectory is "$TALVERN_HOME" when that is set and not empty, otherwise the
//   directory of the running executable; never with a trailing "/" (except the root "/").
// - The helpers work on plain byte strings; they never touch the file system.
#pragma once

#include <string>
#include <string_view>

namespace talvern {

/// The directory holding the suite's settings, logs, languages, skins and definitions;
/// throws std::runtime_error when the executable's path cannot be found.
std::string ProgramDirectory();

/// dir + "/" + name; no second "/" when dir already ends with one; name alone for empty dir.
std::string JoinPath(std::string_view dir, std::string_view name);

/// What follows the last "/" or "\" of a path (the whole text when it has neither).
std::string BareFileName(std::string_view path);

}  // namespace talvern
