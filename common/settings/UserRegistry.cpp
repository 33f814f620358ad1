/*
 * Emulates a per-user registry on an INI file: each key path becomes a section name through
 * KeySection, and each value name becomes a key. Reads build a fresh IniFile from file_ on every
 * call, so nothing is cached. Writes go through Update, which first resets the directory to
 * owner-only, then reloads the whole file, applies one change and saves. DeleteValue loads and
 * saves directly and leaves the directory's mode untouched.
 */
#include "common/settings/UserRegistry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <system_error>

#include "common/settings/IniFile.h"
#include "common/settings/SettingsFileError.h"

namespace talvern {
namespace {

std::string_view KeySection(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return key;
}

// The directory of the registry file, owner-only: it is the suite's configuration
// directory, whose files may hold passwords. Put back to 0700 on every write, so a
// directory loosened by hand (or created by another tool) does not stay open.
void PrepareDirectory(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const fs::path dir = file.parent_path();
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) {
    throw SettingsFileError("Cannot create the directory of " + file.string() + ": " +
                            error.message());
  }
  // The error of this call is not checked, so a directory whose mode cannot be changed still lets
  // the write go on.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, error);
}

// Read-modify-write of the whole file, so that values written meanwhile by another
// program of the suite are kept.
void Update(const std::filesystem::path& file, const std::function<void(IniFile&)>& change) {
  PrepareDirectory(file);
  IniFile ini(file);
  change(ini);
  ini.Save();
}

}  // namespace

std::filesystem::path UserConfigHome() {
  // Only an absolute XDG_CONFIG_HOME counts; a relative or empty one falls through to HOME.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return xdg;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return std::filesystem::path(home) / ".config";
  }
  // Last resort when HOME is unset or empty: the home directory from the password database, for
  // the real user id.
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
    return std::filesystem::path(user->pw_dir) / ".config";
  }
  throw SettingsFileError("Cannot find the user's configuration directory: "
                          "neither XDG_CONFIG_HOME nor HOME is set");
}

void SecureUserConfigDirectory() {
  try {
    const std::filesystem::path dir = UserConfigHome() / "talvern";
    struct stat info {};
    // lstat does not follow links, so a symbolic link, a non-directory, or a directory owned by
    // another user is left alone.
    if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return;
    // The 07777 mask includes the setuid, setgid and sticky bits, so a mode of 02700 is also
    // reset; a failing chmod is ignored.
    if ((info.st_mode & 07777) != 0700) ::chmod(dir.c_str(), 0700);
  } catch (const SettingsFileError&) {
    // No home directory: nothing to secure.
  }
}

// Throws SettingsFileError when UserConfigHome finds no home directory.
UserRegistry::UserRegistry() : file_(UserConfigHome() / "talvern" / "registry.ini") {}

UserRegistry::UserRegistry(std::filesystem::path file) : file_(std::move(file)) {}

bool UserRegistry::ValueExists(std::string_view key, std::string_view name) const {
  return IniFile(file_).ValueExists(KeySection(key), name);
}

std::string UserRegistry::ReadString(std::string_view key, std::string_view name,
                                     std::string_view def) const {
  return IniFile(file_).ReadString(KeySection(key), name, def);
}

int UserRegistry::ReadInteger(std::string_view key, std::string_view name, int def) const {
  return IniFile(file_).ReadInteger(KeySection(key), name, def);
}

bool UserRegistry::ReadBool(std::string_view key, std::string_view name, bool def) const {
  return IniFile(file_).ReadBool(KeySection(key), name, def);
}

void UserRegistry::WriteString(std::string_view key, std::string_view name,
                               std::string_view value) {
  Update(file_, [&](IniFile& ini) { ini.WriteString(KeySection(key), name, value); });
}

void UserRegistry::WriteInteger(std::string_view key, std::string_view name, int value) {
  Update(file_, [&](IniFile& ini) { ini.WriteInteger(KeySection(key), name, value); });
}

void UserRegistry::WriteBool(std::string_view key, std::string_view name, bool value) {
  Update(file_, [&](IniFile& ini) { ini.WriteBool(KeySection(key), name, value); });
}

void UserRegistry::DeleteValue(std::string_view key, std::string_view name) {
  IniFile ini(file_);
  // Saves only when the value existed, so deleting from a missing file creates neither the file
  // nor its directory.
  if (!ini.ValueExists(KeySection(key), name)) return;
  ini.DeleteKey(KeySection(key), name);
  ini.Save();
}

}  // namespace talvern
