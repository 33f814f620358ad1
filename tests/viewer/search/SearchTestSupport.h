// A report recorded by the viewer's print object in memory, for the search and the
// listing: the pages stay recorded, as the preview holds them.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "print/PrintDrv.h"

namespace talvern::test {

struct RecordedReport {
  std::unique_ptr<TViewParser> parser;
  TMWPrintObject* po = nullptr;
};

inline RecordedReport Record(const std::string& name, const std::vector<std::string>& lines) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "talvern-search-test" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "report.txt", std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  RecordedReport run;
  auto po = std::make_unique<TMWPrintObject>();
  run.po = po.get();
  run.parser = std::make_unique<TViewParser>(std::move(po));
  run.parser->ReportFile = (dir / "report.txt").string();
  run.parser->ProgramDir = dir.string();
  run.po->StartJob();
  run.parser->ProcessReport();
  run.po->FinishRecording();
  return run;
}

}  // namespace talvern::test
