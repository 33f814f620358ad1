// Helpers that create the window's controls with their component names (objectName) and
// captions, and find them again by name.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// A widget of type T named name, parented to parent.
template <typename T>
T* Named(QWidget* parent, const char* name) {
  auto* widget = new T(parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

/// A line edit added to a form layout under a caption; its label is named "lbl" + name.
inline QLineEdit* AddEdit(QFormLayout* form, const char* name, const char* caption,
                          bool masked = false) {
  auto* edit = Named<QLineEdit>(form->parentWidget(), name);
  if (masked) edit->setEchoMode(QLineEdit::Password);
  auto* label = new QLabel(QString::fromLatin1(caption), form->parentWidget());
  label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
  form->addRow(label, edit);
  return edit;
}

/// A check box with its caption added to a form layout.
inline QCheckBox* AddCheck(QFormLayout* form, const char* name, const char* caption) {
  auto* box = Named<QCheckBox>(form->parentWidget(), name);
  box->setText(QString::fromLatin1(caption));
  form->addRow(box);
  return box;
}

/// A drop-down list of fixed entries added to a form layout under a caption.
inline QComboBox* AddList(QFormLayout* form, const char* name, const char* caption,
                          const std::vector<std::string>& items) {
  auto* combo = Named<QComboBox>(form->parentWidget(), name);
  for (const std::string& item : items) combo->addItem(QString::fromStdString(item));
  auto* label = new QLabel(QString::fromLatin1(caption), form->parentWidget());
  label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
  form->addRow(label, combo);
  return combo;
}

/// A push button with its caption.
inline QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = Named<QPushButton>(parent, name);
  button->setText(QString::fromLatin1(caption));
  // A browse button stays small beside its edit, which gets the room.
  if (std::string_view(caption) == "...") {
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
  }
  return button;
}

/// UTF-8 text of a QString.
inline std::string Std(const QString& text) { return text.toStdString(); }
/// A QString of UTF-8 text.
inline QString Qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace talvern
