// talverntopdf on hostile input, run as a process the way cupsd runs it: as the user lp,
// with an empty environment but for TMPDIR, TALVERN_HOME (owned by root: read-only for lp)
// and CONTENT_TYPE, no home directory, in "/". strace records every call that could
// change a file; none may reach outside $TMPDIR, and $TMPDIR is empty afterwards. Every
// run ends within its time, in bounded memory, and says what it refused.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/pdfprint/PdfReadBack.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;
using test::QpdfClean;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

constexpr int kSecondsAllowed = 60;
constexpr long kKilobytesAllowed = 512 * 1024;

struct Outcome {
  int status = -1;        // exit status, -1 after a signal
  bool timedOut = false;
  long peakKilobytes = 0;
  std::string out;        // standard output (the PDF)
  std::string err;        // standard error (the messages)
  std::vector<std::string> writesOutside;  // calls that changed a file outside $TMPDIR
};

class HostileFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    const passwd* lp = ::getpwnam("lp");
    if (::geteuid() != 0 || lp == nullptr) GTEST_SKIP() << "needs root and the user lp";
    uid_ = lp->pw_uid;
    gid_ = lp->pw_gid;
    fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_exec |
                                     fs::perms::others_exec);
    fs::create_directories(home_);
    fs::create_directories(tmp_);
    fs::permissions(home_, fs::perms::owner_all | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    ASSERT_EQ(::chown(tmp_.c_str(), uid_, gid_), 0);
    fs::permissions(tmp_, fs::perms::owner_all);
    SetSettings("");
    strace_ = std::system("strace -V >/dev/null 2>&1") == 0;
  }

  void SetSettings(const std::string& text) {
    WriteFile((home_ / "talvern.dat").string(), text);
    fs::permissions(home_ / "talvern.dat", fs::perms::owner_read | fs::perms::owner_write |
                                               fs::perms::group_read | fs::perms::others_read);
  }

  // Runs the filter on what `feed` writes into its standard input (or on the file named as
  // the sixth argument when `file` is given).
  Outcome Run(const std::function<void(int)>& feed, const std::string& file = "",
              const std::string& contentType = "application/x-talvern-report",
              const std::string& options = "") {
    const std::string outFile = (dir_.Path() / "stdout").string();
    const std::string errFile = (dir_.Path() / "stderr").string();
    const std::string trace = (dir_.Path() / "trace").string();
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    const std::string filter = std::string(TALVERN_BINARY_DIR) + "/cupsfilter/talverntopdf";
    std::vector<std::string> argv;
    if (strace_) {
      argv = {"/usr/bin/strace", "-f", "-qq", "--seccomp-bpf", "-u", "lp", "-o", trace, "-e",
              "trace=open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,renameat2,link,"
              "linkat,symlink,symlinkat,unlink,unlinkat,truncate,chmod,fchmodat,chown,"
              "fchownat,lchown,utimensat,mknod,mknodat"};
    }
    argv.insert(argv.end(), {filter, "7", "mallory", "hostile.tv", "1", options});
    if (!file.empty()) argv.push_back(file);
    const std::vector<std::string> env = {
        "TMPDIR=" + tmp_.string(), "TALVERN_HOME=" + home_.string(),
        "CONTENT_TYPE=" + contentType, "PATH=/usr/bin:/bin", "LANG=en.UTF-8"};

    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFds[1]);
      ::dup2(pipeFds[0], 0);
      ::dup2(::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 1);
      ::dup2(::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
      if (::chdir("/") != 0) ::_exit(126);
      if (!strace_ && (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)) {
        ::_exit(126);
      }
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      std::vector<char*> envp;
      for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
      envp.push_back(nullptr);
      ::execve(args[0], args.data(), envp.data());
      ::_exit(127);
    }
    ::close(pipeFds[0]);
    std::thread feeder([&feed, fd = pipeFds[1]] {
      ::signal(SIGPIPE, SIG_IGN);
      if (feed) feed(fd);
      ::close(fd);
    });
    Outcome outcome;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kSecondsAllowed);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        outcome.timedOut = true;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    feeder.join();
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    outcome.peakKilobytes = usage.ru_maxrss;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadFile(outFile);
    outcome.err = ReadFile(errFile);
    if (strace_) outcome.writesOutside = WritesOutsideTmp(ReadFile(trace));
    return outcome;
  }

  // The successful calls of an strace log that changed a file outside $TMPDIR: opening for
  // writing or creating, and every call that makes, removes, renames or changes a file. The
  // filter's own unnamed files are reopened through /proc/self/fd.
  std::vector<std::string> WritesOutsideTmp(const std::string& trace) const {
    static const std::regex call(R"(^\d+\s+(\w+)\((?:AT_FDCWD, |\d+, )?"([^"]*)\"(.*)\) = (-?\d+))");
    std::vector<std::string> outside;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, call) || m[4] == "-1") continue;
      const std::string name = m[1];
      const std::string path = m[2];
      const std::string rest = m[3];
      const bool opens = name.starts_with("open") || name == "creat";
      if (opens && name != "creat" && rest.find("O_WRONLY") == std::string::npos &&
          rest.find("O_RDWR") == std::string::npos && rest.find("O_CREAT") == std::string::npos &&
          rest.find("O_TRUNC") == std::string::npos) {
        continue;
      }
      // An O_TMPFILE names the directory its nameless file is made in.
      if (path == tmp_.string() || path.starts_with(tmp_.string() + "/") ||
          path.starts_with("/proc/self/fd/") ||
          path == "/dev/null") {
        continue;
      }
      outside.push_back(line);
    }
    return outside;
  }

  // Every run: ended in time and memory, with an exit status of a filter, nothing written
  // outside $TMPDIR and nothing left in it; a PDF only on success, and then a sound one.
  void ExpectContained(const Outcome& run, const std::string& what) {
    EXPECT_FALSE(run.timedOut) << what;
    EXPECT_TRUE(run.status == 0 || run.status == 1) << what << ": " << run.err;
    EXPECT_LT(run.peakKilobytes, kKilobytesAllowed) << what;
    EXPECT_TRUE(run.writesOutside.empty()) << what << ":\n" << run.writesOutside.front();
    EXPECT_TRUE(fs::is_empty(tmp_)) << what;
    if (run.status == 0) {
      const std::string pdf = (dir_.Path() / "out.pdf").string();
      WriteFile(pdf, run.out);
      EXPECT_TRUE(QpdfClean(pdf)) << what;
    } else {
      EXPECT_EQ(run.out, "") << what;
      EXPECT_NE(run.err.find("ERROR: talverntopdf: "), std::string::npos) << what << run.err;
    }
    // Every message line carries a prefix the scheduler understands.
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line.starts_with("ERROR: ") || line.starts_with("WARNING: ") ||
                  line.starts_with("INFO: ")) << what << ": " << line;
    }
  }

  static std::function<void(int)> Bytes(std::string text) {
    return [text = std::move(text)](int fd) {
      const char* p = text.data();
      std::size_t left = text.size();
      while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
      }
    };
  }

  TempDir dir_;
  fs::path home_ = dir_.Path() / "home";
  fs::path tmp_ = dir_.Path() / "tmp";
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool strace_ = false;
};

TEST_F(HostileFilter, FuzzCorpusAndHostileReportsStayContained) {
  if (!strace_) std::cerr << "strace missing: writes outside $TMPDIR are not traced\n";
  std::vector<fs::path> inputs;
  for (const char* folder : {"tests/fuzz/reports", "tests/fuzz/packages", "tests/hostile/fixtures"}) {
    const fs::path dir = fs::path(TALVERN_SOURCE_DIR) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.file_size() < (1 << 20)) inputs.push_back(entry.path());
    }
  }
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    const std::string bytes = ReadFile(input.string());
    ExpectContained(Run(Bytes(bytes)), input.filename().string());
    ExpectContained(Run(Bytes(bytes), "", "application/x-talvern-escape"),
                    input.filename().string() + " as an escape file");
  }
}

TEST_F(HostileFilter, ReportIncludingShadowFailsWithoutItsContent) {
  const std::string shadow = ReadFile("/etc/shadow");
  const Outcome run = Run(Bytes("<PAGE SIZE=A4>\nBefore\n<INCLUDE \"/etc/shadow\">\n"
                                "<IMG SRC=\"/etc/shadow\" WIDTH=1 HEIGHT=1>\nAfter\n"));
  ExpectContained(run, "include of /etc/shadow");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Included file \"/etc/shadow\" is outside " + home_.string() +
                         "; refused"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("talverntopdf: Picture \"/etc/shadow\" is outside"),
            std::string::npos) << run.err;
  const std::string firstEntry = shadow.substr(0, shadow.find('\n'));
  ASSERT_FALSE(firstEntry.empty());
  EXPECT_EQ(run.err.find(firstEntry), std::string::npos);
}

TEST_F(HostileFilter, GigabyteReportIsRefusedAtTheBoundWithoutReadingIt) {
  SetSettings("[Limits]\nMaxReportBytes=8388608\n");
  // 1 GB of report lines, made as they are written: the filter stops reading at 8 MB.
  std::size_t written = 0;
  const auto gigabyte = [&written](int fd) {
    std::string block;
    for (int i = 0; block.size() < (1 << 16); ++i) {
      block += "<B>Line</B> " + std::to_string(i) + " of a runaway report\n";
    }
    while (written < (std::size_t{1} << 30)) {
      const ssize_t n = ::write(fd, block.data(), block.size());
      if (n <= 0) return;
      written += static_cast<std::size_t>(n);
    }
  };
  const auto start = std::chrono::steady_clock::now();
  const Outcome run = Run(gigabyte);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
  ExpectContained(run, "1 GB on standard input");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is larger than 8388608 bytes (setting MaxReportBytes)"),
            std::string::npos) << run.err;
  EXPECT_LT(written, std::size_t{64} << 20);
  EXPECT_LT(seconds.count(), kSecondsAllowed);

  // The same size as a spooled file (sparse: no disk taken) is refused by its size alone.
  const std::string spooled = (dir_.Path() / "d00007-001").string();
  WriteFile(spooled, "");
  fs::resize_file(spooled, std::uintmax_t{1} << 30);
  fs::permissions(spooled, fs::perms::others_read, fs::perm_options::add);
  const Outcome named = Run({}, spooled);
  ExpectContained(named, "1 GB spooled file");
  EXPECT_NE(named.err.find("(setting MaxReportBytes)"), std::string::npos) << named.err;
}

TEST_F(HostileFilter, LargeReportBelowTheBoundIsConvertedInBoundedMemory) {
  SetSettings("[Limits]\nMaxReportBytes=8388608\n");
  // Some 2 MB of report: 33 000 lines on 550 pages.
  std::string report = "<PAGE SIZE=A4>\n";
  for (int i = 0; report.size() < (2 << 20); ++i) {
    report += "Line " + std::to_string(i) + " of a long month-end listing, 0123456789\n";
  }
  const Outcome run = Run(Bytes(report));
  ExpectContained(run, "2 MB report");
  EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace talvern
