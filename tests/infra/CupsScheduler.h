// A private CUPS scheduler for the tests that print (tests/infra/start-cups.sh): queue
// PDFOUT writes each job to ROOT/out, queue Office to ROOT/office, through the pdfdir
// backend. It is started once per test program, on a free port of 127.0.0.1, and stopped
// by its pid when the program ends; without cupsd, Running() is false and Problem() says
// why.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace talvern::test {

/// Standard output of a shell command.
inline std::string ShellOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  return output;
}

class CupsScheduler {
 public:
  static CupsScheduler& Instance() {
    static CupsScheduler scheduler;
    return scheduler;
  }
  bool Running() const { return pid_ > 0; }
  const std::string& Problem() const { return problem_; }
  /// "127.0.0.1:PORT", for CUPS_SERVER.
  const std::string& Server() const { return server_; }
  /// The scheduler's own directory (configuration, logs, job outputs).
  std::filesystem::path Root() const { return root_; }
  /// Where the jobs of a queue land.
  std::filesystem::path Output(const std::string& queue) const {
    return root_ / (queue == "Office" ? "office" : "out");
  }

  /// The PDF of the first job in the queue's directory, waiting up to `seconds`.
  std::filesystem::path WaitForJob(const std::string& queue, double seconds = 10) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      for (const auto& entry : std::filesystem::directory_iterator(Output(queue))) {
        if (entry.path().extension() == ".pdf") return entry.path();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }

  ~CupsScheduler() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100 && ::kill(pid_, 0) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::filesystem::remove_all(root_);
  }

 private:
  CupsScheduler() {
    if (!std::filesystem::exists("/usr/sbin/cupsd")) {
      problem_ = "cupsd is not installed (packages cups, cups-client, cups-filters)";
      return;
    }
    root_ = std::filesystem::temp_directory_path() / ("talvern-cups-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    const std::string script = std::string(TALVERN_SOURCE_DIR) + "/tests/infra/start-cups.sh";
    const std::string port = ShellOutput("'" + script + "' '" + root_.string() + "' PDFOUT 2>&1");
    std::ifstream pidFile(root_ / "cupsd.pid");
    std::string pidText;
    pidFile >> pidText;
    if (pidText.empty() || port.find_first_not_of("0123456789\n") != std::string::npos) {
      problem_ = "the private cupsd did not start: " + port;
      if (!pidText.empty()) ::kill(std::stoi(pidText), SIGTERM);
      return;
    }
    pid_ = std::stoi(pidText);
    server_ = "127.0.0.1:" + port.substr(0, port.find('\n'));
    std::filesystem::create_directories(root_ / "office");
    std::filesystem::permissions(root_ / "office", std::filesystem::perms::all);
    ShellOutput("CUPS_SERVER=" + server_ + " lpadmin -p Office -E -v 'pdfdir:" +
                (root_ / "office").string() +
                "' -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd 2>&1");
  }

  pid_t pid_ = -1;
  std::string problem_;
  std::string server_;
  std::filesystem::path root_;
};

}  // namespace talvern::test
