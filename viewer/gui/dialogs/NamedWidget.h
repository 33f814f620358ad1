// The widgets of the preview's dialogs carry their component name as objectName and the
// class the component had as the property that skins address (common/ui/qt).
#pragma once

#include <QWidget>

#include "common/ui/qt/QtComponent.h"

namespace talvern {

template <typename W, typename... Args>
W* Named(QWidget* parent, const char* name, const char* className, Args&&... args) {
  auto* widget = new W(std::forward<Args>(args)..., parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setProperty(kTalvernClassProperty, QString::fromLatin1(className));
  return widget;
}

}  // namespace talvern
