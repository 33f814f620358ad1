// The print dialog (`PrintDialog1`): printer, pages (all, or a list such as "1,3,5-7"),
// odd or even pages, copies, collation, order, two-sided printing and grey. Every choice
// it offers reaches the job (PrintJobChoice); it offers nothing else, so that no setting
// the user made is silently dropped.
//
// Contract: Result() is set when the user printed; a page list that cannot be read keeps
// the dialog open with a message saying what is wrong (through the message boxes given).
#pragma once

#include <QDialog>
#include <optional>

#include "viewer/gui/GuiServices.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace talvern {

class TPrintDialogForm final : public QDialog {
  Q_OBJECT

 public:
  TPrintDialogForm(const PrintDialogSetup& setup, MessageBoxes& messages, QWidget* parent = nullptr);

  /// What the user chose; set once "&Print" was accepted.
  const std::optional<PrintDialogResult>& Result() const { return result_; }

 protected:
  void accept() override;

 private:
  PrintDialogSetup setup_;
  MessageBoxes& messages_;
  std::optional<PrintDialogResult> result_;
  QComboBox* printer_;
  QRadioButton* all_;
  QRadioButton* pages_;
  QLineEdit* pageList_;
  QComboBox* pageSet_;
  QSpinBox* copies_;
  QCheckBox* collate_;
  QCheckBox* reverse_;
  QComboBox* sides_;
  QCheckBox* grayscale_;
};

}  // namespace talvern
