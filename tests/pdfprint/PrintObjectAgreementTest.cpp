// The reports kept from fuzzing (tests/fuzz/regressions/) run through talvernpdf and
// through `talvern /EXPORT-PDF`: the two programs must succeed or fail alike and, read
// back with poppler, give the same pages with the same text and the same pictures. The
// reports written for this family (a picture or a font kept across a paper change) also
// have their expected pages and pictures stated, so that both programs going wrong alike
// is caught. A report's settings, when it needs any, lie beside it as <name>.dat.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/pdfprint/PdfReadBack.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::TempDir;

const fs::path kRegressions = fs::path(TALVERN_SOURCE_DIR) / "tests/fuzz/regressions";
const fs::path kPictures = fs::path(TALVERN_SOURCE_DIR) / "tests/fixtures/pictures";

std::vector<std::string> RegressionReports() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kRegressions)) {
    if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One picture of a page as pdfimages lists it: "page:widthxheight".
using PictureList = std::vector<std::string>;

PictureList Pictures(const std::string& pdf) {
  std::istringstream listing(test::RunCommand("pdfimages -list " + Quote(pdf) + " 2>/dev/null").out);
  PictureList pictures;
  std::string line;
  while (std::getline(listing, line)) {
    std::istringstream fields(line);
    int page = 0, number = 0, width = 0, height = 0;
    std::string type;
    if (fields >> page >> number >> type >> width >> height) {
      pictures.push_back(std::to_string(page) + ":" + std::to_string(width) + "x" +
                         std::to_string(height));
    }
  }
  return pictures;
}

// Text of a page with its blanks folded: the two programs may space a line differently.
std::string Words(const std::string& pdf, int page) {
  std::istringstream text(test::PageText(pdf, page));
  std::string word, words;
  while (text >> word) words += word + " ";
  return words;
}

// The report converted by one program in a directory that holds the fixture pictures.
struct Conversion {
  int status = -1;
  std::string err;
  std::string pdf;
};

Conversion Convert(const TempDir& dir, const std::string& report, bool viewer) {
  Conversion run;
  run.pdf = dir.File(viewer ? "viewer.pdf" : "talvernpdf.pdf");
  const std::string program = std::string(TALVERN_BINARY_DIR) +
                              (viewer ? "/viewer/talvern" : "/pdf/talvernpdf");
  const std::string arguments = viewer ? " /EXPORT-PDF " + Quote(run.pdf) + " /NOPROGRESS"
                                       : " /PDF " + Quote(run.pdf);
  const std::string errFile = dir.File(viewer ? "viewer.err" : "talvernpdf.err");
  run.status = test::RunCommand("cd " + Quote(dir.Path().string()) + " && TALVERN_HOME=" +
                                Quote(dir.Path().string()) + " " + Quote(program) + " " +
                                Quote(report) + arguments + " 2>" + Quote(errFile))
                   .status;
  run.err = test::ReadFile(errFile);
  return run;
}

class PrintObjectAgreement : public ::testing::TestWithParam<std::string> {};

TEST_P(PrintObjectAgreement, BothProgramsGiveTheSamePages) {
  TempDir dir;
  for (const fs::directory_entry& picture : fs::directory_iterator(kPictures)) {
    fs::copy_file(picture.path(), dir.Path() / picture.path().filename());
  }
  const std::string report = dir.File("report.txt");
  fs::copy_file(kRegressions / GetParam(), report);
  // A report may come with the settings it needs (the font mode, say) beside it.
  const fs::path settings = (kRegressions / GetParam()).replace_extension(".dat");
  if (fs::exists(settings)) fs::copy_file(settings, dir.Path() / "talvern.dat");

  const Conversion pdf = Convert(dir, report, false);
  const Conversion viewer = Convert(dir, report, true);
  ASSERT_EQ(pdf.status == 0, viewer.status == 0)
      << "talvernpdf: " << pdf.err << "\ntalvern: " << viewer.err;
  if (pdf.status != 0) return;
  const int pages = test::PageCount(pdf.pdf);
  ASSERT_GT(pages, 0) << pdf.err;
  ASSERT_EQ(pages, test::PageCount(viewer.pdf));
  for (int page = 1; page <= pages; ++page) {
    EXPECT_EQ(Words(pdf.pdf, page), Words(viewer.pdf, page)) << "page " << page;
  }
  EXPECT_EQ(Pictures(pdf.pdf), Pictures(viewer.pdf));

  // What the reports of the picture family must give, whichever program writes them.
  struct Expected {
    int pages;
    PictureList pictures;
    std::string font = {};  // a face talvernpdf must have embedded
  };
  const std::map<std::string, Expected> expected{
      // The paper change starts the report again: the page before it is discarded, and
      // the same chart is drawn afresh on the new page.
      {"chart_after_page.txt", {1, {"1:576x384"}}},
      {"chart_legend_after_page.txt", {1, {"1:384x384", "1:384x384"}}},
      // The header's picture stays the header's picture after the paper change, even
      // though the body stored another picture first.
      {"header_picture_after_page.txt", {2, {"1:8x8", "1:5x3", "2:5x3"}}},
      // TrueType faces are embedded afresh in the document begun again.
      {"fonts_after_page.txt", {2, {}, "DejaVuSerif"}},
      // Found by print_object_diff_fuzz: the footer of the last page, written past the
      // detail bottom, made the viewer add a page that talvernpdf did not.
      {"footer_text_band_last_page.txt", {1, {}}},
      // Found by the same run, without a footer: the last page end added a page too.
      {"diff_fuzz_b14bac13_last_page.txt", {1, {}}},
  };
  if (const auto found = expected.find(GetParam()); found != expected.end()) {
    EXPECT_EQ(pages, found->second.pages);
    EXPECT_EQ(Pictures(pdf.pdf), found->second.pictures);
    EXPECT_NE(test::FontList(pdf.pdf).find(found->second.font), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(FuzzRegressions, PrintObjectAgreement,
                         ::testing::ValuesIn(RegressionReports()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = fs::path(info.param).stem().string();
                           std::replace_if(name.begin(), name.end(),
                                           [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace talvern
