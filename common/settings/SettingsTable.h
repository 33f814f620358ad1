// One declaration per settings key: the table of a settings file names, for every key, its
// section, its name, its kind, the struct member it maps to and the configuration tool's
// control that edits it. Reading, writing, the change-only save and the tool's window all
// loop over such a table, so a key is spelled in one place only.
//
// Contract:
// - A key's default is the initial value of its member in a default-constructed struct
//   (one place: the struct); DefaultText() gives it as it would be stored.
// - Reading never fails for bad content: a missing key or a malformed value leaves the
//   member as it was (callers start from a default-constructed struct). Texts are kept
//   as the file's bytes (trimmed); no code-page conversion happens here.
// - StoredText() is a member's value exactly as it is written; two values are "the same"
//   for the change-only save when their stored texts are equal.
// - WriteChangedKeys writes only the keys whose stored text differs between two states
//   of the struct; every other key of the file is left untouched (its bytes included).
// - Writers change the IniFile only; the caller saves it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/settings/IniFile.h"

namespace talvern {

/// How a key's value is read, stored and edited.
enum class SettingKind {
  Text,       ///< text as written
  Password,   ///< text kept in the clear (the Windows tools expect it so); masked on screen
  Directory,  ///< text used as a file-name prefix: stored with a trailing "/" unless empty
  Integer,    ///< decimal; a value that is not an integer reads as the default
  Boolean,    ///< "1"/"0"; any non-zero integer reads as on, a non-integer as the default
  Switch,     ///< "1"/"0"; only the exact text "1" reads as on
  Bound,      ///< a positive whole number (64 bits); anything else reads as the default
};

/// Where a key's value lives in the settings struct Root.
template <typename Root>
using SettingField = std::variant<std::string& (*)(Root&), int& (*)(Root&), bool& (*)(Root&),
                                  std::int64_t& (*)(Root&)>;

namespace settings_detail {
template <typename M>
struct MemberOf;
template <typename C, typename T>
struct MemberOf<T C::*> {
  using Class = C;
};
template <auto First, auto... Rest>
auto& Reach(typename MemberOf<decltype(First)>::Class& root) {
  return ((root.*First) .* ... .* Rest);
}
}  // namespace settings_detail

/// The member reached from a struct through a path of member pointers, e.g.
/// Field<&TalvernSettings::Email, &EmailSettings::Host>.
template <auto... Path>
inline constexpr auto Field = &settings_detail::Reach<Path...>;

/// One key of a settings file.
template <typename Root>
struct SettingKey {
  std::string_view section;
  std::string_view key;
  SettingKind kind;
  SettingField<Root> field;
  /// objectName of the configuration tool's control that edits the key (empty: none).
  std::string_view widget;
  /// Stored with the suite's credential scrambling (the FTP user and password).
  bool scrambled = false;
};

/// The keys of one settings file.
template <typename Root>
using SettingsTable = std::span<const SettingKey<Root>>;

/// The text a key's value is stored as (scrambled, separator added, numbers in decimal).
std::string StoredSettingText(SettingKind kind, bool scrambled, const std::string& value);
std::string StoredSettingText(SettingKind kind, bool scrambled, int value);
std::string StoredSettingText(SettingKind kind, bool scrambled, bool value);
std::string StoredSettingText(SettingKind kind, bool scrambled, std::int64_t value);

/// Reads one value into target, which holds the default on entry.
void ReadSettingValue(const IniFile& ini, std::string_view section, std::string_view key,
                      SettingKind kind, bool scrambled, std::string& target);
void ReadSettingValue(const IniFile& ini, std::string_view section, std::string_view key,
                      SettingKind kind, bool scrambled, int& target);
void ReadSettingValue(const IniFile& ini, std::string_view section, std::string_view key,
                      SettingKind kind, bool scrambled, bool& target);
void ReadSettingValue(const IniFile& ini, std::string_view section, std::string_view key,
                      SettingKind kind, bool scrambled, std::int64_t& target);

/// The member of root a key maps to, handed to visitor as a reference of its own type.
template <typename Root, typename Visitor>
decltype(auto) VisitSetting(const SettingKey<Root>& key, Root& root, Visitor&& visitor) {
  return std::visit([&](auto get) -> decltype(auto) { return visitor(get(root)); }, key.field);
}

/// The same for reading only.
template <typename Root, typename Visitor>
decltype(auto) VisitSetting(const SettingKey<Root>& key, const Root& root, Visitor&& visitor) {
  // The accessors take a non-const struct; the visitor only gets a const reference.
  return std::visit(
      [&](auto get) -> decltype(auto) {
        return visitor(std::as_const(get(const_cast<Root&>(root))));
      },
      key.field);
}

/// The key's value in root as it would be stored.
template <typename Root>
std::string StoredText(const SettingKey<Root>& key, const Root& root) {
  return VisitSetting(key, root, [&](const auto& value) {
    return StoredSettingText(key.kind, key.scrambled, value);
  });
}

/// The key's default as it would be stored.
template <typename Root>
std::string DefaultText(const SettingKey<Root>& key) {
  return StoredText(key, Root{});
}

/// Every key of the table read from ini; defaults where missing or malformed.
template <typename Root>
Root ReadSettings(const IniFile& ini, SettingsTable<Root> table) {
  Root root{};
  for (const SettingKey<Root>& key : table) {
    VisitSetting(key, root, [&](auto& value) {
      ReadSettingValue(ini, key.section, key.key, key.kind, key.scrambled, value);
    });
  }
  return root;
}

/// Writes every key of the table.
template <typename Root>
void WriteSettings(IniFile& ini, SettingsTable<Root> table, const Root& root) {
  for (const SettingKey<Root>& key : table) ini.WriteString(key.section, key.key, StoredText(key, root));
}

/// Writes the keys whose value differs between before and after; returns how many.
template <typename Root>
std::size_t WriteChangedSettings(IniFile& ini, SettingsTable<Root> table, const Root& before,
                                 const Root& after) {
  std::size_t written = 0;
  for (const SettingKey<Root>& key : table) {
    const std::string now = StoredText(key, after);
    if (now == StoredText(key, before)) continue;
    ini.WriteString(key.section, key.key, now);
    ++written;
  }
  return written;
}

}  // namespace talvern
