// talverncgi behind a real web server: lighttpd on 127.0.0.1 with the configuration shipped
// in examples/lighttpd (talvern-cgi.conf and its script, included from a small server
// configuration made here), answering many conversions at once. curl is the client, qpdf
// and poppler judge the answers.
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/pdfprint/PdfReadBack.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::QpdfClean;
using test::ReadFile;
using test::RunCommand;
using test::TempDir;
using test::WriteFile;

// Number of reports fetched in parallel; report i has 40 × i body lines, so report 1 has 40 lines
// and report 20 has 800.
constexpr int kConversions = 20;

// SetUp builds under a temporary directory a tree served by lighttpd as www-data, starts the
// server in a child process and waits until it answers. TearDown stops and reaps that child.
class LighttpdCgi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunCommand("command -v lighttpd curl >/dev/null 2>&1").status != 0) {
      GTEST_SKIP() << "lighttpd or curl is not installed";
    }
    const passwd* www = ::getpwnam("www-data");
    // Root is needed for the chown below and for a server configured to switch to www-data.
    if (::geteuid() != 0 || www == nullptr) GTEST_SKIP() << "needs root and the user www-data";
    const fs::path root = dir_.Path();
    // mod_cgi opens the script's directory: it must be readable by www-data.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // reports, home and htdocs only need to be readable (0755); tmp and log belong to www-data,
    // which has to write its logs and the conversion's temporary files there.
    for (const char* sub : {"reports", "home", "htdocs", "tmp", "log"}) fs::create_directory(root / sub);
    RunCommand("chmod 0755 " + Quote((root / "reports").string()) + " " +
               Quote((root / "home").string()) + " " + Quote((root / "htdocs").string()));
    RunCommand("chown www-data:www-data " + Quote((root / "tmp").string()) + " " +
               Quote((root / "log").string()));
    // The programs of the build tree, reachable by www-data.
    const std::string cgi = std::string(TALVERN_BINARY_DIR) + "/pdf/talverncgi";
    fs::copy_file(cgi, root / "talverncgi");
    fs::permissions(root / "talverncgi", fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
    const fs::path examples = fs::path(TALVERN_SOURCE_DIR) / "examples" / "lighttpd";
    fs::copy_file(examples / "talvern-report.cgi", root / "talvern-report.cgi");
    fs::permissions(root / "talvern-report.cgi", fs::perms::others_read, fs::perm_options::add);
    // Binding port 0 lets the kernel pick a free port; Python prints it and closes the socket on
    // exit, so lighttpd can bind it next.
    port_ = RunCommand("/usr/bin/python3 -c 'import socket;s=socket.socket();"
                       "s.bind((\"127.0.0.1\",0));print(s.getsockname()[1])'").out;
    // Keeps only the first line, without its newline, since the port is pasted into the
    // configuration and URLs.
    port_ = port_.substr(0, port_.find('\n'));
    const std::string r = root.string();
    // The var.talvern_* and var.talverncgi variables are written before the include line, so the
    // included file can use them.
    WriteFile((root / "lighttpd.conf").string(),
              "var.talvern_cgi = \"" + r + "/talvern-report.cgi\"\n"
              "var.talvern_reports = \"" + r + "/reports\"\n"
              "var.talvern_home = \"" + r + "/home\"\n"
              "var.talvern_tmp = \"" + r + "/tmp\"\n"
              "var.talverncgi = \"" + r + "/talverncgi\"\n"
              "server.bind = \"127.0.0.1\"\nserver.port = " + port_ + "\n"
              "server.username = \"www-data\"\nserver.groupname = \"www-data\"\n"
              "server.document-root = \"" + r + "/htdocs\"\n"
              "server.errorlog = \"" + r + "/log/error.log\"\n"
              "server.breakagelog = \"" + r + "/log/cgi.log\"\n"
              "include \"" + (examples / "talvern-cgi.conf").string() + "\"\n");
    // lighttpd -tt checks the configuration without serving; its output is shown when the check
    // fails.
    const test::CommandResult checked =
        RunCommand("lighttpd -tt -f " + Quote(r + "/lighttpd.conf") + " 2>&1");
    ASSERT_EQ(checked.status, 0) << checked.out;
    // With -D the server stays in the foreground, so pid_ is the server itself and TearDown can
    // kill and reap it; 127 marks a failed exec.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execlp("lighttpd", "lighttpd", "-D", "-f", (r + "/lighttpd.conf").c_str(), nullptr);
      ::_exit(127);
    }
    // Up to 200 tries of 25 ms, about five seconds. Without -f curl exits with 0 on any HTTP
    // answer, even a 404 for the empty document root, so an answer is enough.
    for (int i = 0; i < 200; ++i) {
      if (RunCommand("curl -s -o /dev/null http://127.0.0.1:" + port_ + "/").status == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    FAIL() << "lighttpd did not answer on port " << port_;
  }

  void TearDown() override {
    // pid_ stays -1 when SetUp skipped before forking.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

  void AddReport(const std::string& name, const std::string& text) {
    const fs::path file = dir_.Path() / "reports" / name;
    WriteFile(file.string(), text);
    // The report must be readable by www-data, which is not its owner.
    fs::permissions(file, fs::perms::others_read, fs::perm_options::add);
  }

  std::string Url(const std::string& name) const {
    return "http://127.0.0.1:" + port_ + "/talvern/" + name;
  }

  TempDir dir_;
  std::string port_;
  pid_t pid_ = -1;
};

TEST_F(LighttpdCgi, TwentyConversionsAtOnceEachAnswerTheirOwnCompletePdf) {
  std::string curls;
  for (int i = 1; i <= kConversions; ++i) {
    const std::string id = "CGI-" + std::to_string(1000 + i);
    std::string report = "<PAGE SIZE=A4>\n<FONT NAME=\"Arial\" SIZE=14>\nReport " + id + "<br>\n";
    // Some longer than others, so that the answers overlap in time.
    for (int line = 0; line < 40 * i; ++line) {
      report += id + " line " + std::to_string(line) + "<br>\n";
    }
    AddReport("r" + std::to_string(i) + ".tv", report);
    // Each curl runs in the background ("&") and writes "code type" to its own status file; the
    // final wait at 430 blocks until all of them end.
    curls += "curl -sS -o " + Quote(dir_.File("answer" + std::to_string(i) + ".pdf")) +
             " -w '%{http_code} %{content_type}\\n' " + Quote(Url("r" + std::to_string(i) + ".tv")) +
             " > " + Quote(dir_.File("status" + std::to_string(i))) + " & ";
  }
  RunCommand(curls + "wait");
  for (int i = 1; i <= kConversions; ++i) {
    const std::string id = "CGI-" + std::to_string(1000 + i);
    const std::string pdf = dir_.File("answer" + std::to_string(i) + ".pdf");
    EXPECT_EQ(ReadFile(dir_.File("status" + std::to_string(i))), "200 application/pdf\n")
        << id << ReadFile(dir_.File("log/error.log"));
    EXPECT_TRUE(QpdfClean(pdf)) << id;
    const std::string text = RunCommand("pdftotext " + Quote(pdf) + " - 2>/dev/null").out;
    EXPECT_NE(text.find("Report " + id), std::string::npos) << id;
    // The last body line, 40 × i − 1, proves that the answer is complete and not cut short.
    EXPECT_NE(text.find(id + " line " + std::to_string(40 * i - 1)), std::string::npos) << id;
    // Nothing of another report in this answer.
    for (int other = 1; other <= kConversions; ++other) {
      if (other == i) continue;
      // The trailing space matches the body lines "<id> line n" of every other report.
      EXPECT_EQ(text.find("CGI-" + std::to_string(1000 + other) + " "), std::string::npos) << id;
    }
  }
  // Every conversion removed its temporary files.
  EXPECT_TRUE(fs::is_empty(dir_.Path() / "tmp"));
}

TEST_F(LighttpdCgi, FailingConversionAnswersAnHttpErrorNotABrokenPdf) {
  // The web server's user may not read /etc/shadow: the report fails.
  AddReport("broken.tv", "<PAGE SIZE=A4>\nFirst line\n<INCLUDE \"/etc/shadow\">\n");
  const std::string answer = dir_.File("broken.out");
  // The -w format has no newline here, so the output is compared as it stands.
  const std::string status =
      RunCommand("curl -sS -o " + Quote(answer) + " -w '%{http_code} %{content_type}' " +
                 Quote(Url("broken.tv"))).out;
  EXPECT_EQ(status, "500 text/plain");
  // A failed conversion answers with no PDF.
  EXPECT_FALSE(ReadFile(answer).starts_with("%PDF"));
  // The error text given to the client does not repeat the path of the included file.
  EXPECT_EQ(ReadFile(answer).find("/etc/shadow"), std::string::npos);
  // The cause is in the server's log of what CGIs write on standard error, for its
  // administrator.
  std::string log;
  // Polls up to 100 times 20 ms, since the log line may be written after curl already has its
  // answer.
  for (int i = 0; i < 100 && log.find("Cannot read included file") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log = ReadFile(dir_.File("log/cgi.log"));
  }
  EXPECT_NE(log.find("talverncgi: broken.tv: talverncgi: Cannot read included file /etc/shadow"),
            std::string::npos) << log;

  // A file that does not exist, an encoded "../" path and a hidden name all get 404.
  for (const std::string name : {"missing.tv", "..%2Fhome%2Ftalvern.dat", ".hidden"}) {
    EXPECT_EQ(RunCommand("curl -s -o /dev/null -w '%{http_code}' " + Quote(Url(name))).out, "404")
        << name;
  }
  EXPECT_TRUE(fs::is_empty(dir_.Path() / "tmp"));
}

}  // namespace
}  // namespace talvern
