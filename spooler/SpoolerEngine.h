// The spooler without its window: settings, start and stop, the poll over the queues, and
// the state the window shows. dirspooler and netspooler differ only in their QueueRunner.
//
// Contract:
// - The constructor reads section "General" of the spooler's settings file once (a missing
//   file gives the defaults; an unreadable one throws SettingsFileError). Queue sections
//   are read afresh at every poll, in file order.
// - Poll times and time-outs below 1 take their defaults, so a timer never spins.
// - Start: dirspooler starts at once; netspooler logs in first and stays stopped when that
//   fails. Both log "Spooler connected" when running; Stop logs "Spooler disconnected".
// - Poll runs one tick: it returns at once while another poll runs; after a queue that
//   lost the FTP connection the remaining queues are skipped and the spooler logs in again
//   at the end of the tick (unless the user stopped it).
// - RequestStop is async-signal-safe: the current file is finished, no further one is
//   started, and Running() turns false at the end of the file.
// - Start, Stop and Poll are called from one thread at a time; Running, Polling and the
//   status texts may be read from any thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "common/settings/SpoolSettings.h"
#include "spooler/QueueRunner.h"
#include "spooler/SpoolContext.h"
#include "spooler/SpoolLog.h"

namespace talvern {

class SpoolerEngine {
 public:
  /// executableDir: the spooler's own directory, where an installed viewer is (empty:
  /// only the program directory's viewer is used). netspooler removes what a killed
  /// netspooler of this host left in its download directory.
  SpoolerEngine(SpoolerKind kind, std::string programDir, SpoolLog& log,
                std::string executableDir = {});
  ~SpoolerEngine();
  SpoolerEngine(const SpoolerEngine&) = delete;
  SpoolerEngine& operator=(const SpoolerEngine&) = delete;

  /// Starts spooling (netspooler: connects); true when running afterwards.
  bool Start();
  /// Stops spooling (netspooler: disconnects).
  void Stop();
  /// One timer tick over every queue.
  void Poll();
  /// Asks to stop after the current file; safe inside a signal handler.
  void RequestStop() { stopRequested_.store(true); }

  /// Spooling is on (netspooler: connected).
  bool Running() const { return running_.load(); }
  /// A poll is in progress.
  bool Polling() const { return polling_.load(); }
  /// A stop was asked for with RequestStop.
  bool StopRequested() const { return stopRequested_.load(); }
  /// Seconds between two polls (at least 1).
  int PollIntervalSeconds() const;
  /// Failed reconnections since the connection was lost.
  int ReconnectAttempts() const { return reconnects_; }

  /// Status panel 0: "Connected" while running, else empty.
  std::string RunningStatus() const { return Running() ? "Connected" : ""; }
  /// Status panel 1: "Connecting" while a poll runs, else empty.
  std::string PollStatus() const { return Polling() ? "Connecting" : ""; }

  /// The settings read at start.
  const SpoolerSettings& Settings() const { return context_.settings; }
  /// Which spooler this is.
  SpoolerKind Kind() const { return context_.kind; }
  /// The directory of the settings, the viewer and "spooldrv".
  const std::string& ProgramDir() const { return context_.programDir; }
  /// Shortens the minutes of the viewer's watch (tests).
  void SetTimings(const SpoolTimings& timings) { context_.timings = timings; }

 private:
  bool Connect();
  void SetStopped();

  SpoolContext context_;
  std::unique_ptr<QueueRunner> runner_;
  std::string privateTempDir_;
  std::atomic<bool> running_{false};
  std::atomic<bool> polling_{false};
  std::atomic<bool> stopRequested_{false};
  // Start was asked for and Stop was not: a lost connection is opened again.
  bool wanted_ = false;
  int reconnects_ = 0;
};

}  // namespace talvern
