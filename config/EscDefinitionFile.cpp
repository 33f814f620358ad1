/*
 * Reads and writes one escape-definition INI file: its page options under section General and its
 * escape entries under sections prefixed "ESC_". Every method opens a fresh IniFile on path_, so
 * nothing is cached between calls. Save and WriteOptions validate all input first, create the
 * parent directory, change the sections and save once. The name is checked when the object is
 * built, so the file name has no directory part.
 */
#include "config/EscDefinitionFile.h"

#include <system_error>

#include "common/settings/IniFile.h"
#include "common/settings/ProgramFiles.h"
#include "common/settings/SettingsFileError.h"
#include "config/ConfigModel.h"
#include "config/ConfigValues.h"

namespace talvern {
namespace {

constexpr std::string_view kGeneral = "General";
constexpr std::string_view kEscPrefix = "ESC_";

// Creates the file's directory and any missing parents. An existing directory is no error, and a
// failure becomes a SettingsFileError carrying the system message.
void EnsureParent(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    throw SettingsFileError("Cannot create " + path.parent_path().string() + ": " + error.message());
  }
}

}  // namespace

// "Report File lines" becomes "Report_File_lines"; only spaces change, tabs stay.
std::string EscOptionKey(const std::string& rowLabel) {
  std::string key = rowLabel;
  for (char& c : key) {
    if (c == ' ') c = '_';
  }
  return key;
}

EscDefinitionFile::EscDefinitionFile(const std::filesystem::path& toolDir, const std::string& name) {
  if (auto problem = EscFileNameProblem(name)) {
    throw ConfigError("Cannot use \"" + name + "\" as an ESC definition name: " + *problem);
  }
  path_ = toolDir / std::string(kEscDefinitionsDirName) / (name + ".esc");
}

std::vector<std::string> EscDefinitionFile::EntryNames() const {
  const IniFile ini(path_);
  std::vector<std::string> names;
  for (const std::string& section : ini.ReadSections()) {
    // rfind from position 0 is a case-sensitive prefix test, so other sections such as General are
    // skipped.
    if (section.rfind(kEscPrefix, 0) != 0) continue;
    std::string name = ini.ReadString(section, "Name", "");
    names.push_back(name.empty() ? section.substr(kEscPrefix.size()) : name);
  }
  return names;
}

std::optional<EscEntry> EscDefinitionFile::Load(const std::string& name) const {
  const IniFile ini(path_);
  const std::string section = std::string(kEscPrefix) + name;
  if (!ini.SectionExists(section)) return std::nullopt;
  EscEntry entry;
  // A missing Name key falls back to the requested name, and FontSize falls back to 10, matching
  // EscEntry's defaults.
  entry.Name = ini.ReadString(section, "Name", name);
  entry.Escape = ini.ReadString(section, "Escape", "");
  entry.FontName = ini.ReadString(section, "FontName", "");
  entry.FontSize = ini.ReadInteger(section, "FontSize", 10);
  entry.FontBold = ini.ReadBool(section, "FontBold", false);
  entry.FontItalic = ini.ReadBool(section, "FontItalic", false);
  entry.FontUnderline = ini.ReadBool(section, "FontUnderline", false);
  return entry;
}

void EscDefinitionFile::Save(const EscEntry& entry) {
  // A blank-only name is tested first so that it reports kEscNameMissing rather than
  // SectionNameProblem's message about blanks at the edges.
  if (entry.Name.find_first_not_of(" \t") == std::string::npos) {
    throw ConfigError(std::string(kEscNameMissing));
  }
  if (auto problem = SectionNameProblem(entry.Name)) {
    throw ConfigError("Cannot save escape \"" + entry.Name + "\": " + *problem);
  }
  for (const std::string* value : {&entry.Escape, &entry.FontName}) {
    if (auto problem = ValueProblem(*value)) {
      throw ConfigError("Cannot save escape \"" + entry.Name + "\": " + *problem);
    }
  }
  EnsureParent(path_);
  IniFile ini(path_);
  const std::string section = std::string(kEscPrefix) + entry.Name;
  // Erasing first drops keys left by earlier saves, so no older key survives beside the seven
  // written below.
  ini.EraseSection(section);
  ini.WriteString(section, "Name", entry.Name);
  ini.WriteString(section, "Escape", entry.Escape);
  ini.WriteString(section, "FontName", entry.FontName);
  ini.WriteInteger(section, "FontSize", entry.FontSize);
  ini.WriteBool(section, "FontBold", entry.FontBold);
  ini.WriteBool(section, "FontItalic", entry.FontItalic);
  ini.WriteBool(section, "FontUnderline", entry.FontUnderline);
  ini.Save();
}

void EscDefinitionFile::Delete(const std::string& name) {
  IniFile ini(path_);
  // An absent section returns without saving, so deleting never creates or rewrites the file.
  if (!ini.SectionExists(std::string(kEscPrefix) + name)) return;
  ini.EraseSection(std::string(kEscPrefix) + name);
  ini.Save();
}

std::array<std::string, 4> EscDefinitionFile::ReadOptions() const {
  const IniFile ini(path_);
  std::array<std::string, 4> values;
  // kEscOptionRows has four labels, the array's size, so i indexes both.
  for (std::size_t i = 0; i < kEscOptionRows.size(); ++i) {
    values[i] = ini.ReadString(kGeneral, EscOptionKey(kEscOptionRows[i]), "");
  }
  return values;
}

void EscDefinitionFile::WriteOptions(const std::array<std::string, 4>& values) {
  for (const std::string& value : values) {
    if (auto problem = ValueProblem(value)) throw ConfigError("Cannot save the options: " + *problem);
  }
  EnsureParent(path_);
  IniFile ini(path_);
  for (std::size_t i = 0; i < kEscOptionRows.size(); ++i) {
    ini.WriteString(kGeneral, EscOptionKey(kEscOptionRows[i]), values[i]);
  }
  ini.Save();
}

}  // namespace talvern
