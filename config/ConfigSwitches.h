// The command line of suiteconfig: its switches declared once, with the help and the
// completion made from them. Arguments it does not know are left to Qt.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/cli/SwitchTable.h"

namespace talvern {

/// What suiteconfig's command line asks for.
struct ConfigOptions {
  bool help = false;
  bool completionBash = false;
};

/// The switches of suiteconfig.
std::span<const Switch<ConfigOptions>> ConfigSwitches();

/// Reads the arguments after the program name; others are skipped (Qt's own options).
ConfigOptions ParseConfigArguments(const std::vector<std::string>& arguments);

/// The text of "suiteconfig --help".
std::string ConfigHelp();

}  // namespace talvern
