// What the workbook tests share: the dump of an .xls file as xlrd reads it (dump_xls.py),
// Python scripts on Debian's python3, LibreOffice conversions and a directory per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace talvern::xlstest {

/// Quotes a text for the shell.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// Standard output of a shell command.
inline std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

inline bool HaveModules() {
  return std::filesystem::exists("/usr/bin/python3") &&
         std::system("/usr/bin/python3 -c 'import xlrd, olefile' 2>/dev/null") == 0;
}

inline bool HaveLibreOffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

/// A directory of its own for the running test, emptied first.
inline std::filesystem::path OwnDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvern-xls-test" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// The workbook as xlrd reads it with formatting (see dump_xls.py), or the error output.
inline std::string DumpXls(const std::filesystem::path& file) {
  return Output("/usr/bin/python3 " +
                ShellQuote(std::string(TALVERN_SOURCE_DIR) + "/tests/xls/dump_xls.py") + " " +
                ShellQuote(file.string()) + " 2>&1");
}

/// Runs a Python script on Debian's python3 with arguments (already quoted); its output.
inline std::string RunPython(const std::filesystem::path& dir, const std::string& script,
                             const std::string& arguments) {
  const std::filesystem::path py = dir / "script.py";
  std::ofstream(py) << script;
  return Output("/usr/bin/python3 " + ShellQuote(py.string()) + " " + arguments + " 2>&1");
}

/// Converts a file with LibreOffice headless (a private profile in the file's directory)
/// into outDir; returns what soffice printed.
inline std::string LibreOffice(const std::filesystem::path& file, const std::string& filter,
                               const std::filesystem::path& outDir) {
  std::filesystem::create_directories(outDir);
  return Output("soffice -env:UserInstallation=file://" + (file.parent_path() / "lo-profile").string() +
                " --headless --convert-to " + ShellQuote(filter) + " --outdir " +
                ShellQuote(outDir.string()) + " " + ShellQuote(file.string()) + " 2>&1");
}

}  // namespace talvern::xlstest

#define TALVERN_REQUIRE_XLRD()                                                           \
  if (!::talvern::xlstest::HaveModules()) {                                             \
    GTEST_SKIP() << "/usr/bin/python3 with xlrd and olefile is not available; they read " \
                    "the workbook back";                                                \
  }

#define TALVERN_REQUIRE_LIBREOFFICE()                                                  \
  if (!::talvern::xlstest::HaveLibreOffice()) {                                       \
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; it reads the workbook back"; \
  }
