// TfrmSendEmail ("Send Report by email"): the message fields, the process log and the
// Send and Close buttons over the EmailDelivery core.
//
// Contract: Send and Close are disabled while a message is being sent; closing the window
// during a send cancels the transfer. No exception leaves a Qt handler: a failure becomes
// a message box. The dialog does not own the settings or the message boxes.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "common/settings/TalvernSettings.h"
#include "viewer/delivery/EmailDelivery.h"
#include "viewer/gui/GuiServices.h"

namespace talvern {

class TfrmSendEmail : public QDialog {
  Q_OBJECT

 public:
  TfrmSendEmail(const TalvernSettings& settings, std::string programDir, MessageBoxes& boxes,
                QWidget* parent = nullptr);

  /// Writes the report as PDF to the given file (the preview's PDF export).
  std::function<void(const std::string& pdfPath)> ExportReport;
  /// "/LOGEMAIL" name.
  std::string LogEmailName;

  /// Fills the fields from the report's EMAIL tags and the settings (From).
  void SetForm(const EmailForm& form);
  /// The fields as they stand.
  EmailForm Form() const;
  /// What the dialog does on every show: log cleared, buttons enabled, From filled, the
  /// To field focused.
  void PrepareShow();
  /// The Send button: sends and shows the final message.
  void SendReport();
  /// Set when a send finished or the dialog was closed.
  bool Done() const { return done_; }
  /// The result of the last send.
  const std::optional<DeliveryResult>& LastResult() const { return lastResult_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  const TalvernSettings& settings_;
  std::string programDir_;
  MessageBoxes& boxes_;
  std::string userOverride_;
  std::string passwordOverride_;
  std::atomic<bool> cancel_{false};
  bool sending_ = false;
  bool done_ = false;
  std::optional<DeliveryResult> lastResult_;

  QLineEdit* txtEmailFrom;
  QLineEdit* txtEmailTo;
  QLineEdit* txtEmailCC;
  QLineEdit* txtEmailSubject;
  QPlainTextEdit* txtEmailComments;
  QCheckBox* chkConfirm;
  QPlainTextEdit* DisplayMemo;
  QPushButton* btnSend;
  QPushButton* btnClose;
};

}  // namespace talvern
