/*
 * Picks the window a message box belongs over, then centres the box on that window's frame, or on
 * the primary screen's free area when there is none, before running it modally.
 */
#include "common/ui/qt/CentredMessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace talvern {

QWidget* BoxOwner(QWidget* parent) {
  // A hidden dialog's box belongs over the window it was opened from.
  for (QWidget* w = parent; w != nullptr; w = w->window()->parentWidget()) {
    if (w->window()->isVisible()) return w->window();
  }
  if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible()) {
    return active;
  }
  return nullptr;
}

QMessageBox::StandardButton ShowCentredBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) {
  QWidget* owner = BoxOwner(parent);
  QMessageBox box(icon, title, text, buttons, owner);
  box.setObjectName(QStringLiteral("MessageBox"));
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  // The box is sized first so its width and height are final, e.g. a 300x100 box over an area
  // centred at (500,400) moves to (350,350).
  box.adjustSize();
  QRect area;
  if (owner != nullptr) {
    area = owner->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.isValid()) box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace talvern
