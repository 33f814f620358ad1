// /PRINTDIRECT against a real CUPS scheduler: a private cupsd on 127.0.0.1 whose queues
// write every job to a PDF file and record the job's options, started and stopped here.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "tests/infra/CupsScheduler.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace talvern {
namespace {

using namespace testing_support;

using Scheduler = test::CupsScheduler;

/// A job the backend wrote: its PDF file and its line in jobs.tsv.
struct PrintedJob {
  // Located from the job id in the first field, following the backend's job-<id>.pdf naming.
  fs::path pdf;
  std::vector<std::string> fields;  // id, user, title, copies, options
};

// Runs the viewer as a child process against the shared scheduler. Each test counts the existing
// jobs first, because the queues keep earlier tests' jobs.
class CupsPrint : public ViewerHome {
 protected:
  void SetUp() override {
    ViewerHome::SetUp();
    // Skipping in SetUp skips the test body, and Problem gives the reason the scheduler is not
    // running.
    if (!Scheduler::Instance().Running()) GTEST_SKIP() << Scheduler::Instance().Problem();
  }

  RunResult Print(std::vector<std::string> parameters) {
    // The child process reaches the private scheduler through CUPS_SERVER.
    return Talvern(parameters, "CUPS_SERVER=" + Scheduler::Instance().Server());
  }

  static std::size_t JobCount(const fs::path& dir) {
    const std::string log = ReadFile(dir / "jobs.tsv");
    // One job is one newline-terminated line of jobs.tsv.
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
  }

  /// Waits for job number `count` of the queue directory (1-based), at most 30 s.
  static std::optional<PrintedJob> WaitForJob(const fs::path& dir, std::size_t count) {
    // The backend finishes after the viewer exits, so this polls every 50 ms, at most 600 times
    // (30 s), stopping as soon as enough jobs appear.
    for (int i = 0; i < 600 && JobCount(dir) < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::istringstream log(ReadFile(dir / "jobs.tsv"));
    std::string line;
    // Reads up to count lines, leaving line holding the last one read.
    for (std::size_t n = 0; n < count && std::getline(log, line); ++n) {
    }
    if (line.empty()) return std::nullopt;
    PrintedJob job;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) job.fields.push_back(field);
    // A line with fewer than five tab-separated fields is treated as no job.
    if (job.fields.size() < 5) return std::nullopt;
    job.pdf = dir / ("job-" + job.fields[0] + ".pdf");
    return job;
  }

  // The pdfout queue writes here, and so does the default queue, as the fallback tests show.
  static fs::path Out() { return Scheduler::Instance().Root() / "out"; }
  static fs::path Office() { return Scheduler::Instance().Root() / "office"; }

  // Builds a four-page Letter report whose pages say which one they are, so a printed range can be
  // checked by text. head goes before the PAGE tag, for SET options.
  fs::path FourPages(const std::string& head = "") {
    std::string report = head + "<PAGE SIZE=LETTER>\r\n<FONT NAME=\"Courier\" SIZE=12>\r\n<BODY>\r\n";
    const char* names[] = {"first", "second", "third", "fourth"};
    for (int p = 0; p < 4; ++p) {
      if (p > 0) report += "<NEWPAGE>\r\n";
      report += std::string("This is the ") + names[p] + " page\r\n";
    }
    return Report("r.txt", report);
  }
};

TEST_F(CupsPrint, RangeAndCopiesOnTheNamedPrinter) {
  const std::size_t before = JobCount(Out());
  const RunResult run = Print({FourPages().string(), "/PRINTDIRECT", "/PRINTER", "pdfout",
                               "/COPIES", "2", "/FROMPAGE", "2", "/TOPAGE", "3", "/NOPROGRESS"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::optional<PrintedJob> job = WaitForJob(Out(), before + 1);
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->fields[2], "TALVERN Report");
  EXPECT_EQ(job->fields[3], "2");  // copies
  EXPECT_NE(job->fields[4].find("media=na_letter_8.5x11in"), std::string::npos) << job->fields[4];
  // IPP orientation 3 is portrait.
  EXPECT_NE(job->fields[4].find("orientation-requested=3"), std::string::npos) << job->fields[4];
  const std::string text = PdfText(job->pdf);
  EXPECT_NE(text.find("This is the second page"), std::string::npos) << text;
  EXPECT_NE(text.find("This is the third page"), std::string::npos) << text;
  // Neither the first nor the fourth page may appear, which shows the range 2 to 3 was applied.
  EXPECT_EQ(text.find("first"), std::string::npos) << text;
  EXPECT_EQ(text.find("fourth"), std::string::npos) << text;
  // The filters print the copies: two pages, twice.
  EXPECT_EQ(PdfInfo(job->pdf, "Pages"), "4");
}

TEST_F(CupsPrint, PrinterNamesIgnoreCaseAndUnknownNamesUseTheDefault) {
  const std::size_t office = JobCount(Office());
  // "/prn:OFFICE" names the office queue ignoring case. Copies default to 1, and /TOPAGE 1 prints
  // the first page alone.
  ASSERT_EQ(Print({FourPages().string(), "/PRINTDIRECT", "/prn:OFFICE", "/TOPAGE", "1"}).status, 0);
  const std::optional<PrintedJob> named = WaitForJob(Office(), office + 1);
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(named->fields[3], "1");
  EXPECT_NE(PdfText(named->pdf).find("first page"), std::string::npos);

  const std::size_t fallback = JobCount(Out());
  // An unknown printer name falls back to the default queue, which writes into Out().
  ASSERT_EQ(Print({FourPages().string(), "/PRINTDIRECT", "/PRINTER", "No Such Printer"}).status, 0);
  ASSERT_TRUE(WaitForJob(Out(), fallback + 1).has_value());
}

TEST_F(CupsPrint, ReportOptionsAndOverrides) {
  // The report's printer wins over /PRINTER; /COPIES wins over the report's copies.
  const std::size_t office = JobCount(Office());
  // PRINTDIRECT=Y in the report prints without the /PRINTDIRECT switch. The report's printer beats
  // /PRINTER PDFOUT, and /FROMPAGE 4 keeps only the fourth page.
  const fs::path report = FourPages("<SET PRINTER=\"office\" COPIES=3 PRINTDIRECT=Y>\r\n");
  ASSERT_EQ(Print({report.string(), "/PRINTER", "PDFOUT", "/COPIES", "2", "/FROMPAGE", "4", "/DEL"})
                .status, 0);
  const std::optional<PrintedJob> job = WaitForJob(Office(), office + 1);
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->fields[3], "2");
  EXPECT_NE(PdfText(job->pdf).find("fourth page"), std::string::npos);
  EXPECT_FALSE(fs::exists(report));  // printed, so /DEL deleted it
}

TEST_F(CupsPrint, LandscapeA4) {
  const std::size_t before = JobCount(Out());
  const fs::path report =
      Report("l.txt", "<PAGE SIZE=A4 ORIENTATION=LANDSCAPE>\r\n<BODY>\r\nA wide page\r\n");
  ASSERT_EQ(Print({report.string(), "/PRINTDIRECT"}).status, 0);
  const std::optional<PrintedJob> job = WaitForJob(Out(), before + 1);
  ASSERT_TRUE(job.has_value());
  EXPECT_NE(job->fields[4].find("media=iso_a4_210x297mm"), std::string::npos) << job->fields[4];
  // IPP orientation 4 is landscape, and A4 takes its ISO media name.
  EXPECT_NE(job->fields[4].find("orientation-requested=4"), std::string::npos) << job->fields[4];
  EXPECT_NE(PdfText(job->pdf).find("A wide page"), std::string::npos);
}

// A report package prints as the report it carries.
TEST_F(CupsPrint, PackagePrintsAsItsReport) {
  const fs::path package = Path("four.pdv");
  // The package is saved first, then printed with no range, so all four pages come out.
  const RunResult saved = Talvern({FourPages().string(), "/SAVEPACKAGE", package.string()});
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::size_t before = JobCount(Out());
  const RunResult run = Print({package.string(), "/PRINTDIRECT", "/PRINTER", "pdfout", "/NOPROGRESS"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::optional<PrintedJob> job = WaitForJob(Out(), before + 1);
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(PdfInfo(job->pdf, "Pages"), "4");
  const std::string text = PdfText(job->pdf);
  EXPECT_NE(text.find("This is the fourth page"), std::string::npos) << text;
}

TEST_F(CupsPrint, NoServerFailsAndKeepsTheReport) {
  const fs::path report = FourPages();
  // Port 1 on the loopback does not answer, so the print fails with status 1 and /DEL leaves the
  // report in place.
  const RunResult run = Talvern({report.string(), "/PRINTDIRECT", "/DEL"}, "CUPS_SERVER=127.0.0.1:1");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("was not printed"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(report));
}

}  // namespace
}  // namespace talvern
