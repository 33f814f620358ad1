// Shared by the text-export tests: a report run on the recording fake, the export files of
// the running test, and the outside readers (Python's csv module, LibreOffice headless,
// xlrd) that read the exported files back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/markup/ReportRunner.h"

namespace talvern::test {

/// The whole content of a file ("" when it does not exist).
inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A file's lines without their CR LF.
inline std::vector<std::string> FileLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFileBytes(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

/// Standard output of a command (run through the shell; the arguments are test paths).
inline std::string CommandOutput(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      out.append(buffer, got);
    }
    const int rc = ::pclose(pipe);
    if (status != nullptr) *status = rc;
  }
  return out;
}

inline bool HavePython() { return std::filesystem::exists("/usr/bin/python3"); }

inline bool HaveSoffice() {
  return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

inline bool HavePythonModule(const std::string& module) {
  return HavePython() &&
         std::system(("/usr/bin/python3 -c 'import " + module + "' 2>/dev/null").c_str()) == 0;
}

/// Cells of a CSV file as Python's csv module reads them: one line per row, the cells
/// joined by "|" (the file is read as Windows-1252 and printed as UTF-8).
inline std::string PythonCsvCells(const std::filesystem::path& file, char separator,
                                  char quote) {
  const std::string script =
      "import csv,sys\n"
      "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
      "    for row in csv.reader(f, delimiter=sys.argv[2], quotechar=sys.argv[3]):\n"
      "        print('|'.join(row))\n";
  const std::filesystem::path py = file.parent_path() / "readcsv.py";
  std::ofstream(py) << script;
  auto arg = [](const std::string& s) {
    std::string quoted = "'";
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  };
  return CommandOutput("/usr/bin/python3 " + arg(py.string()) + " " + arg(file.string()) + " " +
                       arg(std::string(1, separator)) + " " + arg(std::string(1, quote)));
}

/// Converts a file with LibreOffice headless into outDir (a private profile beside it);
/// filter is the --convert-to argument, infilter an optional --infilter. Returns the path
/// of the first file made in outDir, or "" when none was made.
inline std::filesystem::path LibreOfficeConvert(const std::filesystem::path& file,
                                                const std::string& filter,
                                                const std::string& infilter = "") {
  const std::filesystem::path base = file.parent_path();
  const std::filesystem::path outDir = base / "lo-out";
  std::filesystem::remove_all(outDir);
  std::filesystem::create_directories(outDir);
  std::string command = "soffice -env:UserInstallation=file://" + (base / "lo-profile").string() +
                        " --headless";
  if (!infilter.empty()) command += " --infilter=" + infilter;
  command += " --convert-to '" + filter + "' --outdir '" + outDir.string() + "' '" +
             file.string() + "' >/dev/null 2>&1";
  CommandOutput(command);
  for (const auto& entry : std::filesystem::directory_iterator(outDir)) return entry.path();
  return {};
}

/// The CSV filter of LibreOffice: comma, double quotation mark, UTF-8, text cells quoted
/// only where needed.
inline const std::string kLibreOfficeCsv =
    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1";

/// Skips the running test with a clear message when LibreOffice is not installed.
#define TALVERN_REQUIRE_SOFFICE()                                                      \
  if (!::talvern::test::HaveSoffice()) {                                                \
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; install "                  \
                    "libreoffice-calc-nogui to run this spreadsheet read-back";         \
  }

/// Skips the running test with a clear message when /usr/bin/python3 lacks a module.
#define TALVERN_REQUIRE_PYTHON_MODULE(module)                                           \
  if (!::talvern::test::HavePythonModule(module)) {                                     \
    GTEST_SKIP() << "/usr/bin/python3 with the module " << module                       \
                 << " is not available; it reads the exported file back";               \
  }

}  // namespace talvern::test
