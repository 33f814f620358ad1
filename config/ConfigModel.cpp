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

void CheckValue(std::string_view what, std::string_view value) {
  if (auto problem = ValueProblem(value)) {
    throw ConfigError("Cannot store " + std::string(what) + ": " + *problem);
  }
}

// The spooler times as stored: what is not a positive number takes the tab's fallback.
SpoolerSettings WithValidTimes(SpoolerSettings s) {
  if (s.SpoolTime <= 0) s.SpoolTime = kSpoolTimeFallback;
  if (s.FtpTimeOut <= 0) s.FtpTimeOut = kFtpTimeOutFallback;
  return s;
}

std::string DefBytes(const std::string& utf8) {
  std::string bytes = Utf8ToWin1252(utf8);
  if (Win1252ToUtf8(bytes) != utf8) {
    throw ConfigError("Cannot save TALVERN.DEF: it holds a character that Windows-1252 cannot "
                      "store (the markup of the defaults file is read in that code page)");
  }
  return bytes;
}

void UpdateAutostart(AutostartEntries& entries, std::string_view name, bool on,
                     const std::filesystem::path& program) {
  if (on) {
    entries.Write(name, {program.string()});
  } else {
    entries.Delete(name);
  }
}

}  // namespace

std::vector<std::string> ListEscNames(const std::filesystem::path& spooldrv) {
  std::vector<std::string> names;
  for (const std::string& file : ListFilesWithExtension(spooldrv, ".esc")) {
    std::string name = file.substr(0, file.find('.'));
    if (!name.empty() && std::ranges::find(names, name) == names.end()) names.push_back(name);
  }
  std::ranges::sort(names);
  return names;
}

ConfigModel::ConfigModel(std::filesystem::path toolDir)
    : toolDir_(std::move(toolDir)), programsDir_(ExecutableDirectory()) {}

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
  Talvern.General.Language = talvern.ReadString(kGeneral, "Language", "English.lng");
  const ColorScheme scheme = ReadColorScheme(talvern, kChartScheme);
  for (std::size_t i = 0; i < kSchemeSeriesCount; ++i) {
    ChartColors[i] = SchemeSeriesColor(scheme, static_cast<int>(i) + 1);
  }

  const std::filesystem::path def = InTool(toolDir_, kDefaultsFileName);
  const RegularFileRead read = ReadRegularFile(def, kMaxSettingsFileBytes);
  if (read.ok()) {
    TalvernDef = Win1252ToUtf8(read.content);
  } else if (read.status == RegularFileStatus::Missing) {
    TalvernDef.clear();
  } else {
    throw SettingsFileError("Cannot read " + read.problem);
  }

  Net = ReadSpoolerSettings(IniFile(InTool(toolDir_, kNetSpoolerSettingsName)), SpoolerKind::Net);
  Dir = ReadSpoolerSettings(IniFile(InTool(toolDir_, kDirSpoolerSettingsName)), SpoolerKind::Dir);
  loaded_ = true;
}

void ConfigModel::Check() const {
  const GeneralSettings& g = Talvern.General;
  for (const auto& [what, value] : std::initializer_list<std::pair<const char*, const std::string*>>{
           {"the language", &g.Language}, {"the export directory", &g.ExportDir},
           {"the temporary directory", &g.TempDir}, {"the skin", &g.Skin},
           {"the SMTP host", &Talvern.Email.Host}, {"the SMTP port", &Talvern.Email.Port},
           {"the sender", &Talvern.Email.From}, {"the SMTP user", &Talvern.Email.Username},
           {"the SMTP password", &Talvern.Email.Password},
           {"the web-reports host", &Talvern.WebRep.Hostname},
           {"the web-reports port", &Talvern.WebRep.Port},
           {"the web-reports user", &Talvern.WebRep.Username},
           {"the web-reports password", &Talvern.WebRep.Password},
           {"the FTP spooler's temporary directory", &Net.TempDir},
           {"the extension filter", &Net.Filter}, {"the FTP server", &Net.FtpServer},
           {"the FTP port", &Net.FtpPort}, {"the FTP user", &Net.FtpUser},
           {"the FTP password", &Net.FtpPassword}, {"the proxy server", &Net.ProxyServer},
           {"the SOCKS server", &Net.SocksServer}, {"the SOCKS port", &Net.SocksPort},
           {"the SOCKS user", &Net.SocksUser}, {"the SOCKS password", &Net.SocksPassword}}) {
    CheckValue(what, *value);
  }
  DefBytes(TalvernDef);
}

void ConfigModel::Save() {
  if (!loaded_) {
    throw ConfigError("The settings could not all be read, so nothing is saved: the defaults "
                      "shown would replace them");
  }
  Check();
  IniFile talvern(InTool(toolDir_, kSettingsFileName));
  WriteTalvernSettings(talvern, Talvern);
  // A directory is stored with its separator; an empty one stays empty, never "/".
  talvern.WriteString(kGeneral, "TempDir", WithTrailingSeparator(Talvern.General.TempDir));
  ColorScheme scheme;
  for (std::size_t i = 0; i < kSchemeSeriesCount; ++i) scheme[i] = ChartColors[i];
  WriteColorScheme(talvern, kChartScheme, scheme);
  talvern.Save();

  WriteFileAtomically(InTool(toolDir_, kDefaultsFileName), DefBytes(TalvernDef));

  IniFile net(InTool(toolDir_, kNetSpoolerSettingsName));
  WriteSpoolerSettings(net, SpoolerKind::Net, WithValidTimes(Net));
  net.SetOwnerOnly(true);  // FTP and SOCKS credentials
  net.Save();
  UpdateAutostart(autostart_, kFtpSpoolerAutorunName, Net.Autorun, programsDir_ / "netspooler");

  IniFile dir(InTool(toolDir_, kDirSpoolerSettingsName));
  WriteSpoolerSettings(dir, SpoolerKind::Dir, WithValidTimes(Dir));
  dir.Save();
  UpdateAutostart(autostart_, kWinSpoolerAutorunName, Dir.Autorun, programsDir_ / "dirspooler");
}

void ConfigModel::RecordToolPath(UserRegistry& registry) const {
  registry.WriteString(kTalvernRegistryKey, "Path", toolDir_.string());
}

}  // namespace talvern
