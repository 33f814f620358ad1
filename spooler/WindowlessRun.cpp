/*
 * Runs a spooler without a window: parses the command line, builds the usage text and drives a
 * SpoolerEngine in a poll-and-sleep loop, or in a single poll with once. SIGTERM and SIGINT reach
 * the engine through gEngine and only request a stop, which the loop and its sleep check. The
 * engine pointer is cleared before the engine goes away.
 */
#include "spooler/WindowlessRun.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "common/settings/SettingsFileError.h"
#include "spooler/SpoolerEngine.h"

namespace talvern {
namespace {

// Set while an engine exists, so the signal handler can reach it. When it is null, a signal does
// nothing.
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
  // Ignoring SIGPIPE turns a write to a closed pipe or socket into an EPIPE error instead of
  // ending the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

void SleepUnlessStopped(const SpoolerEngine& engine, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Sleeps in 100 ms steps, so a stop request cuts the wait between polls short within about 100
  // ms.
  while (!engine.StopRequested() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

SpoolerArguments ParseSpoolerArguments(const std::vector<std::string>& arguments) {
  SpoolerArguments a;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--no-window") {
      a.noWindow = true;
    } else if (arg == "--once") {
      a.once = true;
    } else if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--set-password") {
      a.setPassword = true;
      // A following argument that does not start with "-" is the user: "--set-password bob" gives
      // bob, while "--set-password --once" leaves the user empty and sets once.
      if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) {
        a.passwordUser = arguments[++i];
      }
    } else if (a.unknown.empty()) {
      a.unknown = arg;
    }
  }
  return a;
}

std::string SpoolerUsage(SpoolerKind kind) {
  const std::string name = kind == SpoolerKind::Net ? "netspooler" : "dirspooler";
  const std::string file(SpoolerSettingsFileName(kind));
  std::string usage = "usage: " + name + " [--no-window [--once]]\n";
  if (kind == SpoolerKind::Net) usage += "       " + name + " --set-password [USER]\n";
  usage +=
      "  --no-window  spool without a window, logging to standard error (also taken\n"
      "               when there is no display); SIGTERM or SIGINT stop after the\n"
      "               current file\n"
      "  --once       poll the queues one time and end\n";
  if (kind == SpoolerKind::Net) {
    usage +=
        "  --set-password [USER]\n"
        "               read the FTP password from standard input and store it\n"
        "               scrambled in " + file + " (then readable by its owner only);\n"
        "               with USER, the FTP user name too\n";
  }
  return usage + "Settings and queues: " + file +
         " in the program directory ($TALVERN_HOME when set).\n"
         "The viewer: talvern of the program directory, else the one beside this program.\n";
}

int RunWindowless(SpoolerKind kind, const std::string& programDir,
                  const std::string& executableDir, bool once) {
  const char* name = kind == SpoolerKind::Net ? "netspooler" : "dirspooler";
  SpoolLog log([](const std::string& line) { std::cerr << line << '\n' << std::flush; });
  try {
    SpoolerEngine engine(kind, programDir, log, executableDir);
    // Stored before the handlers are installed, so a signal that arrives after installation finds
    // the engine.
    gEngine.store(&engine);
    InstallStopHandlers();
    const bool started = engine.Start();
    if (once) {
      if (started) engine.Poll();
      // A dirspooler's single run counts as success once it has started. A netspooler also needs
      // the engine to be still running after the poll, or a stop to have been requested; otherwise
      // it exits with 1.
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
