// talvern: the viewer. Interprets a report file and prints or exports it.
#include <exception>
#include <iostream>

#include "common/settings/ProgramDirectory.h"
#include "pdf/programs/ProgramArguments.h"
#include "viewer/ViewerJob.h"
#include "viewer/ViewerOptions.h"

int main(int argc, char** argv) {
  try {
    talvern::ViewerJob job(talvern::ParseCommandLine(talvern::ProgramParameters(argc, argv)),
                           talvern::ProgramDirectory());
    return job.Run(std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "talvern: " << e.what() << '\n';
    return 1;
  }
}
