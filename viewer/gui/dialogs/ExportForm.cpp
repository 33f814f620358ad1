/*
 * Builds the export dialog with three option panels, showing one per export kind: delimited text
 * (ASCII), pages (PDF, BMP, JPG) and every other kind. Prepare resets the fields for one kind
 * before the dialog is shown, and Browse fills the file field from the save dialog. Start checks
 * the page range and the name, completes the file name, asks about replacing an existing file,
 * then runs the injected export call with a progress callback and accepts on success. The members
 * applyExportDir_ and browsedName_ carry what Browse learned into Start, and Prepare resets both.
 */
#include "viewer/gui/dialogs/ExportForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <iostream>
#include <vector>

#include "viewer/exports/ImageExport.h"
#include "viewer/gui/dialogs/NamedWidget.h"

namespace talvern {

namespace {

// The suffix goes after the translated title; for example, PDF gives "Export Report PDF ". Kinds
// not listed get a single space.
const char* CaptionSuffix(ExportType kind) {
  switch (kind) {
    case ExportType::ASCII:
      return " ASCII ";
    case ExportType::Excel:
      return " EXCEL ";
    case ExportType::PDF:
      return " PDF ";
    case ExportType::BMP:
      return " BMP ";
    case ExportType::JPG:
      return " JPG ";
    case ExportType::HTML:
      return " HTML ";
    case ExportType::SYLK:
      return " SYLK ";
    default:
      return " ";
  }
}

// These kinds use the page panel, and Start reads a from page and a to page for them.
bool IsPagedKind(ExportType kind) {
  return kind == ExportType::PDF || kind == ExportType::BMP || kind == ExportType::JPG;
}

/// Adds the "File Name" row of a panel: its edit and the browse button beside it, named
/// after the panel's kind (Ascii, Html, PDF).
QLineEdit* AddFileRow(QWidget* panel, QFormLayout* form, const QString& kind, QPushButton*& browse) {
  auto* row = new QHBoxLayout;
  // Object names are built from the kind; for example, "Ascii" gives txtFileNameAscii,
  // btnBrowseAscii and lblFileAscii.
  auto* edit = Named<QLineEdit>(panel, ("txtFileName" + kind).toLatin1().constData(), "TEdit");
  row->addWidget(edit);
  browse = Named<QPushButton>(panel, ("btnBrowse" + kind).toLatin1().constData(), "TxpButton",
                              QStringLiteral("..."));
  row->addWidget(browse);
  form->addRow(Named<QLabel>(panel, ("lblFile" + kind).toLatin1().constData(), "TLabel",
                             QStringLiteral("File Name")),
               row);
  return edit;
}

}  // namespace

QString SeparatorText(char separator) {
  // A bare space would look blank in the combo box, so it gets a word; every other separator shows
  // as itself.
  return separator == ' ' ? QStringLiteral("(space)") : QString(QChar::fromLatin1(separator));
}

// A null translate function becomes the identity, so translate_ can always be called.
TFrmExport::TFrmExport(ExportCall exportCall, std::function<int()> totalPages,
                       std::string exportDir, MessageBoxes& messages, DialogServices& services,
                       MessageTranslation translate, QWidget* parent)
    : QDialog(parent),
      exportCall_(std::move(exportCall)),
      totalPages_(std::move(totalPages)),
      exportDir_(std::move(exportDir)),
      messages_(messages),
      services_(services),
      translate_(translate ? std::move(translate) : [](const std::string& s) { return s; }) {
  setObjectName(QStringLiteral("FrmExport"));
  setProperty(kTalvernClassProperty, QStringLiteral("TfrmExport"));
  setWindowTitle(QStringLiteral("Export Report"));
  resize(500, 250);
  auto* column = new QVBoxLayout(this);

  // Delimited text: file, separator, delimiter.
  panelAscii_ = Named<QWidget>(this, "PanelAscii", "TPanel");
  auto* ascii = new QFormLayout(panelAscii_);
  QPushButton* browseAscii = nullptr;
  fileAscii_ = AddFileRow(panelAscii_, ascii, QStringLiteral("Ascii"), browseAscii);
  separator_ = Named<QComboBox>(panelAscii_, "ComboSeparator", "TxpComboBox");
  // Each item keeps its character as item data, and Start reads that back; the visible text can
  // differ, as it does for the space.
  for (char c : kColumnSeparators) separator_->addItem(SeparatorText(c), QChar::fromLatin1(c));
  ascii->addRow(Named<QLabel>(panelAscii_, "lblSeparator", "TLabel", QStringLiteral("Column Separator")), separator_);
  delimiter_ = Named<QComboBox>(panelAscii_, "ComboDelimiter", "TxpComboBox");
  for (char c : kTextDelimiters) delimiter_->addItem(QString(QChar::fromLatin1(c)), QChar::fromLatin1(c));
  ascii->addRow(Named<QLabel>(panelAscii_, "lblDelimiter", "TLabel", QStringLiteral("Text Delimiter")), delimiter_);
  column->addWidget(panelAscii_);

  // Spreadsheets and HTML: file, open on finish.
  panelHtml_ = Named<QWidget>(this, "PanelHtml", "TPanel");
  auto* html = new QFormLayout(panelHtml_);
  QPushButton* browseHtml = nullptr;
  fileHtml_ = AddFileRow(panelHtml_, html, QStringLiteral("Html"), browseHtml);
  openOnFinish_ = Named<QCheckBox>(panelHtml_, "chkOpenFileHTML", "TCheckBox", QStringLiteral("Open file on Finish"));
  html->addRow(QString(), openOnFinish_);
  column->addWidget(panelHtml_);

  // Pages: file, from page, to page.
  panelPdf_ = Named<QWidget>(this, "PanelPDF", "TPanel");
  auto* pdf = new QFormLayout(panelPdf_);
  QPushButton* browsePdf = nullptr;
  filePdf_ = AddFileRow(panelPdf_, pdf, QStringLiteral("PDF"), browsePdf);
  fromPage_ = Named<QLineEdit>(panelPdf_, "txtFromPage", "TEdit");
  pdf->addRow(Named<QLabel>(panelPdf_, "lblFromPage", "TLabel", QStringLiteral("From Page")), fromPage_);
  toPage_ = Named<QLineEdit>(panelPdf_, "txtToPage", "TEdit");
  pdf->addRow(Named<QLabel>(panelPdf_, "lblToPage", "TLabel", QStringLiteral("To Page")), toPage_);
  column->addWidget(panelPdf_);

  panelProgress_ = Named<QWidget>(this, "PanelProgress", "TPanel");
  auto* progressColumn = new QVBoxLayout(panelProgress_);
  progress_ = Named<QProgressBar>(panelProgress_, "ProgressBar1", "TProgressBar");
  // The bar runs from 0 to 100, the percent values the export call passes to its progress
  // callback.
  progress_->setRange(0, 100);
  progressColumn->addWidget(progress_);
  column->addWidget(panelProgress_);

  message_ = Named<QLabel>(this, "lblMsgExport", "TLabel");
  column->addWidget(message_);
  column->addStretch();

  auto* bar = Named<QWidget>(this, "PanelButtons", "TPanel");
  auto* buttons = new QHBoxLayout(bar);
  buttons->addStretch();
  auto* start = Named<QPushButton>(bar, "btnStart", "TxpBitBtn", QStringLiteral("&Start"));
  start->setDefault(true);
  buttons->addWidget(start);
  auto* cancel = Named<QPushButton>(bar, "btnCancel", "TxpBitBtn", QStringLiteral("&Cancel"));
  buttons->addWidget(cancel);
  column->addWidget(bar);

  // All three browse buttons share Browse, which writes into the file field of the current kind.
  for (QPushButton* browse : {browseAscii, browseHtml, browsePdf}) {
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  }
  connect(start, &QPushButton::clicked, this, [this] { Start(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Every kind not named here, including Excel, HTML and SYLK, uses the HTML panel.
QWidget* TFrmExport::Panel() const {
  switch (kind_) {
    case ExportType::ASCII:
      return panelAscii_;
    case ExportType::PDF:
    case ExportType::BMP:
    case ExportType::JPG:
      return panelPdf_;
    default:
      return panelHtml_;
  }
}

// Chooses the field by panel, so it always belongs to the panel Panel() returns.
QLineEdit* TFrmExport::FileField() const {
  QWidget* panel = Panel();
  if (panel == panelAscii_) return fileAscii_;
  if (panel == panelPdf_) return filePdf_;
  return fileHtml_;
}

void TFrmExport::Prepare(ExportType kind) {
  kind_ = kind;
  resize(500, 250);
  // The progress panel is hidden too, because a successful export leaves it showing when the
  // dialog is reused.
  for (QWidget* panel : {panelAscii_, panelHtml_, panelPdf_, panelProgress_}) panel->hide();
  for (QLineEdit* field : {fileAscii_, fileHtml_, filePdf_}) field->clear();
  message_->setText(QString::fromStdString(translate_("Click start to export now") + "..."));
  // A name from an earlier Browse is forgotten, so the export directory applies again and a typed
  // name gets the replace question.
  applyExportDir_ = true;
  browsedName_.clear();
  fromPage_->setText(QStringLiteral("1"));
  // The to page starts at the current total; for example, 12 for a 12-page report gives the range
  // 1 to 12.
  toPage_->setText(QString::number(totalPages_()));
  Panel()->show();
  setWindowTitle(QString::fromStdString(translate_("Export Report") + CaptionSuffix(kind)));
  FileField()->setFocus();
}

void TFrmExport::Browse() {
  try {
    // Once a file is chosen, the export directory no longer applies to it. The trimmed name is
    // remembered so that Start skips its own replace question for that name.
    const std::optional<std::string> chosen =
        services_.ChooseSaveFile(this, "File Name to Export", exportDir_);
    if (!chosen) return;
    FileField()->setText(QString::fromStdString(*chosen));
    browsedName_ = QString::fromStdString(*chosen).trimmed().toStdString();
    applyExportDir_ = false;
  } catch (const std::exception& e) {
    messages_.ShowMessage(this, e.what());
  }
}

bool TFrmExport::ConfirmReplace(const std::string& file, const ExportOptions& options) {
  std::vector<std::string> names;
  // Picture exports write one file per page, so every page name in the range is checked; pages 2
  // to 4 give three names from PageImageFileName.
  if (kind_ == ExportType::BMP || kind_ == ExportType::JPG) {
    const ImageType type = kind_ == ExportType::JPG ? ImageType::Jpeg : ImageType::Bitmap;
    for (int page = options.fromPage; page <= options.toPage; ++page) {
      names.push_back(PageImageFileName(file, page, type));
    }
  } else {
    names.push_back(file);
  }
  // The user is asked once, at the first name that exists, and the answer covers the whole export.
  // An error from exists counts as the file not existing.
  for (const std::string& name : names) {
    std::error_code error;
    if (!std::filesystem::exists(name, error)) continue;
    return messages_.Confirm(this, translate_("The file already exists. Replace it?") + "\n" + name);
  }
  return true;
}

bool TFrmExport::ReadPage(QLineEdit* field, int& page) {
  const QString text = field->text().trimmed();
  if (text.isEmpty()) {
    field->setFocus();
    return false;
  }
  bool ok = false;
  // toInt fails on text such as "3a" or a value outside the int range, and that shows the
  // conversion message.
  page = text.toInt(&ok);
  if (!ok) {
    messages_.ShowMessage(this, "'" + text.toStdString() + "' is not a valid integer value");
    field->setFocus();
    return false;
  }
  // Page 0 and below are no pages: the field is focused, as for a blank one.
  if (page < 1) {
    field->setFocus();
    return false;
  }
  return true;
}

void TFrmExport::Start() {
  try {
    ExportOptions options;
    if (IsPagedKind(kind_)) {
      int from = 0;
      int to = 0;
      if (!ReadPage(fromPage_, from) || !ReadPage(toPage_, to)) return;
      // The range must satisfy from <= to <= total pages. With 10 pages, 3 to 12 or 5 to 4 only
      // focus the to-page field, with no message.
      if (!(totalPages_() >= to && to >= from)) {
        toPage_->setFocus();
        return;
      }
      options.fromPage = from;
      options.toPage = to;
    }
    const QString name = FileField()->text().trimmed();
    if (name.isEmpty()) {
      FileField()->setFocus();
      return;
    }
    // Separator and delimiter are filled in for every kind, from the item data set in the
    // constructor.
    options.separator = separator_->currentData().toChar().toLatin1();
    options.delimiter = delimiter_->currentData().toChar().toLatin1();
    // A local copy goes to CompleteExportFileName and is stored back only after the export
    // succeeds, so a failed export leaves the flag as it was.
    bool applyExportDir = applyExportDir_;
    const std::string file =
        CompleteExportFileName(name.toStdString(), kind_, exportDir_, applyExportDir);
    // The browse dialog has asked already about the name it gave; a typed name is asked
    // about here.
    if (name.toStdString() != browsedName_ && !ConfirmReplace(file, options)) {
      FileField()->setFocus();
      return;
    }
    std::vector<std::string> notes;
    // The callback captures the local vector by reference, so notes are collected only while
    // exportCall_ runs inside Start.
    options.onNote = [&notes](const std::string& note) { notes.push_back(note); };

    QWidget* panel = Panel();
    // The kind's panel gives way to the progress bar; the failure path below swaps them back.
    panel->hide();
    panelProgress_->show();
    message_->setText(QString::fromStdString(translate_("Exporting") + "..."));
    progress_->setValue(0);
    try {
      exportCall_(kind_, file, options, [this](int percent) { progress_->setValue(percent); });
    } catch (const std::exception& e) {
      // The exporters write through a staged file, so nothing is left under the name; the
      // dialog stays so that another name can be tried.
      panelProgress_->hide();
      panel->show();
      message_->setText(QString::fromStdString(translate_("Click start to export now") + "..."));
      std::string text = e.what();
      // The file name is added only when the exception text lacks it, so the message always names
      // the file; for example, "disk full" becomes "Cannot export to out.pdf: disk full".
      if (text.find(file) == std::string::npos) text = "Cannot export to " + file + ": " + text;
      messages_.ShowMessage(this, text);
      FileField()->setFocus();
      return;
    }
    applyExportDir_ = applyExportDir;
    exportFileName_ = file;
    // What the file could not hold goes to standard error, as in an unattended export,
    // and before the user's eyes.
    if (!notes.empty()) {
      // All notes go into one message box, one per line, after each is written to standard error.
      std::string text;
      for (const std::string& note : notes) {
        std::cerr << "talvern: " << note << '\n';
        text += note + "\n";
      }
      messages_.ShowMessage(this, text);
    }
    if (openOnFinish_->isChecked() &&
        (kind_ == ExportType::Excel || kind_ == ExportType::HTML || kind_ == ExportType::SYLK)) {
      // The desktop's opener needs the whole path: a bare name means nothing to it.
      std::error_code error;
      // When no absolute path can be formed, the completed name is passed as it is; otherwise the
      // path is normalised to drop dot segments.
      const std::filesystem::path absolute = std::filesystem::absolute(file, error);
      services_.OpenFile(error ? file : absolute.lexically_normal().string());
    }
    // The dialog accepts only after a successful export, and ExportFileName and ApplyExportDir
    // then report the file written and the flag that applied.
    accept();
  } catch (const std::exception& e) {
    // Catches anything from validation, name completion, the replace question or the notes, so
    // nothing leaves the button handler.
    messages_.ShowMessage(this, e.what());
  }
}

}  // namespace talvern
