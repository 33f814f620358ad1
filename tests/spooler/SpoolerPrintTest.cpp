// End to end with the real programs: reports dropped into a directory queue and into an
// FTP queue (direct and through SOCKS5 with a password) are printed by the real viewer
// `talvern` on a private CUPS scheduler, whose printer writes every job to a PDF file; the
// jobs are read back with pdftotext.
#include <cstdio>

#include "spooler/SpoolerEngine.h"
#include "tests/infra/CupsScheduler.h"
#include "tests/spooler/FtpServers.h"

namespace talvern {
namespace {

using namespace spool_testing;

// Runs the command through the shell with popen and returns everything it wrote to standard
// output. If popen fails the result is empty, so a caller's find on it simply finds nothing.
std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

// Wraps the text in single quotes for the shell and turns each embedded quote into '\'' (close,
// escaped quote, reopen). For example it's becomes 'it'\''s', so a PDF path with spaces or quotes
// reaches pdftotext as one word.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

using Scheduler = test::CupsScheduler;

// On top of the private program directory, links the real viewer, writes its settings and escape
// definition, and remembers which PDFs the scheduler had already produced.
class SpoolerPrint : public SpoolHome {
 protected:
  void SetUp() override {
    SpoolHome::SetUp();
    // Without a running private scheduler, every test of this fixture is skipped, with the
    // scheduler's reason as the message.
    if (!Scheduler::Instance().Running()) GTEST_SKIP() << Scheduler::Instance().Problem();
    ::setenv("CUPS_SERVER", Scheduler::Instance().Server().c_str(), 1);
    // The real viewer is linked as talvern in the program directory, which the viewer lookup
    // prefers when it is an executable file there.
    fs::create_symlink(fs::path(TALVERN_BINARY_DIR) / "viewer" / "talvern", home_ / "talvern");
    std::ofstream(home_ / "talvern.dat") << "[General]\nAutoDelete=0\n";
    // The Escape queue names the laser definition, which has to exist in spooldrv of the program
    // directory to be passed to the viewer at all.
    fs::create_directories(home_ / "spooldrv");
    fs::copy_file(fs::path(TALVERN_SOURCE_DIR) / "spooldrv" / "laser.esc",
                  home_ / "spooldrv" / "laser.esc");
    // Snapshot of the PDFs already in the shared output directory, so NewJobs counts only jobs
    // printed by this test.
    for (const auto& e : fs::directory_iterator(Scheduler::Instance().Output("PDFOUT"))) {
      if (e.path().extension() == ".pdf") jobsBefore_.insert(e.path());
    }
  }
  /// The PDF files of jobs printed since the test began, waiting up to 30 s for count.
  std::vector<fs::path> NewJobs(std::size_t count) {
    std::vector<fs::path> jobs;
    // 600 rounds of 50 ms make the 30 s limit. The list is rebuilt each round and the loop ends
    // early once count files are there; on timeout fewer files are returned and the caller's size
    // assertion reports it.
    for (int i = 0; i < 600; ++i) {
      jobs.clear();
      for (const auto& e : fs::directory_iterator(Scheduler::Instance().Output("PDFOUT"))) {
        if (e.path().extension() == ".pdf" && !jobsBefore_.count(e.path())) jobs.push_back(e.path());
      }
      if (jobs.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Sorted by path; the directory test takes jobs[0] as the plain report and jobs[1] as the
    // escape one, so it depends on this order.
    std::sort(jobs.begin(), jobs.end());
    return jobs;
  }
  static std::string PdfText(const fs::path& pdf) {
    // -layout keeps the page layout and the trailing "-" writes the text to standard output. 2>&1
    // puts any pdftotext error into the returned text, so a failing expectation shows it.
    return CommandOutput("pdftotext -layout " + Quote(pdf.string()) + " - 2>&1");
  }
  // One full engine cycle: start, a single poll, then stop. It returns the log lines, which give
  // the failure messages and feed the LogHas checks.
  std::vector<std::string> Poll(SpoolerKind kind) {
    SpoolLog log;
    SpoolerEngine engine(kind, home_.string(), log);
    EXPECT_TRUE(engine.Start());
    engine.Poll();
    engine.Stop();
    return log.Lines();
  }
  std::set<fs::path> jobsBefore_;
};

TEST_F(SpoolerPrint, DirectoryQueueAndEscapeQueuePrintThroughCups) {
  const fs::path plain = root_ / "plain";
  const fs::path esc = root_ / "esc";
  fs::create_directories(plain);
  fs::create_directories(esc);
  // Both queues print to PDFOUT. "none" gives the plain queue no escape definition, and "laser"
  // uses spooldrv/laser.esc.
  WriteSettings(SpoolerKind::Dir, "",
                {{"", "Plain", plain.string(), "PDFOUT", "none"},
                 {"", "Escape", esc.string(), "PDFOUT", "laser"}});
  // The old time makes the report count as complete. The space in the name checks that the path
  // reaches the viewer as one argument.
  WriteOldFile(plain / "invoice run.txt", "Spooled invoice run 4711\nSecond line of the report\n");
  // The literal is split after "\x1b" because a hex escape would otherwise also swallow the
  // following E, which is a hex digit.
  WriteOldFile(esc / "legacy.prn", "\x1b" "ELegacy escape print 0815\n\x1b(s16.67HCompressed line\n");
  const auto log = Poll(SpoolerKind::Dir);
  const auto jobs = NewJobs(2);
  ASSERT_EQ(jobs.size(), 2u) << testing::PrintToString(log);
  const std::string first = PdfText(jobs[0]);
  const std::string second = PdfText(jobs[1]);
  EXPECT_NE(first.find("Spooled invoice run 4711"), std::string::npos) << first;
  EXPECT_NE(second.find("Legacy escape print 0815"), std::string::npos) << second;
  EXPECT_NE(second.find("Compressed line"), std::string::npos) << second;
  // The sequence must not appear as text, which shows the escape definition interpreted it.
  EXPECT_EQ(second.find("(s16.67H"), std::string::npos) << "escape sequence printed as text";
  // Both queue directories end empty: each printed report was taken out of its queue.
  EXPECT_TRUE(fs::is_empty(plain));
  EXPECT_TRUE(fs::is_empty(esc));
}

// The parameter true sends the FTP queue through the SOCKS5 proxy; false connects directly.
class FtpPrint : public SpoolerPrint, public testing::WithParamInterface<bool> {};

TEST_P(FtpPrint, FtpQueueFetchesPictureAndIncludeThenPrints) {
  const bool throughSocks = GetParam();
  if (!Scheduler::Instance().Running()) return;
  const fs::path ftpRoot = root_ / "ftproot";
  FtpServer server(ftpRoot, root_);
  SocksProxy proxy(root_, "spool", "s3cret pw");
  ASSERT_GT(server.Port(), 0);
  ASSERT_GT(proxy.Port(), 0);
  fs::create_directories(ftpRoot / "reports" / "pics");
  fs::create_directories(root_ / "tmp");
  fs::copy_file(fs::path(TALVERN_SOURCE_DIR) / "tests/fixtures/pictures/alpha.png",
                ftpRoot / "reports" / "pics" / "logo.png");
  WriteOldFile(ftpRoot / "reports" / "part.inc", "Included part 2024\n");
  // The statement refers to pics/logo.png and part.inc relative to the remote reports directory.
  // Both must be downloaded before printing, which the Downloading log checks confirm.
  WriteOldFile(ftpRoot / "reports" / "statement.txt",
               "Remote statement 9931\n<IMG SRC=\"pics/logo.png\" TOP=1 LEFT=1 WIDTH=1>\n"
               "<INCLUDE \"part.inc\">\nLast line\n");
  std::string general = "FtpServer=127.0.0.1\nFtpPort=" + std::to_string(server.Port()) +
                        "\nFtpUser=" + ScrambleCredential("tester") + "\nFtpPassword=" +
                        ScrambleCredential("secret") + "\nTempDir=" + (root_ / "tmp").string() + "\n";
  if (throughSocks) {
    general += "ConnectionType=4\nSocksServer=127.0.0.1\nSocksPort=" + std::to_string(proxy.Port()) +
               "\nSocksUser=spool\nSocsPassword=s3cret pw\n";
  }
  // The queue's DirSpool here is the remote directory reports, below the FTP root.
  WriteSettings(SpoolerKind::Net, general, {{"", "Remote", "reports", "PDFOUT", "none"}});
  const auto log = Poll(SpoolerKind::Net);
  const auto jobs = NewJobs(1);
  ASSERT_EQ(jobs.size(), 1u) << testing::PrintToString(log);
  const std::string text = PdfText(jobs[0]);
  EXPECT_NE(text.find("Remote statement 9931"), std::string::npos) << text;
  EXPECT_NE(text.find("Included part 2024"), std::string::npos) << text;
  EXPECT_TRUE(LogHas(log, "Downloading pics/logo.png"));
  EXPECT_TRUE(LogHas(log, "Downloading part.inc"));
  // After printing, the remote report is gone from the server and the local download directory is
  // left empty.
  EXPECT_FALSE(fs::exists(ftpRoot / "reports" / "statement.txt"));
  EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
  if (throughSocks) {
    // A non-empty proxy log shows the connection really went through the proxy.
    EXPECT_FALSE(proxy.Log().empty());
  }
}

// The name generator gives the runs the suffixes Direct and Socks5 instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Connections, FtpPrint, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("Socks5") : std::string("Direct");
                         });

}  // namespace
}  // namespace talvern
