// Reading produced PDF files back with outside tools (poppler-utils, qpdf), and a
// temporary directory per test.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace talvern::test {

/// A fresh directory removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pdfprint-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

/// Quotes a text for the shell.
inline std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

/// Result of a command: its exit status and what it wrote.
struct CommandResult {
  int status = -1;
  std::string out;
};

/// Runs a shell command and collects its standard output.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

/// Whole content of a file.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

/// Number of pages pdfinfo reports, -1 when it cannot read the file.
inline int PageCount(const std::string& pdf) {
  const CommandResult info = RunCommand("pdfinfo " + Quote(pdf) + " 2>/dev/null");
  const auto at = info.out.find("Pages:");
  if (info.status != 0 || at == std::string::npos) return -1;
  return std::stoi(info.out.substr(at + 6));
}

/// Text of one page (1-based) as pdftotext -layout gives it.
inline std::string PageText(const std::string& pdf, int page) {
  const std::string p = std::to_string(page);
  return RunCommand("pdftotext -layout -f " + p + " -l " + p + " " + Quote(pdf) + " - 2>/dev/null")
      .out;
}

/// True when qpdf --check finds no fault.
inline bool QpdfClean(const std::string& pdf) {
  return RunCommand("qpdf --check " + Quote(pdf) + " >/dev/null 2>&1").status == 0;
}

/// One word of pdftotext -bbox, in points from the top-left corner.
struct Word {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::string text;
};

/// The words of one page with their boxes.
inline std::vector<Word> PageWords(const std::string& pdf, int page) {
  const std::string p = std::to_string(page);
  const std::string html =
      RunCommand("pdftotext -bbox -f " + p + " -l " + p + " " + Quote(pdf) + " - 2>/dev/null").out;
  std::vector<Word> words;
  std::size_t at = 0;
  while ((at = html.find("<word ", at)) != std::string::npos) {
    Word word;
    const auto value = [&](const char* name) {
      const auto pos = html.find(std::string(name) + "=\"", at);
      return std::stod(html.substr(pos + std::string(name).size() + 2));
    };
    word.xMin = value("xMin");
    word.yMin = value("yMin");
    word.xMax = value("xMax");
    word.yMax = value("yMax");
    const auto open = html.find('>', at) + 1;
    const auto close = html.find("</word>", open);
    word.text = html.substr(open, close - open);
    words.push_back(word);
    at = close;
  }
  return words;
}

/// pdffonts listing of a file.
inline std::string FontList(const std::string& pdf) {
  return RunCommand("pdffonts " + Quote(pdf) + " 2>/dev/null").out;
}

/// The fixture directory of the source tree.
inline std::string FixturePath(const std::string& name) {
  return std::string(TALVERN_SOURCE_DIR) + "/tests/fixtures/reports/" + name;
}

}  // namespace talvern::test
