// Naming the widgets after the components of the windows (PreviewComponents.h): every
// widget a window builds goes through NameComponent, which sets its object name, the
// class name of the component as the property kComponentClassProperty, and its caption.
// Language and skin files find the widgets by these names.
#pragma once

#include <QColor>
#include <QWidget>
#include <span>
#include <string_view>

#include "common/ui/qt/QtComponent.h"  // ToQColor
#include "common/values/ValueReaders.h"
#include "viewer/preview/PreviewComponents.h"

namespace talvern {

/// The property that holds a widget's component class name ("TxpPanel").
// The same property the language and skin adapter (common/ui/qt) reads.
inline constexpr const char* kComponentClassProperty = "talvernClass";

/// Names `widget` as the component `name` of `table` and gives it the component's caption
/// (a button's text, a group's title, a window's title); asserts that the name is listed.
void NameComponent(QWidget* widget, std::span<const ComponentName> table, std::string_view name);

/// Makes a widget of type W as component `name` of `table`.
template <typename W>
W* MakeComponent(QWidget* parent, std::span<const ComponentName> table, std::string_view name) {
  auto* widget = new W(parent);
  NameComponent(widget, table, name);
  return widget;
}

}  // namespace talvern
