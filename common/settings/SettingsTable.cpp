/*
 * Converts single values between settings-struct members and their stored text. The header's
 * templates pick the overload by the member's type and pass along the key's kind and scramble
 * flag.
 */
#include "common/settings/SettingsTable.h"

#include <charconv>

#include "common/settings/SpoolSettings.h"

namespace talvern {
namespace {

// 24 bytes hold any 64-bit value: at most 19 digits plus a sign.
std::string Decimal(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string StoredSettingText(SettingKind kind, bool scrambled, const std::string& value) {
  std::string stored = value;
  // Temporary directories are used as plain prefixes of file names.
  if (kind == SettingKind::Directory && !stored.empty() && stored.back() != '/' &&
      stored.back() != '\\') {
    // E.g. "/tmp" is stored as "/tmp/", and an empty value stays empty. The separator is added
    // before scrambling, so it is scrambled too.
    stored += '/';
  }
  return scrambled ? ScrambleCredential(stored) : stored;
}

std::string StoredSettingText(SettingKind, bool, int value) { return Decimal(value); }

std::string StoredSettingText(SettingKind, bool, bool value) { return value ? "1" : "0"; }

std::string StoredSettingText(SettingKind, bool, std::int64_t value) { return Decimal(value); }

void ReadSettingValue(const IniFile& ini, std::string_view section, std::string_view key,
                      SettingKind, bool scrambled, std::string& target) {
  // A missing key leaves the default, while a present but empty key sets the member to empty.
  if (!ini.ValueExists(section, key)) return;
  const std::string text = ini.ReadString(section, key, "");
  target = scrambled ? UnscrambleCredential(text) : text;
}

void ReadSettingValue(const IniFile& ini, std::string_view section, std::string_view key,
                      SettingKind, bool, int& target) {
  // The current value serves as ReadInteger's fallback, so the default survives a missing or bad
  // key.
  target = ini.ReadInteger(section, key, target);
}

void ReadSettingValue(const IniFile& ini, std::string_view section, std::string_view key,
                      SettingKind kind, bool, bool& target) {
  if (kind == SettingKind::Switch) {
    // A switch is on only for the exact text "1"; "yes" or "2" are off.
    if (ini.ValueExists(section, key)) target = ini.ReadString(section, key, "") == "1";
    return;
  }
  target = ini.ReadBool(section, key, target);
}

void ReadSettingValue(const IniFile& ini, std::string_view section, std::string_view key,
                      SettingKind, bool, std::int64_t& target) {
  const std::string text = ini.ReadString(section, key, "");
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Only a whole positive number is taken: "0", "-5", "12kb" or an empty text keep the default.
  if (!text.empty() && error == std::errc() && end == text.data() + text.size() && value > 0) {
    target = value;
  }
}

}  // namespace talvern
