/*
 * Holds the tool's editable values beside a snapshot of them as last shown, and turns the
 * difference between the two into file writes. Load() fills the lists and reads each file,
 * clearing loaded_ first so that a throw leaves Save() refusing, then takes the snapshot through
 * KeepAsShown(). Save() checks every value, collects each INI file's edits and the TALVERN.DEF
 * bytes in memory, and checks that each changed file can be replaced before it writes. The
 * snapshot is replaced last, so after a failed write the same differences are still pending.
 */
#include "config/ConfigModel.h"

#include <algorithm>

#include "chart/ChartColors.h"
#include "common/settings/AtomicFile.h"
#include "common/settings/IniFile.h"
#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"
#include "common/settings/RegularFile.h"
#include "common/settings/SettingsFileError.h"
#include "common/ui/UiFiles.h"
#include "common/values/Win1252.h"
#include "config/ConfigValues.h"

namespace talvern {
namespace {

constexpr std::string_view kGeneral = "General";
constexpr int kChartScheme = 1;

std::filesystem::path InTool(const std::filesystem::path& dir, std::string_view name) {
  return dir / std::string(name);
}

// The spooler times as stored: what is not a positive number takes the tab's fallback.
SpoolerSettings WithValidTimes(SpoolerSettings s) {
  // Current() passes both the shown and the edited values through here, so a non-positive entry
  // compares as the fallback and is written only when the fallback differs from what was shown.
  if (s.SpoolTime <= 0) s.SpoolTime = kSpoolTimeFallback;
  if (s.FtpTimeOut <= 0) s.FtpTimeOut = kFtpTimeOutFallback;
  return s;
}

// A value the format cannot hold is refused before any file is written.
template <typename Root>
void CheckValues(std::string_view file, SettingsTable<Root> table, const Root& root) {
  // Stops at the first key whose stored text ValueProblem rejects; the message names the key, the
  // section and the file.
  for (const SettingKey<Root>& key : table) {
    if (auto problem = ValueProblem(StoredText(key, root))) {
      throw ConfigError("Cannot store " + std::string(key.key) + " of section " +
                        std::string(key.section) + " in " + std::string(file) + ": " + *problem);
    }
  }
}

std::string DefBytes(const std::string& utf8) {
  std::string bytes = Utf8ToWin1252(utf8);
  // A round trip catches what Utf8ToWin1252 replaced by '?'. U+20AC goes to 0x80 and back
  // unchanged, a character outside the code page comes back as '?' and differs, and a '?' the user
  // typed survives.
  if (Win1252ToUtf8(bytes) != utf8) {
    throw ConfigError("Cannot save TALVERN.DEF: it holds a character that Windows-1252 cannot "
                      "store (the markup of the defaults file is read in that code page)");
  }
  return bytes;
}

// The memo's lines with the file's own line end (the memo knows only "\n").
std::string WithLineEnd(std::string_view text, std::string_view lineEnd) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The CR of a CR LF pair is dropped and its LF is then written as the file's line end, so
    // "a\r\nb\n" with "\r\n" gives "a\r\nb\r\n"; a lone CR is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') {
      out += lineEnd;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string LineEndOf(std::string_view content) {
  // Only the first line break decides; content with none is treated like a new file and gets CR
  // LF.
  const std::size_t brk = content.find('\n');
  if (brk == std::string_view::npos) return "\r\n";
  return brk > 0 && content[brk - 1] == '\r' ? "\r\n" : "\n";
}

ColorScheme AsScheme(const std::array<Color, kSchemeSeriesCount>& colors) {
  ColorScheme scheme;
  for (std::size_t i = 0; i < kSchemeSeriesCount; ++i) scheme[i] = colors[i];
  return scheme;
}

// Creates or removes a spooler's autostart entry when the box changed or the entry does
// not start what it should (none, another program).
void UpdateAutostart(AutostartEntries& entries, std::string_view name, bool on, bool changed,
                     const std::filesystem::path& program) {
  const std::optional<std::vector<std::string>> wanted =
      on ? std::optional(std::vector<std::string>{program.string()}) : std::nullopt;
  // A box left unchanged still repairs an entry that is missing, extra or names another program; a
  // changed box always rewrites the entry.
  if (!changed && entries.Read(name) == wanted) return;
  if (on) {
    entries.Write(name, *wanted);
  } else {
    entries.Delete(name);
  }
}

}  // namespace

std::vector<std::string> ListEscNames(const std::filesystem::path& spooldrv) {
  std::vector<std::string> names;
  for (const std::string& file : ListFilesWithExtension(spooldrv, ".esc")) {
    // The name ends at the first dot, so "a.v2.esc" gives "a", and "a.esc" and "a.ESC" give one
    // entry; a name beginning with the dot is empty and is skipped.
    std::string name = file.substr(0, file.find('.'));
    if (!name.empty() && std::ranges::find(names, name) == names.end()) names.push_back(name);
  }
  std::ranges::sort(names);
  return names;
}

ConfigModel::ConfigModel(std::filesystem::path toolDir)
    : toolDir_(std::move(toolDir)), programsDir_(ExecutableDirectory()) {}

// An empty programsDir falls back to the directory of this program, the one the one-argument
// constructor uses.
ConfigModel::ConfigModel(std::filesystem::path toolDir, std::filesystem::path autostartDir,
                         std::filesystem::path programsDir)
    : toolDir_(std::move(toolDir)),
      autostart_(std::move(autostartDir)),
      programsDir_(programsDir.empty() ? std::filesystem::path(ExecutableDirectory())
                                       : std::move(programsDir)) {}

void ConfigModel::Load() {
  loaded_ = false;
  Languages = ListFilesWithExtension(toolDir_, ".lng");
  Skins = {std::string(kDefaultSkin)};
  for (std::string& skin : ListFilesWithExtension(toolDir_ / std::string(kSkinsDirName), ".skn")) {
    Skins.push_back(std::move(skin));
  }
  EscNames = ListEscNames(toolDir_ / std::string(kEscDefinitionsDirName));

  const IniFile talvern(InTool(toolDir_, kSettingsFileName));
  Talvern = ReadTalvernSettings(talvern);
  // Language is read from its key after the bulk read, with "English.lng" when the key is absent.
  Talvern.General.Language = talvern.ReadString(kGeneral, "Language", "English.lng");
  const ColorScheme scheme = ReadColorScheme(talvern, kChartScheme);
  for (std::size_t i = 0; i < kSchemeSeriesCount; ++i) {
    // Series are numbered from 1, so ChartColors[0] holds series 1.
    ChartColors[i] = SchemeSeriesColor(scheme, static_cast<int>(i) + 1);
  }

  const std::filesystem::path def = InTool(toolDir_, kDefaultsFileName);
  const RegularFileRead read = ReadRegularFile(def, kMaxSettingsFileBytes);
  if (read.ok()) {
    TalvernDef = Win1252ToUtf8(read.content);
    defLineEnd_ = LineEndOf(read.content);
  } else if (read.status == RegularFileStatus::Missing) {
    TalvernDef.clear();
    defLineEnd_ = "\r\n";
  } else {
    throw SettingsFileError("Cannot read " + read.problem);
  }

  Net = ReadSpoolerSettings(IniFile(InTool(toolDir_, kNetSpoolerSettingsName)), SpoolerKind::Net);
  Dir = ReadSpoolerSettings(IniFile(InTool(toolDir_, kDirSpoolerSettingsName)), SpoolerKind::Dir);
  KeepAsShown();
  loaded_ = true;
}

ConfigModel::Values ConfigModel::Current() const {
  return {Talvern, ChartColors, TalvernDef, WithValidTimes(Net), WithValidTimes(Dir)};
}

void ConfigModel::KeepAsShown() { shown_ = Current(); }

void ConfigModel::Check() const {
  CheckValues(kSettingsFileName, TalvernSettingsKeys(), Talvern);
  CheckValues(kNetSpoolerSettingsName, SpoolerSettingsKeys(SpoolerKind::Net), Net);
  CheckValues(kDirSpoolerSettingsName, SpoolerSettingsKeys(SpoolerKind::Dir), Dir);
}

void ConfigModel::Save() {
  if (!loaded_) {
    throw ConfigError("The settings could not all be read, so nothing is saved: the defaults "
                      "shown would replace them");
  }
  Check();
  const Values now = Current();
  const std::filesystem::path talvernPath = InTool(toolDir_, kSettingsFileName);
  const std::filesystem::path defPath = InTool(toolDir_, kDefaultsFileName);
  const std::filesystem::path netPath = InTool(toolDir_, kNetSpoolerSettingsName);
  const std::filesystem::path dirPath = InTool(toolDir_, kDirSpoolerSettingsName);

  // The edits are collected first, so that a read-only file is found before any is written.
  IniFile talvern(talvernPath);
  // The + binds before >, so the file counts as changed when the key and colour edits together
  // number more than zero.
  const bool talvernChanged =
      WriteChangedSettings(talvern, TalvernSettingsKeys(), shown_.Talvern, now.Talvern) +
          WriteChangedColors(talvern, kChartScheme, AsScheme(shown_.ChartColors),
                             AsScheme(now.ChartColors)) >
      0;
  const bool defChanged = now.TalvernDef != shown_.TalvernDef;
  // The bytes are made now so that a character the code page lacks throws before any file is
  // written.
  const std::string defBytes = defChanged ? DefBytes(WithLineEnd(now.TalvernDef, defLineEnd_)) : "";
  IniFile net(netPath);
  const bool netChanged =
      WriteChangedSettings(net, SpoolerSettingsKeys(SpoolerKind::Net), shown_.Net, now.Net) > 0;
  IniFile dir(dirPath);
  const bool dirChanged =
      WriteChangedSettings(dir, SpoolerSettingsKeys(SpoolerKind::Dir), shown_.Dir, now.Dir) > 0;
  for (const auto& [changed, path] : {std::pair{talvernChanged, &talvernPath},
                                      std::pair{defChanged, &defPath},
                                      std::pair{netChanged, &netPath},
                                      std::pair{dirChanged, &dirPath}}) {
    // Only changed files are checked, so a read-only file with nothing to write does not block the
    // save.
    if (changed) CheckReplaceable(*path);
  }

  if (talvernChanged) talvern.Save();
  if (defChanged) {
    const SettingsWriteLock lock(defPath);
    WriteFileAtomically(defPath, defBytes);
  }
  if (netChanged) {
    net.SetOwnerOnly(true);  // FTP and SOCKS credentials
    net.Save();
  }
  // Autostart is reconciled on every save, even when netspooler.dat itself is unchanged.
  UpdateAutostart(autostart_, kFtpSpoolerAutorunName, now.Net.Autorun,
                  now.Net.Autorun != shown_.Net.Autorun, programsDir_ / "netspooler");
  if (dirChanged) dir.Save();
  UpdateAutostart(autostart_, kWinSpoolerAutorunName, now.Dir.Autorun,
                  now.Dir.Autorun != shown_.Dir.Autorun, programsDir_ / "dirspooler");
  // Reached only when every write succeeded; the next Save() writes only what changes after this.
  shown_ = now;
}

void ConfigModel::RecordToolPath(UserRegistry& registry) const {
  registry.WriteString(kTalvernRegistryKey, "Path", toolDir_.string());
}

}  // namespace talvern
