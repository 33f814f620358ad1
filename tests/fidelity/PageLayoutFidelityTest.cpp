// One page layout everywhere: a report converted by talvernpdf and exported by the viewer
// (/EXPORT-PDF) breaks its pages at the same lines and puts every word at the same place,
// in the common faces and the standard names that stand for them, in every PDFfonts mode.
// Both files are read back with pdftotext -bbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/viewer/ViewerTestSupport.h"

namespace talvern {
namespace {

using namespace testing_support;

/// Words may move by no more than this between the two programs, in points.
constexpr double kTolerance = 0.5;

std::string Head(const std::string& face, int size, const std::string& margins) {
  return "<PAGE SIZE=LETTER>\r\n<MARGIN " + margins + ">\r\n<FONT NAME=\"" + face +
         "\" SIZE=" + std::to_string(size) + ">\r\n<BODY>\r\n";
}

/// Plain lines of a listing, with a bold word and text after it on every line.
std::string PlainLines(const std::string& face) {
  std::string report = Head(face, 10, "TOP=1 BOTTOM=1 LEFT=1 RIGHT=1");
  for (int i = 1; i <= 130; ++i) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%10.2f", i * 37.5);
    report += "Line " + std::to_string(1000 + i).substr(1) + " of the listing  amount " + amount +
              "  <B>bold</B> tail " + std::to_string(i) + "\r\n";
  }
  return report;
}

/// Columns left-aligned, right-aligned with a running total, and centred.
std::string Columns(const std::string& face) {
  std::string report = Head(face, 9, "TOP=1 BOTTOM=1 LEFT=0.5 RIGHT=0.5");
  report +=
      "<DEFCOL 1 LEFT=0 WIDTH=1.2 TITLE=\"Code\" 2 LEFT=1.3 WIDTH=3 TITLE=\"Description\" "
      "3 LEFT=4.4 WIDTH=1.3 ALIGN=RIGHT TITLE=\"Amount\" TOTAL=AMT "
      "4 LEFT=5.8 WIDTH=1.2 ALIGN=CENTER TITLE=\"State\">\r\n";
  for (int i = 1; i <= 150; ++i) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", i * 123.45);
    report += "<COL 1>A" + std::to_string(100000 + i).substr(1) + "<COL 2>Item number " +
              std::to_string(i) + " description<COL 3>" + amount + "<COL 4>" +
              (i % 3 != 0 ? "OPEN" : "CLOSED") + "\r\n";
  }
  return report;
}

/// Word-wrapped memos of several widths, six to a page.
std::string Memos(const std::string& face) {
  static const char* const kWords[] = {"the",  "quick", "brown",     "fox",      "jumps",
                                       "over", "the",   "lazy",      "dog",      "while",
                                       "seventeen", "invoices", "wait", "for", "approval",
                                       "in",   "accounting"};
  constexpr int kWordCount = sizeof kWords / sizeof kWords[0];
  std::string report = Head(face, 10, "TOP=1 BOTTOM=1 LEFT=1 RIGHT=1");
  for (int i = 0; i < 24; ++i) {
    if (i > 0 && i % 6 == 0) report += "<NEWPAGE>\r\n";
    std::string text;
    for (int j = 0; j < 40 + i; ++j) text += std::string(j ? " " : "") + kWords[(i * 7 + j) % kWordCount];
    char tag[96];
    std::snprintf(tag, sizeof tag, "<MEMO TOP=%.1f LEFT=0.3 WIDTH=%.2f>\r\n", 1.2 + (i % 6) * 1.4,
                  4 + (i % 5) * 0.37);
    report += tag + text + "\r\n</MEMO>\r\n";
  }
  return report + "End of memos\r\n";
}

struct LayoutCase {
  const char* face;
  const char* kind;
  std::string (*make)(const std::string&);
};

std::string CaseName(const ::testing::TestParamInfo<LayoutCase>& info) {
  std::string name = std::string(info.param.face) + info.param.kind;
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  return name;
}

/// The PDFfonts settings compared: the default (no key), then every mode.
const char* const kModes[] = {"", "PDFfonts=0\r\n", "PDFfonts=1\r\n", "PDFfonts=2\r\n",
                              "PDFfonts=3\r\n"};

int PageCount(const fs::path& pdf) { return std::atoi(PdfInfo(pdf, "Pages").c_str()); }

/// Pairs the words of two files: same page and text, in reading order (top, then left).
std::vector<std::pair<PdfWord, PdfWord>> MatchWords(const std::vector<PdfWord>& a,
                                                    const std::vector<PdfWord>& b,
                                                    std::string& mismatch) {
  std::map<std::pair<int, std::string>, std::vector<PdfWord>> left, right;
  for (const PdfWord& w : a) left[{w.page, w.text}].push_back(w);
  for (const PdfWord& w : b) right[{w.page, w.text}].push_back(w);
  const auto order = [](const PdfWord& x, const PdfWord& y) {
    return std::pair(x.yMin, x.xMin) < std::pair(y.yMin, y.xMin);
  };
  std::vector<std::pair<PdfWord, PdfWord>> pairs;
  for (auto& [key, words] : left) {
    auto& others = right[key];
    if (others.size() != words.size()) {
      mismatch = "\"" + key.second + "\" on page " + std::to_string(key.first) + ": " +
                 std::to_string(words.size()) + " times in talvernpdf's file, " +
                 std::to_string(others.size()) + " in the export";
      return {};
    }
    std::sort(words.begin(), words.end(), order);
    std::sort(others.begin(), others.end(), order);
    for (std::size_t i = 0; i < words.size(); ++i) pairs.emplace_back(words[i], others[i]);
  }
  return pairs;
}

class PageLayoutFidelity : public ViewerHome, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PageLayoutFidelity, SamePagesAndWordsInBothPrograms) {
  const LayoutCase& c = GetParam();
  const fs::path report = Report("report.txt", c.make(c.face));
  for (const char* mode : kModes) {
    SCOPED_TRACE(std::string("settings \"") + mode + "\"");
    Settings(mode);
    const fs::path converted = Path("converted.pdf"), exported = Path("exported.pdf");
    fs::remove(converted);
    fs::remove(exported);
    const RunResult pdf = TalvernPdf(report, converted);
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    const RunResult view = Talvern({report.string(), "/EXPORT-PDF", exported.string(), "/NOPROGRESS"});
    ASSERT_EQ(view.status, 0) << view.err;

    const int pages = PageCount(converted);
    ASSERT_GT(pages, 1) << "the report should run over several pages";
    EXPECT_EQ(PageCount(exported), pages);
    // The images mode exports pictures of the pages: there are no words to compare.
    if (std::string(mode) == "PDFfonts=3\r\n") continue;

    const std::vector<PdfWord> a = PdfWords(converted), b = PdfWords(exported);
    ASSERT_GT(a.size(), 100u);
    ASSERT_EQ(a.size(), b.size());
    std::string mismatch;
    const auto pairs = MatchWords(a, b, mismatch);
    ASSERT_TRUE(mismatch.empty()) << mismatch;
    double worst = 0;
    for (const auto& [x, y] : pairs) {
      for (const double d : {x.xMin - y.xMin, x.yMin - y.yMin, x.xMax - y.xMax, x.yMax - y.yMax}) {
        worst = std::max(worst, std::abs(d));
      }
      ASSERT_NEAR(x.xMin, y.xMin, kTolerance) << "\"" << x.text << "\" on page " << x.page;
      ASSERT_NEAR(x.yMin, y.yMin, kTolerance) << "\"" << x.text << "\" on page " << x.page;
      ASSERT_NEAR(x.xMax, y.xMax, kTolerance) << "\"" << x.text << "\" on page " << x.page;
    }
    RecordProperty(std::string("worst") + (mode[0] ? mode + 9 : "default"), std::to_string(worst));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, PageLayoutFidelity,
    ::testing::Values(LayoutCase{"Arial", "Plain", PlainLines}, LayoutCase{"Arial", "Columns", Columns},
                      LayoutCase{"Arial", "Memos", Memos},
                      LayoutCase{"Times New Roman", "Plain", PlainLines},
                      LayoutCase{"Times New Roman", "Columns", Columns},
                      LayoutCase{"Times New Roman", "Memos", Memos},
                      LayoutCase{"Courier New", "Plain", PlainLines},
                      LayoutCase{"Courier New", "Columns", Columns},
                      LayoutCase{"Courier New", "Memos", Memos},
                      LayoutCase{"Helvetica", "Plain", PlainLines},
                      LayoutCase{"Helvetica", "Columns", Columns},
                      LayoutCase{"Helvetica", "Memos", Memos},
                      LayoutCase{"Courier", "Plain", PlainLines},
                      LayoutCase{"Courier", "Columns", Columns},
                      LayoutCase{"Courier", "Memos", Memos}),
    CaseName);

class DenseListing : public ViewerHome {};

// The listing that ran over two pages in talvernpdf while the preview showed one: 60 lines
// of 8-point Courier New on landscape Letter with 0.3-inch margins.
TEST_F(DenseListing, SixtyLinesOfEightPointCourierNewFitOneLandscapePage) {
  std::string content =
      "<PAGE SIZE=LETTER ORIENTATION=LANDSCAPE>\r\n"
      "<MARGIN TOP=0.3 BOTTOM=0.3 LEFT=0.3 RIGHT=0.3>\r\n<FONT NAME=\"Courier New\" SIZE=8>\r\n<BODY>\r\n";
  for (int i = 1; i <= 60; ++i) {
    content += std::to_string(1000 + i).substr(1) + " CUSTOMER 0000" + std::to_string(i) +
               " INVOICE LISTING LINE WITH ITS AMOUNTS 1,234.56 7,890.12\r\n";
  }
  const fs::path report = Report("listing.txt", content);
  for (const char* mode : kModes) {
    SCOPED_TRACE(std::string("settings \"") + mode + "\"");
    Settings(mode);
    ASSERT_EQ(TalvernPdf(report, Path("converted.pdf")).status, 0);
    ASSERT_EQ(Talvern({report.string(), "/EXPORT-PDF", Path("exported.pdf").string()}).status, 0);
    EXPECT_EQ(PageCount(Path("converted.pdf")), 1);
    EXPECT_EQ(PageCount(Path("exported.pdf")), 1);
  }
  const std::string text = PdfText(Path("converted.pdf"));
  EXPECT_NE(text.find("060 CUSTOMER"), std::string::npos) << text;
}

}  // namespace
}  // namespace talvern
