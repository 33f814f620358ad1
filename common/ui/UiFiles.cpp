/*
 * Finds language and skin files whose names may differ in case from the requested path, and reads
 * one INI section of a file into UTF-8 key/value pairs. ResolvePathIgnoringCase climbs to the
 * deepest parent that exists as written, then matches each remaining element against directory
 * listings. ListFilesWithExtension and UiFileSection both go through it. Filesystem calls report
 * through error codes, and the settings reader's SettingsFileError is caught and kept as a problem
 * text.
 */
#include "common/ui/UiFiles.h"

#include <algorithm>
#include <system_error>

#include "common/settings/IniFile.h"
#include "common/settings/SettingsFileError.h"
#include "common/ui/UiValues.h"
#include "common/values/Win1252.h"

namespace talvern {
namespace {

bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  // Any error while checking counts as not existing, which sends the path on to the
  // case-insensitive search.
  return std::filesystem::exists(path, ignored);
}

// The entry of dir whose name equals name ignoring case; nothing when there is none.
std::optional<std::filesystem::path> FindEntryIgnoringCase(const std::filesystem::path& dir,
                                                           const std::string& name) {
  std::error_code error;
  // An empty dir stands for the current directory; the result is then dir / name, which stays
  // relative.
  std::filesystem::directory_iterator it(dir.empty() ? std::filesystem::path(".") : dir, error);
  if (error) return std::nullopt;
  std::optional<std::filesystem::path> found;
  for (const auto& entry : it) {
    const std::string candidate = entry.path().filename().string();
    // Several spellings may exist side by side: the smallest one wins, so the choice does
    // not depend on the directory's order.
    if (EqualsIgnoringCase(candidate, name) && (!found || candidate < found->filename().string())) {
      found = dir / candidate;
    }
  }
  return found;
}

std::string UiText(std::string_view win1252) { return Win1252ToUtf8(win1252); }

}  // namespace

std::filesystem::path ResolvePathIgnoringCase(const std::filesystem::path& path) {
  if (path.empty() || Exists(path)) return path;
  const std::filesystem::path parent = path.parent_path();
  const std::string name = path.filename().string();
  // A path ending in a separator has no file name, and a root is its own parent, so the climb
  // stops there and the path comes back as given.
  if (name.empty() || parent == path) return path;
  const std::filesystem::path resolvedParent =
      parent.empty() ? parent : ResolvePathIgnoringCase(parent);
  if (auto found = FindEntryIgnoringCase(resolvedParent, name)) return *found;
  return path;
}

std::vector<std::string> ListFilesWithExtension(const std::filesystem::path& dir,
                                                std::string_view ext) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(ResolvePathIgnoringCase(dir), error);
  if (error) return names;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    std::error_code statError;
    // is_regular_file follows symbolic links, and a status error counts as not regular, so such
    // entries are left out.
    if (name.empty() || name.front() == '.' || !entry.is_regular_file(statError)) continue;
    const std::string extension = entry.path().extension().string();
    if (EqualsIgnoringCase(extension, ext)) names.push_back(name);
  }
  // Sorted by byte value, so upper-case names come before lower-case ones.
  std::ranges::sort(names);
  return names;
}

UiFileSection::UiFileSection(const std::filesystem::path& file, std::string_view section)
    : file_(ResolvePathIgnoringCase(file)) {
  try {
    const IniFile ini(file_);
    for (const std::string& key : ini.ReadSection(section)) {
      const std::string value = ini.ReadString(section, key, "");
      // Quotes are stripped from the raw Windows-1252 bytes before conversion to UTF-8.
      entries_.push_back({UiText(key), UiText(StripEnclosingQuotes(value))});
    }
  } catch (const SettingsFileError& error) {
    problem_ = error.what();
    // Entries read before the failure are dropped, so a section is either complete or empty.
    entries_.clear();
  }
}

std::optional<std::string> UiFileSection::Find(std::string_view key) const {
  // Only the looked-up key is trimmed; stored keys are compared as read, and the first match is
  // returned.
  key = TrimUiText(key);
  for (const Entry& entry : entries_) {
    if (EqualsIgnoringCase(entry.key, key)) return entry.value;
  }
  return std::nullopt;
}

}  // namespace talvern
