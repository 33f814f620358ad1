// Runs a small report through the markup engine on a FakePrintObject, the way a host does:
// the report is written to a file in a fresh directory of its own (also the program
// directory, so no defaults file is found), the job is started, the report processed and
// the job ended. Tests then assert on the fake's logged calls and on the engine's state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "tests/markup/FakePrintObject.h"

namespace talvern::test {

/// A directory of its own for the running test, emptied first.
inline std::filesystem::path TestDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("talvern-markup-test") / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// An engine with its fake print object, after a run.
struct ReportRun {
  std::unique_ptr<TViewParser> parser;
  FakePrintObject* po = nullptr;
  std::filesystem::path dir;
};

/// Writes lines as a report (CR LF) and runs it on a print object of type PO (a
/// FakePrintObject or a test's variant of it); setup may configure the engine first.
template <typename PO = FakePrintObject>
ReportRun RunReport(const std::vector<std::string>& lines,
                           const std::function<void(TViewParser&, const std::filesystem::path&)>&
                               setup = {}) {
  ReportRun run;
  run.dir = TestDirectory();
  const std::filesystem::path file = run.dir / "report.txt";
  {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  auto po = std::make_unique<PO>();
  run.po = po.get();
  run.parser = std::make_unique<TViewParser>(std::move(po));
  run.parser->ReportFile = file.string();
  run.parser->ProgramDir = run.dir.string();
  if (setup) setup(*run.parser, run.dir);
  run.po->StartJob();
  run.parser->ProcessReport();
  run.po->EndJob();
  return run;
}

}  // namespace talvern::test
