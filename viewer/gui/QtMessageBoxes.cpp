#include <QMessageBox>

#include "common/ui/qt/QtTranslation.h"
#include "viewer/gui/GuiServices.h"

namespace talvern {

void TranslatedMessageBoxes::ShowMessage(QWidget* parent, const std::string& text) {
  shown_->ShowMessage(parent, TranslateShownMessage(language_, text));
}

bool TranslatedMessageBoxes::Confirm(QWidget* parent, const std::string& question) {
  return shown_->Confirm(parent, TranslateShownMessage(language_, question));
}

void QtMessageBoxes::ShowMessage(QWidget* parent, const std::string& text) {
  QMessageBox::information(parent, QStringLiteral("TALVERN"), QString::fromStdString(text));
}

bool QtMessageBoxes::Confirm(QWidget* parent, const std::string& question) {
  return QMessageBox::question(parent, QStringLiteral("TALVERN"), QString::fromStdString(question),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void QtMessageBoxes::About(QWidget* parent) {
  QMessageBox::about(parent, QStringLiteral("TALVERN"),
                     QStringLiteral("TALVERN Print Suite\nReport viewer"));
}

}  // namespace talvern
