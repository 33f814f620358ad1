/*
 * Binds form controls to settings values: each call finds the control by object name and acts on
 * its real widget type through qobject_cast, so a control of another type is left alone. Texts
 * cross between display and file through FromStored and ToStored. ToStored detects lost characters
 * by encoding to Windows-1252 and decoding the result back. When a value cannot be collected, the
 * functions throw ConfigError with a message naming the caption returned by CaptionOf.
 */
#include "config/gui/SettingWidgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <charconv>

#include "common/values/Win1252.h"
#include "config/ConfigModel.h"
#include "config/ConfigValues.h"

namespace talvern {
namespace {

QWidget* Control(QWidget* form, std::string_view name) {
  // findChild searches the whole tree of children, and the name is read as Latin-1. The assertion
  // works only in debug builds; in other builds a missing control comes back as null, and
  // qobject_cast of null is null.
  auto* control = form->findChild<QWidget*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  // A table naming a control the window lacks is a programming error.
  Q_ASSERT_X(control != nullptr, "SettingWidgets", "a settings key names a missing control");
  return control;
}

// The first character of text that Windows-1252 lacks.
QString FirstForeignCharacter(const QString& text) {
  // A literal "?" is skipped, because a result of "?" is what marks a character the code page
  // lacks; when every character maps, an empty string is returned.
  for (const char32_t ch : text.toUcs4()) {
    if (ch != U'?' && UnicodeToWin1252(ch) == '?') return QString::fromUcs4(&ch, 1);
  }
  return {};
}

std::string EncodedText(QWidget* form, QWidget* control, const QString& text) {
  // The exception names the control's caption and the first offending character.
  if (auto bytes = ToStored(text)) return *bytes;
  throw ConfigError("Cannot store \"" + CaptionOf(form, control).toStdString() + "\": the character \"" +
                    FirstForeignCharacter(text).toStdString() +
                    "\" has no place in Windows-1252, the code page of the settings files");
}

}  // namespace

QString FromStored(const std::string& bytes) { return QString::fromStdString(Win1252ToUtf8(bytes)); }

std::optional<std::string> ToStored(const QString& text) {
  // Round trip: the text is encoded, decoded again and compared; any character that came back
  // changed makes the result nullopt.
  const std::string utf8 = text.toStdString();
  std::string bytes = Utf8ToWin1252(utf8);
  if (Win1252ToUtf8(bytes) != utf8) return std::nullopt;
  return bytes;
}

QString CaptionOf(QWidget* form, QWidget* control) {
  QString caption;
  // The caption is searched for in order: a label named "lbl" plus the control's name, then the
  // button's own text, then the object name. Ampersands are then removed, so "&Save" reads "Save".
  if (auto* label = form->findChild<QLabel*>(QStringLiteral("lbl") + control->objectName())) {
    caption = label->text();
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    caption = button->text();
  } else {
    caption = control->objectName();
  }
  return caption.remove(QLatin1Char('&'));
}

void ShowSetting(QWidget* form, std::string_view name, SettingKind, const std::string& value) {
  QWidget* control = Control(form, name);
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // File names from other systems differ in case; the file look-ups ignore it too.
    combo->setCurrentIndex(combo->findText(FromStored(value), Qt::MatchFixedString));
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(FromStored(value));
  }
}

void ShowSetting(QWidget* form, std::string_view name, SettingKind, int value) {
  QWidget* control = Control(form, name);
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    combo->setCurrentIndex(ListIndex(value, combo->count()));
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(QString::number(value));
  }
}

void ShowSetting(QWidget* form, std::string_view name, SettingKind, bool value) {
  if (auto* box = qobject_cast<QCheckBox*>(Control(form, name))) box->setChecked(value);
}

void ShowSetting(QWidget* form, std::string_view name, SettingKind, std::int64_t value) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(form, name))) edit->setText(QString::number(value));
}

void TakeSetting(QWidget* form, std::string_view name, SettingKind, std::string& value) {
  QWidget* control = Control(form, name);
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // An entry that is not in its list leaves no selection, which is stored as empty.
    value = combo->currentIndex() >= 0 ? EncodedText(form, control, combo->currentText()) : std::string();
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    value = EncodedText(form, control, edit->text());
  }
}

void TakeSetting(QWidget* form, std::string_view name, SettingKind, int& value) {
  QWidget* control = Control(form, name);
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // A drop-down list stores its position, which is -1 when nothing is selected.
    value = combo->currentIndex();
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    value = SecondsOrFallback(edit->text().toStdString(), 0);
  }
}

void TakeSetting(QWidget* form, std::string_view name, SettingKind, bool& value) {
  if (auto* box = qobject_cast<QCheckBox*>(Control(form, name))) value = box->isChecked();
}

void TakeSetting(QWidget* form, std::string_view name, SettingKind, std::int64_t& value) {
  QWidget* control = Control(form, name);
  auto* edit = qobject_cast<QLineEdit*>(control);
  if (edit == nullptr) return;
  // The trimmed text must parse as a whole: " 12 " gives 12, but "12a" stops at "a", and "" or a
  // number outside int64 range sets an error. Each of those cases throws.
  const std::string text = edit->text().trimmed().toStdString();
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  const bool whole = !text.empty() && error == std::errc() && end == text.data() + text.size();
  // A value shown as it was stored stays acceptable: MaxPages stores 0 for "no limit".
  if (!whole || (number <= 0 && number != value)) {
    throw ConfigError("Cannot store \"" + CaptionOf(form, control).toStdString() + "\": \"" + text +
                      "\" is not a positive whole number");
  }
  value = number;
}

void MaskEdit(QWidget* form, std::string_view name) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(form, name))) edit->setEchoMode(QLineEdit::Password);
}

}  // namespace talvern
