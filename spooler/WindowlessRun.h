// The spoolers without a window, for servers, services and tests:
//   dirspooler --no-window [--once]      netspooler --no-window [--once]
//   netspooler --set-password [USER]     (FtpPassword.h)
// Spooling starts at once; every log line goes to standard error; --once polls one time
// and ends. SIGTERM and SIGINT stop after the current file. The same mode is taken when
// there is no display.
//
// Exit status: 0 after a normal end; 1 when the settings cannot be read or (netspooler
// --once) the server cannot be reached; 2 for an unknown argument.
#pragma once

#include <string>
#include <vector>

#include "common/settings/SpoolSettings.h"

namespace talvern {

/// What the spooler's command line asks for.
struct SpoolerArguments {
  bool noWindow = false;
  bool once = false;
  bool help = false;
  /// --set-password [USER]: store the FTP login instead of spooling (netspooler only).
  bool setPassword = false;
  std::string passwordUser;
  /// The first argument that is not understood (then nothing runs).
  std::string unknown;
};

/// Reads the arguments after the program name.
SpoolerArguments ParseSpoolerArguments(const std::vector<std::string>& arguments);

/// The usage text of a spooler program.
std::string SpoolerUsage(SpoolerKind kind);

/// Runs the spooler without a window until stopped (or one poll with once); returns the
/// exit status. executableDir is the spooler's own directory (SpoolerEngine.h).
int RunWindowless(SpoolerKind kind, const std::string& programDir,
                  const std::string& executableDir, bool once);

}  // namespace talvern
