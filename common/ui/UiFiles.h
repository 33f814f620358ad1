// Finding and reading the language ("*.lng") and skin ("Skins/*.skn") files.
//
// Contract:
// - Names are looked up ignoring case, one path element at a time below the first
//   directory that exists as written, because files copied from other systems arrive as
//   "ENGLISH.LNG" or in "SKINS/". The exact spelling wins when it exists.
// - A file is read as INI text in Windows-1252 (the profile reader's rules of IniFile:
//   sections and keys ignore case, the first of a repeated key counts, values trimmed);
//   keys and values come back as UTF-8 with one pair of enclosing quotes stripped.
// - A missing file reads as empty; a file that exists but cannot be read also reads as
//   empty and adds one line to `problem` naming it. Nothing here throws.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvern {

/// The existing file a path names when its elements are matched ignoring case, or the
/// path as given when nothing matches.
std::filesystem::path ResolvePathIgnoringCase(const std::filesystem::path& path);

/// The file names in a directory whose extension matches ext ignoring case (ext with its
/// dot, e.g. ".lng"), sorted; directories, hidden files (leading ".") and anything that is
/// not a regular file are left out. A missing directory gives an empty list.
std::vector<std::string> ListFilesWithExtension(const std::filesystem::path& dir,
                                                std::string_view ext);

/// One section of a language or skin file, in file order.
class UiFileSection {
 public:
  /// One entry: key and value, both UTF-8.
  struct Entry {
    std::string key;
    std::string value;
  };

  /// Reads section `section` of the file (resolved ignoring case). A read failure is
  /// described in problem() and the section is empty.
  UiFileSection(const std::filesystem::path& file, std::string_view section);

  /// The file actually read (after the case-insensitive look-up).
  const std::filesystem::path& File() const { return file_; }
  /// Entries in file order, each key once.
  const std::vector<Entry>& Entries() const { return entries_; }
  /// The value of a key matched ignoring case, or nothing.
  std::optional<std::string> Find(std::string_view key) const;
  /// Why the file could not be read; empty when it was read or does not exist.
  const std::string& Problem() const { return problem_; }

 private:
  std::filesystem::path file_;
  std::vector<Entry> entries_;
  std::string problem_;
};

}  // namespace talvern
