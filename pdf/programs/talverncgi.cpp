// talverncgi: converts a report file into a PDF file for a web server's CGI call.
#include <exception>
#include <iostream>

#include "common/settings/ProgramDirectory.h"
#include "pdf/programs/CgiReportJob.h"
#include "pdf/programs/ProgramArguments.h"

int main(int argc, char** argv) {
  try {
    talvern::CgiReportJob job(
        talvern::ParseCgiReportArguments(talvern::ProgramParameters(argc, argv)),
        talvern::ProgramDirectory());
    return job.Run(std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "talverncgi: " << e.what() << '\n';
    return 1;
  }
}
