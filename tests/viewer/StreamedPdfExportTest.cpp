// The viewer's PDF export written while the report is recorded: pages leave the page
// store as soon as they are complete unless the report prints its page total, and the
// file holds the same bytes as the export written after the whole recording (read back
// with poppler, and compared with the export written straight to a descriptor, which
// never streams).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/settings/TalvernSettings.h"
#include "markup/ViewParser.h"
#include "print/PrintDrv.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/exports/ExportDispatch.h"
#include "viewer/exports/PdfExportStream.h"

namespace talvern {
namespace {

using namespace testing_support;

constexpr int kPages = 12;

const std::string kCourier = "<FONT NAME=\"Courier\" SIZE=10>\r\n";

const std::string kLetter = "<PAGE SIZE=LETTER>\r\n";

/// kPages pages of a few lines in `font`, after `head` (which follows the page tag).
std::string NumberedReport(const std::string& head, const std::string& font = kCourier,
                           const std::string& page = kLetter) {
  std::string report = page + head + font + "<BODY>\r\n";
  for (int p = 1; p <= kPages; ++p) {
    if (p > 1) report += "<NEWPAGE>\r\n";
    for (int line = 1; line <= 5; ++line) {
      report += "Page body " + std::to_string(p) + " line " + std::to_string(line) + "\r\n";
    }
  }
  return report;
}

const std::string kPageNumber = "<SET PAGE TITLE=\"Page\" LEFT=6 TOP=10>\r\n";
const std::string kPageOfTotal = "<SET PAGE TITLE=\"Page\" TITTOTAL=\"of\" LEFT=6 TOP=10>\r\n";

class StreamedPdfExport : public ViewerHome {
 protected:
  void SetUp() override {
    ViewerHome::SetUp();
    // No page may stay in memory once complete: every page held goes to the page file.
    budget_ = TMWPages::ResidentBudget();
    TMWPages::SetResidentBudget(0);
  }
  void TearDown() override {
    TMWPages::SetResidentBudget(budget_);
    ViewerHome::TearDown();
  }

  /// What the store held when the report had been recorded, before the export ended.
  struct Recorded {
    int pages = 0;
    int released = 0;  // complete pages no longer in the store
    std::uint64_t pageFileBytes = 0;
    bool streamMade = false;
    bool exported = false;
  };

  /// Records and exports the report as talvern's command-line export does.
  Recorded RecordAndExport(const fs::path& report, const fs::path& pdf) {
    const TalvernSettings settings;
    auto owned = std::make_unique<TMWPrintObject>();
    TMWPrintObject& printObject = *owned;
    TViewParser parser(std::move(owned));
    parser.ReportFile = report.string();
    parser.ProgramDir = Home().string();
    const CommandLineExport request{ExportType::PDF, pdf.string(), 0, 0};
    printObject.StartJob();
    const std::unique_ptr<PdfExportStream> stream =
        StreamCommandLineExport(printObject, settings, request, report.string());
    parser.ProcessReport();
    Recorded recorded;
    recorded.streamMade = stream != nullptr;
    const TMWPages& pages = *printObject.Store().Pages();
    recorded.pages = pages.PageCount();
    recorded.pageFileBytes = pages.SpillFileBytes();
    for (int p = 1; p < pages.PageCount(); ++p) {
      if (pages.CommandCount(p) == 0) ++recorded.released;
    }
    recorded.exported = RunCommandLineExport(parser, printObject, settings, request, {}, stream.get());
    return recorded;
  }

 private:
  std::size_t budget_ = 0;
};

TEST_F(StreamedPdfExport, PagesWithoutTheTotalLeaveTheStoreOnceComplete) {
  const fs::path report = Report("r.txt", NumberedReport(kPageNumber));
  const Recorded recorded = RecordAndExport(report, Path("s.pdf"));
  ASSERT_TRUE(recorded.streamMade);
  EXPECT_TRUE(recorded.exported);
  EXPECT_EQ(recorded.pages, kPages);
  // Every page but the last was written and let go: none reached the page file.
  EXPECT_EQ(recorded.released, kPages - 1);
  EXPECT_EQ(recorded.pageFileBytes, 0u);

  EXPECT_EQ(PdfInfo(Path("s.pdf"), "Pages"), std::to_string(kPages));
  const std::string first = PdfText(Path("s.pdf"), 1);
  EXPECT_NE(first.find("Page body 1 line 5"), std::string::npos) << first;
  EXPECT_NE(first.find("Page 1\n"), std::string::npos) << first;
  EXPECT_EQ(first.find(" of "), std::string::npos) << first;
  const std::string last = PdfText(Path("s.pdf"), kPages);
  EXPECT_NE(last.find("Page 12\n"), std::string::npos) << last;
  EXPECT_EQ(std::system(("qpdf --check " + Quote(Path("s.pdf").string()) + " >/dev/null").c_str()), 0);
}

TEST_F(StreamedPdfExport, APageTotalKeepsThePagesRecordedUntilTheEnd) {
  const fs::path report = Report("r.txt", NumberedReport(kPageOfTotal));
  const Recorded recorded = RecordAndExport(report, Path("t.pdf"));
  EXPECT_TRUE(recorded.exported);
  EXPECT_EQ(recorded.released, 0);
  EXPECT_GT(recorded.pageFileBytes, 0u);

  EXPECT_EQ(PdfInfo(Path("t.pdf"), "Pages"), std::to_string(kPages));
  const std::string first = PdfText(Path("t.pdf"), 1);
  EXPECT_NE(first.find("Page 1 of 12"), std::string::npos) << first;
  const std::string last = PdfText(Path("t.pdf"), kPages);
  EXPECT_NE(last.find("Page 12 of 12"), std::string::npos) << last;
}

TEST_F(StreamedPdfExport, OnlyAReportReadTwiceIntoAFileStreams) {
  const fs::path report = Report("r.txt", NumberedReport(kPageNumber));
  GeneralSettings general;
  EXPECT_TRUE(PdfExportStream::Streams(ExportType::PDF, general, report.string(),
                                       Path("out.pdf").string()));
  EXPECT_FALSE(PdfExportStream::Streams(ExportType::PDF, general, report.string(), "/dev/stdout"));
  EXPECT_FALSE(PdfExportStream::Streams(ExportType::PDF, general, Path("none.txt").string(),
                                        Path("out.pdf").string()));
  EXPECT_FALSE(PdfExportStream::Streams(ExportType::JPG, general, report.string(),
                                        Path("out.jpg").string()));
  general.PDFfonts = 3;  // pictures of the pages
  EXPECT_FALSE(PdfExportStream::Streams(ExportType::PDF, general, report.string(),
                                        Path("out.pdf").string()));
}

/// A PDF without its creation date, the one line that differs from run to run.
std::string WithoutDate(const std::string& pdf) {
  std::string kept;
  std::size_t at = 0;
  while (at < pdf.size()) {
    std::size_t end = pdf.find('\n', at);
    end = end == std::string::npos ? pdf.size() : end + 1;
    if (pdf.compare(at, 13, "/CreationDate") != 0) kept.append(pdf, at, end - at);
    at = end;
  }
  return kept;
}

struct SameBytesCase {
  const char* name;
  std::string head;  // after the page tag
  std::string late;  // on page 3
  std::string font = kCourier;  // of the body
  std::string page = kLetter;    // the page tag, which starts the job again
};

TEST_F(StreamedPdfExport, SameBytesAsTheExportOfTheWholeRecording) {
  const std::string watermark =
      "<FONT NAME=\"Arial\" SIZE=40><WATERMARK TEXT=\"COPY\" DIRECTION=FORWARD PAGES=\"2-4\">\r\n";
  const std::string boxes =
      "<HEADER BORDER=1 BGCOLOR=\"#DDE6F2\">\r\n<FONT NAME=\"Times New Roman\" SIZE=14><B>Head</B>\r\n"
      "</HEADER>\r\n";
  const SameBytesCase cases[] = {
      {"page numbers", kPageNumber + boxes, ""},
      {"page total", kPageOfTotal + boxes, ""},
      {"watermark", watermark + kPageNumber, ""},
      // Changed after pages were written: the report is recorded again.
      {"late watermark", kPageNumber, watermark},
      {"late page-number format", kPageNumber, "<SET PAGE TITLE=\"Sheet\" LEFT=6 TOP=10>\r\n"},
      {"late page total", kPageNumber, kPageOfTotal},
      // The pages begin in the font the report ends in: a TrueType font, or one the first
      // texts are written in.
      {"late font", kPageNumber + boxes, "<FONT NAME=\"Liberation Mono\" SIZE=11>\r\n"},
      {"late font after the default", "", "<FONT NAME=\"Georgia\" SIZE=11>\r\n", ""},
      // Without a page tag the first job's pages are the report's, recorded again too.
      {"late watermark, no page tag", kPageNumber, watermark, kCourier, ""},
      {"late font, no page tag", kPageNumber + boxes, "<FONT NAME=\"Liberation Mono\" SIZE=11>\r\n",
       "<FONT NAME=\"Liberation Serif\" SIZE=10>\r\n", ""},
  };
  for (const char* settings : {"PDFcompress=0\r\nPDFfonts=0\r\n", "PDFcompress=1\r\nPDFfonts=2\r\n"}) {
    Settings(settings);
    for (const SameBytesCase& c : cases) {
      std::string content = NumberedReport(c.head, c.font, c.page);
      const std::size_t page3 = content.find("Page body 3 line 2");
      content.insert(page3, c.late);
      const fs::path report = Report("r.txt", content);
      const RunResult streamed = Talvern({report.string(), "/EXPORT-PDF", Path("a.pdf").string()});
      ASSERT_EQ(streamed.status, 0) << c.name << ": " << streamed.err;
      // A descriptor is written straight, never while the report is recorded.
      const RunResult whole = Talvern({report.string(), "/EXPORT-PDF", "/dev/fd/3"},
                                      "3>" + Quote(Path("b.pdf").string()));
      ASSERT_EQ(whole.status, 0) << c.name << ": " << whole.err;
      const std::string a = ReadFile(Path("a.pdf")), b = ReadFile(Path("b.pdf"));
      ASSERT_GT(a.size(), 1000u) << c.name;
      EXPECT_TRUE(WithoutDate(a) == WithoutDate(b)) << c.name << " with " << settings;
      EXPECT_EQ(PdfInfo(Path("a.pdf"), "Pages"), std::to_string(kPages)) << c.name;
    }
  }
}

TEST_F(StreamedPdfExport, AWatermarkSetLateIsOnTheFirstPageAndMessagesAreToldOnce) {
  // The watermark belongs to the whole report, wherever it is set; the report is recorded
  // a second time for it, without telling its messages again.
  std::string content = NumberedReport(kPageNumber);
  content.insert(content.find("Page body 3 line 2"),
                 "<WATERMARK TEXT=\"DRAFT\">\r\n<IMG SRC=\"missing-logo.png\">\r\n");
  const fs::path report = Report("r.txt", content);
  const RunResult run = Talvern({report.string(), "/EXPORT-PDF", Path("w.pdf").string()});
  EXPECT_EQ(PdfInfo(Path("w.pdf"), "Pages"), std::to_string(kPages)) << run.err;
  EXPECT_NE(PdfText(Path("w.pdf"), 1).find("DRAFT"), std::string::npos);
  const std::size_t told = run.err.find("missing-logo.png");
  ASSERT_NE(told, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("missing-logo.png", told + 1), std::string::npos) << run.err;
}

}  // namespace
}  // namespace talvern
