// The web-reports client against a test server that logs every raw request: the real
// `talvern r.txt /WEBREPORTS`, and the repository core loading a report into the viewer.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings/TalvernSettings.h"
#include "markup/ViewParser.h"
#include "print/PrintDrv.h"
#include "tests/delivery/DeliveryTestSupport.h"
#include "viewer/ViewerJob.h"
#include "viewer/delivery/WebRepository.h"
#include "viewer/packages/PackageCompression.h"
#include "viewer/packages/PackageFormat.h"
#include "viewer/packages/TmyPrintFile.h"

namespace talvern {
namespace {

using namespace testing_support;

// The identity turned by one, so that the scrambled password can be worked out by hand.
constexpr const char* kShifted = "BCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789A";
// The body uses this as the delimiter line exactly, while the Content-Type header's boundary
// parameter drops its first two dashes, because a multipart delimiter is "--" followed by the
// boundary.
const std::string kBoundary = std::string(29, '-') + "9og85p38k18";
constexpr const char* kAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
// The WEBREPORTS tag presets the section by its description, "Billing", which kSections maps to
// code B. The expected title=MONTHLY+SALES matches DESCRIPTION, upper-cased, with "+" for the
// space.
constexpr const char* kReport =
    "<WEBREPORTS SECTION=\"Billing\" DESCRIPTION=\"Monthly sales\">\r\n"
    "<REPORT TITLE=\"Sales\">\r\nMonthly sales list\r\n";
// The text is spliced into a JSON string, so each \\r\\n becomes a JSON \r\n escape and reaches
// the client as CR LF. The reply is a result line "code=0", then one code|description line per
// section.
constexpr const char* kSections = "code=0\\r\\nA|Accounts\\r\\nB|Billing\\r\\n";

class DeliveryWeb : public ViewerHome {
 protected:
  // TempDir points at tmp. The tests check that it ends empty, and fs::is_empty throws on a
  // missing directory, so it must exist first.
  void SetUp() override {
    ViewerHome::SetUp();
    fs::create_directories(Path("tmp"));
  }
  void TearDown() override {
    // Stops the server process before the base fixture tears down the home it logs into.
    server_.reset();
    ViewerHome::TearDown();
  }

  /// Starts a server with this fixture (JSON) and a fresh request log.
  void Serve(const std::string& fixture) {
    // Clears the previous server, its request log and its port file. RefusalsFail... calls Serve
    // once per case and expects each log to start again at request 1.
    server_.reset();
    fs::remove_all(Path("requests"));
    fs::remove(Path("port"));
    WriteFile(Path("fixture.json"), fixture);
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{SourcePath("tests/infra/webreports-server.py").string(),
                                 "--fixture", Path("fixture.json").string(), "--log",
                                 Path("requests").string(), "--portfile", Path("port").string()},
        Path("port"), Path("web-server.out"));
    // On failure, prints whatever the server wrote so a start-up error is visible.
    ASSERT_TRUE(server_->Running()) << ReadFile(Path("web-server.out"));
    Configure(server_->Port());
  }

  // The credentials hold "&" and "%", so the tests can see them percent-escaped in the query:
  // up&user becomes up%26user.
  void Configure(int port) {
    WriteFile(Path("talvern.dat"), "[General]\r\nTempDir=" + Path("tmp").string() +
                                       "/\r\n[WebRep]\r\nHostname=127.0.0.1\r\nPort=" +
                                       std::to_string(port) +
                                       "\r\nUsername=up&user\r\nPassword=pa%ss9A\r\n"
                                       "ScrambleAlphabet=" + kShifted + "\r\n");
  }

  // Each line of the log is "<n> <Method>", with n counting requests from 1. Request(n) returns
  // the raw bytes of request n.
  std::string RequestLog() { return ReadFile(Path("requests/requests.log")); }
  std::string Request(int n) { return ReadFile(Path("requests/request-" + std::to_string(n) + ".bin")); }

  std::unique_ptr<ServerProcess> server_;
};

TEST_F(DeliveryWeb, UploadPostsTheExactQueryAndMultipartBytes) {
  Serve(std::string("{\"LoadSections\": {\"body\": \"") + kSections +
        "\"}, \"UploadReport\": {\"body\": \"code=0\\r\\nReport stored as 42\\r\\n\"}}");
  const fs::path report = Report("r.txt", kReport);
  const RunResult run = Talvern({report.string(), "/WEBREPORTS", "/DEL"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(report));
  EXPECT_TRUE(fs::is_empty(Path("tmp"))) << "the package is removed";
  EXPECT_EQ(RequestLog(), "1 LoadSections\n2 UploadReport\n");
  EXPECT_NE(run.err.find("Report stored as 42"), std::string::npos) << run.err;

  const std::string host = "Host: 127.0.0.1:" + std::to_string(server_->Port()) + "\r\n";
  EXPECT_EQ(Request(1), "GET /WebReports?Method=LoadSections HTTP/1.0\r\n" + host +
                            "User-Agent: Mozilla/3.0 (compatible)\r\nAccept: " + kAccept +
                            "\r\n\r\n");

  // Splits at the first blank line. head keeps the CR LF of its last header, so every header can
  // be looked up as "\r\nName: value\r\n".
  const std::string post = Request(2);
  const std::size_t headEnd = post.find("\r\n\r\n");
  ASSERT_NE(headEnd, std::string::npos);
  const std::string head = post.substr(0, headEnd + 2);
  const std::string body = post.substr(headEnd + 4);
  // "pa%ss9A": each letter moves on by its position in the turning alphabet; "%" stays.
  EXPECT_EQ(head.substr(0, head.find("\r\n")),
            "POST /WebReports?Method=UploadReport&username=up%26user&password=qc%25wxFH"
            "&sect=B&title=MONTHLY+SALES HTTP/1.0");
  EXPECT_NE(head.find("\r\nUser-Agent: Mozilla/3.0 (compatible)\r\n"), std::string::npos);
  EXPECT_NE(head.find(std::string("\r\nAccept: ") + kAccept + "\r\n"), std::string::npos);
  EXPECT_NE(head.find("\r\nContent-Type: multipart/form-data; boundary=" + kBoundary.substr(2) +
                      "\r\n"),
            std::string::npos)
      << head;
  // Content-Length must count exactly the bytes after the blank line.
  EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"),
            std::string::npos);

  // The single part is field x_file. Its filename is read between the quotes and must be a bare
  // name: 8 characters plus ".pdv", 12 in all.
  const std::string start = kBoundary + "\r\nContent-Disposition: form-data; name=\"x_file\"; filename=\"";
  ASSERT_EQ(body.compare(0, start.size(), start), 0) << body.substr(0, 200);
  const std::size_t nameEnd = body.find('"', start.size());
  const std::string name = body.substr(start.size(), nameEnd - start.size());
  EXPECT_EQ(name.size(), 12u) << "the bare name hhnnsszz.pdv, no directory: " << name;
  EXPECT_EQ(name.substr(8), ".pdv");
  const std::string afterName = "\"\r\nContent-Type: multipart/encrypted\r\n\r\n";
  ASSERT_EQ(body.compare(nameEnd, afterName.size(), afterName), 0);
  // The package bytes are followed by CR LF, a blank line, then the closing delimiter with its
  // "--". The package is what lies between the part headers and this tail.
  const std::string end = "\r\n\r\n" + kBoundary + "--";
  ASSERT_GE(body.size(), end.size());
  EXPECT_EQ(body.substr(body.size() - end.size()), end);
  const std::size_t packageStart = nameEnd + afterName.size();
  const std::string package = body.substr(packageStart, body.size() - end.size() - packageStart);
  // Inflates with a 1 MiB limit (1 << 20). The first entry must be the report under the same bare
  // name, byte for byte.
  const std::vector<PackageEntry> entries =
      ReadPackageContent(InflatePackage(package, 1 << 20, name), name);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].type, kPackageReport);
  EXPECT_EQ(entries[0].name, name);
  EXPECT_EQ(entries[0].content, kReport);
}

// name labels the SCOPED_TRACE, fixture is the server's JSON, message must appear in stderr, and
// requests is the whole expected request log.
struct RefusalCase {
  const char* name;
  std::string fixture;
  const char* message;
  const char* requests;
};

// Every refusal exits with status 1 and keeps the report despite /DEL. An upload-level refusal
// shows two requests in the log; a sections-level failure stops after the first.
TEST_F(DeliveryWeb, RefusalsFailWithTheirMessageAndKeepTheReport) {
  const std::string sections = std::string("\"LoadSections\": {\"body\": \"") + kSections + "\"}";
  const RefusalCase cases[] = {
      {"code 1004", "{" + sections + ", \"UploadReport\": {\"body\": \"code=1004\\r\\n\"}}",
       "1004 - User not allowed for this section", "1 LoadSections\n2 UploadReport\n"},
      {"code 1009", "{" + sections + ", \"UploadReport\": {\"body\": \"code=1009\\r\\n\"}}",
       "1009 - Report not found", "1 LoadSections\n2 UploadReport\n"},
      {"a code no table knows",
       "{" + sections + ", \"UploadReport\": {\"body\": \"code=1077\\r\\n\"}}",
       "the server refused the report (code 1077)", "1 LoadSections\n2 UploadReport\n"},
      {"an upload reply without a result line",
       "{" + sections + ", \"UploadReport\": {\"body\": \"stored\\r\\n\"}}",
       "holds no result line", "1 LoadSections\n2 UploadReport\n"},
      {"an HTTP error", "{" + sections + ", \"UploadReport\": {\"status\": 500, \"body\": \"\"}}",
       "HTTP status 500", "1 LoadSections\n2 UploadReport\n"},
      // Followed, the redirect would be request 3 (the same server under another path).
      {"a redirected upload",
       "{" + sections + ", \"UploadReport\": [{\"status\": 302, \"location\": "
       "\"http://127.0.0.1:{port}/Moved?Method=UploadReport\"}, {\"body\": \"code=0\\r\\n\"}]}",
       "redirected the upload to \"http://127.0.0.1:", "1 LoadSections\n2 UploadReport\n"},
      {"no sections", "{\"LoadSections\": {\"body\": \"code=1003\\r\\n\"}}",
       "1003 - Not found Sections in server", "1 LoadSections\n"},
      {"a section reply without a result line",
       "{\"LoadSections\": {\"body\": \"A|Accounts\\r\\nB|Billing\\r\\n\"}}",
       "holds no result line", "1 LoadSections\n"},
      {"the preset section missing",
       "{\"LoadSections\": {\"body\": \"code=0\\r\\nA|Accounts\\r\\nC|Billing old\\r\\n\"}}",
       "has no section \"Billing\"", "1 LoadSections\n"},
  };
  // Each case restarts the server through Serve and writes the report again, so no case sees
  // another's log or files.
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Serve(c.fixture);
    const fs::path report = Report("r.txt", kReport);
    const RunResult run = Talvern({report.string(), "/WEBREPORTS", "/DEL", "/NOPROGRESS"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(report));
    EXPECT_TRUE(fs::is_empty(Path("tmp")));
    EXPECT_EQ(RequestLog(), c.requests);
  }
}

// Serve starts a server only to learn a port, then stops it, so the client's connection to that
// port is refused.
TEST_F(DeliveryWeb, AStoppedServerFailsCleanly) {
  // A port that was free a moment ago: nobody listens there.
  Serve("{}");
  const int port = server_->Port();
  server_.reset();
  Configure(port);
  const fs::path report = Report("r.txt", kReport);
  const RunResult run = Talvern({report.string(), "/WEBREPORTS", "/DEL"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Error executing LoadSections ..."), std::string::npos) << run.err;
  // The query carries the scrambled password, so a message quoting the URL would contain
  // "password".
  EXPECT_EQ(run.err.find("password"), std::string::npos) << "no URL in a message: " << run.err;
  EXPECT_TRUE(fs::exists(report));
}

// Every proxy variable points at port 1 on loopback. Success with both requests in the server's
// log shows the client went straight to the server.
TEST_F(DeliveryWeb, ADeadProxyInTheEnvironmentIsIgnored) {
  Serve(std::string("{\"LoadSections\": {\"body\": \"") + kSections +
        "\"}, \"UploadReport\": {\"body\": \"code=0\\r\\n\"}}");
  const fs::path report = Report("r.txt", kReport);
  const RunResult run =
      Talvern({report.string(), "/WEBREPORTS"},
              "http_proxy=http://127.0.0.1:1 HTTP_PROXY=http://127.0.0.1:1 "
              "all_proxy=http://127.0.0.1:1 ALL_PROXY=http://127.0.0.1:1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(RequestLog(), "1 LoadSections\n2 UploadReport\n");
}

/// The viewer as the repository sees it: reports are opened into a real engine, and the
/// files to remove go to a viewer job's TempFiles, which the job removes when it ends.
class TestHost : public ReportHost {
 public:
  // The engine is built over a TMWPrintObject, as in the package code of the repository test.
  explicit TestHost(ViewerJob& job)
      : job_(job), parser_(std::make_unique<TMWPrintObject>()) {}
  TViewParser& Engine() override { return parser_; }
  // Reads the text at once, because the extracted file is a temp file that the job removes when it
  // ends.
  void OpenReport(const std::string& reportFile, const std::string& searchDir) override {
    opened.push_back(reportFile);
    searchDirs.push_back(searchDir);
    openedText = ReadFile(reportFile);
  }
  void AddTempFile(const std::string& path) override { job_.TempFiles.push_back(path); }

  std::vector<std::string> opened;
  std::vector<std::string> searchDirs;
  std::string openedText;

 private:
  // A reference, so the job must outlive the host, as it does in the test below.
  ViewerJob& job_;
  TViewParser parser_;
};

TEST_F(DeliveryWeb, RepositoryLogsInListsAndLoadsAReportIntoTheViewer) {
  // A package as a server that stores the multipart part verbatim keeps it: with the CR LF
  // that ends the part after the compressed stream.
  fs::create_directories(Path("src"));
  WriteFile(Path("src/monthly.txt"), "<REPORT TITLE=\"Monthly\">\r\nRepository report\r\n");
  {
    TViewParser engine(std::make_unique<TMWPrintObject>());
    TmyPrintFile package(engine);
    package.ReportFile = Path("src/monthly.txt").string();
    ASSERT_TRUE(package.SavePackage(Path("src/stored.pdv").string())) << package.LastError();
  }
  // Appends the CR LF that such a server keeps from the end of the multipart part; loading must
  // still accept the package.
  WriteFile(Path("src/stored.pdv"), ReadFile(Path("src/stored.pdv")) + "\r\n");

  // A list gives successive replies to the same method. LoadLogin first refuses with 1002, then
  // accepts. LoadReport serves the package, then code 1009, then a body that is no package. Row
  // "18|bob" has only two fields.
  Serve("{\"LoadLogin\": [{\"body\": \"code=1002\\r\\n\"}, {\"body\": \"code=0\\r\\n\"}],"
        " \"LoadSections\": {\"body\": \"" + std::string(kSections) + "\"},"
        " \"LoadReports\": {\"body\": \"code=0\\r\\n17|ann|13/12/2026|10:15|Monthly&more\\r\\n18|bob\\r\\n\"},"
        " \"LoadReport\": [{\"file\": \"" + Path("src/stored.pdv").string() + "\"},"
        " {\"body\": \"code=1009\\r\\n\"}, {\"body\": \"not a package\"}]}");
  TalvernSettings settings = ReadTalvernSettings(IniFile(Path("talvern.dat")));
  WebRepository repository(settings);

  // A refused login leaves the repository logged out, with the table's message in LastError.
  EXPECT_FALSE(repository.Login("ann", "bad"));
  EXPECT_EQ(repository.LastError(), "1002 - Bad Password");
  EXPECT_FALSE(repository.LoggedIn());
  ASSERT_TRUE(repository.Login("ann", "Zz"));
  EXPECT_TRUE(repository.LoggedIn());
  ASSERT_TRUE(repository.LoadSections());
  ASSERT_EQ(repository.Sections.size(), 2u);
  EXPECT_EQ(repository.Sections[1].description, "Billing");
  // Index 1 selects Billing, which is why request 5 carries sect=B.
  ASSERT_TRUE(repository.LoadReports(1));
  ASSERT_EQ(repository.Reports.size(), 2u);
  EXPECT_EQ(repository.Reports[0].fields[4], "Monthly&more");
  EXPECT_EQ(repository.Reports[1].fields[1], "bob");
  EXPECT_EQ(repository.Reports[1].fields[2], "");

  // The job whose end removes the downloaded files: it exports a report of its own.
  const fs::path own = Report("own.txt", "Own report\r\n");
  // A job of its own exporting own.txt to own.pdf, whose Run ends by removing the files the host
  // hands it.
  ViewerOptions options = ParseCommandLine({own.string(), "/EXPORT-PDF", Path("own.pdf").string()});
  ViewerJob job(options, Home().string());
  TestHost host(job);
  // Section index 1 and report index 0 give sect=B&report=17 in request 5.
  ASSERT_TRUE(repository.LoadReport(1, 0, host)) << repository.LastError();
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.openedText, "<REPORT TITLE=\"Monthly\">\r\nRepository report\r\n");
  // The report is opened from a fresh directory inside tmp, and that directory is also the search
  // directory.
  EXPECT_EQ(fs::path(host.opened[0]).parent_path(), fs::path(host.searchDirs[0]));
  EXPECT_EQ(fs::path(host.searchDirs[0]).parent_path(), Path("tmp"));
  EXPECT_EQ(FilesWithExtension(Path("tmp"), ".pdv").size(), 0u) << "the download is removed";

  // A refused report and a body that is no package leave the open report as it is.
  EXPECT_FALSE(repository.LoadReport(1, 0, host));
  EXPECT_EQ(repository.LastError(), "1009 - Report not found");
  EXPECT_FALSE(repository.LoadReport(1, 1, host));
  EXPECT_EQ(host.opened.size(), 1u);

  const std::string requests = RequestLog();
  EXPECT_EQ(requests,
            "1 LoadLogin\n2 LoadLogin\n3 LoadSections\n4 LoadReports\n5 LoadReport\n"
            "6 LoadReport\n7 LoadReport\n");
  // Request 2 is the accepted login. Request 1 carried the refused password "bad".
  const std::string login = Request(2);
  // "Zz" through the turning alphabet: Z -> a, then z (51) -> position 52 + 1 -> "1".
  EXPECT_EQ(login.substr(0, login.find("\r\n")),
            "GET /WebReports?Method=LoadLogin&username=ann&password=a1 HTTP/1.0");
  // The repository sends Mozilla/4.0, while the upload sends Mozilla/3.0 (compatible).
  EXPECT_NE(login.find("\r\nUser-Agent: Mozilla/4.0\r\n"), std::string::npos);
  const std::string load = Request(5);
  EXPECT_EQ(load.substr(0, load.find("\r\n")),
            "GET /WebReports?Method=LoadReport&username=ann&password=a1&sect=B&report=17 HTTP/1.0");

  std::ostringstream err;
  // The export succeeds, and the job's end removes the extracted report and its directory, leaving
  // tmp empty.
  EXPECT_EQ(job.Run(err), 0) << err.str();
  EXPECT_TRUE(fs::is_empty(Path("tmp"))) << "the viewer's end removes the extracted files";
}

}  // namespace
}  // namespace talvern
