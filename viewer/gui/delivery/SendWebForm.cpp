/*
 * Builds the web-upload dialog from its component table over one WebUpload that lives as long as
 * the dialog. Prepare asks the core for its sections and lists their descriptions in the core's
 * order, so the combo box index is the index that Send hands back to the core. Both loading and
 * sending pump the Qt event loop. During either one, busy_ makes a click on Send do nothing and
 * makes closing the window raise cancel_, which the core reads through its pointer.
 */
#include "viewer/gui/delivery/SendWebForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "viewer/delivery/WebUpload.h"
#include "viewer/gui/delivery/DeliveryComponents.h"
#include "viewer/gui/delivery/DeliveryText.h"
#include "viewer/gui/delivery/DialogListener.h"

namespace talvern {

/// The core and the listener it reports to, living as long as the dialog.
class TfrmSendWeb::WebUploadHolder {
 public:
  WebUploadHolder(TfrmSendWeb& dialog, QPlainTextEdit* log, MessageBoxes& boxes,
                  const TalvernSettings& settings)
      : listener(&dialog, log, boxes), upload(settings, listener) {}
  // Declared before upload, so the listener exists when upload takes it and is destroyed after it.
  DialogListener listener;
  WebUpload upload;
};

// Defined here, where WebUploadHolder is complete, as unique_ptr needs when it deletes the holder.
TfrmSendWeb::~TfrmSendWeb() = default;

TfrmSendWeb::TfrmSendWeb(const TalvernSettings& settings, MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), settings_(settings), boxes_(boxes) {
  const auto table = SendWebComponents();
  NameComponent(this, table, "frmSendWeb");
  cmbSecciones = MakeComponent<QComboBox>(this, table, "cmbSecciones");
  txtRepTitle = MakeComponent<QLineEdit>(this, table, "txtRepTitle");
  DisplayMemo = MakeComponent<QPlainTextEdit>(this, table, "DisplayMemo");
  MakeProcessLog(DisplayMemo);
  btnSend = MakeComponent<QPushButton>(this, table, "btnSend");
  btnClose = MakeComponent<QPushButton>(this, table, "btnClose");
  auto* form = new QFormLayout;
  form->addRow(MakeLabel(this, table, "lblSection"), cmbSecciones);
  form->addRow(MakeLabel(this, table, "lblTitle"), txtRepTitle);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnSend);
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(DisplayMemo, 1);
  layout->addLayout(buttons);
  resize(480, 340);

  upload_ = std::make_unique<WebUploadHolder>(*this, DisplayMemo, boxes_, settings_);
  upload_->upload.Control.pump = [] { QCoreApplication::processEvents(); };
  // The pump and the cancel flag are set once here and serve both loading and sending.
  upload_->upload.Control.cancel = &cancel_;
  connect(btnSend, &QPushButton::clicked, this, [this] { Send(); });
  connect(btnClose, &QPushButton::clicked, this, [this] {
    done_ = true;
    close();
  });
}

bool TfrmSendWeb::Prepare(const std::string& reportTitle, const std::string& presetSection,
                          const std::string& presetTitle) {
  btnSend->setEnabled(true);
  DisplayMemo->clear();
  cmbSecciones->clear();
  done_ = false;
  cancel_ = false;
  busy_ = true;
  bool loaded = false;
  try {
    loaded = upload_->upload.LoadSections();
  } catch (const std::exception& e) {
    boxes_.ShowMessage(this, e.what());
  }
  busy_ = false;
  // The caller skips showing the dialog when this returns false.
  if (!loaded) return false;
  for (const WebSection& section : upload_->upload.Sections) {
    cmbSecciones->addItem(FromReportText(section.description));
  }
  // Starts with nothing selected, so Send refuses until a section is chosen or the preset matches
  // one.
  cmbSecciones->setCurrentIndex(-1);
  txtRepTitle->setText(FromReportText(reportTitle));
  if (!presetSection.empty()) {
    cmbSecciones->setCurrentIndex(upload_->upload.FindSection(presetSection));
  }
  // The preset title, when given, replaces the report title set above.
  if (!presetTitle.empty()) txtRepTitle->setText(FromReportText(presetTitle));
  return true;
}

void TfrmSendWeb::Send() {
  if (busy_) return;
  // Copied on every send, so a handler set after construction still reaches the core.
  if (SavePackage) upload_->upload.SavePackage = SavePackage;
  // The choice is checked first, as the core would refuse it the same way.
  if (cmbSecciones->currentIndex() < 0) {
    boxes_.ShowMessage(this, "Section must bee selected");
    cmbSecciones->setFocus();
    return;
  }
  if (txtRepTitle->text().trimmed().isEmpty()) {
    boxes_.ShowMessage(this, "Report Title can't be Blank");
    txtRepTitle->setFocus();
    return;
  }
  busy_ = true;
  done_ = false;
  cancel_ = false;
  btnSend->setEnabled(false);
  btnClose->setEnabled(false);
  try {
    // The title goes to the core in Windows-1252, like every report text.
    lastResult_ = upload_->upload.Send(cmbSecciones->currentIndex(), ToReportText(txtRepTitle->text()));
  } catch (const std::exception& e) {
    lastResult_ = DeliveryResult{false, e.what()};
    boxes_.ShowMessage(this, e.what());
  }
  busy_ = false;
  done_ = true;
  btnClose->setEnabled(true);
}

void TfrmSendWeb::closeEvent(QCloseEvent* event) {
  if (busy_) cancel_ = true;
  done_ = true;
  event->accept();
}

}  // namespace talvern
