// libFuzzer target: a report file of arbitrary bytes run through the markup engine with
// the PDF print object. Nothing may crash, hang or read out of bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "markup/ViewParser.h"
#include "pdf/PdfPrintObject.h"

namespace {

const std::string& WorkDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/talvern-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string report = WorkDir() + "/report.txt";
  {
    std::ofstream out(report, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto printObject = std::make_unique<talvern::TPDFPrintObject>(talvern::PdfPrintSettings{});
  printObject->OnMessage = [](const std::string&) {};
  printObject->SetOutputFileName(WorkDir() + "/out.pdf");
  talvern::TViewParser parser(std::move(printObject));
  parser.ReportFile = report;
  parser.ProgramDir = WorkDir();
  parser.PrintObj().StartJob();
  parser.ProcessReport();
  parser.PrintObj().EndJob();
  return 0;
}
