/*
 * Implements ConfigDialogs with Qt's static modal dialogs. Each dialog's cancel result is turned
 * into an empty optional, so callers test a single form.
 */
#include "config/gui/ConfigDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace talvern {

void QtConfigDialogs::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QStringLiteral("suiteconfig"), text);
}

bool QtConfigDialogs::AskYesNo(QWidget* parent, const QString& text) {
  // Only the Yes button yields true; any other result counts as No.
  return QMessageBox::warning(parent, QStringLiteral("suiteconfig"), text,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtConfigDialogs::ChooseFile(QWidget* parent, const QString& title,
                                                   const QString& startDir) {
  const QString file = QFileDialog::getOpenFileName(parent, title, startDir, QStringLiteral("All Files (*)"));
  // Qt returns an empty path when the dialog is cancelled.
  if (file.isEmpty()) return std::nullopt;
  return file;
}

std::optional<QString> QtConfigDialogs::ChooseDirectory(QWidget* parent, const QString& title,
                                                        const QString& startDir) {
  // getExistingDirectory also gives an empty string on cancel.
  const QString dir = QFileDialog::getExistingDirectory(parent, title, startDir);
  if (dir.isEmpty()) return std::nullopt;
  return dir;
}

std::optional<QColor> QtConfigDialogs::ChooseColor(QWidget* parent, const QColor& initial) {
  const QColor color = QColorDialog::getColor(initial, parent);
  // getColor returns an invalid colour on cancel.
  if (!color.isValid()) return std::nullopt;
  return color;
}

std::optional<QFont> QtConfigDialogs::ChooseFont(QWidget* parent, const QFont& initial) {
  bool ok = false;
  // The MonospacedFonts option limits the list to fixed-pitch families, and ok is false on cancel.
  const QFont font = QFontDialog::getFont(&ok, initial, parent, QString(),
                                          QFontDialog::MonospacedFonts);
  if (!ok) return std::nullopt;
  return font;
}

}  // namespace talvern
