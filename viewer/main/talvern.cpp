// talvern: the viewer. Interprets a report file and prints or exports it.
#include <exception>
#include <iostream>
#include <utility>

#include "common/settings/ProgramDirectory.h"
#include "pdf/programs/ProgramArguments.h"
#include "viewer/ViewerJob.h"
#include "viewer/ViewerOptions.h"
#include "viewer/gui/GuiWindows.h"

int main(int argc, char** argv) {
  talvern::ViewerOptions options = talvern::ParseCommandLine(talvern::ProgramParameters(argc, argv));
  if (options.help) {
    std::cout << talvern::ViewerHelp();
    return 0;
  }
  if (options.completionBash) {
    std::cout << talvern::BashCompletion("talvern", talvern::SwitchInfos(talvern::ViewerSwitches()),
                                         true);
    return 0;
  }
  try {
    talvern::ViewerJob job(std::move(options), talvern::ProgramDirectory());
    // Qt gets only the program name: no report parameter may be read as a Qt option.
    job.Windows = talvern::MakeViewerWindowsFactory(argc > 0 ? argv[0] : "talvern");
    return job.Run(std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "talvern: " << e.what() << '\n';
    return 1;
  }
}
