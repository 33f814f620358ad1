// The abstract component tree that the translation and skin passes walk. A window toolkit
// implements it over its widgets (common/ui/qt); tests implement it over plain structs.
//
// Contract:
// - Objects are handles: OwnedComponents and PropertyObject return fresh handles that the
//   caller owns; dropping a handle never destroys the component it stands for.
// - Property names are matched without regard to ASCII case. FindProperty tells a property's
//   kind; a name the object does not have gives nothing.
// - Text crosses this interface as UTF-8 (files are converted from Windows-1252 before).
// - WriteProperty is only called with the alternative of PropertyValue that the kind asks
//   for (see PropertyKind); an implementation never throws.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvern {

/// The published kind of a property, which decides how a text value is converted.
enum class PropertyKind {
  String,       ///< text (std::string)
  Char,         ///< one character (std::string holding it)
  Integer,      ///< whole number, colours included: 0x00BBGGRR (std::int64_t)
  Float,        ///< floating point (double)
  Enumeration,  ///< one of PropertyInfo::names (EnumValue); Boolean is {"False", "True"}
  Set,          ///< any subset of PropertyInfo::names (SetValue)
  StringList,   ///< list of texts (std::vector<std::string>)
  Object,       ///< an object with properties of its own (Font, TitleFont), see PropertyObject
};

/// Kind of a property and, for enumerations and sets, the names of its values in order.
struct PropertyInfo {
  PropertyKind kind = PropertyKind::String;
  std::vector<std::string> names;
};

/// The index of an enumeration value in PropertyInfo::names.
struct EnumValue {
  int index = 0;
  bool operator==(const EnumValue&) const = default;
};

/// A set: bit i stands for PropertyInfo::names[i].
struct SetValue {
  std::uint64_t bits = 0;
  bool operator==(const SetValue&) const = default;
};

/// A converted value, ready to be written into a property of the matching kind.
using PropertyValue =
    std::variant<std::string, std::int64_t, double, EnumValue, SetValue, std::vector<std::string>>;

/// Anything with properties: a component, or an object held by a property (a font).
class UiObject {
 public:
  virtual ~UiObject() = default;
  /// Kind of the named property, or nothing when the object has no such property.
  virtual std::optional<PropertyInfo> FindProperty(std::string_view name) const = 0;
  /// Current value as text (a list as its items joined by line breaks).
  virtual std::string ReadProperty(std::string_view name) const = 0;
  /// Sets the property; the value's alternative matches the property's kind.
  virtual void WriteProperty(std::string_view name, const PropertyValue& value) = 0;
  /// The object held by a property of kind Object, or nothing.
  virtual std::unique_ptr<UiObject> PropertyObject(std::string_view name) = 0;
};

/// A named component: a form, a control on it, or the application that owns the forms.
class UiComponent : public UiObject {
 public:
  /// Component name (a form's name for a form; empty for the application).
  virtual std::string Name() const = 0;
  /// The class name skins address it by, e.g. "TxpPanel" or "TPreviewForm".
  virtual std::string ClassName() const = 0;
  /// True for a form (window); the application object is not one.
  virtual bool IsForm() const = 0;
  /// Components owned by this one in ownership order (the forms, for the application).
  virtual std::vector<std::unique_ptr<UiComponent>> OwnedComponents() const = 0;
};

}  // namespace talvern
