// The configuration window's controls filled from and collected into the settings structs
// by looping over the files' key tables: a control is found by the objectName its key
// declares, so the window holds no per-key load or save code.
//
// Contract:
// - Line edits show texts decoded from Windows-1252 (the files' code page) and numbers in
//   decimal; check boxes show booleans and switches; a drop-down list shows an integer as
//   its selected position (-1, no selection, when out of range) and a text as the entry
//   equal to it ignoring case (none when missing; collected as empty).
// - Collecting encodes texts back to Windows-1252 and throws ConfigError naming the
//   control's caption when a character has no place in that code page, or when a bound
//   (Limits) is not a positive whole number. An integer edit that is not a positive whole
//   number is collected as 0 (the model stores its fallback).
// - Password keys make their edits masked (MaskPasswords).
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "common/settings/SettingsTable.h"

namespace talvern {

/// Text of a settings file (Windows-1252 bytes) for display.
QString FromStored(const std::string& bytes);
/// Displayed text as Windows-1252 bytes; nothing when a character has no place there.
std::optional<std::string> ToStored(const QString& text);

/// The caption a user reads for a control (its label, or its own text), without "&".
QString CaptionOf(QWidget* form, QWidget* control);

/// Shows one value in the control found under name in form.
void ShowSetting(QWidget* form, std::string_view name, SettingKind kind, const std::string& value);
void ShowSetting(QWidget* form, std::string_view name, SettingKind kind, int value);
void ShowSetting(QWidget* form, std::string_view name, SettingKind kind, bool value);
void ShowSetting(QWidget* form, std::string_view name, SettingKind kind, std::int64_t value);

/// Takes one value from the control found under name in form; throws ConfigError.
void TakeSetting(QWidget* form, std::string_view name, SettingKind kind, std::string& value);
void TakeSetting(QWidget* form, std::string_view name, SettingKind kind, int& value);
void TakeSetting(QWidget* form, std::string_view name, SettingKind kind, bool& value);
void TakeSetting(QWidget* form, std::string_view name, SettingKind kind, std::int64_t& value);

/// Fills every control the table names.
template <typename Root>
void FillSettings(QWidget* form, SettingsTable<Root> table, const Root& root) {
  for (const SettingKey<Root>& key : table) {
    VisitSetting(key, root, [&](const auto& value) { ShowSetting(form, key.widget, key.kind, value); });
  }
}

/// Collects every control the table names into root; throws ConfigError.
template <typename Root>
void CollectSettings(QWidget* form, SettingsTable<Root> table, Root& root) {
  for (const SettingKey<Root>& key : table) {
    VisitSetting(key, root, [&](auto& value) { TakeSetting(form, key.widget, key.kind, value); });
  }
}

/// Makes the edit found under name in form show dots instead of its text.
void MaskEdit(QWidget* form, std::string_view name);

/// Masks the edits of the table's password keys.
template <typename Root>
void MaskPasswords(QWidget* form, SettingsTable<Root> table) {
  for (const SettingKey<Root>& key : table) {
    if (key.kind == SettingKind::Password) MaskEdit(form, key.widget);
  }
}

}  // namespace talvern
