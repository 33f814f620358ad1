/*
 * Shows the spooler's message boxes with QMessageBox.
 */
#include "spooler/gui/SpoolerDialogs.h"

#include <QMessageBox>

namespace talvern {

bool QtSpoolerDialogs::ConfirmYesNo(QWidget* parent, const QString& text) {
  // No is the default button, so Enter declines. The title is left empty.
  return QMessageBox::warning(parent, QString(), text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

void QtSpoolerDialogs::About(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::about(parent, title, text);
}

}  // namespace talvern
