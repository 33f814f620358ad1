#include "spooler/main/SpoolerMain.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/settings/ProgramDirectory.h"
#include "spooler/WindowlessRun.h"

namespace talvern {

int SpoolerMain(SpoolerKind kind, int argc, char** argv) {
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
  try {
    return RunWindowless(kind, ProgramDirectory(), ViewerDirectory(), args.once);
  } catch (const std::exception& e) {
    std::cerr << (kind == SpoolerKind::Net ? "netspooler: " : "dirspooler: ") << e.what() << '\n';
    return 1;
  }
}

}  // namespace talvern
