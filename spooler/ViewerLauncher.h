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
//   While it waits it reports every watch.reportEveryMinutes that the viewer still runs;
//   with a time-out it stops the viewer's process group when the time is up (SIGTERM,
//   then SIGKILL after watch.killGrace) and the outcome is TimedOut.
// - The outcome says whether the program could be started, and how it ended, with the
//   last non-empty line of what it wrote (at most the last 4 KiB are looked at).
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "spooler/ViewerCommand.h"

namespace talvern {

/// How long the spooler waits for a viewer, and what it says meanwhile. Times are counted
/// in minutes of `minute` length, so that tests can make a minute short.
struct ViewerWatch {
  std::chrono::milliseconds minute{std::chrono::minutes(1)};
  /// Minutes between two "still running" reports (0: none).
  int reportEveryMinutes = 5;
  /// Minutes after which the viewer is stopped (0: wait as long as it takes).
  int timeoutMinutes = 0;
  /// Time between the SIGTERM and the SIGKILL of a viewer that is stopped.
  std::chrono::milliseconds killGrace{std::chrono::seconds(10)};
  /// Called with the minutes the viewer has run, every reportEveryMinutes.
  std::function<void(int minutes)> onStillRunning;
};

/// How one run of the viewer ended.
struct ViewerRun {
  enum class Kind { NotStarted, Exited, Signaled, TimedOut };
  Kind kind = Kind::NotStarted;
  /// The exit status (Exited), the signal number (Signaled), or the minutes it was given
  /// (TimedOut).
  int code = 0;
  /// Why the program could not be started (NotStarted).
  std::string startError;
  /// The viewer's last non-empty output line, if any.
  std::string lastErrorLine;

  /// True for a start that ended with exit status 0.
  bool Succeeded() const { return kind == Kind::Exited && code == 0; }
  /// "exit status 3", "killed by signal 9 (Killed)", "stopped after 30 minutes
  /// (ViewerTimeout)" or "not started: ...".
  std::string Describe() const;
};

/// Starts the command and waits for it as the watch says.
ViewerRun RunViewer(const ViewerCommand& command, const ViewerWatch& watch = {});

}  // namespace talvern
