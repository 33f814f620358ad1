// The FTP server (pyftpdlib, ftp_server.py) and SOCKS5 proxy (microsocks) of the
// netspooler tests: started on 127.0.0.1 and free ports, stopped by their pid.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include "tests/spooler/SpoolTestSupport.h"

namespace talvern::spool_testing {

inline int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

inline bool WaitForPort(int port) {
  for (int i = 0; i < 100; ++i) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

/// pyftpdlib serving home as user "tester" / "secret"; options as ftp_server.py takes them
/// ("--proxy-user", "--no-rename", "--cut-off FLAG", "--port N").
class FtpServer {
 public:
  FtpServer(const fs::path& home, const fs::path& work, const std::vector<std::string>& options = {}) {
    fs::create_directories(home);
    const fs::path portFile = work / "ftp.port";
    fs::remove(portFile);
    std::vector<std::string> argv{"/usr/bin/python3",
                                  std::string(TALVERN_SOURCE_DIR) + "/tests/spooler/ftp_server.py",
                                  "--home", home.string(), "--portfile", portFile.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    process_ = ChildProcess(argv, (work / "ftp.log").string());
    if (WaitForFile(portFile, std::chrono::seconds(10))) port_ = std::stoi(ReadText(portFile));
  }
  int Port() const { return port_; }

 private:
  ChildProcess process_;
  int port_ = 0;
};

/// microsocks with a user and password; its log records every connection it makes.
class SocksProxy {
 public:
  SocksProxy(const fs::path& work, const std::string& user, const std::string& password)
      : port_(FreePort()), log_(work / "socks.log") {
    process_ = ChildProcess({"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port_), "-u",
                             user, "-P", password},
                            log_.string());
    if (!WaitForPort(port_)) port_ = 0;
  }
  int Port() const { return port_; }
  std::string Log() const { return ReadText(log_); }

 private:
  int port_;
  fs::path log_;
  ChildProcess process_;
};

}  // namespace talvern::spool_testing
