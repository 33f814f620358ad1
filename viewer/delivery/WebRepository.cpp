/*
 * Carries out the repository dialog's requests. Each method builds a WebReportsClient from the
 * trimmed WebRep settings with the repository user agent, sends one GET and reads the reply. Login
 * stores the name and password, which the later report queries scramble again on every call.
 * LoadSections fills Sections, LoadReports fills Reports for one section, and LoadReport asks for
 * a Reports row by its first field. CodeOf turns a reply into its result code and keeps lastError_
 * in step, so callers only compare the code with 0.
 */
#include "viewer/delivery/WebRepository.h"

#include <exception>

#include "common/settings/AtomicFile.h"
#include "viewer/delivery/MailAddresses.h"
#include "viewer/delivery/WebReportsClient.h"
#include "viewer/delivery/WebText.h"
#include "viewer/delivery/WebUpload.h"
#include "viewer/packages/TmyPrintFile.h"

namespace talvern {

namespace {

WebReportsClient ClientOf(const WebRepSettings& web, const TransferControl& control) {
  return WebReportsClient({TrimBlanks(web.Hostname), TrimBlanks(web.Port), TrimBlanks(web.Proxy)},
                          kRepositoryUserAgent, control);
}

}  // namespace

int WebRepository::CodeOf(const std::string& body) {
  const WebReply reply = ParseWebReply(body);
  try {
    const int code = ResultCode(reply);
    // Codes outside the table leave the last error as it was.
    if (code != 0) {
      if (std::string message = WebCodeMessage(code, true); !message.empty()) {
        lastError_ = message;
      }
    }
    return code;
  } catch (const WebReplyError& e) {
    lastError_ = e.what();
    return -1;
  }
}

std::string WebRepository::Scrambled() {
  return ScramblePassword(password_, CheckedScrambleAlphabet(settings_.WebRep));
}

// The name and password are stored before the request, so a failed login still replaces the
// previous ones. A WebReplyError from an invalid scramble alphabet lands in the catch with
// loggedIn_ false.
bool WebRepository::Login(const std::string& user, const std::string& password) {
  user_ = user;
  password_ = password;
  loggedIn_ = false;
  try {
    const WebResponse response =
        ClientOf(settings_.WebRep, Control).Get(LoadLoginQuery(user_, Scrambled()));
    if (!response.ok) {
      lastError_ = response.error;
      return false;
    }
    loggedIn_ = CodeOf(response.body) == 0;
  } catch (const WebReplyError& e) {
    lastError_ = e.what();
  }
  return loggedIn_;
}

bool WebRepository::LoadSections() {
  const WebResponse response = ClientOf(settings_.WebRep, Control).Get(LoadSectionsQuery());
  if (!response.ok) {
    lastError_ = response.error;
    return false;
  }
  // Sections is only replaced on success; a failure keeps the previous list and sectionsLoaded_ as
  // they were.
  if (CodeOf(response.body) != 0) return false;
  Sections = ParseSections(ParseWebReply(response.body));
  sectionsLoaded_ = true;
  return true;
}

bool WebRepository::LoadReports(int sectionIndex) {
  // Emptied first, so every failure return leaves no rows from an earlier section.
  Reports.clear();
  if (sectionIndex < 0 || static_cast<std::size_t>(sectionIndex) >= Sections.size()) return false;
  try {
    const WebResponse response = ClientOf(settings_.WebRep, Control)
                                     .Get(LoadReportsQuery(user_, Scrambled(),
                                                           Sections[sectionIndex].id));
    if (!response.ok) {
      lastError_ = response.error;
      return false;
    }
    if (CodeOf(response.body) != 0) return false;
    Reports = ParseReportRows(ParseWebReply(response.body));
  } catch (const WebReplyError& e) {
    lastError_ = e.what();
    return false;
  }
  return true;
}

bool WebRepository::LoadReport(int sectionIndex, int reportIndex, ReportHost& host) {
  if (sectionIndex < 0 || static_cast<std::size_t>(sectionIndex) >= Sections.size() ||
      reportIndex < 0 || static_cast<std::size_t>(reportIndex) >= Reports.size()) {
    return false;
  }
  try {
    const WebResponse response =
        ClientOf(settings_.WebRep, Control)
            .Get(LoadReportQuery(user_, Scrambled(), Sections[sectionIndex].id,
                                 Reports[reportIndex].fields[0]));
    if (!response.ok) {
      lastError_ = response.error;
      return false;
    }
    const WebReply reply = ParseWebReply(response.body);
    if (reply.resultLine) {
      // An error reply; a package is binary and has no "code=" line of its own.
      const int code = CodeOf(response.body);
      if (code != 0) return false;
    }
    TmyPrintFile package(host.Engine());
    package.TempBaseDir = settings_.General.TempDir;
    {
      // The temporary package file lives only in this block and is removed when the block ends,
      // after extraction. The extracted files and their directory are handed to the host below.
      DeliveryTempFile file(settings_.General.TempDir, ".pdv", Clock);
      WriteFileAtomically(file.Path(), response.body);
      if (!package.LoadPackage(file.Path())) {
        lastError_ = package.LastError();
        return false;
      }
    }
    for (const std::string& path : package.ExtractedFiles()) host.AddTempFile(path);
    host.AddTempFile(package.ExtractionDir());
    host.OpenReport(package.ReportFile, package.ExtractionDir());
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return false;
  }
  return true;
}

}  // namespace talvern
