// Message boxes that open over the window they belong to. Qt centres a box on a visible
// parent only; a box of a hidden window (a form being closed, a spooler in the tray) or
// of none would open at the corner of the screen. Here the box goes to the parent's
// window if it shows, else the application's active window, else the screen's centre.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace talvern {

/// Runs a modal box with `icon` (Critical for errors) and returns the button pressed.
QMessageBox::StandardButton ShowCentredBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

/// The window a box of `parent` belongs over: its window or the first of the windows it
/// was opened from that is visible, else the active window, else null.
QWidget* BoxOwner(QWidget* parent);

}  // namespace talvern
