// libFuzzer target: a report file of arbitrary bytes run through the markup engine with
// the PDF print object. Nothing may crash, hang or read out of bounds. Pictures named by
// IMG are looked up in TALVERN_FUZZ_SEARCH_DIR first (scripts/fuzz.sh sets it to the
// corpus directory, which holds a few small pictures), so that IMG reaches the loaders.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "markup/ViewParser.h"
#include "pdf/PdfPrintObject.h"
#include "tests/fuzz/FuzzDirs.h"

using talvern::fuzz::SearchDir;
using talvern::fuzz::WorkDir;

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
  parser.SearchDir = SearchDir();
  parser.Limits.MaxPages = 200;  // many pages only cost time here
  try {
    parser.PrintObj().StartJob();
    parser.ProcessReport();
    parser.PrintObj().EndJob();
  } catch (const talvern::ReportLimitError&) {
    // The page bound ends a run with a message; nothing else may be thrown.
  }
  return 0;
}
