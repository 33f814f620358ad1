// EmailDelivery: the e-mail form's "SendReport" without the form. It exports the recorded
// pages to a PDF attachment, composes the message from the form's fields and sends it
// through an SmtpSender, logging every step to the listener (and to the e-mail log when
// SaveLog is on).
//
// Contract:
// - SendReport runs to the end before it returns (the transfer pumps the caller's events)
//   and always ends with exactly one listener Finished call, also returned.
// - Nothing is sent without a recipient, without a server, without a sender, or with
//   CRAM-SHA1 (which the mail library does not offer). A password that would go without
//   TLS, or to a server that offers no authentication, is warned about (process log,
//   e-mail log and a message). Success means the server took the message and no reply
//   failed; "Email sended!" is logged only then. A failure's message is "The Email not
//   sent::" and the first failing reply (or the transport's error).
// - The attachment is a file created exclusively in TempDir and removed on every path.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/settings/TalvernSettings.h"
#include "viewer/delivery/DeliveryListener.h"
#include "viewer/delivery/DeliveryTempFile.h"
#include "viewer/delivery/EmailLog.h"
#include "viewer/delivery/TransferRunner.h"

namespace talvern {

struct DeliveryRecord;

/// The fields of the e-mail form.
struct EmailForm {
  std::string txtEmailFrom;
  std::string txtEmailTo;
  std::string txtEmailCC;
  std::string txtEmailSubject;
  std::vector<std::string> txtEmailComments;
  bool chkConfirm = false;
  /// The report's AUTHUSER and AUTHPASS; when not empty they replace the settings.
  std::string UserOverride;
  std::string PasswordOverride;
};

/// The form as the report's EMAIL tags fill it: From from the settings unless the report
/// named a sender.
EmailForm EmailFormFromReport(const DeliveryRecord& record, const EmailSettings& settings);

/// The message shown when CRAM-SHA1 is chosen.
inline constexpr const char* kCramSha1Refused =
    "CRAM-SHA1 authentication is not available; choose another method";

class EmailDelivery {
 public:
  EmailDelivery(const TalvernSettings& settings, std::string programDir,
                DeliveryListener& listener)
      : settings_(settings), programDir_(std::move(programDir)), listener_(listener) {}

  /// "/LOGEMAIL" name (empty: qevemail.log).
  std::string LogEmailName;
  /// Events and cancellation of the transfer.
  TransferControl Control;
  /// The clock of the attachment's name.
  DeliveryClock Clock;
  /// Writes the report as PDF to the given file; throws std::exception on failure.
  std::function<void(const std::string& pdfPath)> ExportReport;

  /// Sends the report with the form's fields (see the contract).
  DeliveryResult SendReport(const EmailForm& form);

 private:
  DeliveryResult Finish(bool ok, const std::string& detail);
  void LogLine(const std::string& line);
  /// To the process log, the e-mail log and the user (a box, or standard error).
  void Warn(const std::string& warning);

  const TalvernSettings& settings_;
  std::string programDir_;
  DeliveryListener& listener_;
  bool saveLog_ = false;
  EmailLogFile logFile_;
};

}  // namespace talvern
