// The components of the four delivery dialogs by name: object names, historical classes
// and captions, so that language and skin files and the tests reach the widgets.
#pragma once

#include <span>

#include "viewer/preview/PreviewComponents.h"

namespace talvern {

/// `TfrmSendEmail` ("Send Report by email").
std::span<const ComponentName> SendEmailComponents();
/// `TfrmSendWeb` ("Send to Web-reports").
std::span<const ComponentName> SendWebComponents();
/// `TfrmWebRepRepository` ("WebReports - Repository reports").
std::span<const ComponentName> WebRepRepositoryComponents();
/// `TfrmWebRepLogin` ("WebReports Login").
std::span<const ComponentName> WebRepLoginComponents();

}  // namespace talvern

#include <QLabel>
#include <string_view>

#include "viewer/gui/ComponentWidgets.h"

namespace talvern {

/// A label made as component `name`, showing its caption.
inline QLabel* MakeLabel(QWidget* parent, std::span<const ComponentName> table,
                         std::string_view name) {
  auto* label = MakeComponent<QLabel>(parent, table, name);
  if (const ComponentName* component = FindComponent(table, name)) {
    label->setText(QString::fromUtf8(component->caption.data(),
                                     static_cast<qsizetype>(component->caption.size())));
  }
  return label;
}

}  // namespace talvern
