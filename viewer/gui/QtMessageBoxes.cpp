/*
 * Shows the program's message, error, confirmation and About boxes. TranslatedMessageBoxes runs
 * each text through TranslateShownMessage in its language and passes it to another MessageBoxes.
 * QtMessageBoxes shows the text in a centred Qt box titled with the program name.
 */
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QSpacerItem>

#include "common/ui/qt/QtTranslation.h"
#include "common/ui/qt/ApplicationIcon.h"
#include "common/ui/qt/CentredMessageBox.h"
#include "viewer/gui/GuiServices.h"

namespace talvern {

void TranslatedMessageBoxes::ShowMessage(QWidget* parent, const std::string& text) {
  shown_->ShowMessage(parent, TranslateShownMessage(language_, text));
}

void TranslatedMessageBoxes::ShowError(QWidget* parent, const std::string& text) {
  shown_->ShowError(parent, TranslateShownMessage(language_, text));
}

bool TranslatedMessageBoxes::Confirm(QWidget* parent, const std::string& question) {
  return shown_->Confirm(parent, TranslateShownMessage(language_, question));
}

void QtMessageBoxes::ShowMessage(QWidget* parent, const std::string& text) {
  ShowCentredBox(parent, QMessageBox::Information, QStringLiteral("TALVERN"), QString::fromStdString(text));
}

void QtMessageBoxes::ShowError(QWidget* parent, const std::string& text) {
  ShowCentredBox(parent, QMessageBox::Critical, QStringLiteral("TALVERN"), QString::fromStdString(text));
}

bool QtMessageBoxes::Confirm(QWidget* parent, const std::string& question) {
  // Yes and No are offered, with No as the default button, and only a Yes answer returns true.
  return ShowCentredBox(parent, QMessageBox::Question, QStringLiteral("TALVERN"),
                        QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No) == QMessageBox::Yes;
}

void QtMessageBoxes::About(QWidget* parent) {
  QWidget* owner = BoxOwner(parent);
  const QString title = QStringLiteral("About TALVERN");
  QMessageBox box(QMessageBox::NoIcon, title,
                  QStringLiteral("<b>TALVERN Print Suite</b><br>Report viewer<br>Version %1")
                      .arg(QStringLiteral(TALVERN_VERSION)),
                  QMessageBox::Ok, owner);
  box.setObjectName(QStringLiteral("AboutBox"));
  box.setIconPixmap(ApplicationIcon().pixmap(64, 64));
  // A message box is as wide as its text; the title bar would cut its caption short.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    // The spacer takes twice the title's text width plus 160 pixels, in a new bottom row that
    // spans every column, so the box is wide enough for its caption.
    const int wide = box.fontMetrics().horizontalAdvance(title) * 2 + 160;
    grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.adjustSize();
  // The box is centred over the owner's frame only after adjustSize has fixed its final size. With
  // no owner it keeps Qt's placement.
  if (owner != nullptr) box.move(owner->frameGeometry().center() - QPoint(box.width() / 2, box.height() / 2));
  box.exec();
}

}  // namespace talvern
