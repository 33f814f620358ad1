/*
 * Builds the modal login dialog, with a user name field, a masked password field and OK and Cancel
 * buttons, and wraps it in QtLoginPrompt. OK accepts the dialog and Cancel rejects it. AskLogin
 * runs the dialog with exec. Only when it is accepted does AskLogin read both fields back as
 * report text; otherwise it returns nothing.
 */
#include "viewer/gui/delivery/WebRepLoginForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "viewer/gui/delivery/DeliveryComponents.h"
#include "viewer/gui/delivery/DeliveryText.h"

namespace talvern {

TfrmWebRepLogin::TfrmWebRepLogin(QWidget* parent) : QDialog(parent) {
  const auto table = WebRepLoginComponents();
  NameComponent(this, table, "frmWebRepLogin");
  txtUsername = MakeComponent<QLineEdit>(this, table, "txtUsername");
  txtPassword = MakeComponent<QLineEdit>(this, table, "txtPassword");
  txtPassword->setEchoMode(QLineEdit::Password);
  btnOK = MakeComponent<QPushButton>(this, table, "btnOK");
  btnCancel = MakeComponent<QPushButton>(this, table, "btnCancel");
  btnOK->setDefault(true);
  auto* form = new QFormLayout;
  form->addRow(MakeLabel(this, table, "lblUsername"), txtUsername);
  form->addRow(MakeLabel(this, table, "lblPassword"), txtPassword);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(300, 120);
}

// Focus moves to the user name field on every showing, after the base class has handled the event.
void TfrmWebRepLogin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  txtUsername->setFocus();
}

std::optional<std::pair<std::string, std::string>> QtLoginPrompt::AskLogin(QWidget* parent) {
  TfrmWebRepLogin dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The fields are private members, so they are looked up by object name. The dialog is a local,
  // so it is still alive after exec returns.
  const auto* user = dialog.findChild<QLineEdit*>("txtUsername");
  const auto* password = dialog.findChild<QLineEdit*>("txtPassword");
  return std::make_pair(ToReportText(user->text()), ToReportText(password->text()));
}

}  // namespace talvern
