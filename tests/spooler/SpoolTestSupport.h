// Helpers of the spooler tests: a private program directory with the fake viewer, files
// with an old time (so that they count as complete), the fake viewer's record of calls,
// and servers started with an argument vector and stopped by their pid.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/settings/IniFile.h"
#include "common/settings/SpoolSettings.h"

extern char** environ;

namespace talvern::spool_testing {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Writes a file and sets its time a minute back, so that it is complete for the queues.
inline void WriteOldFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

/// One call of the fake viewer: its arguments.
using Call = std::vector<std::string>;

/// Every call recorded in calls.log of the program directory.
inline std::vector<Call> Calls(const fs::path& home) {
  std::vector<Call> calls;
  std::istringstream lines(ReadText(home / "calls.log"));
  std::string line;
  while (std::getline(lines, line)) {
    Call call;
    std::string field;
    for (const char c : line) {
      if (c == '\037') {
        call.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    calls.push_back(call);
  }
  return calls;
}

/// A private program directory and queue root under the system's temporary directory.
class SpoolHome : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = fs::temp_directory_path() / ("spooltest-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root_);
    home_ = root_ / "home";
    fs::create_directories(home_);
    previousDir_ = fs::current_path();
    fs::current_path(root_);  // the viewer runs here: a shell would leave its canaries here
  }
  void TearDown() override {
    fs::current_path(previousDir_);
    fs::remove_all(root_);
  }

  /// Puts the fake viewer in place as "talvern".
  void InstallFakeViewer() {
    fs::copy_file(fs::path(TALVERN_SOURCE_DIR) / "tests/spooler/fake-viewer.sh", home_ / "talvern",
                  fs::copy_options::overwrite_existing);
    fs::permissions(home_ / "talvern", fs::perms::owner_all);
  }
  /// Writes the settings file: general keys as "key=value" lines, then the queues.
  void WriteSettings(SpoolerKind kind, const std::string& generalLines,
                     const std::vector<SpoolQueue>& queues) {
    std::string text = "[General]\n" + generalLines;
    for (const SpoolQueue& q : queues) {
      text += "[QUEUE_" + q.Name + "]\nName=" + q.Name + "\nDirSpool=" + q.DirSpool +
              "\nPrinter=" + q.Printer + "\nEscFile=" + q.EscFile + "\n";
    }
    std::ofstream(home_ / std::string(SpoolerSettingsFileName(kind))) << text;
  }
  void SetViewerBehaviour(const std::string& file, const std::string& value) {
    std::ofstream(home_ / file) << value;
  }

  fs::path root_;
  fs::path home_;
  fs::path previousDir_;
};

/// A program started with an argument vector, stopped by its pid at the end.
class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(const std::vector<std::string>& argv, const std::string& output = "/dev/null",
                        const std::string& input = "/dev/null") {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
  }
  ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  ChildProcess& operator=(ChildProcess&& other) noexcept {
    Stop();
    pid_ = other.pid_;
    other.pid_ = -1;
    return *this;
  }
  ~ChildProcess() { Stop(); }
  pid_t Pid() const { return pid_; }
  /// Waits for the end; returns the exit status (or 128 + signal).
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) < 0) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    Wait();
  }

 private:
  pid_t pid_ = -1;
};

/// A process id that has surely ended: a child that was already waited for.
inline pid_t DeadPid() {
  ChildProcess gone({"true"});
  const pid_t pid = gone.Pid();
  gone.Wait();
  return pid;
}

/// Waits up to the time for the file to exist and be non-empty.
inline bool WaitForFile(const fs::path& path, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

/// True when some log line holds the text.
inline bool LogHas(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace talvern::spool_testing
