// WebReportsClient: the HTTP requests of the web-reports protocol over libcurl, in the
// form the server speaks: HTTP/1.0, the fixed Accept header, the dialog's user agent,
// GET for the queries, a multipart POST for the upload.
//
// Contract:
// - Every query value is URL-encoded (UrlEncode), so that an "&" or "%" in a user name, a
//   scrambled password or an identifier cannot change the request.
// - The URL carries the scrambled password: it is never logged nor put into an error.
// - Redirects of queries are followed (at most 5); an upload's redirect is never followed
//   and fails the request with its target (without the query); time-out 30 seconds; a proxy only when the
//   settings name one (environment proxies are ignored). An HTTP status of 400 or more
//   fails the request.
#pragma once

#include <string>
#include <string_view>

#include "viewer/delivery/TransferRunner.h"

namespace talvern {

/// User agents of the upload and of the repository.
inline constexpr const char* kUploadUserAgent = "Mozilla/3.0 (compatible)";
inline constexpr const char* kRepositoryUserAgent = "Mozilla/4.0";
/// The Accept header of every request.
inline constexpr const char* kWebAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
/// The boundary string of the upload body (the header names it without its first "--").
inline constexpr const char* kUploadBoundary = "-----------------------------9og85p38k18";

/// The server, from the WebRep settings.
struct WebServer {
  std::string host;
  std::string port;
  /// "host:port" of an HTTP proxy; empty for none.
  std::string proxy;
};

/// Queries after "/WebReports?Method=", values URL-encoded.
std::string LoadLoginQuery(std::string_view user, std::string_view scrambled);
std::string LoadSectionsQuery();
std::string LoadReportsQuery(std::string_view user, std::string_view scrambled,
                             std::string_view section);
std::string LoadReportQuery(std::string_view user, std::string_view scrambled,
                            std::string_view section, std::string_view report);
std::string UploadReportQuery(std::string_view user, std::string_view scrambled,
                              std::string_view section, std::string_view title);

/// The multipart body of an upload: the package's bare file name and its bytes.
std::string UploadBody(std::string_view packageName, std::string_view packageBytes);

/// The outcome of one request.
struct WebResponse {
  bool ok = false;
  std::string body;
  /// Why the request failed (no URL in it).
  std::string error;
};

class WebReportsClient {
 public:
  WebReportsClient(WebServer server, std::string userAgent, TransferControl control)
      : server_(std::move(server)), userAgent_(std::move(userAgent)),
        control_(std::move(control)) {}

  /// GET of the query.
  WebResponse Get(const std::string& query);
  /// POST of an upload body to the query.
  WebResponse PostUpload(const std::string& query, const std::string& body);

 private:
  WebResponse Request(const std::string& query, const std::string* uploadBody);

  WebServer server_;
  std::string userAgent_;
  TransferControl control_;
};

}  // namespace talvern
