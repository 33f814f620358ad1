// What the delivery tests share: test servers started as child processes on 127.0.0.1
// (stopped by their process id), a certificate made at test time, and file helpers.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/viewer/ViewerTestSupport.h"

extern char** environ;

namespace talvern::testing_support {

/// A server script run by /usr/bin/python3 until the object goes; its port file is read
/// once it appears.
class ServerProcess {
 public:
  ServerProcess(const std::vector<std::string>& arguments, const fs::path& portFile,
                const fs::path& output) {
    std::vector<std::string> args{"/usr/bin/python3"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = -1;
      return;
    }
    for (int i = 0; i < 200 && !fs::exists(portFile); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::istringstream lines(ReadFile(portFile));
    std::string line;
    while (std::getline(lines, line)) {
      const std::size_t blank = line.find(' ');
      if (blank == std::string::npos) ports_[""] = std::stoi(line);
      else ports_[line.substr(0, blank)] = std::stoi(line.substr(blank + 1));
    }
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool Running() const { return pid_ > 0 && !ports_.empty(); }
  /// The port of a listener ("" for a server with one port).
  int Port(const std::string& listener = "") const {
    const auto it = ports_.find(listener);
    return it == ports_.end() ? 0 : it->second;
  }

 private:
  pid_t pid_ = -1;
  std::map<std::string, int> ports_;
};

/// A self-signed certificate for localhost and 127.0.0.1 (key and certificate in PEM).
inline bool MakeCertificate(const fs::path& key, const fs::path& cert) {
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
      Quote(key.string()) + " -out " + Quote(cert.string()) +
      " -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 "
      ">/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

/// The source tree's path of a file.
inline fs::path SourcePath(const std::string& relative) {
  return fs::path(TALVERN_SOURCE_DIR) / relative;
}

/// Every file of a directory with the given extension, sorted by name.
inline std::vector<fs::path> FilesWithExtension(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ext) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace talvern::testing_support
