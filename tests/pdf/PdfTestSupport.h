// Helpers of the PDF writer tests: documents built into memory, written to a scratch
// directory and read back with qpdf and poppler's tools.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/PdfFile.h"

namespace talvern::testing {

/// A scratch directory removed with its contents at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talvern-pdf-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Output and exit status of a shell command.
struct CommandResult {
  std::string output;
  int status = -1;
};

inline CommandResult Run(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  result.status = pclose(pipe);
  return result;
}

/// Builds a document into memory: BeginDoc, draw, EndDoc.
inline std::string BuildPdf(const std::function<void(TRpPDFFile&)>& draw, bool compressed = false) {
  std::ostringstream stream;
  TRpPDFFile pdf;
  pdf.Compressed = compressed;
  pdf.SetDestination(&stream);
  pdf.BeginDoc();
  draw(pdf);
  pdf.EndDoc();
  return stream.str();
}

/// A PDF written to a scratch file for the outside tools.
class PdfOnDisk {
 public:
  explicit PdfOnDisk(const std::string& bytes) : path_(dir_ / "test.pdf") {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  std::string Path() const { return path_.string(); }
  CommandResult Tool(const std::string& command) const { return Run(command + " '" + Path() + "'"); }
  /// The text pdftotext -layout reads from the file.
  std::string Text() const { return Run("pdftotext -layout '" + Path() + "' -").output; }

 private:
  ScratchDir dir_;
  std::filesystem::path path_;
};

/// qpdf --check passes.
inline void ExpectValid(const std::string& bytes) {
  PdfOnDisk file(bytes);
  const CommandResult check = file.Tool("qpdf --check");
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos) << check.output;
  EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
}

inline int Count(const std::string& haystack, const std::string& needle) {
  int count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

/// A word placed by pdftotext -bbox (points, top-left origin).
struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;
};

// Reads the value of attribute name="..." that follows at in line.
inline double Attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name + "=\"");
  return at == std::string::npos ? 0 : std::stod(line.substr(at + name.size() + 2));
}

inline std::vector<Word> Words(const PdfOnDisk& file) {
  const CommandResult result = Run("pdftotext -bbox '" + file.Path() + "' -");
  std::vector<Word> words;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t open = line.find("<word ");
    if (open == std::string::npos) continue;
    const std::size_t textAt = line.find('>', open) + 1;
    words.push_back({Attribute(line, "xMin"), Attribute(line, "yMin"), Attribute(line, "xMax"),
                     Attribute(line, "yMax"), line.substr(textAt, line.find("</word>") - textAt)});
  }
  return words;
}

/// The content stream of page 1 of an uncompressed document.
inline std::string FirstContent(const std::string& pdf) {
  const std::size_t begin = pdf.find("stream\r\n", pdf.find("2 0 obj")) + 8;
  return pdf.substr(begin, pdf.find("endstream", begin) - begin);
}

}  // namespace talvern::testing
