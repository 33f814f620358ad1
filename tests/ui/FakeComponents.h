// A component tree of plain structs for the translation and skin tests: each node records
// its properties as converted values, so a test reads back exactly what a pass wrote.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/UiComponent.h"
#include "common/ui/UiValues.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern::test {

/// One fake property: its kind, value names and the last value written (or the initial one).
struct FakeProperty {
  PropertyInfo info;
  PropertyValue value;
  int writes = 0;
};

/// A fake object: properties by name (matched ignoring case), nested objects by name.
struct FakeNode {
  std::string name;
  std::string className;
  bool isForm = false;
  std::vector<std::pair<std::string, FakeProperty>> properties;
  std::vector<std::pair<std::string, std::shared_ptr<FakeNode>>> objects;  // Font, TitleFont
  std::vector<std::shared_ptr<FakeNode>> owned;

  FakeProperty* Find(std::string_view property) {
    for (auto& [n, p] : properties) {
      if (EqualsIgnoringCase(n, property)) return &p;
    }
    return nullptr;
  }
  FakeProperty& operator[](std::string_view property) { return *Find(property); }
  std::shared_ptr<FakeNode> Object(std::string_view property) {
    for (auto& [n, o] : objects) {
      if (EqualsIgnoringCase(n, property)) return o;
    }
    return nullptr;
  }
  FakeNode& Add(std::shared_ptr<FakeNode> node) {
    owned.push_back(node);
    return *node;
  }
};

inline std::shared_ptr<FakeNode> MakeNode(std::string name, std::string className, bool isForm = false) {
  auto node = std::make_shared<FakeNode>();
  node->name = std::move(name);
  node->className = std::move(className);
  node->isForm = isForm;
  return node;
}

inline void AddString(FakeNode& node, std::string name, std::string value = {}) {
  node.properties.push_back({std::move(name), {{PropertyKind::String, {}}, std::move(value)}});
}
inline void AddInteger(FakeNode& node, std::string name, std::int64_t value = 0) {
  node.properties.push_back({std::move(name), {{PropertyKind::Integer, {}}, value}});
}
inline void AddList(FakeNode& node, std::string name) {
  node.properties.push_back(
      {std::move(name), {{PropertyKind::StringList, {}}, std::vector<std::string>{}}});
}
inline void AddBool(FakeNode& node, std::string name, bool value) {
  node.properties.push_back(
      {std::move(name), {{PropertyKind::Enumeration, {"False", "True"}}, EnumValue{value ? 1 : 0}}});
}

/// A standard font object: Name, Size, Color and the set Style.
inline std::shared_ptr<FakeNode> MakeFont() {
  auto font = MakeNode("", "TFont");
  AddString(*font, "Name", "Arial");
  AddInteger(*font, "Size", 8);
  AddInteger(*font, "Color", 0);
  font->properties.push_back(
      {"Style", {{PropertyKind::Set, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}}, SetValue{}}});
  return font;
}

/// Handle over a FakeNode (objects and components alike).
class FakeComponent : public UiComponent {
 public:
  explicit FakeComponent(std::shared_ptr<FakeNode> node) : node_(std::move(node)) {}
  std::string Name() const override { return node_->name; }
  std::string ClassName() const override { return node_->className; }
  bool IsForm() const override { return node_->isForm; }
  std::vector<std::unique_ptr<UiComponent>> OwnedComponents() const override {
    std::vector<std::unique_ptr<UiComponent>> out;
    for (const auto& child : node_->owned) out.push_back(std::make_unique<FakeComponent>(child));
    return out;
  }
  std::optional<PropertyInfo> FindProperty(std::string_view name) const override {
    if (FakeProperty* p = node_->Find(name)) return p->info;
    if (node_->Object(name)) return PropertyInfo{PropertyKind::Object, {}};
    return std::nullopt;
  }
  std::string ReadProperty(std::string_view name) const override {
    FakeProperty* p = node_->Find(name);
    if (p == nullptr) return {};
    if (auto* text = std::get_if<std::string>(&p->value)) return *text;
    if (auto* number = std::get_if<std::int64_t>(&p->value)) return std::to_string(*number);
    return {};
  }
  void WriteProperty(std::string_view name, const PropertyValue& value) override {
    FakeProperty* p = node_->Find(name);
    p->value = value;
    ++p->writes;
  }
  std::unique_ptr<UiObject> PropertyObject(std::string_view name) override {
    if (auto object = node_->Object(name)) return std::make_unique<FakeComponent>(object);
    return nullptr;
  }

 private:
  std::shared_ptr<FakeNode> node_;
};

}  // namespace talvern::test
