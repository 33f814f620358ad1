// One escape-definition file of "spooldrv" as the "escFonts" tab edits it: the four page
// set-up options of section General and the escape entries (sections "ESC_" + name).
//
// Contract:
// - Open(toolDir, name) refuses a name that would leave "spooldrv" ("/", "\", a leading
//   ".") or cannot be a file name; the file "spooldrv/<name>.esc" need not exist yet (it
//   is created by the first write, and "spooldrv" with it).
// - Entries are written at once (read-modify-write under the settings lock), as the
//   tab's "&Save" and "&Delete" do; the options are written by WriteOptions ("Close").
// - Option keys are the row labels with blanks turned into underscores.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace talvern {

/// Message when an escape entry is saved without a name.
inline constexpr std::string_view kEscNameMissing = "Necessary escape name";

/// The rows of the options grid, in order.
inline const std::array<std::string, 4> kEscOptionRows = {"Report File lines", "Report Data lines",
                                                          "Default Orientation", "Default Page Size"};
/// Choices of the orientation row.
inline const std::vector<std::string> kEscOrientations = {"PORTRAIT", "LANDSCAPE"};
/// Choices of the page-size row.
inline const std::vector<std::string> kEscPageSizes = {"LETTER", "LEGAL", "A4"};

/// One escape entry as the entry panel shows it.
struct EscEntry {
  std::string Name;
  /// The escape sequence in escape notation, as typed.
  std::string Escape;
  std::string FontName;
  int FontSize = 10;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontUnderline = false;
  bool operator==(const EscEntry&) const = default;
};

/// An open escape-definition file.
class EscDefinitionFile {
 public:
  /// Opens "spooldrv/<name>.esc" below toolDir; throws ConfigError for a bad name.
  EscDefinitionFile(const std::filesystem::path& toolDir, const std::string& name);

  /// The file.
  const std::filesystem::path& Path() const { return path_; }
  /// The `Name` of every section beginning with "ESC_" (the section's rest when it has
  /// none), in file order.
  std::vector<std::string> EntryNames() const;
  /// The entry of section "ESC_" + name; nothing when missing.
  std::optional<EscEntry> Load(const std::string& name) const;
  /// Replaces section "ESC_" + entry.Name; throws ConfigError ("Necessary escape name", ...).
  void Save(const EscEntry& entry);
  /// Erases section "ESC_" + name.
  void Delete(const std::string& name);

  /// The four option values in row order (empty for missing keys).
  std::array<std::string, 4> ReadOptions() const;
  /// Writes the four option values in row order.
  void WriteOptions(const std::array<std::string, 4>& values);

 private:
  std::filesystem::path path_;
};

/// The key of an options row: its label with every blank turned into "_".
std::string EscOptionKey(const std::string& rowLabel);

}  // namespace talvern
