// The sample line-printer file examples/print.txt with the definition file
// spooldrv/laser.esc, converted through the markup engine into a PDF file: one PDF page per
// physical page of the print file, each holding that page's text.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "pdf/PdfPrintObject.h"
#include "viewer/escape/EscConverter.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Words separated by single blanks: pdftotext does not keep runs of blanks exactly.
std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The printable lines of each physical page: split at form feeds, escape-only lines left
// out (the sample puts every escape sequence on a line of its own), blank lines dropped.
std::vector<std::vector<std::string>> PhysicalPages(const std::string& printFile) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  std::istringstream in(printFile);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (std::size_t ff = line.find('\f'); ff != std::string::npos; ff = line.find('\f')) {
      pages.emplace_back();
      line.erase(0, ff + 1);
    }
    if (!line.empty() && line.front() == '\x1B') continue;
    if (!Words(line).empty()) pages.back().push_back(Words(line));
  }
  return pages;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "escprint-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TEST(EscPrintFile, SamplePrintFileBecomesOnePdfPagePerPhysicalPage) {
  const fs::path source = TALVERN_SOURCE_DIR;
  const fs::path printFile = source / "examples" / "print.txt";
  const fs::path escFile = source / "spooldrv" / "laser.esc";
  TempDir dir;
  const fs::path pdfFile = dir.Path() / "out.pdf";

  TViewParser engine(std::make_unique<TPDFPrintObject>(PdfPrintSettings{}));
  auto& pdf = static_cast<TPDFPrintObject&>(engine.PrintObj());
  pdf.SetOutputFileName(pdfFile.string());
  engine.ReportFile = printFile.string();
  engine.ProgramDir = dir.Path().string();
  EscConverter converter(escFile);
  ASSERT_FALSE(converter.FileProblem()) << *converter.FileProblem();
  ASSERT_EQ(converter.Entries().size(), 5u);
  converter.Install(engine);
  pdf.StartJob();
  engine.ProcessReport();
  pdf.EndJob();

  const std::string content = ReadFile(printFile);
  const auto formFeeds = std::count(content.begin(), content.end(), '\f');
  ASSERT_GE(formFeeds, 2);
  const std::vector<std::vector<std::string>> pages = PhysicalPages(content);
  ASSERT_EQ(static_cast<long>(pages.size()), formFeeds + 1);

  const std::string info = RunCommand("pdfinfo '" + pdfFile.string() + "'");
  const std::size_t pagesAt = info.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos) << info;
  EXPECT_EQ(std::stol(info.substr(pagesAt + 6)), formFeeds + 1) << info;

  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string number = std::to_string(p + 1);
    const std::string text = RunCommand("pdftotext -layout -f " + number + " -l " + number + " '" +
                                 pdfFile.string() + "' -");
    // Each printed line of the physical page, in order, on its own PDF page.
    std::vector<std::string> pdfLines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!Words(line).empty()) pdfLines.push_back(Words(line));
    }
    std::size_t at = 0;
    for (const std::string& expected : pages[p]) {
      while (at < pdfLines.size() && pdfLines[at] != expected) ++at;
      ASSERT_LT(at, pdfLines.size()) << "page " << number << " lacks \"" << expected
                                     << "\" (or has it out of order):\n" << text;
      ++at;
    }
    EXPECT_EQ(pdfLines.size(), pages[p].size()) << "page " << number << ":\n" << text;
    EXPECT_EQ(text.find('\x1B'), std::string::npos) << "escape characters reached the page";
  }

  // The escape entries chose the fonts: bold title lines and the Courier faces.
  const std::string fonts = RunCommand("pdffonts '" + pdfFile.string() + "'");
  EXPECT_NE(fonts.find("Courier-Bold"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Courier "), std::string::npos) << fonts;
}

// The text after a form feed and an escape sequence on one line is printed at the top of
// the next PDF page, not at the bottom of the one the form feed ended.
TEST(EscPrintFile, TextAfterFormFeedAndEscapeStartsTheNextPage) {
  TempDir dir;
  const fs::path escFile = dir.Path() / "bold.esc";
  std::ofstream(escFile, std::ios::binary)
      << "[ESC_BOLD]\nEscape=\\x027(s3B\nFontName=Courier New\nFontSize=10\nFontBold=1\n"
         "[ESC_PLAIN]\nEscape=\\x027(s0B\nFontName=Courier New\nFontSize=10\n";
  const fs::path printFile = dir.Path() / "print.txt";
  std::ofstream(printFile, std::ios::binary)
      << "A01 first page\r\nA02 first page\r\n\f\x1B(s3B" "B01\x1B(s0B second page\r\nB02\r\n";
  const fs::path pdfFile = dir.Path() / "out.pdf";

  TViewParser engine(std::make_unique<TPDFPrintObject>(PdfPrintSettings{}));
  auto& pdf = static_cast<TPDFPrintObject&>(engine.PrintObj());
  pdf.SetOutputFileName(pdfFile.string());
  engine.ReportFile = printFile.string();
  engine.ProgramDir = dir.Path().string();
  EscConverter converter(escFile);
  converter.Install(engine);
  pdf.StartJob();
  engine.ProcessReport();
  pdf.EndJob();

  auto page = [&](int number) {
    const std::string n = std::to_string(number);
    return Words(RunCommand("pdftotext -layout -f " + n + " -l " + n + " '" + pdfFile.string() + "' -"));
  };
  EXPECT_EQ(page(1), "A01 first page A02 first page");
  EXPECT_EQ(page(2), "B01 second page B02");
}

}  // namespace
}  // namespace talvern
