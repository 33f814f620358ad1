#include "config/ConfigModel.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "chart/ChartColors.h"
#include "common/settings/IniFile.h"
#include "common/settings/ProgramDirectory.h"
#include "common/settings/SettingsFileError.h"
#include "common/values/Colors.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

class ConfigModelFiles : public ::testing::Test {
 protected:
  ConfigModelFiles() : model(dir.path(), dir / "autostart") {}

  std::string Stored(const char* file, const char* section, const char* key) {
    return IniFile(dir / file).ReadString(section, key, "<missing>");
  }

  TempDir dir;
  ConfigModel model;
};

TEST_F(ConfigModelFiles, MissingFilesGiveTheDefaults) {
  model.Load();
  EXPECT_EQ(model.Talvern.General.Language, "English.lng");
  EXPECT_EQ(model.Talvern.General.Skin, "Default");
  EXPECT_EQ(model.Talvern.Email.Port, "smtp");
  EXPECT_EQ(model.Net.Filter, "*.txt");
  EXPECT_EQ(model.Net.FtpTimeOut, 15);
  EXPECT_TRUE(model.Dir.AllowQuit);
  EXPECT_EQ(model.Skins, std::vector<std::string>{"Default"});
  // A missing colour shows the chart's own colour of that series, not white.
  EXPECT_EQ(model.ChartColors[0], DefaultSeriesColor(1));
  EXPECT_EQ(model.ChartColors[16], DefaultSeriesColor(17));
  EXPECT_TRUE(model.TalvernDef.empty());
}

TEST_F(ConfigModelFiles, ValuesAreStoredUnderTheirSectionsAndKeys) {
  model.Load();
  auto& g = model.Talvern.General;
  g.Language = "spanish.lng";
  g.ExportDir = "/srv/exports";
  g.TempDir = "/var/tmp/talvern";
  g.Skin = "blue.skn";
  g.AutoDelete = true;
  g.ShowRules = false;
  g.AllowEmail = true;
  g.PDFcompress = true;
  g.PDFfonts = 2;
  model.Talvern.Email.Host = "mail.example.com";
  model.Talvern.Email.Auth = 3;
  model.Talvern.Email.Password = "s3cret";
  model.Talvern.Email.UseSSL = true;
  model.Talvern.Email.SSLType = 2;
  model.Talvern.WebRep.Port = "8081";
  model.Net.FtpUser = "anna";
  model.Net.FtpPassword = "pw";
  model.Net.SocksPassword = "socks";
  model.Net.TempDir = "/var/spool/net";
  model.Net.ConnectionType = 4;
  model.Dir.SpoolTime = 0;     // typed 0: stored as the fallback
  model.Net.FtpTimeOut = -5;   // likewise
  model.ChartColors[16] = MakeColor(0, 0, 255);
  model.Save();

  const struct {
    const char* file;
    const char* section;
    const char* key;
    std::string expected;
  } rows[] = {
      {"talvern.dat", "General", "Language", "spanish.lng"},
      {"talvern.dat", "General", "ExportDir", "/srv/exports"},
      {"talvern.dat", "General", "TempDir", "/var/tmp/talvern/"},
      {"talvern.dat", "General", "Skin", "blue.skn"},
      {"talvern.dat", "General", "AutoDelete", "1"},
      {"talvern.dat", "General", "ShowRules", "0"},
      {"talvern.dat", "General", "AllowEmail", "1"},
      {"talvern.dat", "General", "SmallButtons", "0"},
      {"talvern.dat", "General", "PDFcompress", "1"},
      {"talvern.dat", "General", "PDFfonts", "2"},
      {"talvern.dat", "Email", "Host", "mail.example.com"},
      {"talvern.dat", "Email", "Port", "smtp"},
      {"talvern.dat", "Email", "Auth", "3"},
      {"talvern.dat", "Email", "Password", "s3cret"},
      {"talvern.dat", "Email", "UseSSL", "1"},
      {"talvern.dat", "Email", "SSLType", "2"},
      {"talvern.dat", "WebRep", "Port", "8081"},
      {"talvern.dat", "Scheme1", "17", "clBlue"},
      {"talvern.dat", "Scheme1", "1", ColorToSchemeText(DefaultSeriesColor(1))},
      {"netspooler.dat", "General", "TempDir", "/var/spool/net/"},
      {"netspooler.dat", "General", "ConnectionType", "4"},
      {"netspooler.dat", "General", "FtpTimeOut", "30"},
      {"netspooler.dat", "General", "SocsPassword", "socks"},
      {"netspooler.dat", "General", "FtpUser", ScrambleCredential("anna")},
      {"netspooler.dat", "General", "AllowStop", "1"},
      {"dirspooler.dat", "General", "SpoolTime", "20"},
      {"dirspooler.dat", "General", "AutoDelete", "1"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Stored(row.file, row.section, row.key), row.expected)
        << row.file << " [" << row.section << "] " << row.key;
  }
  EXPECT_NE(Stored("netspooler.dat", "General", "FtpPassword"), "pw") << "scrambled";

  // And back: a second model reads what the first one saved.
  ConfigModel again(dir.path(), dir / "autostart");
  again.Load();
  EXPECT_EQ(again.Talvern.General.TempDir, "/var/tmp/talvern/");
  EXPECT_EQ(again.Net.FtpPassword, "pw");
  EXPECT_EQ(again.ChartColors[16], MakeColor(0, 0, 255));
  EXPECT_EQ(again.Talvern.Email.Password, "s3cret");
}

TEST_F(ConfigModelFiles, AnEmptyTempDirStaysEmpty) {
  model.Load();
  model.Save();
  EXPECT_EQ(Stored("talvern.dat", "General", "TempDir"), "");
  EXPECT_EQ(Stored("netspooler.dat", "General", "TempDir"), "");
}

TEST_F(ConfigModelFiles, FilesHoldingPasswordsAreOwnerOnly) {
  model.Load();
  model.Talvern.Email.Password = "pw";
  model.Save();
  for (const char* file : {"talvern.dat", "netspooler.dat"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir / file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << file;
  }
}

TEST_F(ConfigModelFiles, KeysTheToolDoesNotEditSurvive) {
  WriteBytes(dir / "talvern.dat", "[General]\r\nLanguage=english.lng\r\n[Email]\r\nVerifyCert=0\r\n");
  model.Load();
  model.Save();
  EXPECT_EQ(Stored("talvern.dat", "Email", "VerifyCert"), "0");
}

TEST_F(ConfigModelFiles, CancelLeavesEveryFileByteIdenticalAndPathIsRecorded) {
  const std::string talvern = "[General]\r\nLanguage=english.lng\r\n; note\r\n";
  WriteBytes(dir / "talvern.dat", talvern);
  WriteBytes(dir / "TALVERN.DEF", "<PAGE SIZE=A4>\r\n");
  model.Load();
  model.Talvern.General.Language = "spanish.lng";
  model.TalvernDef = "changed";
  // Cancel: no Save; the registry still learns the tool's directory.
  UserRegistry registry(dir / "registry.ini");
  model.RecordToolPath(registry);
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), talvern);
  EXPECT_EQ(ReadBytes(dir / "TALVERN.DEF"), "<PAGE SIZE=A4>\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "netspooler.dat"));
  EXPECT_EQ(registry.ReadString(kTalvernRegistryKey, "Path"), dir.path().string());
}

TEST_F(ConfigModelFiles, TheDefaultsFileIsWindows1252BothWays) {
  WriteBytes(dir / "TALVERN.DEF", "<FONT NAME=\"Arial\"> Se\xF1or\n");
  model.Load();
  EXPECT_EQ(model.TalvernDef, "<FONT NAME=\"Arial\"> Se\xC3\xB1or\n");
  model.TalvernDef += "\xE2\x82\xAC";  // the euro sign is in Windows-1252
  model.Save();
  EXPECT_EQ(ReadBytes(dir / "TALVERN.DEF"), "<FONT NAME=\"Arial\"> Se\xF1or\n\x80");

  // A character the code page lacks is refused before any file is written.
  const std::string before = ReadBytes(dir / "talvern.dat");
  model.TalvernDef = "\xE4\xB8\xAD";  // a CJK character
  model.Talvern.General.Language = "other.lng";
  EXPECT_THROW(model.Save(), ConfigError);
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), before);
  EXPECT_EQ(ReadBytes(dir / "TALVERN.DEF"), "<FONT NAME=\"Arial\"> Se\xF1or\n\x80");
}

TEST_F(ConfigModelFiles, AnEmptiedDefaultsMemoLeavesAnEmptyFile) {
  WriteBytes(dir / "TALVERN.DEF", "<B>\n");
  model.Load();
  model.TalvernDef.clear();
  model.Save();
  ASSERT_TRUE(std::filesystem::exists(dir / "TALVERN.DEF"));
  EXPECT_EQ(ReadBytes(dir / "TALVERN.DEF"), "");
}

TEST_F(ConfigModelFiles, ListsMatchExtensionsIgnoringCaseAndSkipHiddenFiles) {
  WriteBytes(dir / "english.lng", "");
  WriteBytes(dir / "SPANISH.LNG", "");
  WriteBytes(dir / ".secret.lng", "");
  std::filesystem::create_directories(dir / "Skins");
  WriteBytes(dir / "Skins" / "Blue.SKN", "");
  std::filesystem::create_directories(dir / "spooldrv");
  WriteBytes(dir / "spooldrv" / "hp.laser.esc", "");
  WriteBytes(dir / "spooldrv" / "EPSON.ESC", "");
  WriteBytes(dir / "spooldrv" / ".hidden.esc", "");
  model.Load();
  EXPECT_EQ(model.Languages, (std::vector<std::string>{"SPANISH.LNG", "english.lng"}));
  EXPECT_EQ(model.Skins, (std::vector<std::string>{"Default", "Blue.SKN"}));
  EXPECT_EQ(model.EscNames, (std::vector<std::string>{"EPSON", "hp"}));
}

TEST_F(ConfigModelFiles, AutorunBoxesBecomeAutostartEntries) {
  const std::filesystem::path tool = dir / "my tools $HOME 100%";
  std::filesystem::create_directories(tool);
  std::filesystem::create_directories(dir / "settings");
  // The spoolers named by their own directory, not by the settings directory.
  ConfigModel withBlanks(dir / "settings", dir / "autostart", tool);
  withBlanks.Load();
  withBlanks.Net.Autorun = true;
  withBlanks.Save();
  AutostartEntries entries(dir / "autostart");
  EXPECT_EQ(entries.Read(kFtpSpoolerAutorunName),
            (std::vector<std::string>{(tool / "netspooler").string()}));
  EXPECT_EQ(entries.Read(kWinSpoolerAutorunName), std::nullopt);
  EXPECT_EQ(IniFile(dir / "settings" / "netspooler.dat").ReadString("General", "Autorun", ""), "1");
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
    const std::string command =
        "desktop-file-validate '" + entries.FileFor(kFtpSpoolerAutorunName).string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  withBlanks.Net.Autorun = false;
  withBlanks.Save();
  EXPECT_EQ(entries.Read(kFtpSpoolerAutorunName), std::nullopt);
}

TEST_F(ConfigModelFiles, AutostartEntriesNameTheSpoolersBesideTheToolNotTheSettings) {
  model.Load();
  model.Dir.Autorun = true;
  model.Save();
  EXPECT_EQ(AutostartEntries(dir / "autostart").Read(kWinSpoolerAutorunName),
            (std::vector<std::string>{(std::filesystem::path(ExecutableDirectory()) / "dirspooler").string()}));
}

TEST_F(ConfigModelFiles, ALineBreakInAValueIsRefusedBeforeAnythingIsWritten) {
  model.Load();
  model.Talvern.Email.Host = "mail\nInjected=1";
  EXPECT_THROW(model.Save(), ConfigError);
  EXPECT_FALSE(std::filesystem::exists(dir / "talvern.dat"));
}

TEST_F(ConfigModelFiles, AFileThatCannotBeReadIsNeverOverwrittenWithDefaults) {
  WriteBytes(dir / "netspooler.dat", "[General]\r\nFtpServer=ftp.example.com\r\n");
  std::filesystem::create_directory(dir / "TALVERN.DEF");  // cannot be read as a file
  EXPECT_THROW(model.Load(), SettingsFileError);
  EXPECT_THROW(model.Save(), ConfigError);
  EXPECT_FALSE(std::filesystem::exists(dir / "talvern.dat"));
  EXPECT_EQ(ReadBytes(dir / "netspooler.dat"), "[General]\r\nFtpServer=ftp.example.com\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "TALVERN.DEF"));
}

}  // namespace
}  // namespace talvern
