// talvernpdf: converts one report file into one PDF file.
#include <exception>
#include <iostream>

#include "common/settings/ProgramDirectory.h"
#include "pdf/programs/PdfConverterJob.h"
#include "pdf/programs/ProgramArguments.h"

int main(int argc, char** argv) {
  // Any exception from parsing the arguments, building the job or running it is reported with the
  // program name and gives exit status 1.
  try {
    talvern::PdfConverterJob job(
        talvern::ParsePdfConverterArguments(talvern::ProgramParameters(argc, argv)),
        talvern::ProgramDirectory());
    return job.Run(std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "talvernpdf: " << e.what() << '\n';
    return 1;
  }
}
