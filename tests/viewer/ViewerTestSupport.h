// What the viewer tests share: a private program directory per test, report files, runs
// of the built programs with their exit status and standard error, and readings of PDF
// files through poppler's command-line tools.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace talvern::testing_support {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

/// Exit status and standard error of a program run.
struct RunResult {
  int status = -1;
  std::string err;
};

/// Runs a shell command line (arguments quoted by the caller), standard output discarded.
inline RunResult RunCommand(const std::string& commandLine, const fs::path& errFile) {
  const int raw = std::system((commandLine + " >/dev/null 2>'" + errFile.string() + "'").c_str());
  RunResult result;
  result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.err = ReadFile(errFile);
  return result;
}

inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

/// A temporary program directory (TALVERN_HOME) with a talvern.dat, removed at the end.
class ViewerHome : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    home_ = fs::temp_directory_path() /
            (std::string("talvern-viewer-") + info->test_suite_name() + "-" + info->name() +
             "-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(home_); }

  fs::path Home() const { return home_; }
  fs::path Path(const std::string& name) const { return home_ / name; }
  void Settings(const std::string& general) {
    WriteFile(Path("talvern.dat"), "[General]\r\n" + general);
  }
  fs::path Report(const std::string& name, const std::string& content) {
    WriteFile(Path(name), content);
    return Path(name);
  }

  /// Runs the viewer with its parameters (each quoted) and extra environment assignments.
  RunResult Talvern(const std::vector<std::string>& parameters, const std::string& env = "") {
    std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY TALVERN_HOME=" + Quote(home_.string()) +
                       " " + env + " " + Quote(std::string(TALVERN_BINARY_DIR) + "/viewer/talvern");
    for (const std::string& p : parameters) line += " " + Quote(p);
    return RunCommand(line, Path("stderr.txt"));
  }

  /// Runs talvernpdf on a report.
  RunResult TalvernPdf(const fs::path& report, const fs::path& pdf) {
    const std::string line = "TALVERN_HOME=" + Quote(home_.string()) + " " +
                             Quote(std::string(TALVERN_BINARY_DIR) + "/pdf/talvernpdf") + " " +
                             Quote(report.string()) + " /PDF " + Quote(pdf.string());
    return RunCommand(line, Path("stderr.txt"));
  }

 private:
  fs::path home_;
};

/// Output of a command, or empty when it fails.
inline std::string CommandOutput(const std::string& commandLine) {
  std::string out;
  if (FILE* pipe = ::popen(commandLine.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

/// Text of one page (or all pages with page 0) through pdftotext.
inline std::string PdfText(const fs::path& pdf, int page = 0) {
  std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return CommandOutput("pdftotext -layout" + range + " " + Quote(pdf.string()) + " - 2>/dev/null");
}

/// A value of pdfinfo's output ("Pages", "Page size", "Producer"...).
inline std::string PdfInfo(const fs::path& pdf, const std::string& key) {
  const std::string out = CommandOutput("pdfinfo " + Quote(pdf.string()) + " 2>/dev/null");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + ":", 0) == 0) {
      const auto start = line.find_first_not_of(' ', key.size() + 1);
      return start == std::string::npos ? std::string() : line.substr(start);
    }
  }
  return {};
}

/// One word of pdftotext -bbox: page, text and box in points.
struct PdfWord {
  int page = 0;
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline std::vector<PdfWord> PdfWords(const fs::path& pdf) {
  const std::string out = CommandOutput("pdftotext -bbox " + Quote(pdf.string()) + " - 2>/dev/null");
  std::vector<PdfWord> words;
  int page = 0;
  static const std::regex kWord(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    std::smatch m;
    if (std::regex_search(line, m, kWord)) {
      words.push_back({page, m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                       std::stod(m[4])});
    }
  }
  return words;
}

}  // namespace talvern::testing_support
