/*
 * Gives a widget the object name, the component class property and the caption that its entry in a
 * component table lists, so that widgets can be found by their component names.
 */
#include "viewer/gui/ComponentWidgets.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <cassert>

namespace talvern {

void NameComponent(QWidget* widget, std::span<const ComponentName> table, std::string_view name) {
  const ComponentName* component = FindComponent(table, name);
  assert(component != nullptr && "every window part is listed in its component table");
  // In builds without assertions an unlisted name returns here, and the widget keeps its object
  // name, class property and text unchanged.
  if (component == nullptr) return;
  widget->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  widget->setProperty(kComponentClassProperty,
                      QString::fromUtf8(component->className.data(),
                                        static_cast<qsizetype>(component->className.size())));
  const QString caption = QString::fromUtf8(component->caption.data(),
                                            static_cast<qsizetype>(component->caption.size()));
  // An empty caption leaves any text the widget already has in place.
  if (caption.isEmpty()) return;
  // Buttons are checked first, then group boxes; only a top-level window gets the caption as its
  // title, and any other widget gets no caption.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(caption);
    button->setToolTip(caption);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(caption);
  } else if (widget->isWindow()) {
    widget->setWindowTitle(caption);
  }
}

}  // namespace talvern
