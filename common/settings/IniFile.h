// An INI file read and written with the semantics of the Windows profile functions, so
// that the suite's ".dat" files mean the same here as to the Windows tools that share them.
//
// Contract:
// - Section and key names are matched without regard to ASCII case; the first section of
//   a name and, inside it, the first key of a name are the ones read and written.
// - A line is a section header "[name]", a key line "key=value" (key and value trimmed of
//   blanks and tabs), or anything else (blank, comment starting with ";", stray text),
//   which is kept but never read. Lines before the first header belong to no section.
// - Reading: a missing file reads as empty; an existing file that cannot be read throws
//   SettingsFileError. Line ends may be CR LF or LF. A UTF-8 byte-order mark at the start
//   is read past, and kept when the file is written again.
// - Writes change the in-memory lines only; Save() writes them back atomically, as a
//   read-modify-write under the directory's settings lock: the file is read afresh and
//   this object's writes are replayed onto it, so keys another program saved since this
//   object was loaded survive. A file that exists but cannot be read is never replaced.
//   A file holding a non-empty key whose name contains "password" (or marked with
//   SetOwnerOnly) is written readable by its owner only. Untouched
//   lines, comments, blank lines and the order are kept byte for byte, the file's own line
//   end is kept (CR LF for a new file), a new key goes after the last key of its section,
//   a new section at the end of the file.
// - Text that the format cannot hold (a line break anywhere, "=" or "[" at the start of a
//   key, "]" in a section name, an empty name) throws SettingsFileError naming the file.
// - Numbers are read and written as plain decimal, independent of the process locale.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// An INI file held in memory as its lines, with Windows profile read and write semantics.
class IniFile {
 public:
  /// Loads the file at path (empty when it does not exist); throws SettingsFileError.
  explicit IniFile(std::filesystem::path path);

  /// The file this object reads from and saves to.
  const std::filesystem::path& Path() const { return path_; }

  /// Names of all sections in file order, each name once (as first written).
  std::vector<std::string> ReadSections() const;
  /// Names of the keys of a section in file order (empty when the section is missing).
  std::vector<std::string> ReadSection(std::string_view section) const;
  /// True when a section of that name exists.
  bool SectionExists(std::string_view section) const;
  /// True when the section has a key of that name.
  bool ValueExists(std::string_view section, std::string_view key) const;

  /// The key's trimmed value, or def when the key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  /// The key's value as a decimal int, or def when missing or not an integer.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  /// Non-zero integer is true, zero false; def when missing or not an integer.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  /// Sets the key's value, adding the key (and the section) when missing.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  /// Sets the key to the decimal form of value.
  void WriteInteger(std::string_view section, std::string_view key, int value);
  /// Sets the key to "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  /// Removes every section of that name with all its lines.
  void EraseSection(std::string_view section);
  /// Removes every line of the key in the section; nothing happens when it is missing.
  void DeleteKey(std::string_view section, std::string_view key);

  /// Saves this object's writes into Path() (read-modify-write under the settings lock)
  /// and takes the saved content as its own; throws SettingsFileError naming the file.
  void Save();

  /// Marks the file as holding secrets: it is saved readable by its owner only.
  void SetOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }

 private:
  enum class LineKind { Other, Section, Key };
  struct Line {
    std::string text;   // the line as it stands in the file, without its line end
    LineKind kind = LineKind::Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed
  };
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // One write, kept so that Save can replay it onto the file as it is then.
  struct Edit {
    enum class Kind { Write, EraseSection, DeleteKey } kind;
    std::string section;
    std::string key;
    std::string value;
  };

  void Apply(const Edit& edit);
  bool HoldsPassword() const;

  void Parse(std::string_view content);
  std::size_t FindSection(std::string_view section) const;
  std::size_t SectionEnd(std::size_t header) const;
  std::size_t FindKey(std::size_t header, std::string_view key) const;
  void CheckName(std::string_view name, bool isSection) const;
  void CheckValue(std::string_view value) const;

  std::filesystem::path path_;
  std::vector<Line> lines_;
  std::string lineEnd_ = "\r\n";
  bool endsWithLineEnd_ = true;
  bool byteOrderMark_ = false;
  std::vector<Edit> edits_;
  bool ownerOnly_ = false;
};

}  // namespace talvern
