// What every program's --help (and so its manual page) says about where the suite keeps
// its files: the rule of ProgramDirectory (common/settings/ProgramDirectory.h) in words.
#pragma once

#include <string_view>

namespace talvern {

/// A paragraph for the end of --help, ending in a newline.
inline constexpr std::string_view kProgramDirectoryHelp =
    "Files: talvern.dat and the other settings, the language and skin files and the\n"
    "escape definitions are in the program directory: $TALVERN_HOME when it is set;\n"
    "otherwise ~/.config/talvern ($XDG_CONFIG_HOME/talvern) for an installed suite,\n"
    "which gets the shipped files copied there on first use; or the directory of the\n"
    "programs for a suite kept in one directory, such as a build tree.\n";

}  // namespace talvern
