// Starts the viewer for one report and waits until it ends.
//
// Contract:
// - The program is started with posix_spawn and an argument vector, never through a
//   shell. In the child: standard input reads /dev/null; standard output and error go to
//   an unnamed temporary file; every other descriptor is closed (no socket or queue file of
//   the spooler leaks into it); it leads a process group of its own, so a Ctrl-C meant for
//   the spooler leaves the running print alone; the environment is inherited; the signal
//   mask is empty and SIGINT, SIGTERM and SIGPIPE have their default actions.
// - RunViewer blocks until the child has ended, whatever signals the spooler receives.
// - The outcome says whether the program could be started, and how it ended, with the
//   last non-empty line of what it wrote (at most the last 4 KiB are looked at).
#pragma once

#include <string>

#include "spooler/ViewerCommand.h"

namespace talvern {

/// How one run of the viewer ended.
struct ViewerRun {
  enum class Kind { NotStarted, Exited, Signaled };
  Kind kind = Kind::NotStarted;
  /// The exit status (Exited) or the signal number (Signaled).
  int code = 0;
  /// Why the program could not be started (NotStarted).
  std::string startError;
  /// The viewer's last non-empty output line, if any.
  std::string lastErrorLine;

  /// True for a start that ended with exit status 0.
  bool Succeeded() const { return kind == Kind::Exited && code == 0; }
  /// "exit status 3", "killed by signal 9 (Killed)" or "not started: ...".
  std::string Describe() const;
};

/// Starts the command and waits for it.
ViewerRun RunViewer(const ViewerCommand& command);

}  // namespace talvern
