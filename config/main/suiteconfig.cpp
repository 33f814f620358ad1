// suiteconfig: the settings editor of the suite. It edits the files in the program
// directory (see ProgramDirectory) and needs a display.
#include <QApplication>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/settings/IniFile.h"
#include "common/settings/ProgramDirectory.h"
#include "common/settings/TalvernSettings.h"
#include "common/ui/qt/QtTranslation.h"
#include "common/ui/qt/ApplicationIcon.h"
#include "config/ConfigModel.h"
#include "config/ConfigSwitches.h"
#include "config/gui/ConfigDialogs.h"
#include "config/gui/TFormMainCfg.h"
#include "viewer/preview/DisplayProbe.h"
#include "viewer/printing/CupsDestinations.h"

int main(int argc, char** argv) {
  using namespace talvern;
  const ConfigOptions options = ParseConfigArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (options.help) {
    std::cout << ConfigHelp();
    return 0;
  }
  if (options.completionBash) {
    std::cout << BashCompletion("suiteconfig", SwitchInfos(ConfigSwitches()), false);
    return 0;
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
    QApplication::setWindowIcon(ApplicationIcon());
    const std::string programDir = ProgramDirectory();
    // Every window of the tool in the language of talvern.dat, however late it is created.
    InstallWindowTranslation(WindowLookOf(
        programDir, ReadTalvernSettings(IniFile(TalvernSettingsPath(programDir))).General, false));
    ConfigModel model(programDir);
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
