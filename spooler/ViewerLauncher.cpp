/*
 * Runs a viewer command as a child process with posix_spawn and waits for it. SpawnSetup prepares
 * the child's descriptors, signals and process group. WaitWatched reaps the child every 20 ms,
 * reporting on it and stopping its group as the watch says. RunViewer joins these, maps the wait
 * status to a ViewerRun and reads the last output line from the unlinked temporary file, closing
 * that file on every return.
 */
#include "spooler/ViewerLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace talvern {
namespace {

constexpr off_t kTailBytes = 4096;

/// An unnamed file for the child's output: O_TMPFILE where the file system has it,
/// otherwise a named one removed at once.
int OpenOutputFile() {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  // O_TMPFILE makes a file with no name in dir. O_CLOEXEC keeps this descriptor from other
  // programs, and the child gets its own copies through dup2 in Prepare.
  int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = std::string(dir) + "/talvern-viewer-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  // Once unlinked, the file lives only through the descriptor. When both ways fail this returns
  // -1, and the child then writes to /dev/null.
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

std::string LastLine(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) return {};
  const off_t start = st.st_size > kTailBytes ? st.st_size - kTailBytes : 0;
  std::string tail(static_cast<std::size_t>(st.st_size - start), '\0');
  // pread leaves the file offset alone. Example: with 10000 bytes of output, bytes 5904 to 9999
  // are read.
  const ssize_t got = ::pread(fd, tail.data(), tail.size(), start);
  if (got <= 0) return {};
  tail.resize(static_cast<std::size_t>(got));
  // Trailing blanks and line ends go first, so output ending "b\n\n" yields "b", not an empty
  // line.
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' '))
    tail.pop_back();
  const auto cut = tail.find_last_of('\n');
  std::string line = cut == std::string::npos ? tail : tail.substr(cut + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attr_);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // File actions run in this order: input from /dev/null, output and error onto the file (or
  // /dev/null without one), then every descriptor from 3 up is closed. The closing comes after the
  // duplication, so the file's own descriptor goes too. Returns 0 or the first error number.
  int Prepare(int outputFd) {
    int rc = ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0 && outputFd >= 0) rc = ::posix_spawn_file_actions_adddup2(&actions_, outputFd, 1);
    if (rc == 0 && outputFd >= 0) rc = ::posix_spawn_file_actions_adddup2(&actions_, outputFd, 2);
    if (rc == 0 && outputFd < 0)
      rc = ::posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    if (rc == 0 && outputFd < 0)
      rc = ::posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
    if (rc == 0) rc = ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    if (rc != 0) return rc;
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so these are reset to their default action
    // explicitly.
    for (int sig : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGQUIT}) sigaddset(&defaults, sig);
    ::posix_spawnattr_setsigmask(&attr_, &none);
    ::posix_spawnattr_setsigdefault(&attr_, &defaults);
    ::posix_spawnattr_setpgroup(&attr_, 0);
    // The flags make the mask, the defaults and the group take effect. Group 0 gives the child a
    // group whose id is its pid, which kill(-pid, ...) relies on.
    return ::posix_spawnattr_setflags(
        &attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  posix_spawn_file_actions_t* Actions() { return &actions_; }
  posix_spawnattr_t* Attr() { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

/// Waits for the child, reporting and stopping it as the watch says; returns its status
/// and whether the time-out stopped it, or -1 when waiting failed.
int WaitWatched(pid_t pid, const ViewerWatch& watch, bool& timedOut) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // Counts whole minutes run, with the minute length floored at 1 ms so a zero length cannot
  // divide by zero: 150 s of 60000 ms minutes gives 2.
  const auto minutes = [&](auto elapsed) {
    return static_cast<int>(elapsed / std::max(watch.minute, std::chrono::milliseconds(1)));
  };
  int reported = 0;
  Clock::time_point killAt{};
  timedOut = false;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return -1;
    const auto elapsed = Clock::now() - start;
    const int ran = minutes(elapsed);
    if (watch.timeoutMinutes > 0 && ran >= watch.timeoutMinutes && !timedOut) {
      // The viewer leads its own process group: what it started goes with it.
      timedOut = true;
      ::kill(-pid, SIGTERM);
      // SIGTERM is sent once. The loop keeps reaping, and the outcome is TimedOut even if the
      // viewer now ends on its own.
      killAt = Clock::now() + watch.killGrace;
    } else if (timedOut && Clock::now() >= killAt) {
      ::kill(-pid, SIGKILL);
      // This time point is never reached, so SIGKILL goes out only once.
      killAt = Clock::time_point::max();
    } else if (!timedOut && watch.reportEveryMinutes > 0 && watch.onStillRunning &&
               ran >= reported + watch.reportEveryMinutes) {
      // Rounded down to a multiple of the interval: with reports every 5 minutes, a check that
      // first sees 11 reports 10, and the next report waits for 15.
      reported = ran - ran % watch.reportEveryMinutes;
      watch.onStillRunning(reported);
    }
    const struct timespec pause {0, 20 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

std::string ViewerRun::Describe() const {
  switch (kind) {
    case Kind::NotStarted:
      return "not started: " + startError;
    case Kind::Exited:
      return "exit status " + std::to_string(code);
    case Kind::Signaled: {
      const char* name = ::strsignal(code);
      // strsignal may give null, and then the name is left out.
      return "killed by signal " + std::to_string(code) + (name ? std::string(" (") + name + ")" : "");
    }
    case Kind::TimedOut:
      return "stopped after " + std::to_string(code) + (code == 1 ? " minute" : " minutes") +
             " (ViewerTimeout)";
  }
  return {};
}

ViewerRun RunViewer(const ViewerCommand& command, const ViewerWatch& watch) {
  ViewerRun run;
  const int outputFd = OpenOutputFile();
  SpawnSetup setup;
  if (const int rc = setup.Prepare(outputFd); rc != 0) {
    run.startError = std::strerror(rc);
    if (outputFd >= 0) ::close(outputFd);
    return run;
  }
  std::vector<char*> argv;
  // posix_spawn takes char* const[]. argv[0] is the program path, and the vector ends with the
  // null terminator it needs.
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& a : command.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, command.program.c_str(), setup.Actions(), setup.Attr(),
                               argv.data(), environ);
  if (rc != 0) {
    run.startError = command.program + ": " + std::strerror(rc);
    if (outputFd >= 0) ::close(outputFd);
    return run;
  }
  bool timedOut = false;
  const int status = WaitWatched(pid, watch, timedOut);
  if (status < 0) {
    run.startError = std::string("waiting for the viewer: ") + std::strerror(errno);
    if (outputFd >= 0) ::close(outputFd);
    return run;
  }
  // The time-out comes first: a viewer ended by the SIGTERM or SIGKILL above reports TimedOut, not
  // Signaled.
  if (timedOut) {
    run.kind = ViewerRun::Kind::TimedOut;
    run.code = watch.timeoutMinutes;
  } else if (WIFSIGNALED(status)) {
    run.kind = ViewerRun::Kind::Signaled;
    run.code = WTERMSIG(status);
  } else {
    run.kind = ViewerRun::Kind::Exited;
    run.code = WEXITSTATUS(status);
  }
  run.lastErrorLine = LastLine(outputFd);
  if (outputFd >= 0) ::close(outputFd);
  return run;
}

}  // namespace talvern
