#include "viewer/gui/ComponentWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QPalette>
#include <cassert>

namespace talvern {

void NameComponent(QWidget* widget, std::span<const ComponentName> table, std::string_view name) {
  const ComponentName* component = FindComponent(table, name);
  assert(component != nullptr && "every window part is listed in its component table");
  if (component == nullptr) return;
  widget->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  widget->setProperty(kComponentClassProperty,
                      QString::fromUtf8(component->className.data(),
                                        static_cast<qsizetype>(component->className.size())));
  const QString caption = QString::fromUtf8(component->caption.data(),
                                            static_cast<qsizetype>(component->caption.size()));
  if (caption.isEmpty()) return;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(caption);
    button->setToolTip(caption);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(caption);
  } else if (widget->isWindow()) {
    widget->setWindowTitle(caption);
  }
}

QColor ToQColor(Color color) {
  // System colours carry their index in the low byte and 0xFF in the high byte.
  if ((color & 0xFF000000u) == 0xFF000000u) {
    const QPalette palette = QApplication::palette();
    switch (color & 0xFFu) {
      case 0x17:  // info text
        return palette.color(QPalette::ToolTipText);
      case 0x18:  // info background
        return palette.color(QPalette::ToolTipBase);
      case 0x05:  // window
        return palette.color(QPalette::Window);
      case 0x08:  // window text
        return palette.color(QPalette::WindowText);
      default:
        return palette.color(QPalette::Button);
    }
  }
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace talvern
