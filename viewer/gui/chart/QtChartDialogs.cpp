/*
 * Implements the chart window's dialogs with stock Qt dialogs: each chooser returns std::nullopt
 * when the user cancels, so a caller can tell no choice from a choice. Messages go through the
 * centred message box under the title "Graph View".
 */
#include <QColorDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "common/ui/qt/CentredMessageBox.h"
#include "common/values/Colors.h"
#include "viewer/gui/chart/ChartDialogs.h"
#include "viewer/printing/CupsDestinations.h"

namespace talvern {

void QtChartDialogs::ShowMessage(QWidget* parent, const std::string& text) {
  ShowCentredBox(parent, QMessageBox::Information, QStringLiteral("Graph View"), QString::fromStdString(text));
}

std::optional<std::string> QtChartDialogs::AskText(QWidget* parent, const std::string& title,
                                                   const std::string& prompt, const std::string& initial) {
  QInputDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("InputBox"));
  dialog.setWindowTitle(QString::fromStdString(title));
  dialog.setLabelText(QString::fromStdString(prompt));
  dialog.setTextValue(QString::fromStdString(initial));
  // As wide as the title bar needs for the whole title, with room for the window buttons.
  dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 160);
  // Cancelling or closing the box gives no answer, while an accepted empty field still returns an
  // empty string.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

std::optional<Color> QtChartDialogs::ChooseColor(QWidget* parent, Color initial) {
  const QColor chosen = QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)),
                                               parent, QStringLiteral("Color for series"));
  // QColorDialog::getColor returns an invalid colour when the dialog is cancelled.
  if (!chosen.isValid()) return std::nullopt;
  // Packs red into the low byte, green into the next and blue above it: red 0x12, green 0x34 and
  // blue 0x56 give 0x563412.
  return static_cast<Color>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

std::optional<std::pair<std::string, int>> QtChartDialogs::ChooseFont(QWidget* parent, const std::string& name,
                                                                      int size) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, QFont(QString::fromStdString(name), size), parent);
  if (!ok) return std::nullopt;
  // A font sized in pixels reports a point size of -1, so the size that was asked for is kept.
  return std::make_pair(font.family().toStdString(), font.pointSize() > 0 ? font.pointSize() : size);
}

std::optional<std::string> QtChartDialogs::ChoosePrinter(QWidget* parent) {
  // With no default printer, the user is told and no printer is returned.
  if (std::optional<std::string> printer = DefaultPrinter()) return printer;
  ShowMessage(parent, "No printer is installed.");
  return std::nullopt;
}

}  // namespace talvern
