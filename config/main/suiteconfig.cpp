// suiteconfig: the settings editor of the suite. It edits the files in the program
// directory ($TALVERN_HOME or the directory of this program) and needs a display.
#include <QApplication>

#include <cstring>
#include <exception>
#include <iostream>

#include "common/settings/ProgramDirectory.h"
#include "config/ConfigModel.h"
#include "config/gui/ConfigDialogs.h"
#include "config/gui/TFormMainCfg.h"
#include "viewer/preview/DisplayProbe.h"
#include "viewer/printing/CupsDestinations.h"

int main(int argc, char** argv) {
  using namespace talvern;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << "Usage: suiteconfig\n"
                   "Edits talvern.dat, dirspooler.dat, netspooler.dat, TALVERN.DEF and the\n"
                   "escape definitions in spooldrv/ of the program directory ($TALVERN_HOME\n"
                   "or the directory of this program).\n";
      return 0;
    }
  }
  // Qt aborts the process when it cannot open its display: ask the display first.
  if (const DisplayProbeResult display = ProbeDisplay(); !display.reachable) {
    std::cerr << "suiteconfig: the settings window needs a display, and "
              << (display.display.empty() ? "none is available" : display.display + " cannot be reached")
              << " (" << display.reason << ")\n";
    return 1;
  }
  try {
    QApplication app(argc, argv);
    ConfigModel model(ProgramDirectory());
    QtConfigDialogs dialogs;
    UserRegistry registry;
    TFormMainCfg form(model, dialogs, InstalledPrinters(), registry);
    form.show();
    return app.exec();
  } catch (const std::exception& error) {
    std::cerr << "suiteconfig: " << error.what() << '\n';
    return 1;
  }
}
