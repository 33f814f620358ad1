// libFuzzer target: arbitrary bytes as a report package file. Loading must refuse or
// extract without crashing, and never write outside its extraction directory.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "markup/ViewParser.h"
#include "pdf/PdfPrintObject.h"
#include "viewer/packages/TmyPrintFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "pdvfuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path package = WorkDir() / "fuzz.pdv";
  std::ofstream(package, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                 static_cast<std::streamsize>(size));
  static talvern::TViewParser engine(
      std::make_unique<talvern::TPDFPrintObject>(talvern::PdfPrintSettings{}));
  talvern::TmyPrintFile file(engine);
  file.TempBaseDir = (WorkDir() / "base").string();
  file.MaxContentBytes = 1 << 20;
  if (file.LoadPackage(package.string())) {
    for (const std::string& path : file.ExtractedFiles()) {
      if (fs::path(path).parent_path() != fs::path(file.ExtractionDir())) std::abort();
    }
  }
  file.RemoveExtracted();
  // Anything left beside the package and the base directory escaped extraction.
  for (const auto& entry : fs::directory_iterator(WorkDir())) {
    if (entry.path() != package && entry.path() != WorkDir() / "base") std::abort();
  }
  return 0;
}
