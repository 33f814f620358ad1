// talverntopdf: the CUPS filter that prints report markup and escape files.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "common/settings/ProgramDirectory.h"
#include "cupsfilter/TalvernToPdfJob.h"
#include "pdf/programs/ProgramArguments.h"

int main(int argc, char** argv) {
  // A filter after this one that ends early is reported, not a silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    const char* type = std::getenv("CONTENT_TYPE");
    const char* tmp = std::getenv("TMPDIR");
    talvern::FilterEnvironment environment{
        type != nullptr ? type : "", tmp != nullptr && *tmp != '\0' ? tmp : "/tmp",
        talvern::LocateFilterDirectories(std::getenv("TALVERN_HOME"),
                                         talvern::ExecutableDirectory())};
    talvern::TalvernToPdfJob job(talvern::ProgramParameters(argc, argv), std::move(environment));
    return job.Run(STDIN_FILENO, STDOUT_FILENO, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "ERROR: talverntopdf: " << e.what() << '\n';
    return 1;
  }
}
