/*
 * Wraps one libcurl easy handle as an FTP client. Each public operation fills a Request, and
 * Perform applies the constructor's host, port, login and proxy plus that request's options, runs
 * it and gathers the reply code, size, time and last server line. The handle is reused, so the
 * control connection stays open between calls until Close or Login drops it. Listings and
 * downloads stream through write callbacks into a string or a file; renames and deletions go as
 * quote commands on a body-less request.
 */
#include "spooler/FtpSession.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace talvern {
namespace {

// Replies some servers give to NLST of an empty directory; List checks these with LIST instead of
// failing at once.
constexpr long kNoFilesReplies[] = {450, 550};

// Trims blanks and tabs. Empty gives the fallback, digits pass as they are, and a service name is
// looked up, so "ftp" gives "21"; an unknown name passes unchanged.
std::string ServicePort(const std::string& port, const char* fallback) {
  std::string p = port;
  const auto first = p.find_first_not_of(" \t");
  p = first == std::string::npos ? "" : p.substr(first, p.find_last_not_of(" \t") - first + 1);
  if (p.empty()) return fallback;
  if (p.find_first_not_of("0123456789") == std::string::npos) return p;
  if (const servent* s = ::getservbyname(p.c_str(), "tcp")) return std::to_string(ntohs(s->s_port));
  return p;  // libcurl reports the bad port
}

std::string UrlHost(const std::string& host) {
  // An IPv6 literal needs brackets inside a URL.
  if (host.find(':') != std::string::npos && host.front() != '[') return "[" + host + "]";
  return host;
}

// Percent-encodes everything but unreserved URL characters, so a space becomes %20. A slash stays
// literal except first: Url already puts "/" after the port, so "/dir" becomes "%2Fdir", which
// libcurl reads from the server root, not from the login directory.
std::string Encoded(const std::string& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || (c == '/' && i > 0);
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void GlobalInit() {
  static std::once_flag once;
  // curl_global_init must run before any handle is made; call_once runs it once however many
  // sessions are built.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t CollectText(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

struct FileSink {
  int fd = -1;
  std::int64_t bytes = 0;
  bool failed = false;
};

// Writes each chunk whole, retrying partial writes and EINTR, and counts bytes. Any other error
// returns 0, which makes libcurl abort the transfer; failed tells Download that the local side
// broke.
size_t WriteToFile(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<FileSink*>(target);
  size_t left = size * count;
  while (left > 0) {
    const ssize_t n = ::write(sink->fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      sink->failed = true;
      return 0;
    }
    data += n;
    left -= static_cast<size_t>(n);
    sink->bytes += n;
  }
  return size * count;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// Every reply line of the server passes here; the last one names a refusal.
size_t KeepLastReply(char* data, size_t size, size_t count, void* target) {
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!line.empty()) *static_cast<std::string*>(target) = line;
  return size * count;
}

}  // namespace

// Options and results of one Perform; -1 in length or time means libcurl did not learn it.
struct FtpSession::Request {
  std::string url;
  bool noBody = false;
  bool dirListOnly = false;
  bool fileTime = false;
  std::vector<std::string> quote;
  curl_write_callback write = Discard;
  void* writeTarget = nullptr;
  long responseCode = 0;
  std::string lastReply;
  curl_off_t contentLength = -1;
  curl_off_t filetime = -1;
};

FtpSession::FtpSession(const SpoolerSettings& settings) : settings_(settings) {
  GlobalInit();
  const auto type = static_cast<FtpConnectionType>(settings.ConnectionType);
  if (type == FtpConnectionType::FtpProxy) {
    // The proxy gets "USER user@host[:port]" and passes the login on to the server.
    const auto colon = settings.ProxyServer.rfind(':');
    // A port is split off only when the text has exactly one colon with something after it:
    // "proxy:2121" gives host "proxy" and port "2121", while an IPv6 literal stays whole on port
    // 21.
    const bool hasPort = colon != std::string::npos &&
                         settings.ProxyServer.find(':') == colon && colon + 1 < settings.ProxyServer.size();
    host_ = hasPort ? settings.ProxyServer.substr(0, colon) : settings.ProxyServer;
    port_ = hasPort ? settings.ProxyServer.substr(colon + 1) : "21";
    user_ = settings.FtpUser + "@" + settings.FtpServer;
    const std::string port = ServicePort(settings.FtpPort, "21");
    // The server's port joins the login only when not 21, e.g. FtpPort "2121" gives
    // "user@server:2121".
    if (port != "21") user_ += ":" + port;
  } else {
    host_ = settings.FtpServer;
    port_ = ServicePort(settings.FtpPort, "21");
    user_ = settings.FtpUser;
  }
  const char* scheme = nullptr;
  switch (type) {
    case FtpConnectionType::Socks4: scheme = "socks4://"; break;
    case FtpConnectionType::Socks4A: scheme = "socks4a://"; break;
    case FtpConnectionType::Socks5: scheme = "socks5h://"; break;
    default: break;
  }
  if (scheme != nullptr) {
    proxy_ = std::string(scheme) + UrlHost(settings.SocksServer) + ":" +
             ServicePort(settings.SocksPort, "1080");
  }
}

FtpSession::~FtpSession() { Close(); }

void FtpSession::Close() {
  if (curl_ != nullptr) curl_easy_cleanup(static_cast<CURL*>(curl_));  // sends QUIT
  curl_ = nullptr;
}

bool FtpSession::SafeName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    // Refuses bytes below 0x20 and DEL: a CR or LF in a name would end the FTP command line and
    // start another.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

std::string FtpSession::RemotePath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string FtpSession::Url(const std::string& path, bool directory) const {
  std::string url = "ftp://" + UrlHost(host_) + ":" + port_ + "/" + Encoded(path);
  // A trailing "/" makes libcurl treat the URL as a directory rather than fetch it as a file.
  if (directory && !url.empty() && url.back() != '/') url += '/';
  return url;
}

bool FtpSession::Perform(Request& r, std::string& error) {
  if (curl_ == nullptr) curl_ = curl_easy_init();
  CURL* c = static_cast<CURL*>(curl_);
  if (c == nullptr) {
    error = "cannot start the FTP client";
    return false;
  }
  curl_easy_reset(c);  // keeps the open connection
  const long timeout = settings_.FtpTimeOut;
  curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.FtpPassword.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
  // Under 1 byte per second for the whole time-out counts as stalled and aborts the transfer.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
  // NOCWD sends each command with the full path and never changes directory, so a path means the
  // same on every call.
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  if (!proxy_.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXY, proxy_.c_str());
    if (!settings_.SocksUser.empty()) {
      curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, settings_.SocksUser.c_str());
      curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, settings_.SocksPassword.c_str());
    }
  } else {
    curl_easy_setopt(c, CURLOPT_PROXY, "");  // no proxy from the environment either
  }
  // Data connections are passive for every connection type: an active one needs the server
  // to reach back into the client, which firewalls and NAT refuse, which a proxy would be
  // bypassed by, and which stalled for the whole time-out with two spoolers at one server.
  curl_easy_setopt(c, CURLOPT_NOBODY, r.noBody ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_DIRLISTONLY, r.dirListOnly ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_FILETIME, r.fileTime ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, r.write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, r.writeTarget);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, KeepLastReply);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.lastReply);
  curl_slist* quote = nullptr;
  for (const std::string& command : r.quote) quote = curl_slist_append(quote, command.c_str());
  curl_easy_setopt(c, CURLOPT_QUOTE, quote);

  const CURLcode rc = curl_easy_perform(c);
  curl_slist_free_all(quote);
  // Read even on failure: the reply code drives List's retry and the error suffix.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.responseCode);
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &r.contentLength);
  curl_easy_getinfo(c, CURLINFO_FILETIME_T, &r.filetime);
  if (rc == CURLE_OK) return true;
  error = curl_easy_strerror(rc);
  // The server's own line is preferred; without one only the code is given, e.g. " (server reply
  // 550)".
  if (r.responseCode >= 400 && !r.lastReply.empty()) {
    error += " (server: " + r.lastReply + ")";
  } else if (r.responseCode >= 400) {
    error += " (server reply " + std::to_string(r.responseCode) + ")";
  }
  return false;
}

bool FtpSession::Login(std::string& error) {
  // Closing first makes Login open a fresh control connection and check the credentials anew.
  Close();
  Request r;
  r.url = Url("", true);
  r.noBody = true;
  return Perform(r, error);
}

FtpSession::Listing FtpSession::List(const std::string& dir, std::vector<std::string>& names,
                                     std::string& error) {
  names.clear();
  std::string text;
  Request r;
  r.url = Url(dir, true);
  r.dirListOnly = true;
  r.write = CollectText;
  r.writeTarget = &text;
  if (!Perform(r, error)) {
    if (std::find(std::begin(kNoFilesReplies), std::end(kNoFilesReplies), r.responseCode) ==
        std::end(kNoFilesReplies)) {
      return Listing::Failed;
    }
    // Some servers answer NLST of an empty directory so; LIST tells it from a missing one.
    Request again;
    // Plain LIST with its output discarded: success means an empty directory, a 4xx or 5xx reply a
    // missing one, anything else Failed.
    again.url = Url(dir, true);
    std::string ignored;
    if (Perform(again, ignored)) return Listing::Listed;
    return again.responseCode >= 400 ? Listing::Missing : Listing::Failed;
  }
  // Splits on LF, drops a CR before it and keeps the part after the last slash; blank lines are
  // skipped.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Some servers answer with the directory in front of each name.
    const auto slash = line.find_last_of('/');
    if (slash != std::string::npos) line.erase(0, slash + 1);
    if (!line.empty()) names.push_back(line);
    start = end + 1;
  }
  return Listing::Listed;
}

std::optional<RemoteFileInfo> FtpSession::Info(const std::string& path) {
  Request r;
  r.url = Url(path, false);
  r.noBody = true;
  // Without a body libcurl asks SIZE, and with fileTime also MDTM, transferring nothing; no size
  // from the server leaves the length at -1 and gives nothing.
  r.fileTime = true;
  std::string error;
  if (!Perform(r, error) || r.contentLength < 0) return std::nullopt;
  return RemoteFileInfo{r.contentLength, r.filetime};
}

bool FtpSession::Download(const std::string& path, const std::string& localFile,
                          std::int64_t& bytes, std::string& error) {
  FileSink sink;
  // O_NOFOLLOW refuses to open when localFile is a symbolic link; O_TRUNC drops any earlier
  // partial download.
  sink.fd = ::open(localFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (sink.fd < 0) {
    error = localFile + ": " + std::strerror(errno);
    return false;
  }
  Request r;
  r.url = Url(path, false);
  r.write = WriteToFile;
  r.writeTarget = &sink;
  const bool ok = Perform(r, error);
  const bool closed = ::close(sink.fd) == 0;
  // The count is set even on failure, so a caller can compare a cut-off transfer with the expected
  // size.
  bytes = sink.bytes;
  // A local write or close error replaces the transfer's result, since the local file is then
  // incomplete whatever the server did.
  if (sink.failed || !closed) {
    error = localFile + ": cannot write";
    return false;
  }
  return ok;
}

bool FtpSession::Delete(const std::string& path, std::string& error) {
  Request r;
  // The quote command runs on the control connection before the body-less root request; a refusal
  // makes Perform fail with the server's reply line.
  r.url = Url("", true);
  r.noBody = true;
  r.quote = {"DELE " + path};
  return Perform(r, error);
}

bool FtpSession::Rename(const std::string& from, const std::string& to, std::string& error) {
  Request r;
  r.url = Url("", true);
  r.noBody = true;
  // Both commands go in one request, back to back on one connection; when RNFR fails, RNTO is not
  // sent.
  r.quote = {"RNFR " + from, "RNTO " + to};
  return Perform(r, error);
}

}  // namespace talvern
