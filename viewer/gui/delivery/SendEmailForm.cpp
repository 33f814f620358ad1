/*
 * Builds the e-mail dialog from its component table and runs one send at a time through a fresh
 * EmailDelivery. The fields travel as an EmailForm: SetForm fills them from report text and Form
 * reads them back, both converting between Windows-1252 and Qt strings, while the user and
 * password overrides pass through unseen. During a send the delivery pumps the Qt event loop, so
 * the window's close box stays reachable; closeEvent raises cancel_, which the delivery reads
 * through its pointer.
 */
#include "viewer/gui/delivery/SendEmailForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <exception>

#include "viewer/delivery/MailAddresses.h"
#include "viewer/gui/ComponentWidgets.h"
#include "viewer/gui/delivery/DeliveryComponents.h"
#include "viewer/gui/delivery/DeliveryText.h"
#include "viewer/gui/delivery/DialogListener.h"

namespace talvern {

TfrmSendEmail::TfrmSendEmail(const TalvernSettings& settings, std::string programDir,
                             MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), settings_(settings), programDir_(std::move(programDir)), boxes_(boxes) {
  const auto table = SendEmailComponents();
  NameComponent(this, table, "frmSendEmail");
  auto* form = new QFormLayout;
  // Each row takes its label text from the table's caption for that label name.
  const auto row = [&](const char* label, QWidget* field) {
    form->addRow(MakeLabel(this, table, label), field);
  };
  txtEmailFrom = MakeComponent<QLineEdit>(this, table, "txtEmailFrom");
  // From is read-only and starts from the settings; SetForm and PrepareShow may replace it.
  txtEmailFrom->setReadOnly(true);
  txtEmailTo = MakeComponent<QLineEdit>(this, table, "txtEmailTo");
  txtEmailCC = MakeComponent<QLineEdit>(this, table, "txtEmailCC");
  txtEmailSubject = MakeComponent<QLineEdit>(this, table, "txtEmailSubject");
  row("lblFrom", txtEmailFrom);
  row("lblTo", txtEmailTo);
  row("lblCC", txtEmailCC);
  row("lblSubject", txtEmailSubject);
  txtEmailComments = MakeComponent<QPlainTextEdit>(this, table, "txtEmailComments");
  chkConfirm = MakeComponent<QCheckBox>(this, table, "chkConfirm");
  DisplayMemo = MakeComponent<QPlainTextEdit>(this, table, "DisplayMemo");
  MakeProcessLog(DisplayMemo);
  btnSend = MakeComponent<QPushButton>(this, table, "btnSend");
  btnClose = MakeComponent<QPushButton>(this, table, "btnClose");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnSend);
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  // The comments get twice the spare height that the process log gets.
  layout->addWidget(txtEmailComments, 2);
  layout->addWidget(chkConfirm);
  layout->addWidget(DisplayMemo, 1);
  layout->addLayout(buttons);
  resize(520, 480);

  connect(btnSend, &QPushButton::clicked, this, [this] { SendReport(); });
  connect(btnClose, &QPushButton::clicked, this, [this] {
    done_ = true;
    close();
  });
  txtEmailFrom->setText(FromReportText(settings_.Email.From));
}

void TfrmSendEmail::SetForm(const EmailForm& form) {
  txtEmailFrom->setText(FromReportText(form.txtEmailFrom));
  txtEmailTo->setText(FromReportText(form.txtEmailTo));
  txtEmailCC->setText(FromReportText(form.txtEmailCC));
  txtEmailSubject->setText(FromReportText(form.txtEmailSubject));
  QStringList lines;
  for (const std::string& line : form.txtEmailComments) lines << FromReportText(line);
  txtEmailComments->setPlainText(lines.join('\n'));
  chkConfirm->setChecked(form.chkConfirm);
  // The overrides have no field; they are kept only so that Form returns them unchanged.
  userOverride_ = form.UserOverride;
  passwordOverride_ = form.PasswordOverride;
}

EmailForm TfrmSendEmail::Form() const {
  EmailForm form;
  form.txtEmailFrom = ToReportText(txtEmailFrom->text());
  form.txtEmailTo = ToReportText(txtEmailTo->text());
  form.txtEmailCC = ToReportText(txtEmailCC->text());
  form.txtEmailSubject = ToReportText(txtEmailSubject->text());
  const QString text = txtEmailComments->toPlainText();
  // An empty box yields no lines rather than one empty line, while "a\nb" yields two.
  if (!text.isEmpty()) {
    for (const QString& line : text.split('\n')) form.txtEmailComments.push_back(ToReportText(line));
  }
  form.chkConfirm = chkConfirm->isChecked();
  form.UserOverride = userOverride_;
  form.PasswordOverride = passwordOverride_;
  return form;
}

void TfrmSendEmail::PrepareShow() {
  DisplayMemo->clear();
  btnSend->setEnabled(true);
  btnClose->setEnabled(true);
  done_ = false;
  // Refills From only when it is blank after trimming, so a value that SetForm put there is kept.
  if (TrimBlanks(ToReportText(txtEmailFrom->text())).empty()) {
    txtEmailFrom->setText(FromReportText(settings_.Email.From));
  }
  txtEmailTo->setFocus();
}

void TfrmSendEmail::SendReport() {
  // Guards against a second send started from events pumped during this one.
  if (sending_) return;
  sending_ = true;
  done_ = false;
  cancel_ = false;
  btnSend->setEnabled(false);
  btnClose->setEnabled(false);
  DisplayMemo->clear();
  // The listener writes into this dialog's log and lives only for this send.
  DialogListener listener(this, DisplayMemo, boxes_);
  try {
    EmailDelivery delivery(settings_, programDir_, listener);
    delivery.LogEmailName = LogEmailName;
    delivery.ExportReport = ExportReport;
    delivery.Control.pump = [] { QCoreApplication::processEvents(); };
    delivery.Control.cancel = &cancel_;
    lastResult_ = delivery.SendReport(Form());
  } catch (const std::exception& e) {
    // Any exception becomes a failed result whose message starts with the fixed prefix, so the box
    // below still reports it.
    lastResult_ = DeliveryResult{false, std::string("The Email not sent::") + e.what()};
  }
  sending_ = false;
  done_ = true;
  btnSend->setEnabled(true);
  btnClose->setEnabled(true);
  // A cancelled send shows no message; otherwise the final message is shown, even for a failure.
  if (!cancel_ && lastResult_) boxes_.ShowMessage(this, lastResult_->message);
}

void TfrmSendEmail::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs after the base show, so each showing starts from a cleared log and enabled buttons.
  PrepareShow();
}

void TfrmSendEmail::closeEvent(QCloseEvent* event) {
  // Closing during a send abandons it; the send returns at its next pump.
  if (sending_) cancel_ = true;
  done_ = true;
  event->accept();
}

}  // namespace talvern
