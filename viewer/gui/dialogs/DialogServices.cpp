/*
 * Implements DialogServices on Qt's standard dialogs and desktop services, and converts report
 * text between Windows-1252 and QString. The file, font and colour dialogs each give an empty
 * optional when the user cancels. The font dialog maps between the report's PrintFont and QFont,
 * so an unchanged face keeps the report's own name.
 */
#include "viewer/gui/dialogs/DialogServices.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontDialog>
#include <QUrl>
#include <algorithm>

#include "common/values/Win1252.h"

namespace talvern {

std::optional<std::string> QtDialogServices::ChooseSaveFile(QWidget* parent,
                                                            const std::string& title,
                                                            const std::string& directory) {
  const QString name = QFileDialog::getSaveFileName(parent, QString::fromStdString(title),
                                                    QString::fromStdString(directory),
                                                    QStringLiteral("All Files (*)"));
  // An empty name from the dialog means it was cancelled.
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<std::string> QtDialogServices::ChooseReportFile(QWidget* parent,
                                                              const std::string& directory) {
  const QString name = QFileDialog::getOpenFileName(
      parent, QStringLiteral("Open Report"), QString::fromStdString(directory),
      QStringLiteral("Reports and report packages (*.txt *.TXT *.prn *.PRN *.pdv *.PDV);;All Files (*)"));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

void QtDialogServices::OpenFile(const std::string& file) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
}

std::optional<PrintFont> QtDialogServices::ChooseFont(QWidget* parent, const PrintFont& font) {
  // The dialog lists the families installed: a report's "Arial" is offered as the face
  // that stands in for it (Liberation Sans), else the dialog falls back to its default
  // family and loses the style with it.
  const QString reportFace = QString::fromStdString(font.name);
  const QString installedFace = QFontInfo(QFont(reportFace)).family();
  QFont initial(installedFace);
  // QFont needs a positive point size, so a report size of 0 or below opens the dialog at 1 point.
  initial.setPointSize(std::max(1, font.size));
  initial.setBold(font.style.bold);
  initial.setItalic(font.style.italic);
  initial.setUnderline(font.style.underline);
  initial.setStrikeOut(font.style.strikeOut);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
  if (!ok) return std::nullopt;
  PrintFont result = font;
  // The same face keeps the report's name for it.
  result.name = (chosen.family() == installedFace ? reportFace : chosen.family()).toStdString();
  // QFont gives -1 when a size was set in pixels; in that case the report's size is kept.
  result.size = chosen.pointSize() > 0 ? chosen.pointSize() : font.size;
  result.style = FontStyle{chosen.bold(), chosen.italic(), chosen.underline(), chosen.strikeOut()};
  return result;
}

std::optional<Color> QtDialogServices::ChooseColor(QWidget* parent, Color color) {
  // Only the red, green and blue parts pass between Color and QColor.
  const QColor initial(RedOf(color), GreenOf(color), BlueOf(color));
  const QColor chosen = QColorDialog::getColor(initial, parent);
  // The dialog returns an invalid colour when it is cancelled.
  if (!chosen.isValid()) return std::nullopt;
  return MakeColor(chosen.red(), chosen.green(), chosen.blue());
}

// Both directions pass through UTF-8, the encoding QString::fromStdString and toStdString use.
QString FromReportText(const std::string& text) { return QString::fromStdString(Win1252ToUtf8(text)); }

std::string ToReportText(const QString& text) { return Utf8ToWin1252(text.toStdString()); }

}  // namespace talvern
