// TFrmExport: the export dialog of the preview. It collects the target file and the
// options of one export kind, completes the name and hands the export to the run, which
// writes it from the report as it stands and keeps the pages for the preview.
//
// Contract:
// - Prepare(kind) is "showing the dialog": panels reset, the kind's panel shown, the
//   caption "Export Report" + the kind's suffix, the file-name field focused.
// - Start: a blank name, a from page or to page that is blank or below 1, or a range that
//   is not within the recorded pages only focuses the field and exports nothing; a page
//   number that is not a number shows the conversion message.
// - An export that fails shows its message (naming the file), leaves no file behind and
//   keeps the dialog and the preview open; nothing leaves a Qt handler.
// - A typed name of an existing file (any page file of a picture export) asks before it is
//   replaced; a name from the browse dialog was asked about there.
// - Notes on what the file could not hold are shown after the export and written to
//   standard error.
// - "Open file on Finish" opens Excel, HTML and SYLK exports through DialogServices, by
//   their absolute path.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "viewer/exports/ExportDispatch.h"
#include "viewer/gui/GuiServices.h"
#include "viewer/gui/dialogs/DialogServices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace talvern {

class TFrmExport final : public QDialog {
  Q_OBJECT

 public:
  /// Writes one export (RunExport of the run's parser, print object and settings).
  using ExportCall = std::function<void(ExportType kind, const std::string& file,
                                        const ExportOptions& options,
                                        const std::function<void(int)>& progress)>;

  TFrmExport(ExportCall exportCall, std::function<int()> totalPages, std::string exportDir,
             MessageBoxes& messages, DialogServices& services, MessageTranslation translate,
             QWidget* parent = nullptr);

  /// Prepares the dialog for `kind` (the preview then shows it modally).
  void Prepare(ExportType kind);
  /// The Start button.
  void Start();

  ExportType Kind() const { return kind_; }
  bool ApplyExportDir() const { return applyExportDir_; }
  const std::string& ExportFileName() const { return exportFileName_; }

 private:
  QWidget* Panel() const;
  QLineEdit* FileField() const;
  void Browse();
  /// True when no file of the export exists yet, or the user agrees to replace it.
  bool ConfirmReplace(const std::string& file, const ExportOptions& options);
  /// Reads a page field; false (focus moved or message shown) when it does not hold a page.
  bool ReadPage(QLineEdit* field, int& page);

  ExportCall exportCall_;
  std::function<int()> totalPages_;
  std::string exportDir_;
  MessageBoxes& messages_;
  DialogServices& services_;
  MessageTranslation translate_;

  ExportType kind_ = ExportType::ASCII;
  std::string exportFileName_;
  bool applyExportDir_ = true;
  std::string browsedName_;  // the name the browse dialog gave (it asked about replacing)

  QWidget* panelAscii_ = nullptr;
  QWidget* panelHtml_ = nullptr;
  QWidget* panelPdf_ = nullptr;
  QWidget* panelProgress_ = nullptr;
  QLineEdit* fileAscii_ = nullptr;
  QLineEdit* fileHtml_ = nullptr;
  QLineEdit* filePdf_ = nullptr;
  QComboBox* separator_ = nullptr;
  QComboBox* delimiter_ = nullptr;
  QCheckBox* openOnFinish_ = nullptr;
  QLineEdit* fromPage_ = nullptr;
  QLineEdit* toPage_ = nullptr;
  QLabel* message_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

/// How a separator shows in its list: the space as "(space)".
QString SeparatorText(char separator);

}  // namespace talvern
