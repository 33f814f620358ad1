// The FTP client of netspooler, over libcurl: one control connection kept open between
// operations, the commands the FTP queue needs, and the connection types of the settings.
//
// Contract:
// - Binary transfers. Commands name files by their path ("dir/name", or "/dir/name" for an
//   absolute DirSpool); the client never changes directory, so every path means the same
//   whatever ran before.
// - Connection types: direct; FTP proxy
//   (connect to ProxyServer, "host[:port]", default port 21, and log in as
//   user@FtpServer[:FtpPort]); SOCKS4, SOCKS4A and SOCKS5 (the proxy resolves the name)
//   with user and password. Data connections are passive (EPSV, then PASV): an active one
//   would bypass a proxy and fails behind firewalls and NAT.
// - Credentials go through libcurl's user and password options, never into a URL, and are
//   never part of an error text.
// - Every operation has the settings' time-out for connecting, for each server reply and
//   for a stalled transfer.
// - Names with control characters are refused: an FTP command is one line.
// - An error text ends with the server's last reply line when there was one, such as
//   "(server: 550 Not enough privileges.)", so that a refusal can be told apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/settings/SpoolSettings.h"

namespace talvern {

/// Size and modification time of a remote file (time -1 when the server has no MDTM).
struct RemoteFileInfo {
  std::int64_t size = -1;
  std::int64_t mtime = -1;
};

class FtpSession {
 public:
  explicit FtpSession(const SpoolerSettings& settings);
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  /// Opens the control connection and logs in; false with the reason.
  bool Login(std::string& error);
  /// How a listing went.
  enum class Listing { Listed, Missing, Failed };
  /// Names in a directory (NLST). A "no files" reply (450 or 550) is an empty list when
  /// the directory can be listed with LIST, and Missing (with the reply) when it cannot;
  /// Failed when the server could not be asked.
  Listing List(const std::string& dir, std::vector<std::string>& names, std::string& error);
  /// SIZE and MDTM of a file; nothing when the server has no size for it.
  std::optional<RemoteFileInfo> Info(const std::string& path);
  /// Downloads a file into a new local file (created 0600); returns the bytes written.
  bool Download(const std::string& path, const std::string& localFile, std::int64_t& bytes,
                std::string& error);
  /// DELE.
  bool Delete(const std::string& path, std::string& error);
  /// RNFR and RNTO; fails when the source is gone (someone else renamed it first).
  bool Rename(const std::string& from, const std::string& to, std::string& error);
  /// Sends QUIT and closes the connection.
  void Close();

  /// The path of name in dir as the commands take it.
  static std::string RemotePath(const std::string& dir, const std::string& name);
  /// True when a name can be sent in a command (no control characters, not empty).
  static bool SafeName(const std::string& name);

 private:
  struct Request;
  bool Perform(Request& request, std::string& error);
  std::string Url(const std::string& path, bool directory) const;

  const SpoolerSettings& settings_;
  void* curl_ = nullptr;
  std::string host_;
  std::string port_;
  std::string user_;
  std::string proxy_;
};

}  // namespace talvern
