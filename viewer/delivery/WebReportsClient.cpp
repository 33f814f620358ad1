/*
 * Builds the query strings and the multipart upload body of the web-reports protocol, and runs
 * each request through one libcurl easy handle. Get and PostUpload both go to Request. Request
 * builds the URL from the server settings and the query, sets the transfer options and headers,
 * and for an upload adds the POST data. It then hands the handle to RunTransfer with the client's
 * TransferControl. Collect gathers the reply into the WebResponse, which carries ok false and an
 * error text on failure, cancellation, an upload's redirect or an HTTP status of 400 or more.
 */
#include "viewer/delivery/WebReportsClient.h"

#include <memory>

#include "viewer/delivery/WebText.h"

namespace talvern {

namespace {

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl write callback. It appends each chunk to the std::string passed as WRITEDATA and returns
// the full byte count, since any other return makes libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

std::string Credentials(std::string_view user, std::string_view scrambled) {
  return "&username=" + UrlEncode(user) + "&password=" + UrlEncode(scrambled);
}

// A URL named in a message: its query may echo the credentials, so it is left out.
std::string WithoutQuery(std::string_view url) { return std::string(url.substr(0, url.find('?'))); }

}  // namespace

std::string LoadLoginQuery(std::string_view user, std::string_view scrambled) {
  return "LoadLogin" + Credentials(user, scrambled);
}

std::string LoadSectionsQuery() { return "LoadSections"; }

// For user "a b", scrambled "x" and section "S&1", the result is
// "LoadReports&username=a+b&password=x&sect=S%261".
std::string LoadReportsQuery(std::string_view user, std::string_view scrambled,
                             std::string_view section) {
  return "LoadReports" + Credentials(user, scrambled) + "&sect=" + UrlEncode(section);
}

std::string LoadReportQuery(std::string_view user, std::string_view scrambled,
                            std::string_view section, std::string_view report) {
  return "LoadReport" + Credentials(user, scrambled) + "&sect=" + UrlEncode(section) +
         "&report=" + UrlEncode(report);
}

std::string UploadReportQuery(std::string_view user, std::string_view scrambled,
                              std::string_view section, std::string_view title) {
  return "UploadReport" + Credentials(user, scrambled) + "&sect=" + UrlEncode(section) +
         "&title=" + UrlEncode(title);
}

// The layout is the full boundary line, the part's headers, a blank line, the package bytes, a
// blank line, and the boundary with "--" appended to close the body. The 256 reserved bytes cover
// the fixed text around the package.
std::string UploadBody(std::string_view packageName, std::string_view packageBytes) {
  std::string body;
  body.reserve(packageBytes.size() + 256);
  body.append(kUploadBoundary).append("\r\n");
  body.append("Content-Disposition: form-data; name=\"x_file\"; filename=\"")
      .append(packageName)
      .append("\"\r\n");
  body.append("Content-Type: multipart/encrypted\r\n\r\n");
  body.append(packageBytes);
  body.append("\r\n\r\n").append(kUploadBoundary).append("--");
  return body;
}

WebResponse WebReportsClient::Get(const std::string& query) { return Request(query, nullptr); }

WebResponse WebReportsClient::PostUpload(const std::string& query, const std::string& body) {
  return Request(query, &body);
}

WebResponse WebReportsClient::Request(const std::string& query, const std::string* uploadBody) {
  EnsureCurlInitialised();
  WebResponse response;
  if (server_.host.empty()) {
    response.error = "no web-reports server is set (Hostname in section WebRep of the settings)";
    return response;
  }
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    response.error = "cannot start a transfer";
    return response;
  }
  CURL* h = easy.get();
  // A host containing ':' is taken as an IPv6 literal and bracketed, so "::1" becomes "[::1]" and
  // the port suffix is not read as part of the address.
  const std::string host =
      server_.host.find(':') != std::string::npos ? "[" + server_.host + "]" : server_.host;
  const std::string url = "http://" + host + (server_.port.empty() ? "" : ":" + server_.port) +
                          "/WebReports?Method=" + query;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROXY, server_.proxy.c_str());  // "" ignores the environment
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent_.c_str());
  // An upload is posted once, to the server of the settings: a redirect could hand the
  // report and the account to another host.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, uploadBody == nullptr ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http");

  std::unique_ptr<curl_slist, ListDeleter> headers;
  // Each append returns the list head, which goes back into the owning pointer, so the list is
  // freed on every return.
  const auto add = [&headers](const std::string& line) {
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  };
  add(std::string("Accept: ") + kWebAccept);
  if (uploadBody != nullptr) {
    // Skipping the first two characters gives the boundary as the header names it. The body lines
    // carry it with the leading "--" that multipart requires.
    add(std::string("Content-Type: multipart/form-data; boundary=") + (kUploadBoundary + 2));
    add("Expect:");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // POSTFIELDS points into the caller's string, which stays alive for the whole transfer because
    // Request only returns after RunTransfer.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, uploadBody->data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(uploadBody->size()));
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);

  const TransferStatus status = RunTransfer(h, control_);
  if (status.code != CURLE_OK || status.cancelled) {
    response.error = status.error;
    response.body.clear();
    return response;
  }
  long httpStatus = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &httpStatus);
  // Redirects are off for uploads, so a 3xx arrives as a completed transfer and is caught here by
  // its status. The body is dropped, and only the target's part before '?' is named.
  if (uploadBody != nullptr && httpStatus >= 300 && httpStatus < 400) {
    const char* target = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &target);
    response.error = "the server redirected the upload to " +
                     (target != nullptr ? "\"" + WithoutQuery(target) + "\"" : std::string("elsewhere")) +
                     " (HTTP status " + std::to_string(httpStatus) + "); it was not sent there";
    response.body.clear();
    return response;
  }
  // Unlike the failures above, the body of a reply with status 400 or more is kept.
  if (httpStatus >= 400) {
    response.error = "the server answered with HTTP status " + std::to_string(httpStatus);
    return response;
  }
  response.ok = true;
  return response;
}

}  // namespace talvern
