// TfrmSendWeb ("Send to Web-reports"): section list, title, process log, Send and Close
// over the WebUpload core.
//
// Contract: Prepare loads the sections (what the dialog does on every show) and selects
// the report's preset section and title; Send and Close are disabled while the report is
// sent, Send stays disabled afterwards; closing during a transfer cancels it. No
// exception leaves a Qt handler.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/settings/TalvernSettings.h"
#include "viewer/delivery/DeliveryListener.h"
#include "viewer/gui/GuiServices.h"

namespace talvern {

class TfrmSendWeb : public QDialog {
  Q_OBJECT

 public:
  TfrmSendWeb(const TalvernSettings& settings, MessageBoxes& boxes, QWidget* parent = nullptr);
  ~TfrmSendWeb() override;

  /// Writes the report package of the current report to the given file.
  std::function<void(const std::string& packagePath)> SavePackage;

  /// Loads the sections and fills the fields: the title takes the report's title, then the
  /// preset title when set; the preset section is selected when the list holds it.
  bool Prepare(const std::string& reportTitle, const std::string& presetSection,
               const std::string& presetTitle);
  /// The Send button.
  void Send();
  bool Done() const { return done_; }
  const std::optional<DeliveryResult>& LastResult() const { return lastResult_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  const TalvernSettings& settings_;
  MessageBoxes& boxes_;
  std::atomic<bool> cancel_{false};
  bool busy_ = false;
  bool done_ = false;
  std::optional<DeliveryResult> lastResult_;
  class WebUploadHolder;
  std::unique_ptr<WebUploadHolder> upload_;

  QComboBox* cmbSecciones;
  QLineEdit* txtRepTitle;
  QPlainTextEdit* DisplayMemo;
  QPushButton* btnSend;
  QPushButton* btnClose;
};

}  // namespace talvern
