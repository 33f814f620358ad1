// libFuzzer target: an escape-definition file and a print file, both of arbitrary bytes,
// through the escape converter and the markup engine with the PDF print object. The input
// is split at its first NUL byte: the definition file before it, the print file after it.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/pictures/Picture.h"
#include "markup/ViewParser.h"
#include "pdf/PdfPrintObject.h"
#include "viewer/escape/EscConverter.h"

namespace {

namespace fs = std::filesystem;

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "escfuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

void WriteBytes(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* split = std::find(data, data + size, std::uint8_t{0});
  const fs::path definition = WorkDir() / "fuzz.esc";
  const fs::path report = WorkDir() / "print.txt";
  WriteBytes(definition, data, static_cast<std::size_t>(split - data));
  const std::uint8_t* rest = split == data + size ? split : split + 1;
  WriteBytes(report, rest, static_cast<std::size_t>(data + size - rest));

  talvern::SetPicturePixelBudget(4'000'000);
  auto printObject = std::make_unique<talvern::TPDFPrintObject>(talvern::PdfPrintSettings{});
  printObject->OnMessage = [](const std::string&) {};
  printObject->SetOutputFileName((WorkDir() / "out.pdf").string());
  talvern::TViewParser parser(std::move(printObject));
  parser.ReportFile = report.string();
  parser.ProgramDir = WorkDir().string();
  parser.Limits.MaxPages = 200;  // many pages only cost time here
  talvern::EscConverter converter(definition);
  converter.Install(parser);
  try {
    parser.PrintObj().StartJob();
    parser.ProcessReport();
    parser.PrintObj().EndJob();
  } catch (const talvern::ReportLimitError&) {
    // The page bound ends a run with a message; nothing else may be thrown.
  }
  return 0;
}
