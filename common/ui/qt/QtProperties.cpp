/*
 * Maps the property names that language and skin files use onto Qt calls. Each row of kBindings
 * pairs a name and a kind with three plain functions: one tests whether the object can carry the
 * property, one reads it as text, and one writes a typed PropertyValue. FindQtProperty picks the
 * row whose name matches ignoring case and whose test passes. The read and write functions rely on
 * that test having passed and cast without checking. Font and TitleFont carry no text themselves;
 * their Name, Size, Color and Style are reached through a QtFontObject over the widget.
 */
#include "common/ui/qt/QtProperties.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include <array>

#include "common/ui/UiValues.h"
#include "common/ui/qt/QtComponent.h"

namespace talvern {
namespace {

// Reads exactly text.size() bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string S(const QString& text) { return text.toStdString(); }

// These accessors assume the value holds the alternative that the row's kind declares; std::get
// throws std::bad_variant_access otherwise. IntOf narrows the 64-bit integer to int.
const std::string& TextOf(const PropertyValue& value) { return std::get<std::string>(value); }
int IntOf(const PropertyValue& value) { return static_cast<int>(std::get<std::int64_t>(value)); }

QStringList ListOf(const PropertyValue& value) {
  QStringList list;
  for (const std::string& item : std::get<std::vector<std::string>>(value)) list << Q(item);
  return list;
}

// Multi-item values read back as one text with the items on separate lines, e.g. items A and B
// give "A\nB".
std::string JoinLines(const QStringList& list) { return S(list.join(QLatin1Char('\n'))); }

QWidget* AsWidget(QObject* object) { return qobject_cast<QWidget*>(object); }
bool IsWidget(QObject* object) { return AsWidget(object) != nullptr; }
bool IsWindow(QObject* object) { return IsWidget(object) && AsWidget(object)->isWindow(); }

// The tab widget that shows this widget as one of its pages, or nothing.
QTabWidget* TabOwning(QObject* object) {
  QWidget* page = AsWidget(object);
  if (page == nullptr) return nullptr;
  // A QTabWidget keeps its pages in an internal QStackedWidget, so a page's parent is that stack
  // and the stack's parent is the tab widget.
  auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
  auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  // The indexOf check rejects a widget that sits in such a stack without being one of the tab
  // widget's pages.
  return (tabs != nullptr && tabs->indexOf(page) >= 0) ? tabs : nullptr;
}

// Caption: the title of a window, the tab of a page, the text of a button, label or action,
// the title of a group box or menu.
bool CaptionApplies(QObject* o) {
  // The test covers the same kinds that CaptionRead and CaptionWrite handle; a widget that fits
  // none of them has no Caption.
  return IsWindow(o) || TabOwning(o) != nullptr || qobject_cast<QAbstractButton*>(o) ||
         qobject_cast<QLabel*>(o) || qobject_cast<QGroupBox*>(o) || qobject_cast<QAction*>(o) ||
         qobject_cast<QMenu*>(o);
}
std::string CaptionRead(QObject* o) {
  // Checks run in a fixed order, so an object of several kinds gives the first matching caption: a
  // menu that is not a window gives its title, then any window gives its window title, then a tab
  // page gives its tab text.
  if (auto* menu = qobject_cast<QMenu*>(o); menu && !menu->isWindow()) return S(menu->title());
  if (IsWindow(o)) return S(AsWidget(o)->windowTitle());
  if (QTabWidget* tabs = TabOwning(o)) return S(tabs->tabText(tabs->indexOf(AsWidget(o))));
  if (auto* button = qobject_cast<QAbstractButton*>(o)) return S(button->text());
  if (auto* label = qobject_cast<QLabel*>(o)) return S(label->text());
  if (auto* group = qobject_cast<QGroupBox*>(o)) return S(group->title());
  if (auto* action = qobject_cast<QAction*>(o)) return S(action->text());
  if (auto* menu = qobject_cast<QMenu*>(o)) return S(menu->title());
  return {};
}
void CaptionWrite(QObject* o, const PropertyValue& v) {
  const QString text = Q(TextOf(v));
  // On writing, any menu takes the text as its title before the window case is tried.
  if (auto* menu = qobject_cast<QMenu*>(o)) {
    menu->setTitle(text);
  } else if (IsWindow(o)) {
    AsWidget(o)->setWindowTitle(text);
  } else if (QTabWidget* tabs = TabOwning(o)) {
    tabs->setTabText(tabs->indexOf(AsWidget(o)), text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(o)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
    group->setTitle(text);
  } else if (auto* action = qobject_cast<QAction*>(o)) {
    action->setText(text);
  }
}

// Hint: the tool tip.
bool HintApplies(QObject* o) { return IsWidget(o) || qobject_cast<QAction*>(o); }
std::string HintRead(QObject* o) {
  // An action has its own tool tip; any other object reaching here passed HintApplies and so is a
  // widget.
  if (auto* action = qobject_cast<QAction*>(o)) return S(action->toolTip());
  return S(AsWidget(o)->toolTip());
}
void HintWrite(QObject* o, const PropertyValue& v) {
  if (auto* action = qobject_cast<QAction*>(o)) {
    action->setToolTip(Q(TextOf(v)));
  } else {
    AsWidget(o)->setToolTip(Q(TextOf(v)));
  }
}

// Text: the content of an edit, the shown text of a combo box, label or button.
bool TextApplies(QObject* o) {
  return qobject_cast<QLineEdit*>(o) || qobject_cast<QComboBox*>(o) || qobject_cast<QLabel*>(o) ||
         qobject_cast<QAbstractButton*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
         qobject_cast<QTextEdit*>(o);
}
std::string TextRead(QObject* o) {
  if (auto* edit = qobject_cast<QLineEdit*>(o)) return S(edit->text());
  if (auto* combo = qobject_cast<QComboBox*>(o)) return S(combo->currentText());
  if (auto* label = qobject_cast<QLabel*>(o)) return S(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(o)) return S(button->text());
  if (auto* plain = qobject_cast<QPlainTextEdit*>(o)) return S(plain->toPlainText());
  if (auto* rich = qobject_cast<QTextEdit*>(o)) return S(rich->toPlainText());
  return {};
}
void TextWrite(QObject* o, const PropertyValue& v) {
  const QString text = Q(TextOf(v));
  if (auto* edit = qobject_cast<QLineEdit*>(o)) {
    edit->setText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
    // An editable combo takes the text as typed; otherwise findText gives the matching entry's
    // index or -1, so an unknown text leaves no entry selected.
    if (combo->isEditable()) {
      combo->setEditText(text);
    } else {
      combo->setCurrentIndex(combo->findText(text));
    }
  } else if (auto* label = qobject_cast<QLabel*>(o)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
    button->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(o)) {
    plain->setPlainText(text);
  } else if (auto* rich = qobject_cast<QTextEdit*>(o)) {
    rich->setPlainText(text);
  }
}

// Items: the entries of a combo box or list; the selected position is kept where it exists.
bool ItemsApplies(QObject* o) { return qobject_cast<QComboBox*>(o) || qobject_cast<QListWidget*>(o); }
std::string ItemsRead(QObject* o) {
  QStringList items;
  if (auto* combo = qobject_cast<QComboBox*>(o)) {
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  } else if (auto* list = qobject_cast<QListWidget*>(o)) {
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  }
  return JoinLines(items);
}
void ItemsWrite(QObject* o, const PropertyValue& v) {
  const QStringList items = ListOf(v);
  if (auto* combo = qobject_cast<QComboBox*>(o)) {
    // The index is read before clear() and restored only if the new list still reaches it: index 3
    // with two new items becomes -1.
    const int index = combo->currentIndex();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(index < combo->count() ? index : -1);
  } else if (auto* list = qobject_cast<QListWidget*>(o)) {
    // The current row is restored only when it is still in range; otherwise clear() leaves the
    // list with no current row.
    const int row = list->currentRow();
    list->clear();
    list->addItems(items);
    if (row >= 0 && row < list->count()) list->setCurrentRow(row);
  }
}

// Lines: the lines of a multi-line edit.
bool LinesApplies(QObject* o) { return qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o); }
// Both edits read as one plain text, which already has the one-line-per-item form of JoinLines.
std::string LinesRead(QObject* o) { return TextRead(o); }
void LinesWrite(QObject* o, const PropertyValue& v) {
  // The list items joined by line breaks become the edit's whole plain text through TextWrite.
  TextWrite(o, std::string(S(ListOf(v).join(QLatin1Char('\n')))));
}

// Left, Top, Width, Height: the widget's geometry in pixels.
std::string LeftRead(QObject* o) { return std::to_string(AsWidget(o)->x()); }
// Moving keeps the other coordinate, so Left and Top can be written one at a time.
void LeftWrite(QObject* o, const PropertyValue& v) { AsWidget(o)->move(IntOf(v), AsWidget(o)->y()); }
std::string TopRead(QObject* o) { return std::to_string(AsWidget(o)->y()); }
void TopWrite(QObject* o, const PropertyValue& v) { AsWidget(o)->move(AsWidget(o)->x(), IntOf(v)); }
std::string WidthRead(QObject* o) { return std::to_string(AsWidget(o)->width()); }
void WidthWrite(QObject* o, const PropertyValue& v) {
  // Negative sizes are clamped to 0, e.g. a Width of -5 resizes the widget to 0 pixels wide.
  AsWidget(o)->resize(std::max(0, IntOf(v)), AsWidget(o)->height());
}
std::string HeightRead(QObject* o) { return std::to_string(AsWidget(o)->height()); }
void HeightWrite(QObject* o, const PropertyValue& v) {
  AsWidget(o)->resize(AsWidget(o)->width(), std::max(0, IntOf(v)));
}

// Color: the background, which edits and lists paint in their Base role.
QPalette::ColorRole BackgroundRole(QWidget* w) {
  // Edits, item views, spin boxes and combo boxes fill their content with the Base role; buttons
  // paint with Button; every other widget shows Window.
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
      qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
      qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) {
    return QPalette::Base;
  }
  if (qobject_cast<QAbstractButton*>(w)) return QPalette::Button;
  return QPalette::Window;
}
std::string ColorRead(QObject* o) {
  QWidget* w = AsWidget(o);
  // Reads back the 0x00BBGGRR value in decimal, e.g. pure red gives "255".
  return std::to_string(FromQColor(w->palette().color(BackgroundRole(w))));
}
void ColorWrite(QObject* o, const PropertyValue& v) {
  QWidget* w = AsWidget(o);
  QPalette palette = w->palette();
  // Active and inactive only: a disabled control keeps the style's disabled look.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    // The Integer value is narrowed to int and taken as a Color, which ToQColor resolves to RGB.
    palette.setColor(group, BackgroundRole(w), ToQColor(static_cast<Color>(IntOf(v))));
  }
  w->setPalette(palette);
  // Without auto-fill a child widget does not paint its own background, so a Window-role colour
  // would not show.
  w->setAutoFillBackground(true);
}

// Visible, Enabled: Booleans, the enumeration False/True.
std::string BoolText(bool on) { return on ? "True" : "False"; }
// Index 1 is "True" in the names QtPropertyNames gives enumerations, so every other index reads as
// false.
bool BoolOf(const PropertyValue& v) { return std::get<EnumValue>(v).index == 1; }
bool WidgetOrAction(QObject* o) { return IsWidget(o) || qobject_cast<QAction*>(o); }
std::string VisibleRead(QObject* o) {
  if (auto* action = qobject_cast<QAction*>(o)) return BoolText(action->isVisible());
  // isHidden reports the widget's own hidden state, so a control on a window not yet shown reads
  // True unless it was hidden itself.
  return BoolText(!AsWidget(o)->isHidden());
}
void VisibleWrite(QObject* o, const PropertyValue& v) {
  if (auto* action = qobject_cast<QAction*>(o)) {
    action->setVisible(BoolOf(v));
  } else {
    AsWidget(o)->setVisible(BoolOf(v));
  }
}
std::string EnabledRead(QObject* o) {
  if (auto* action = qobject_cast<QAction*>(o)) return BoolText(action->isEnabled());
  return BoolText(AsWidget(o)->isEnabled());
}
void EnabledWrite(QObject* o, const PropertyValue& v) {
  if (auto* action = qobject_cast<QAction*>(o)) {
    action->setEnabled(BoolOf(v));
  } else {
    AsWidget(o)->setEnabled(BoolOf(v));
  }
}

// Font, TitleFont: objects of their own (see QtFontObject); a group box's title is drawn
// in its own font.
std::string NoText(QObject*) { return {}; }
// Font and TitleFont hold no text of their own; their parts are read and written through
// PropertyObject.
void NoWrite(QObject*, const PropertyValue&) {}
bool IsGroupBox(QObject* o) { return qobject_cast<QGroupBox*>(o) != nullptr; }

// The names are distinct, so each name matches one row, and that row's test decides whether it
// fits the object; the table lives for the whole program, so FindQtProperty can hand out pointers
// into it.
const std::array<QtPropertyBinding, 15> kBindings = {{
    {"Caption", PropertyKind::String, CaptionApplies, CaptionRead, CaptionWrite},
    {"Hint", PropertyKind::String, HintApplies, HintRead, HintWrite},
    {"Text", PropertyKind::String, TextApplies, TextRead, TextWrite},
    {"Items", PropertyKind::StringList, ItemsApplies, ItemsRead, ItemsWrite},
    {"Lines", PropertyKind::StringList, LinesApplies, LinesRead, LinesWrite},
    {"Left", PropertyKind::Integer, IsWidget, LeftRead, LeftWrite},
    {"Top", PropertyKind::Integer, IsWidget, TopRead, TopWrite},
    {"Width", PropertyKind::Integer, IsWidget, WidthRead, WidthWrite},
    {"Height", PropertyKind::Integer, IsWidget, HeightRead, HeightWrite},
    {"Color", PropertyKind::Integer, IsWidget, ColorRead, ColorWrite},
    {"Font", PropertyKind::Object, IsWidget, NoText, NoWrite},
    {"TitleFont", PropertyKind::Object, IsGroupBox, NoText, NoWrite},
    {"Visible", PropertyKind::Enumeration, WidgetOrAction, VisibleRead, VisibleWrite},
    {"Enabled", PropertyKind::Enumeration, WidgetOrAction, EnabledRead, EnabledWrite},
    // Tabs of a page control: the tab texts in order.
    {"Tabs", PropertyKind::StringList,
     [](QObject* o) { return qobject_cast<QTabWidget*>(o) != nullptr; },
     [](QObject* o) {
       // These lambdas capture nothing, so they convert to the plain function pointers of
       // QtPropertyBinding.
       auto* tabs = qobject_cast<QTabWidget*>(o);
       QStringList texts;
       for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
       return JoinLines(texts);
     },
     [](QObject* o, const PropertyValue& v) {
       auto* tabs = qobject_cast<QTabWidget*>(o);
       const QStringList texts = ListOf(v);
       // Only as many tabs as there are both tabs and texts are renamed; surplus texts are ignored
       // and surplus tabs keep their text.
       for (int i = 0; i < tabs->count() && i < texts.size(); ++i) tabs->setTabText(i, texts[i]);
     }},
}};

// The font of a widget: Name, Size, Color (the text colour) and Style.
class QtFontObject : public UiObject {
 public:
  // Holds the widget without owning it; every call reads or writes the widget's current font and
  // palette.
  explicit QtFontObject(QWidget* widget) : widget_(widget) {}

  std::optional<PropertyInfo> FindProperty(std::string_view name) const override {
    if (EqualsIgnoringCase(name, "Name")) return PropertyInfo{PropertyKind::String, {}};
    if (EqualsIgnoringCase(name, "Size")) return PropertyInfo{PropertyKind::Integer, {}};
    if (EqualsIgnoringCase(name, "Color")) return PropertyInfo{PropertyKind::Integer, {}};
    // Style is a set whose element names come in bit order, from fsBold at bit 0 to fsStrikeOut at
    // bit 3.
    if (EqualsIgnoringCase(name, "Style")) return PropertyInfo{PropertyKind::Set, StyleNames()};
    return std::nullopt;
  }
  std::string ReadProperty(std::string_view name) const override {
    const QFont font = widget_->font();
    if (EqualsIgnoringCase(name, "Name")) return S(font.family());
    if (EqualsIgnoringCase(name, "Size")) return std::to_string(font.pointSize());
    if (EqualsIgnoringCase(name, "Color")) {
      return std::to_string(FromQColor(widget_->palette().color(QPalette::WindowText)));
    }
    if (EqualsIgnoringCase(name, "Style")) {
      std::string text = "[";
      // flags[i] matches names[i], so the text lists the set styles in bit order, e.g. bold and
      // underline give "[fsBold,fsUnderline]" and no style gives "[]".
      const bool flags[] = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
      const std::vector<std::string> names = StyleNames();
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (!flags[i]) continue;
        // A comma goes in only once something follows the opening bracket.
        if (text.size() > 1) text += ",";
        text += names[i];
      }
      return text + "]";
    }
    return {};
  }
  void WriteProperty(std::string_view name, const PropertyValue& value) override {
    QFont font = widget_->font();
    if (EqualsIgnoringCase(name, "Name")) {
      font.setFamily(Q(TextOf(value)));
    } else if (EqualsIgnoringCase(name, "Size")) {
      const int size = IntOf(value);
      // A negative size is a height in pixels, as the original font property reads it.
      if (size > 0) {
        font.setPointSize(size);
      } else if (size < 0) {
        // A size of -12 sets a pixel size of 12; a size of 0 matches neither branch, so the font
        // keeps its size.
        font.setPixelSize(-size);
      }
    } else if (EqualsIgnoringCase(name, "Color")) {
      // The colour goes to the window text, text and button text roles, so labels, edits and
      // buttons all use it.
      QPalette palette = widget_->palette();
      const QColor color = ToQColor(static_cast<Color>(IntOf(value)));
      // Active and inactive only: disabled text keeps the style's greyed look.
      for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
      }
      widget_->setPalette(palette);
      // Returns before setFont, as only the palette changed.
      return;
    } else if (EqualsIgnoringCase(name, "Style")) {
      // The bits follow StyleNames: 1 bold, 2 italic, 4 underline, 8 strike-out; e.g. 5 gives bold
      // underlined text.
      const std::uint64_t bits = std::get<SetValue>(value).bits;
      font.setBold((bits & 1u) != 0);
      font.setItalic((bits & 2u) != 0);
      font.setUnderline((bits & 4u) != 0);
      font.setStrikeOut((bits & 8u) != 0);
    } else {
      // An unknown name changes nothing and skips setFont.
      return;
    }
    widget_->setFont(font);
  }
  // A font has no nested objects.
  std::unique_ptr<UiObject> PropertyObject(std::string_view) override { return nullptr; }

  static std::vector<std::string> StyleNames() {
    return {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  }

 private:
  QWidget* widget_;
};

}  // namespace

const QtPropertyBinding* FindQtProperty(QObject* object, std::string_view name) {
  for (const QtPropertyBinding& binding : kBindings) {
    // The name is compared first, then the object test; a name that exists but does not apply to
    // this object gives null, as does an unknown name.
    if (EqualsIgnoringCase(binding.name, name) && binding.appliesTo(object)) return &binding;
  }
  return nullptr;
}

std::vector<std::string> QtPropertyNames(const QtPropertyBinding& binding) {
  // Only enumeration rows (Visible, Enabled) carry names here, in index order; the Style set names
  // its elements through the font object's FindProperty.
  if (binding.kind == PropertyKind::Enumeration) return {"False", "True"};
  return {};
}

std::unique_ptr<UiObject> MakeQtFontObject(QWidget* widget) {
  // The font object keeps the raw widget pointer, so it must not outlive the widget.
  return std::make_unique<QtFontObject>(widget);
}

}  // namespace talvern
