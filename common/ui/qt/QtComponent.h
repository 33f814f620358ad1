// The component tree of the translation and skin passes over Qt objects.
//
// Contract:
// - A component's name is its objectName; a form is a widget that is a window. A form owns
//   every named object below it (widgets, actions, tab pages) down to, not into, other
//   windows, in depth-first creation order, as a form owns the controls placed on it.
// - The class name that skins address (the original control class, e.g. "TxpPanel",
//   "TPreviewForm") is the dynamic property kTalvernClassProperty, "talvernClass"; window
//   code sets it with SetTalvernClass. An object without it is reached by translations
//   (by name) but never by skins.
// - Properties come from an explicit table (QtProperties.cpp): Caption, Hint, Text, Items,
//   Lines, Left, Top, Width, Height, Color, Font (Name, Size, Color, Style), TitleFont,
//   Visible, Enabled. Colours are 0x00BBGGRR values, red in the low byte.
// - Handles never own the QObject; the objects must outlive the pass.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringView>

#include <memory>

#include "common/ui/UiComponent.h"
#include "common/values/ValueReaders.h"

namespace talvern {

/// Name of the dynamic property holding the class name skins address.
inline constexpr const char* kTalvernClassProperty = "talvernClass";

/// Marks an object with the class name skins address it by.
void SetTalvernClass(QObject* object, const char* className);

/// The first object below root (depth first) whose objectName equals name ignoring case.
QObject* FindComponentIgnoringCase(QObject* root, QStringView name);

/// A colour value (0x00BBGGRR, or a system-colour constant) as a QColor.
QColor ToQColor(Color color);
/// A QColor as a colour value 0x00BBGGRR.
Color FromQColor(const QColor& color);

/// A QObject as a component of the tree.
class QtComponent : public UiComponent {
 public:
  explicit QtComponent(QObject* object) : object_(object) {}

  std::string Name() const override;
  std::string ClassName() const override;
  bool IsForm() const override;
  std::vector<std::unique_ptr<UiComponent>> OwnedComponents() const override;
  std::optional<PropertyInfo> FindProperty(std::string_view name) const override;
  std::string ReadProperty(std::string_view name) const override;
  void WriteProperty(std::string_view name, const PropertyValue& value) override;
  std::unique_ptr<UiObject> PropertyObject(std::string_view name) override;

  /// The wrapped object.
  QObject* Object() const { return object_; }

 private:
  QObject* object_;
};

/// The application as the root: it owns every window with an objectName (sorted by name).
class QtApplicationComponent : public UiComponent {
 public:
  std::string Name() const override { return {}; }
  std::string ClassName() const override { return "TApplication"; }
  bool IsForm() const override { return false; }
  std::vector<std::unique_ptr<UiComponent>> OwnedComponents() const override;
  std::optional<PropertyInfo> FindProperty(std::string_view) const override { return {}; }
  std::string ReadProperty(std::string_view) const override { return {}; }
  void WriteProperty(std::string_view, const PropertyValue&) override {}
  std::unique_ptr<UiObject> PropertyObject(std::string_view) override { return nullptr; }
};

}  // namespace talvern
