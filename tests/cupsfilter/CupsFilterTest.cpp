// talverntopdf in real CUPS schedulers (tests/infra): the filter and the MIME rules are
// installed into a private cupsd as the package installs them into the system's, and
// documents are printed with lp onto queues whose backend writes each job to a PDF file.
// The oracles are the suite's own converters read back with poppler: the PDF at the
// backend carries the text of talvernpdf's PDF of the report, and the pages of talvern's
// /ESCFILE export of an escape file. A second cupsd, the client, prints to the first over
// IPP, as the machines of a network print to one print server.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/infra/CupsScheduler.h"
#include "tests/pdfprint/PdfReadBack.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;
using test::CommandResult;
using test::CupsScheduler;
using test::PageCount;
using test::Quote;
using test::ReadFile;
using test::RunCommand;
using test::WriteFile;

constexpr const char* kPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

std::string Built(const std::string& path) { return std::string(TALVERN_BINARY_DIR) + "/" + path; }
std::string Source(const std::string& path) { return std::string(TALVERN_SOURCE_DIR) + "/" + path; }

// Whole text of a PDF as pdftotext gives it (reading order, no layout).
std::string PdfText(const fs::path& pdf) {
  return RunCommand("pdftotext " + Quote(pdf.string()) + " - 2>/dev/null").out;
}

// Text of every page, one entry a page.
std::vector<std::string> PagesText(const fs::path& pdf) {
  std::vector<std::string> pages;
  const int count = PageCount(pdf.string());
  for (int page = 1; page <= count; ++page) pages.push_back(test::PageText(pdf.string(), page));
  return pages;
}

// A report that names itself, on two pages.
std::string Report(const std::string& marker) {
  return "<PAGE SIZE=LETTER>\n<FONT NAME=\"Arial\" SIZE=12>\nQuarterly report " + marker +
         "\n<B>Totals</B> 1,234.50\n<NEWPAGE>\nSecond page of " + marker + "\n";
}

class CupsFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    CupsScheduler& server = CupsScheduler::Instance();
    if (!server.Running()) GTEST_SKIP() << server.Problem();
    if (!fs::exists(kPpd)) GTEST_SKIP() << "no " << kPpd << " (package cups-filters)";
    static const std::string installed = InstallFilter();
    ASSERT_EQ(installed, "") << installed;
    work_ = server.Root() / ("work-" + std::string(
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(work_);
  }

  // The filter's configuration: the print server's talvern.dat and escape definitions, in a
  // directory the filter's user (lp) may read but not write.
  static fs::path Home() { return CupsScheduler::Instance().Root() / "talvern-home"; }

  static std::string InstallFilter() {
    const fs::path home = Home();
    fs::create_directories(home / "spooldrv");
    WriteFile((home / "talvern.dat").string(), "[General]\nPDFcompress=1\n");
    fs::copy_file(Source("spooldrv/laser.esc"), home / "spooldrv" / "laser.esc",
                  fs::copy_options::overwrite_existing);
    RunCommand("chmod -R a+rX " + Quote(home.string()));
    const CommandResult added =
        RunCommand(Quote(Source("tests/cupsfilter/add-filter.sh")) + " " +
                   Quote(CupsScheduler::Instance().Root().string()) + " " +
                   Quote(Built("cupsfilter/talverntopdf")) + " " + Quote(home.string()) + " 2>&1");
    return added.status == 0 ? "" : "add-filter.sh: " + added.out;
  }

  static std::string Lp(const std::string& arguments, const std::string& server = "") {
    return "CUPS_SERVER=" + (server.empty() ? CupsScheduler::Instance().Server() : server) +
           " " + arguments;
  }

  // A queue whose backend writes each job to ROOT/<name>/job-<id>.pdf; extra lpadmin options.
  static fs::path AddQueue(const std::string& name, const std::string& options = "") {
    const fs::path out = CupsScheduler::Instance().Root() / name;
    fs::create_directories(out);
    fs::permissions(out, fs::perms::all);
    RunCommand(Lp("lpadmin -p " + name + " -E -v " + Quote("pdfdir:" + out.string()) + " -P " +
                  kPpd + " " + options + " 2>&1"));
    return out;
  }

  // Prints and returns the job id ("" when lp refused).
  static std::string Print(const std::string& lpArguments, const std::string& server = "") {
    const std::string said = RunCommand(Lp("lp " + lpArguments + " 2>&1", server)).out;
    const auto at = said.find("request id is ");
    if (at == std::string::npos) {
      ADD_FAILURE() << "lp " << lpArguments << ": " << said;
      return "";
    }
    const std::string id = said.substr(at + 14, said.find(' ', at + 14) - at - 14);
    return id.substr(id.rfind('-') + 1);
  }

  // The PDF the backend wrote for a job, waiting for it at most 60 s.
  static fs::path Printed(const fs::path& out, const std::string& job) {
    const fs::path pdf = out / ("job-" + job + ".pdf");
    for (int i = 0; i < 1200 && !fs::exists(pdf); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return fs::exists(pdf) ? pdf : fs::path();
  }

  // The PDF of the n-th job (1-based) the backend wrote into `out`, whatever its id: a job
  // sent by a client scheduler has another id on the server.
  static fs::path NthPrinted(const fs::path& out, std::size_t n) {
    for (int i = 0; i < 1200; ++i) {
      // The backend adds the job's line once its PDF is in place.
      std::istringstream jobs(ReadFile((out / "jobs.tsv").string()));
      std::size_t k = 0;
      for (std::string line; std::getline(jobs, line);) {
        if (++k == n) return out / ("job-" + line.substr(0, line.find('\t')) + ".pdf");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }

  static std::string ErrorLog() {
    return ReadFile((CupsScheduler::Instance().Root() / "log" / "error_log").string());
  }

  // talvernpdf's PDF of a report, with the print server's settings.
  fs::path Talvernpdf(const fs::path& report) const {
    const fs::path pdf = work_ / (report.stem().string() + "-talvernpdf.pdf");
    RunCommand("TALVERN_HOME=" + Quote(Home().string()) + " " + Quote(Built("pdf/talvernpdf")) +
               " " + Quote(report.string()) + " /PDF " + Quote(pdf.string()) + " 2>&1");
    return pdf;
  }

  fs::path work_;
};

TEST_F(CupsFilter, ReportPrintedWithLpCarriesTalvernpdfsText) {
  const fs::path out = AddQueue("Reports");
  const fs::path report = work_ / "quarterly.tv";
  WriteFile(report.string(), Report("QR-4711"));
  const fs::path pdf = Printed(out, Print("-d Reports " + Quote(report.string())));
  ASSERT_FALSE(pdf.empty()) << ErrorLog();
  const fs::path expected = Talvernpdf(report);
  ASSERT_EQ(PageCount(expected.string()), 2);
  EXPECT_EQ(PageCount(pdf.string()), 2);
  EXPECT_NE(PdfText(pdf).find("Quarterly report QR-4711"), std::string::npos) << PdfText(pdf);
  EXPECT_EQ(PdfText(pdf), PdfText(expected));
}

TEST_F(CupsFilter, ReportWithoutExtensionIsKnownByItsFirstTagButHtmlIsNot) {
  const fs::path out = AddQueue("Typed");
  const fs::path report = work_ / "REPORT0815";
  WriteFile(report.string(), Report("NOEXT-0815"));
  const std::string job = Print("-d Typed " + Quote(report.string()));
  const fs::path pdf = Printed(out, job);
  ASSERT_FALSE(pdf.empty()) << ErrorLog();
  EXPECT_EQ(PdfText(pdf), PdfText(Talvernpdf(report)));
  EXPECT_NE(ErrorLog().find("[Job " + job + "] File of type application/x-talvern-report"),
            std::string::npos);

  const fs::path page = work_ / "page.html";
  WriteFile(page.string(), "<html><body><p>not a report</p></body></html>\n");
  const std::string held = Print("-d Typed -H hold " + Quote(page.string()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(ErrorLog().find("[Job " + held + "] File of type text/html"), std::string::npos)
      << ErrorLog();
  RunCommand(Lp("cancel -a Typed"));
}

TEST_F(CupsFilter, EscapeFilePrintsTheViewersPagesWithTheJobOptionOrTheQueueDefault) {
  const fs::path out = AddQueue("Escapes");
  const std::string printFile = Source("examples/print.txt");
  const fs::path expected = work_ / "print-talvern.pdf";
  const CommandResult exported = RunCommand(
      "TALVERN_HOME=" + Quote(Home().string()) + " QT_QPA_PLATFORM=offscreen " +
      Quote(Built("viewer/talvern")) + " " + Quote(printFile) + " /ESCFILE " +
      Quote((Home() / "spooldrv" / "laser.esc").string()) + " /EXPORT-PDF " +
      Quote(expected.string()) + " /NOPROGRESS 2>&1");
  ASSERT_EQ(exported.status, 0) << exported.out;
  const std::vector<std::string> pages = PagesText(expected);
  ASSERT_GE(pages.size(), 1u);

  const fs::path byOption = Printed(
      out, Print("-d Escapes -o document-format=application/x-talvern-escape "
                 "-o talvern-escfile=laser " + Quote(printFile)));
  ASSERT_FALSE(byOption.empty()) << ErrorLog();
  EXPECT_EQ(PagesText(byOption), pages);

  RunCommand(Lp("lpadmin -p Escapes -o talvern-escfile-default=laser 2>&1"));
  const fs::path byDefault = Printed(
      out, Print("-d Escapes -o document-format=application/x-talvern-escape " +
                 Quote(printFile)));
  ASSERT_FALSE(byDefault.empty()) << ErrorLog();
  EXPECT_EQ(PagesText(byDefault), pages);
  // The queue default is for escape files: a report on the same queue stays markup.
  const fs::path report = work_ / "markup.tv";
  WriteFile(report.string(), Report("MARKUP-1"));
  const fs::path markup = Printed(out, Print("-d Escapes " + Quote(report.string())));
  ASSERT_FALSE(markup.empty()) << ErrorLog();
  EXPECT_EQ(PdfText(markup), PdfText(Talvernpdf(report)));
}

TEST_F(CupsFilter, ReportThatFailsStopsItsJobWithTheFiltersError) {
  const fs::path out = AddQueue("Failing");
  // A job reads no file outside the print server's configuration: the include is refused
  // and the report fails.
  const fs::path report = work_ / "shadow.tv";
  WriteFile(report.string(), "<PAGE SIZE=LETTER>\nBefore the include\n<INCLUDE \"/etc/shadow\">\n");
  const std::string job = Print("-d Failing " + Quote(report.string()));
  // The scheduler's log writes a quote of a message as \".
  const std::string line =
      "[Job " + job + "] talverntopdf: Included file \\\"/etc/shadow\\\" is outside";
  const std::string stopped = "[Job " + job + "] Job stopped due to filter errors";
  for (int i = 0; i < 600 && ErrorLog().find(stopped) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string log = ErrorLog();
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_NE(log.find("[Job " + job + "] talverntopdf: \\\"shadow.tv\\\" (job " + job +
                     ") was not printed"),
            std::string::npos) << log;
  EXPECT_NE(log.find(stopped), std::string::npos);
  // The job did not complete, and nothing of the report (nor of /etc/shadow) reached the
  // printer: the backend got no page at all.
  const std::string state = RunCommand(Lp("lpstat -W not-completed -o Failing 2>&1")).out;
  EXPECT_NE(state.find("Failing-" + job), std::string::npos) << state;
  const fs::path pdf = out / ("job-" + job + ".pdf");
  EXPECT_TRUE(!fs::exists(pdf) || fs::file_size(pdf) == 0);
  RunCommand(Lp("cancel -a Failing"));
}

// A second scheduler as the client of a network: its queue sends to the print server's
// queue over IPP, and the server converts. The client needs only the document types.
TEST_F(CupsFilter, ClientSchedulerPrintsToTheSharedQueueOverIpp) {
  const fs::path out = AddQueue("Shared", "-o printer-is-shared=true");
  const fs::path client = work_ / "client";
  const CommandResult started = RunCommand(Quote(Source("tests/infra/start-cups.sh")) + " " +
                                           Quote(client.string()) + " 2>&1");
  const std::string clientServer = "127.0.0.1:" + started.out.substr(0, started.out.find('\n'));
  struct Stop {
    fs::path pidFile;
    ~Stop() {
      const std::string pid = ReadFile(pidFile.string());
      if (!pid.empty()) ::kill(std::stoi(pid), SIGTERM);
    }
  } stop{client / "cupsd.pid"};
  ASSERT_EQ(started.status, 0) << started.out;
  const CommandResult types = RunCommand(Quote(Source("tests/cupsfilter/add-filter.sh")) + " " +
                                         Quote(client.string()) + " - 2>&1");
  ASSERT_EQ(types.status, 0) << types.out;
  RunCommand(Lp("lpadmin -p Reports -E -v ipp://" + CupsScheduler::Instance().Server() +
                    "/printers/Shared 2>&1",
                clientServer));

  const fs::path report = work_ / "branch.tv";
  WriteFile(report.string(), Report("BRANCH-77"));
  Print("-d Reports " + Quote(report.string()), clientServer);
  const fs::path pdf = NthPrinted(out, 1);
  ASSERT_FALSE(pdf.empty()) << ErrorLog();
  EXPECT_EQ(PdfText(pdf), PdfText(Talvernpdf(report)));
  EXPECT_NE(ErrorLog().find("File of type application/x-talvern-report queued"),
            std::string::npos);

  // An escape file with its option passes the client untouched; the server converts it.
  Print("-d Reports -o document-format=application/x-talvern-escape -o talvern-escfile=laser " +
            Quote(Source("examples/print.txt")),
        clientServer);
  const fs::path escaped = NthPrinted(out, 2);
  ASSERT_FALSE(escaped.empty()) << ErrorLog();
  EXPECT_NE(PdfText(escaped).find("INVOICE REGISTER"), std::string::npos);

  // Without a client scheduler at all: lp straight to the print server.
  const fs::path direct = Printed(out, Print("-h " + CupsScheduler::Instance().Server() +
                                             " -d Shared " + Quote(report.string())));
  ASSERT_FALSE(direct.empty()) << ErrorLog();
  EXPECT_EQ(PdfText(direct), PdfText(pdf));
}

}  // namespace
}  // namespace talvern
