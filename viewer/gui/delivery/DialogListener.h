// The listener the delivery dialogs give their cores: log lines into the dialog's process
// log (at most 200 lines, the oldest dropped), messages into a message box, and the final
// result kept for the dialog.
#pragma once

#include <QPlainTextEdit>
#include <optional>

#include "viewer/delivery/DeliveryListener.h"
#include "viewer/gui/delivery/DeliveryText.h"
#include "viewer/gui/GuiServices.h"

namespace talvern {

/// Lines the process log keeps.
inline constexpr int kProcessLogLines = 200;

class DialogListener final : public DeliveryListener {
 public:
  DialogListener(QWidget* dialog, QPlainTextEdit* log, MessageBoxes& boxes)
      : dialog_(dialog), log_(log), boxes_(boxes) {}

  void LogLine(const std::string& line) override {
    // Report text (a recipient, a subject) in Windows-1252, like every report text shown.
    log_->appendPlainText(FromReportText(line));
  }
  void Message(const std::string& text) override {
    if (!text.empty()) boxes_.ShowMessage(dialog_, text);
  }
  void Finished(const DeliveryResult& result) override { result_ = result; }

  const std::optional<DeliveryResult>& Result() const { return result_; }

 private:
  QWidget* dialog_;
  QPlainTextEdit* log_;
  MessageBoxes& boxes_;
  std::optional<DeliveryResult> result_;
};

/// Makes a read-only process log that keeps kProcessLogLines lines.
inline void MakeProcessLog(QPlainTextEdit* log) {
  log->setReadOnly(true);
  log->setMaximumBlockCount(kProcessLogLines);
}

}  // namespace talvern
