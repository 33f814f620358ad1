// The spoolers without a window, for servers, services and tests:
//   dirspooler --no-window [--once]      netspooler --no-window [--once]
// Spooling starts at once; every log line goes to standard error; --once polls one time
// and ends. SIGTERM and SIGINT stop after the current file. The same mode is taken when
// there is no display.
//
// Exit status: 0 after a normal end; 1 when the settings cannot be read or (netspooler
// --once) the server cannot be reached; 2 for an unknown argument. The switches are
// declared once, in SpoolerSwitches(); parser, --help and completion come from it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/cli/SwitchTable.h"

#include "common/settings/SpoolSettings.h"

namespace talvern {

/// What the spooler's command line asks for.
struct SpoolerArguments {
  bool noWindow = false;
  bool once = false;
  bool help = false;
  bool completionBash = false;
  /// What was wrong with the arguments ("unknown argument: X"); then nothing runs.
  std::string error;
};

/// The switches of both spoolers, in the order arguments are compared with them.
std::span<const Switch<SpoolerArguments>> SpoolerSwitches();

/// Reads the arguments after the program name.
SpoolerArguments ParseSpoolerArguments(const std::vector<std::string>& arguments);

/// "dirspooler" or "netspooler".
std::string SpoolerProgramName(SpoolerKind kind);

/// The --help text of a spooler program.
std::string SpoolerUsage(SpoolerKind kind);

/// Runs the spooler without a window until stopped (or one poll with once); returns the
/// exit status.
int RunWindowless(SpoolerKind kind, const std::string& programDir, const std::string& viewerDir,
                  bool once);

/// Where the viewer is: the program directory of a suite kept in one directory
/// ($TALVERN_HOME set), otherwise the spooler's own executable directory.
std::string ViewerDirectory();

}  // namespace talvern
