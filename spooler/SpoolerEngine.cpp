/*
 * Drives one spooler. The constructor reads settings, prepares netspooler's download directory and
 * picks the queue runner; Start and Stop switch spooling, and Poll walks the queues once per timer
 * tick. Three atomic flags carry state across threads: running_, polling_ and stopRequested_.
 * keepGoing, handed to the runner through the context, reads running_ and stopRequested_, so a
 * stop or a lost connection ends work after the current file. wanted_ and reconnects_ are plain
 * fields that Start, Stop and Poll use to drive netspooler's reconnection.
 */
#include "spooler/SpoolerEngine.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/settings/IniFile.h"
#include "common/settings/SettingsFileError.h"
#include "spooler/DirQueue.h"
#include "spooler/FtpQueue.h"
#include "spooler/HandOver.h"
#include "spooler/LocalFiles.h"

namespace talvern {
namespace {

constexpr int kDefaultSpoolTime = 20;
constexpr int kDefaultFtpTimeOut = 15;

/// Values below 1 would spin the timer or time out at once: they take the defaults.
SpoolerSettings Sanitized(SpoolerSettings s) {
  if (s.SpoolTime < 1) s.SpoolTime = kDefaultSpoolTime;
  if (s.FtpTimeOut < 1) s.FtpTimeOut = kDefaultFtpTimeOut;
  return s;
}

// Adapts DirQueue to QueueRunner. The connection methods keep their defaults, so a directory queue
// counts as always connected.
class DirRunner : public QueueRunner {
 public:
  explicit DirRunner(const SpoolContext& context) : queue_(context) {}
  void Process(const SpoolQueue& queue) override { queue_.Process(queue); }

 private:
  DirQueue queue_;
};

void LogLeftovers(SpoolLog& log, const std::string& dir) {
  if (const int removed = RemoveLeftovers(dir); removed > 0) {
    // A count of one gives "copy"; any other count gives "copies".
    log.Add("Removed " + std::to_string(removed) + " local " + (removed == 1 ? "copy" : "copies") +
            " of a stopped netspooler from " + dir);
  }
}

}  // namespace

SpoolerEngine::SpoolerEngine(SpoolerKind kind, std::string programDir, SpoolLog& log,
                             std::string executableDir) {
  context_.kind = kind;
  context_.programDir = std::move(programDir);
  context_.executableDir = std::move(executableDir);
  context_.log = &log;
  // The claim tag is set before MakePrivateTempDir, which puts it into the directory name.
  context_.claimTag = OwnClaimTag();
  // The lambda captures this, so the engine must outlive every use of the context's keepGoing.
  context_.keepGoing = [this] { return running_.load() && !stopRequested_.load(); };
  const IniFile ini(SpoolerSettingsPath(kind, context_.programDir));
  context_.settings = Sanitized(ReadSpoolerSettings(ini, kind));
  if (kind == SpoolerKind::Net) {
    // A netspooler killed while it printed leaves its local copies behind.
    if (context_.settings.TempDir.find_first_not_of(" \t") == std::string::npos) {
      LogLeftovers(log, SystemTempDirectory());
      privateTempDir_ = MakePrivateTempDir(context_.claimTag);
      context_.settings.TempDir = privateTempDir_;
    } else {
      LogLeftovers(log, context_.settings.TempDir);
    }
    // The runner is made last, after TempDir holds its final value.
    runner_ = std::make_unique<FtpQueue>(context_);
  } else {
    runner_ = std::make_unique<DirRunner>(context_);
  }
}

SpoolerEngine::~SpoolerEngine() {
  // The runner goes first, so nothing still works in the private directory when that directory is
  // removed.
  runner_.reset();
  if (!privateTempDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(privateTempDir_, ignored);
  }
}

int SpoolerEngine::PollIntervalSeconds() const { return context_.settings.SpoolTime; }

bool SpoolerEngine::Connect() {
  std::string reason;
  if (!runner_->Connect(reason)) {
    context_.log->Add("Cannot connect: " + reason);
    return false;
  }
  // running_ turns true only after a successful connect; a failed one leaves the spooler stopped.
  running_.store(true);
  context_.log->Add("Spooler connected");
  ViewerInUse(context_);
  return true;
}

bool SpoolerEngine::Start() {
  if (Running()) return true;
  wanted_ = true;
  // A new start clears an earlier RequestStop.
  stopRequested_.store(false);
  return Connect();
}

void SpoolerEngine::SetStopped() {
  // The exchange makes sure "Spooler disconnected" is logged once, however many paths call this.
  if (!running_.exchange(false)) return;
  context_.log->Add("Spooler disconnected");
}

void SpoolerEngine::Stop() {
  wanted_ = false;
  runner_->Disconnect();
  SetStopped();
}

void SpoolerEngine::Poll() {
  // A tick that starts while another runs returns at once and leaves polling_ to the running tick.
  if (polling_.exchange(true)) return;
  if (Running() && !stopRequested_.load()) {
    try {
      // The queue sections are read again at each tick, so edits take effect without a restart.
      const IniFile ini(SpoolerSettingsPath(context_.kind, context_.programDir));
      for (const SpoolQueue& queue : ReadSpoolQueues(ini)) {
        runner_->Process(queue);
        // After a lost connection running_ is false, so keepGoing turns false and the remaining
        // queues are skipped.
        if (!runner_->Connected()) SetStopped();
        if (!context_.keepGoing()) break;
      }
    } catch (const SettingsFileError& e) {
      // A bad settings file is logged, and the tick goes on to its end.
      context_.log->Add(e.what());
    }
  }
  if (stopRequested_.load()) SetStopped();
  // A lost FTP connection is opened again at the end of the tick, and at every tick
  // after that until it succeeds.
  if (wanted_ && !Running() && !stopRequested_.load() && context_.kind == SpoolerKind::Net) {
    if (Connect()) {
      // reconnects_ counts failures in a row, and a success resets it.
      reconnects_ = 0;
    } else {
      ++reconnects_;
    }
  }
  polling_.store(false);
}

}  // namespace talvern
