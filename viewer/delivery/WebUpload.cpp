/*
 * Runs the upload dialog's two steps against the web-reports server with the upload user agent.
 * LoadSections fetches the section list and keeps it only when the result code is 0. Send checks
 * the chosen section and title, scrambles the configured password, and has SavePackage write the
 * report package into a temporary file. It then reads that file into a multipart body and posts
 * it. Progress goes to the listener as log lines and messages, and every outcome of Send passes
 * through Finish.
 */
#include "viewer/delivery/WebUpload.h"

#include <exception>
#include <fstream>
#include <sstream>

#include "common/settings/ProgramDirectory.h"
#include "viewer/delivery/MailAddresses.h"
#include "viewer/delivery/WebReportsClient.h"
#include "viewer/delivery/WebText.h"

namespace talvern {

namespace {

WebServer ServerOf(const WebRepSettings& web) {
  return {TrimBlanks(web.Hostname), TrimBlanks(web.Port), TrimBlanks(web.Proxy)};
}

// Reads the whole file in binary mode, so the package bytes reach the body without newline
// translation.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// The returned reference points into settings and is valid only as long as they are.
const std::string& CheckedScrambleAlphabet(const WebRepSettings& settings) {
  if (!IsScrambleAlphabet(settings.ScrambleAlphabet)) {
    throw WebReplyError(
        "the setting ScrambleAlphabet of section WebRep is not an arrangement of the 62 "
        "letters and digits");
  }
  return settings.ScrambleAlphabet;
}

DeliveryResult WebUpload::Finish(bool ok, const std::string& message) {
  const DeliveryResult result{ok, message};
  listener_.Finished(result);
  return result;
}

bool WebUpload::LoadSections() {
  // Cleared before the request, so any failure leaves the list empty.
  Sections.clear();
  listener_.LogLine("Loading Sections...");
  WebReportsClient client(ServerOf(settings_.WebRep), kUploadUserAgent, Control);
  const WebResponse response = client.Get(LoadSectionsQuery());
  if (!response.ok) {
    listener_.LogLine("Error executing LoadSections ...");
    listener_.Message("Error executing LoadSections ... " + response.error);
    return false;
  }
  const WebReply reply = ParseWebReply(response.body);
  try {
    if (const int code = ResultCode(reply); code != 0) {
      listener_.LogLine("Error Code = " + reply.codeText);
      listener_.Message(WebCodeMessage(code, false));
      return false;
    }
  } catch (const WebReplyError& e) {
    listener_.Message(std::string("LoadSections: ") + e.what());
    return false;
  }
  Sections = ParseSections(reply);
  return true;
}

int WebUpload::FindSection(const std::string& description) const {
  for (std::size_t i = 0; i < Sections.size(); ++i) {
    if (Sections[i].description == description) return static_cast<int>(i);
  }
  return -1;
}

DeliveryResult WebUpload::Send(int sectionIndex, const std::string& title) {
  if (sectionIndex < 0 || static_cast<std::size_t>(sectionIndex) >= Sections.size()) {
    listener_.Message("Section must bee selected");
    return Finish(false, "Section must bee selected");
  }
  // A title made only of blanks counts as empty.
  if (TrimBlanks(title).empty()) {
    listener_.Message("Report Title can't be Blank");
    return Finish(false, "Report Title can't be Blank");
  }
  const WebRepSettings& web = settings_.WebRep;
  std::string scrambled;
  // Checked before any package is written, so a wrong alphabet setting fails without creating a
  // file.
  try {
    scrambled = ScramblePassword(web.Password, CheckedScrambleAlphabet(web));
  } catch (const WebReplyError& e) {
    listener_.Message(e.what());
    return Finish(false, e.what());
  }
  const std::string& section = Sections[static_cast<std::size_t>(sectionIndex)].id;

  listener_.LogLine("Exporting report...");
  std::string body;
  std::string packageName;
  try {
    // The temporary file exists only inside this block. The body holds a copy of its bytes, so the
    // file can be removed before the post.
    DeliveryTempFile package(settings_.General.TempDir, ".pdv", Clock);
    if (SavePackage) SavePackage(package.Path());
    packageName = BareFileName(package.Path());
    body = UploadBody(packageName, ReadBytes(package.Path()));
  } catch (const std::exception& e) {
    listener_.Message(e.what());
    return Finish(false, e.what());
  }

  listener_.LogLine("Sending report...");
  WebReportsClient client(ServerOf(web), kUploadUserAgent, Control);
  const WebResponse response =
      client.PostUpload(UploadReportQuery(web.Username, scrambled, section, title), body);
  if (!response.ok) {
    listener_.LogLine("Error sending report...");
    listener_.LogLine(response.error);
    listener_.LogLine("Done...");
    return Finish(false, "Error sending report... " + response.error);
  }
  const WebReply reply = ParseWebReply(response.body);
  bool ok = false;
  std::string message;
  try {
    const int code = ResultCode(reply);
    ok = code == 0;
    if (!ok) {
      listener_.LogLine("Error Code = " + reply.codeText);
      // The upload's own table leaves some codes without a text; an empty box tells
      // nobody anything, so those take the repository's text or say the code.
      message = WebCodeMessage(code, false);
      if (message.empty()) message = WebCodeMessage(code, true);
      // For a code neither table knows, the message uses the raw text after "code=". A reply of
      // "code=77" gives "the server refused the report (code 77)".
      if (message.empty()) message = "the server refused the report (code " + reply.codeText + ")";
      listener_.Message(message);
    }
  } catch (const WebReplyError& e) {
    message = std::string("UploadReport: ") + e.what();
    listener_.Message(message);
  }
  // Every line of the reply is logged, on success as well as on failure, before the closing
  // "Done...".
  for (const std::string& line : reply.lines) listener_.LogLine(line);
  listener_.LogLine("Done...");
  return Finish(ok, ok ? "The report has been sent" : message);
}

}  // namespace talvern
