/*
 * Maps the component tree onto live Qt objects: QtComponent wraps one QObject, and
 * QtApplicationComponent is the root whose children are the named top-level windows. Each property
 * call looks the name up in the QtProperties table again, so a name that does not apply to the
 * object reads as empty text and writes nothing.
 */
#include "common/ui/qt/QtComponent.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

#include "common/ui/UiValues.h"
#include "common/ui/qt/QtProperties.h"
#include "common/values/Colors.h"

namespace talvern {
namespace {

bool IsWindowWidget(const QObject* object) {
  return object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow();
}

// Named objects below owner in depth-first order, not descending into other windows.
void CollectOwned(const QObject* owner, std::vector<std::unique_ptr<UiComponent>>& out) {
  for (QObject* child : owner->children()) {
    // A window is skipped together with everything below it; it is a form of its own, reached from
    // the application root.
    if (IsWindowWidget(child)) continue;
    // Qt names its own inner parts "qt_..."; they are no components of the form.
    const QString name = child->objectName();
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) {
      out.push_back(std::make_unique<QtComponent>(child));
    }
    // Recurses below unnamed objects too, so a named control inside an unnamed container still
    // belongs to the form.
    CollectOwned(child, out);
  }
}

}  // namespace

void SetTalvernClass(QObject* object, const char* className) {
  object->setProperty(kTalvernClassProperty, QString::fromLatin1(className));
}

// Unlike CollectOwned, this search also descends into child windows and returns the first match in
// pre-order.
QObject* FindComponentIgnoringCase(QObject* root, QStringView name) {
  for (QObject* child : root->children()) {
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
    if (QObject* found = FindComponentIgnoringCase(child, name)) return found;
  }
  return nullptr;
}

QColor ToQColor(Color color) {
  // ColorToRGB first turns the value into a plain RGB colour, since a system-colour constant is
  // allowed here.
  const Color rgb = ColorToRGB(color);
  return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

Color FromQColor(const QColor& color) { return MakeColor(color.red(), color.green(), color.blue()); }

std::string QtComponent::Name() const { return object_->objectName().toStdString(); }

std::string QtComponent::ClassName() const {
  return object_->property(kTalvernClassProperty).toString().toStdString();
}

bool QtComponent::IsForm() const { return IsWindowWidget(object_); }

std::vector<std::unique_ptr<UiComponent>> QtComponent::OwnedComponents() const {
  std::vector<std::unique_ptr<UiComponent>> owned;
  CollectOwned(object_, owned);
  return owned;
}

std::optional<PropertyInfo> QtComponent::FindProperty(std::string_view name) const {
  const QtPropertyBinding* binding = FindQtProperty(object_, name);
  if (binding == nullptr) return std::nullopt;
  return PropertyInfo{binding->kind, QtPropertyNames(*binding)};
}

std::string QtComponent::ReadProperty(std::string_view name) const {
  const QtPropertyBinding* binding = FindQtProperty(object_, name);
  return binding != nullptr ? binding->read(object_) : std::string();
}

void QtComponent::WriteProperty(std::string_view name, const PropertyValue& value) {
  if (const QtPropertyBinding* binding = FindQtProperty(object_, name)) {
    binding->write(object_, value);
  }
}

std::unique_ptr<UiObject> QtComponent::PropertyObject(std::string_view name) {
  const QtPropertyBinding* binding = FindQtProperty(object_, name);
  if (binding == nullptr || binding->kind != PropertyKind::Object) return nullptr;
  // Only the Font and TitleFont rows have Object kind, and both apply to widgets only, so the cast
  // holds; both give the widget's own font.
  return MakeQtFontObject(static_cast<QWidget*>(object_));
}

std::vector<std::unique_ptr<UiComponent>> QtApplicationComponent::OwnedComponents() const {
  QWidgetList windows = QApplication::topLevelWidgets();
  // Unnamed windows cannot be addressed by a file, so they are left out.
  windows.removeIf([](QWidget* w) { return w->objectName().isEmpty() || !w->isWindow(); });
  // stable_sort keeps the topLevelWidgets order among windows with equal names; the comparison is
  // case-sensitive.
  std::ranges::stable_sort(windows, [](QWidget* a, QWidget* b) {
    return a->objectName() < b->objectName();
  });
  std::vector<std::unique_ptr<UiComponent>> forms;
  for (QWidget* window : windows) forms.push_back(std::make_unique<QtComponent>(window));
  return forms;
}

}  // namespace talvern
