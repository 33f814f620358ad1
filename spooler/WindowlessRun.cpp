#include "spooler/WindowlessRun.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "common/cli/ProgramDirectoryHelp.h"
#include "common/settings/SettingsFileError.h"
#include "spooler/SpoolerEngine.h"

namespace talvern {
namespace {

std::atomic<SpoolerEngine*> gEngine{nullptr};

extern "C" void OnStopSignal(int) {
  if (SpoolerEngine* engine = gEngine.load()) engine->RequestStop();
}

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

void SleepUnlessStopped(const SpoolerEngine& engine, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!engine.StopRequested() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

namespace {

using A = const SwitchArgument&;
using O = SpoolerArguments&;

// netspooler's own switches come last: dirspooler's table is the ones before them.
constexpr Switch<SpoolerArguments> kSwitches[] = {
    {{"--no-window", SwitchMatch::Exact, "", ValueKind::None,
      "spool without a window, logging to standard error (also taken when there is no "
      "display); SIGTERM or SIGINT stop after the current file"},
     [](O o, A) { o.noWindow = true; }},
    {{"--once", SwitchMatch::Exact, "", ValueKind::None,
      "poll the queues one time and end (without a window)"},
     [](O o, A) { o.once = true; }},
    {{"--help", SwitchMatch::Exact, "", ValueKind::None, "show this help and end"},
     [](O o, A) { o.help = true; }},
    {{"-h", SwitchMatch::Exact, "", ValueKind::None, "the same as --help"},
     [](O o, A) { o.help = true; }},
    {{"--completion-bash", SwitchMatch::Exact, "", ValueKind::None,
      "print the bash completion script of this program, made from this list, and end"},
     [](O o, A) { o.completionBash = true; }},
    {{"--set-password", SwitchMatch::Exact, "USER", ValueKind::Text,
      "read the FTP password from standard input and store it scrambled in "
      "netspooler.dat (then readable by its owner only); with USER, the FTP user name "
      "too",
      true},
     [](O o, A a) {
       o.setPassword = true;
       o.passwordUser = std::string(a.value);
     }},
};
constexpr std::size_t kNetOnly = 1;

}  // namespace

std::span<const Switch<SpoolerArguments>> SpoolerSwitches(SpoolerKind kind) {
  const std::span<const Switch<SpoolerArguments>> all(kSwitches);
  return kind == SpoolerKind::Net ? all : all.first(all.size() - kNetOnly);
}

SpoolerArguments ParseSpoolerArguments(SpoolerKind kind, const std::vector<std::string>& arguments) {
  SpoolerArguments a;
  a.error = ParseDashSwitches(SpoolerSwitches(kind), arguments, a);
  return a;
}

std::string SpoolerProgramName(SpoolerKind kind) {
  return kind == SpoolerKind::Net ? "netspooler" : "dirspooler";
}

std::string SpoolerUsage(SpoolerKind kind) {
  const std::string name = SpoolerProgramName(kind);
  const std::string file(SpoolerSettingsFileName(kind));
  const std::string intro =
      "Usage: " + name + " [SWITCH]...\n" +
      (kind == SpoolerKind::Net
           ? "Fetches the reports waiting in the FTP directories of its queues, with the\n"
             "pictures and included files they name, and hands each to the viewer talvern.\n"
           : "Hands each report that arrives in the directories of its queues to the viewer\n"
             "talvern.\n") +
      "Settings and queues: " + file + " in the program directory (below).\n"
      "The viewer: talvern of the program directory, else the one beside this program.\n";
  return SwitchHelp({intro, "Switches:", kProgramDirectoryHelp}, SwitchInfos(SpoolerSwitches(kind)));
}

int RunWindowless(SpoolerKind kind, const std::string& programDir,
                  const std::string& executableDir, bool once) {
  const char* name = kind == SpoolerKind::Net ? "netspooler" : "dirspooler";
  SpoolLog log([](const std::string& line) { std::cerr << line << '\n' << std::flush; });
  try {
    SpoolerEngine engine(kind, programDir, log, executableDir);
    gEngine.store(&engine);
    InstallStopHandlers();
    const bool started = engine.Start();
    if (once) {
      if (started) engine.Poll();
      const bool ok = started && (kind == SpoolerKind::Dir || engine.Running() ||
                                  engine.StopRequested());
      engine.Stop();
      gEngine.store(nullptr);
      return ok ? 0 : 1;
    }
    while (!engine.StopRequested()) {
      engine.Poll();
      SleepUnlessStopped(engine, engine.PollIntervalSeconds());
    }
    engine.Stop();
    gEngine.store(nullptr);
    return 0;
  } catch (const SettingsFileError& e) {
    gEngine.store(nullptr);
    std::cerr << name << ": " << e.what() << '\n';
    return 1;
  }
}

}  // namespace talvern
