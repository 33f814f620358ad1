/*
 * Carries out one e-mail delivery of the report. The flow refuses to start without a usable setup,
 * exports the report to a temporary PDF and reads it into memory, then composes a MIME message and
 * hands it to SmtpSender. Every return of SendReport goes through Finish, which builds the result,
 * tells the listener once and closes the e-mail log. The sender's callbacks route its warnings and
 * protocol lines back through LogLine and Warn.
 */
#include "viewer/delivery/EmailDelivery.h"

#include <exception>
#include <fstream>
#include <sstream>

#include "common/settings/ProgramDirectory.h"
#include "markup/StoredObjects.h"
#include "viewer/delivery/MailAddresses.h"
#include "viewer/delivery/MailMessage.h"
#include "viewer/delivery/SmtpSender.h"

namespace talvern {

namespace {

constexpr const char* kSent = "The EMAIL has been Sent";
constexpr const char* kNotSent = "The Email not sent";

// Reads the whole file in binary mode, so the PDF bytes reach the attachment without newline
// translation.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

EmailForm EmailFormFromReport(const DeliveryRecord& record, const EmailSettings& settings) {
  EmailForm form;
  // A From that is only blanks counts as empty and is replaced by the settings' sender.
  form.txtEmailFrom = TrimBlanks(record.txtEmailFrom).empty() ? settings.From
                                                               : record.txtEmailFrom;
  form.txtEmailTo = record.txtEmailTo;
  form.txtEmailCC = record.txtEmailCC;
  form.txtEmailSubject = record.txtEmailSubject;
  form.txtEmailComments = record.txtEmailComments;
  form.chkConfirm = record.chkConfirm;
  form.UserOverride = record.AuthUser;
  form.PasswordOverride = record.AuthPass;
  return form;
}

void EmailDelivery::LogLine(const std::string& line) {
  listener_.LogLine(line);
  // The listener always gets the line, and the log file gets it only while saveLog_ is on.
  if (saveLog_) logFile_.Write(line);
}

void EmailDelivery::Warn(const std::string& warning) {
  LogLine(warning);
  listener_.Message(warning);
}

DeliveryResult EmailDelivery::Finish(bool ok, const std::string& detail) {
  DeliveryResult result;
  result.ok = ok;
  // A failure message joins the fixed prefix and the detail, for example "The Email not
  // sent::cancelled".
  result.message = ok ? kSent : std::string(kNotSent) + "::" + detail;
  listener_.Finished(result);
  // Closing here ends the log for this send, so the next SendReport reopens it.
  logFile_.Close();
  return result;
}

DeliveryResult EmailDelivery::SendReport(const EmailForm& formIn) {
  const EmailSettings& mail = settings_.Email;
  saveLog_ = mail.SaveLog;
  // The file is open for this send only; Finish closes it.
  if (saveLog_ && !logFile_.Open(EmailLogPath(programDir_, LogEmailName))) saveLog_ = false;

  EmailForm form = formIn;
  if (TrimBlanks(form.txtEmailFrom).empty()) form.txtEmailFrom = mail.From;

  // Auth value 4 is refused before anything else. The refusal is shown as a message and is also
  // the failure detail.
  if (mail.Auth == 4) {
    listener_.Message(kCramSha1Refused);
    return Finish(false, kCramSha1Refused);
  }
  const std::vector<std::string> recipients = SplitRecipients(form.txtEmailTo, form.txtEmailCC);
  // SplitRecipients drops blank pieces, so a To field like " ; " counts as having no recipient.
  if (recipients.empty()) return Finish(false, "the message has no recipient");
  if (TrimBlanks(mail.Host).empty()) {
    return Finish(false, "no mail server is set (Host in section Email of the settings)");
  }
  // A mail without a sender is dropped by filters downstream and its bounces go nowhere.
  if (EnvelopeAddress(form.txtEmailFrom).empty()) {
    return Finish(false,
                  "no sender is set (From in section Email of the settings, or the report's "
                  "FROM)");
  }

  LogLine("Exporting report...");
  MailMessage message;
  try {
    // The temporary file lives only inside this block, so it is removed once its bytes are in
    // memory, and also when the export or the file creation throws.
    DeliveryTempFile attachment(settings_.General.TempDir, ".PDF", Clock);
    // Without an ExportReport callback the attachment is the empty file just created.
    if (ExportReport) ExportReport(attachment.Path());
    message.attachmentName = BareFileName(attachment.Path());
    message.attachmentBytes = ReadBytes(attachment.Path());
  } catch (const std::exception& e) {
    return Finish(false, e.what());
  }
  message.from = TrimBlanks(form.txtEmailFrom);
  message.to = form.txtEmailTo;
  message.cc = form.txtEmailCC;
  message.subject = form.txtEmailSubject;
  message.bodyLines = form.txtEmailComments;
  message.confirmationReceipt = form.chkConfirm;
  message.date = Clock ? Clock() : std::chrono::system_clock::now();

  SmtpAccount account;
  account.host = TrimBlanks(mail.Host);
  account.port = TrimBlanks(mail.Port);
  account.auth = mail.Auth;
  // The report's AUTHUSER and AUTHPASS win only when they are not empty.
  account.user = form.UserOverride.empty() ? mail.Username : form.UserOverride;
  account.password = form.PasswordOverride.empty() ? mail.Password : form.PasswordOverride;
  account.useSSL = mail.UseSSL;
  account.sslType = mail.SSLType;
  account.verifyCert = mail.VerifyCert;
  account.caFile = mail.CAFile;
  // TLS counts as on only for SSLType 1 or 2 with UseSSL set; any other type is treated as
  // unencrypted for both warnings.
  const bool tls = mail.UseSSL && (mail.SSLType == 1 || mail.SSLType == 2);
  if (tls && !mail.VerifyCert) {
    const std::string warning =
        "Warning: the mail server's certificate is not verified (VerifyCert=0 in section "
        "Email of the settings)";
    Warn(warning);
  }
  // Warns whenever the chosen Auth yields SMTP login options while TLS is off.
  if (SmtpLoginOptions(mail.Auth) != "" && !tls) {
    Warn("Warning: the mail server's password is sent without encryption (Auth is set and "
         "UseSSL=0 in section Email of the settings)");
  }

  SmtpSender sender(account, Control);
  sender.OnWarning = [this](const std::string& warning) { Warn(warning); };
  // The SMTP command and reply lines reach the listener only while file logging is on, while step
  // results are always logged.
  sender.OnCommand = [this](const std::string& line) { if (saveLog_) LogLine(line); };
  sender.OnResponse = [this](const std::string& line) { if (saveLog_) LogLine(line); };
  sender.OnRequestDone = [this](int request, int error) {
    LogLine("Sending email, step: " + std::to_string(request) + " Error=" +
            std::to_string(error));
  };
  LogLine("Connecting to smtp server...");
  const SmtpOutcome outcome =
      sender.Send(EnvelopeAddress(message.from), recipients, ComposeMailMessage(message));

  // A message the server accepted still counts as failed if any reply failed.
  if (outcome.accepted && !outcome.failed) {
    LogLine("Email sended!");
    return Finish(true, {});
  }
  if (outcome.cancelled) return Finish(false, "cancelled");
  // A failed reply takes priority over the transport's error text.
  return Finish(false, outcome.failed ? outcome.firstFailure : outcome.error);
}

}  // namespace talvern
