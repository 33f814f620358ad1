/*
 * Parses the command line and picks one way to run: print the usage, store an FTP password
 * (netspooler only), run without a window, or run with the window. Usage errors return 2 before
 * anything else happens. An exception from the chosen run is printed with the program's name and
 * turns into status 1.
 */
#include "spooler/main/SpoolerMain.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/settings/ProgramDirectory.h"
#include "spooler/FtpPassword.h"
#include "spooler/WindowlessRun.h"
#include "spooler/gui/SpoolerWindow.h"

namespace talvern {
namespace {

/// A window can be shown: DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool HasDisplay() {
  // A variable that is set but empty counts as no display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int SpoolerMain(SpoolerKind kind, int argc, char** argv) {
  // argv[0], the program's name, is left out.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const SpoolerArguments args = ParseSpoolerArguments(arguments);
  if (args.help) {
    std::cout << SpoolerUsage(kind);
    return 0;
  }
  if (!args.unknown.empty()) {
    std::cerr << "unknown argument: " << args.unknown << '\n' << SpoolerUsage(kind);
    return 2;
  }
  // The option is parsed for both programs but accepted only by netspooler; dirspooler reports it
  // like any unknown argument.
  if (args.setPassword && kind != SpoolerKind::Net) {
    std::cerr << "unknown argument: --set-password\n" << SpoolerUsage(kind);
    return 2;
  }
  try {
    if (args.setPassword) {
      // Whether standard input is a terminal is passed along with the streams, so StoreFtpPassword
      // can read from a terminal or from a pipe.
      return StoreFtpPassword(ProgramDirectory(), args.passwordUser, std::cin,
                              ::isatty(STDIN_FILENO) != 0, std::cout, std::cerr);
    }
    // Without a display the window cannot be shown, so the windowless run is chosen even when
    // nothing asked for it.
    if (args.noWindow || args.once || !HasDisplay()) {
      return RunWindowless(kind, ProgramDirectory(), ExecutableDirectory(), args.once);
    }
    return RunSpoolerWindow(kind, ProgramDirectory(), ExecutableDirectory(), argc, argv);
  } catch (const std::exception& e) {
    std::cerr << (kind == SpoolerKind::Net ? "netspooler: " : "dirspooler: ") << e.what() << '\n';
    return 1;
  }
}

}  // namespace talvern
