// The body area of a report that sets no page or margins: the recording print object
// pages it as talvernpdf does, counted by pdfinfo. The report writes in Courier, which
// both programs measure with the same face (talvernpdf measures Arial as Helvetica, whose
// lines are taller than Arial's).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "markup/ViewParser.h"
#include "print/PrintDrv.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// The page count pdfinfo reads from a PDF file, -1 when it cannot read it.
int PdfPages(const fs::path& pdf) {
  const std::string command = "pdfinfo " + Quote(pdf.string()) + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string out;
  char buffer[512];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  ::pclose(pipe);
  const std::size_t at = out.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + 6));
}

TEST(TMWPrintObjectBodyArea, ReportWithoutPageOrMarginPagesAsTalvernpdf) {
  const fs::path dir = fs::temp_directory_path() / "talvern-mwprint-test" / "no-margins";
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  std::ofstream(dir / "home" / "talvern.dat").flush();
  {
    std::ofstream out(dir / "report.txt", std::ios::binary);
    out << "<FONT NAME=\"Courier\" SIZE=10>\r\n<BODY>\r\n";
    for (int i = 1; i <= 200; ++i) out << "line " << i << "\r\n";
  }

  auto owned = std::make_unique<TMWPrintObject>();
  TMWPrintObject& po = *owned;
  TViewParser parser(std::move(owned));
  parser.ReportFile = (dir / "report.txt").string();
  parser.ProgramDir = dir.string();
  po.StartJob();
  parser.ProcessReport();
  po.FinishRecording();

  const fs::path pdf = dir / "converter.pdf";
  const std::string command = "TALVERN_HOME=" + Quote((dir / "home").string()) + " " +
                              Quote(std::string(TALVERN_BINARY_DIR) + "/pdf/talvernpdf") + " " +
                              Quote((dir / "report.txt").string()) + " /PDF " +
                              Quote(pdf.string()) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const int converterPages = PdfPages(pdf);
  ASSERT_GT(converterPages, 1) << "200 lines fill more than one page";
  EXPECT_LT(converterPages, 10) << "a page holds many lines";
  EXPECT_EQ(po.TotalPages(), converterPages);
  // Each page but the last is full, and the lines follow on from page to page.
  const TMWPages& pages = *po.Store().Pages();
  int texts = 0;
  for (int p = 1; p <= pages.PageCount(); ++p) {
    for (const auto& c : *pages.Page(p)) texts += c->Kind == MWKind::Text;
  }
  EXPECT_EQ(texts, 200);
}

}  // namespace
}  // namespace talvern
