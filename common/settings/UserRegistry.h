// The per-user registry of the suite, kept as an INI file: one section per key path
// (e.g. "Software\Marwenda\Talvern"), one entry per value name.
//
// Contract:
// - The file is $XDG_CONFIG_HOME/talvern/registry.ini ($HOME/.config/... when
//   XDG_CONFIG_HOME is unset or not absolute); it is created with its directory on the
//   first write. Every write sets that directory back to mode 0700.
// - Key paths and value names are matched without regard to ASCII case; a leading or
//   trailing "\" of a key path is ignored, so "\Software\X" and "Software\X" are one key.
// - Every call reads the file afresh and every write saves at once (atomically), as
//   registry writes take effect at once; nothing is cached between calls.
// - Values are trimmed of surrounding blanks, as every INI value is.
// - A missing file or value reads as the default. A file that cannot be read or written
//   throws SettingsFileError naming it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talvern {

/// The suite's own registry key (window placement, suite path).
inline constexpr std::string_view kTalvernRegistryKey = "Software\\Marwenda\\Talvern";

/// The per-user configuration directory: $XDG_CONFIG_HOME when absolute, else
/// $HOME/.config (home from the password database when HOME is unset).
std::filesystem::path UserConfigHome();

/// Puts the suite's per-user configuration directory (UserConfigHome() / "talvern") back to
/// mode 0700 when it exists and belongs to the user: its files may hold passwords. Every
/// program calls it at start (through ProgramDirectory); it never throws.
void SecureUserConfigDirectory();

/// Read and write access to the per-user registry file.
class UserRegistry {
 public:
  /// The registry of the current user: UserConfigHome() / "talvern" / "registry.ini".
  UserRegistry();
  /// A registry kept in the given file (tests, other users' files).
  explicit UserRegistry(std::filesystem::path file);

  /// The registry file.
  const std::filesystem::path& Path() const { return file_; }

  /// True when the key holds a value of that name.
  bool ValueExists(std::string_view key, std::string_view name) const;
  /// The value as text, or def when missing.
  std::string ReadString(std::string_view key, std::string_view name,
                         std::string_view def = {}) const;
  /// The value as a decimal integer, or def when missing or not an integer.
  int ReadInteger(std::string_view key, std::string_view name, int def) const;
  /// Non-zero integer is true; def when missing or not an integer.
  bool ReadBool(std::string_view key, std::string_view name, bool def) const;

  /// Stores a text value, creating the key when missing.
  void WriteString(std::string_view key, std::string_view name, std::string_view value);
  /// Stores an integer value.
  void WriteInteger(std::string_view key, std::string_view name, int value);
  /// Stores a boolean as 1 or 0.
  void WriteBool(std::string_view key, std::string_view name, bool value);
  /// Removes a value; nothing happens when it does not exist.
  void DeleteValue(std::string_view key, std::string_view name);

 private:
  std::filesystem::path file_;
};

}  // namespace talvern
