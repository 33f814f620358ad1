// The explicit table from the properties that language and skin files name to Qt
// properties of widgets; the Qt side of QtComponent.
#pragma once

#include <QObject>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/ui/UiComponent.h"

namespace talvern {

/// One row of the table: a property name, its kind, the objects it applies to and how it
/// is read and written there.
struct QtPropertyBinding {
  const char* name;
  PropertyKind kind;
  bool (*appliesTo)(QObject* object);
  std::string (*read)(QObject* object);
  void (*write)(QObject* object, const PropertyValue& value);
};

/// The binding of the named property (ignoring case) that applies to the object, if any.
const QtPropertyBinding* FindQtProperty(QObject* object, std::string_view name);

/// The value names of an enumeration or set property ("False", "True"; "fsBold", ...).
std::vector<std::string> QtPropertyNames(const QtPropertyBinding& binding);

/// The font object behind a Font or TitleFont property of a widget.
std::unique_ptr<UiObject> MakeQtFontObject(QWidget* widget);

}  // namespace talvern
