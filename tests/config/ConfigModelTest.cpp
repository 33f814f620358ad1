/*
 * Drives ConfigModel over a temporary program directory to fix how the configuration tool reads
 * and writes talvern.dat, netspooler.dat, dirspooler.dat and TALVERN.DEF, along with autostart
 * entries and the registry path. Each test calls Load before changing fields, then either calls
 * Save or stops without saving. Results are checked through IniFile or as raw bytes. The rules
 * fixed here are: only changed or already present keys are written; a rejected value, an
 * unreadable file or a read-only file stops the save before any file changes; untouched keys and
 * file modes survive; and concurrent saves merge.
 */
#include "config/ConfigModel.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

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
  // dir is built before model because it is declared first. Reordering the two fields would hand
  // the model a path from a TempDir not yet constructed.
  ConfigModelFiles() : model(dir.path(), dir / "autostart") {}

  std::string Stored(const char* file, const char* section, const char* key) {
    // "<missing>" as the fallback lets a test tell a key that was never written from one stored
    // empty.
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
  // With no TALVERN.DEF on disk the memo text is simply empty.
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
  // ChartColors is 0-based while Scheme1 keys count from 1, so index 16 lands under key "17" and
  // is written as a colour name, not a number.
  model.ChartColors[16] = MakeColor(0, 0, 255);
  model.Save();

  // TempDir values gain a trailing slash when stored. A FtpTimeOut of -5 is stored as 30, and a
  // SpoolTime of 0 leaves no key. The SOCKS password goes under the key SocsPassword, and FtpUser
  // is stored in its ScrambleCredential form.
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
      {"talvern.dat", "General", "ShowRules", "<missing>"},  // unchanged keys are not written
      {"talvern.dat", "General", "AllowEmail", "1"},
      {"talvern.dat", "General", "SmallButtons", "<missing>"},
      {"talvern.dat", "General", "PDFcompress", "1"},
      {"talvern.dat", "General", "PDFfonts", "2"},
      {"talvern.dat", "Email", "Host", "mail.example.com"},
      {"talvern.dat", "Email", "Port", "<missing>"},
      {"talvern.dat", "Email", "Auth", "3"},
      {"talvern.dat", "Email", "Password", "s3cret"},
      {"talvern.dat", "Email", "UseSSL", "1"},
      {"talvern.dat", "Email", "SSLType", "2"},
      {"talvern.dat", "WebRep", "Port", "8081"},
      {"talvern.dat", "Scheme1", "17", "clBlue"},
      {"talvern.dat", "Scheme1", "1", "<missing>"},
      {"netspooler.dat", "General", "TempDir", "/var/spool/net/"},
      {"netspooler.dat", "General", "ConnectionType", "4"},
      {"netspooler.dat", "General", "FtpTimeOut", "30"},
      {"netspooler.dat", "General", "SocsPassword", "socks"},
      {"netspooler.dat", "General", "FtpUser", ScrambleCredential("anna")},
      {"netspooler.dat", "General", "AllowStop", "<missing>"},
      {"dirspooler.dat", "General", "SpoolTime", "<missing>"},  // 0 is stored as 20, as shown
      {"dirspooler.dat", "General", "AutoDelete", "<missing>"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Stored(row.file, row.section, row.key), row.expected)
        << row.file << " [" << row.section << "] " << row.key;
  }
  // The FTP password is only required to differ from its plain text; no exact scrambled form is
  // fixed here.
  EXPECT_NE(Stored("netspooler.dat", "General", "FtpPassword"), "pw") << "scrambled";

  // And back: a second model reads what the first one saved.
  ConfigModel again(dir.path(), dir / "autostart");
  again.Load();
  // A fresh model keeps the slash added on save and reads the scrambled FTP password back as plain
  // text.
  EXPECT_EQ(again.Talvern.General.TempDir, "/var/tmp/talvern/");
  EXPECT_EQ(again.Net.FtpPassword, "pw");
  EXPECT_EQ(again.ChartColors[16], MakeColor(0, 0, 255));
  EXPECT_EQ(again.Talvern.Email.Password, "s3cret");
}

// The slash is added only to non-empty paths. A cleared TempDir is stored as an empty value: the
// key is kept, neither dropped nor set to "/".
TEST_F(ConfigModelFiles, AnEmptyTempDirStaysEmpty) {
  WriteBytes(dir / "talvern.dat", "[General]\r\nTempDir=/tmp/a/\r\n");
  WriteBytes(dir / "netspooler.dat", "[General]\r\nTempDir=/tmp/b/\r\n");
  model.Load();
  model.Talvern.General.TempDir.clear();
  model.Net.TempDir.clear();
  model.Save();
  EXPECT_EQ(Stored("talvern.dat", "General", "TempDir"), "");
  EXPECT_EQ(Stored("netspooler.dat", "General", "TempDir"), "");
}

// The two files that carry credentials must end up with no group or other permission bits, that
// is, mode & 0077 == 0.
TEST_F(ConfigModelFiles, FilesHoldingPasswordsAreOwnerOnly) {
  model.Load();
  model.Talvern.Email.Password = "pw";
  model.Net.FtpServer = "ftp.example.com";
  model.Save();
  for (const char* file : {"talvern.dat", "netspooler.dat"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir / file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << file;
  }
}

// The model never touches VerifyCert here, so only preserving the loaded file's other keys keeps
// it.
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
  // Comparing raw bytes, the comment line included, shows that neither file was rewritten. Load
  // alone creates no netspooler.dat.
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), talvern);
  EXPECT_EQ(ReadBytes(dir / "TALVERN.DEF"), "<PAGE SIZE=A4>\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "netspooler.dat"));
  EXPECT_EQ(registry.ReadString(kTalvernRegistryKey, "Path"), dir.path().string());
}

// TALVERN.DEF is held as UTF-8 in memory and stored as Windows-1252 on disk. Load converts its
// bytes up to UTF-8, and Save converts them back.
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
  // The conversion failure raises ConfigError before talvern.dat is touched, even though Language
  // changed too.
  EXPECT_THROW(model.Save(), ConfigError);
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), before);
  EXPECT_EQ(ReadBytes(dir / "TALVERN.DEF"), "<FONT NAME=\"Arial\"> Se\xF1or\n\x80");
}

// Clearing the memo truncates the file to zero bytes instead of deleting it.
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
  // The directory name holds a space, '$' and '%', characters the desktop entry format treats
  // specially in a command line. desktop-file-validate, when installed, confirms the written entry
  // still parses.
  const std::filesystem::path tool = dir / "my tools $HOME 100%";
  std::filesystem::create_directories(tool);
  std::filesystem::create_directories(dir / "settings");
  // The spoolers named by their own directory, not by the settings directory.
  ConfigModel withBlanks(dir / "settings", dir / "autostart", tool);
  withBlanks.Load();
  withBlanks.Net.Autorun = true;
  withBlanks.Save();
  AutostartEntries entries(dir / "autostart");
  // Only the FTP spooler gets an entry. Its command is a single argument, the netspooler path
  // inside the tool directory with spaces intact, and the Autorun flag is also stored in the
  // settings file.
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
  // Clearing the box removes the entry again.
  EXPECT_EQ(entries.Read(kFtpSpoolerAutorunName), std::nullopt);
}

TEST_F(ConfigModelFiles, AutostartEntriesNameTheSpoolersBesideTheToolNotTheSettings) {
  model.Load();
  model.Dir.Autorun = true;
  model.Save();
  // Without a tool directory argument, the spooler path is taken from ExecutableDirectory(), not
  // from the settings directory.
  EXPECT_EQ(AutostartEntries(dir / "autostart").Read(kWinSpoolerAutorunName),
            (std::vector<std::string>{(std::filesystem::path(ExecutableDirectory()) / "dirspooler").string()}));
}

TEST_F(ConfigModelFiles, ALineBreakInAValueIsRefusedBeforeAnythingIsWritten) {
  model.Load();
  // A newline would start a new INI line, so the value could add keys of its own. Save throws
  // before talvern.dat is created at all.
  model.Talvern.Email.Host = "mail\nInjected=1";
  EXPECT_THROW(model.Save(), ConfigError);
  EXPECT_FALSE(std::filesystem::exists(dir / "talvern.dat"));
}

TEST_F(ConfigModelFiles, AFileThatCannotBeReadIsNeverOverwrittenWithDefaults) {
  WriteBytes(dir / "netspooler.dat", "[General]\r\nFtpServer=ftp.example.com\r\n");
  std::filesystem::create_directory(dir / "TALVERN.DEF");  // cannot be read as a file
  // Load fails because TALVERN.DEF is a directory. The later Save must refuse with ConfigError
  // rather than write defaults over netspooler.dat or create talvern.dat.
  EXPECT_THROW(model.Load(), SettingsFileError);
  EXPECT_THROW(model.Save(), ConfigError);
  EXPECT_FALSE(std::filesystem::exists(dir / "talvern.dat"));
  EXPECT_EQ(ReadBytes(dir / "netspooler.dat"), "[General]\r\nFtpServer=ftp.example.com\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "TALVERN.DEF"));
}

TEST_F(ConfigModelFiles, TwoToolsSavingOneAfterTheOtherKeepBothChanges) {
  WriteBytes(dir / "talvern.dat", "[Email]\r\nHost=old\r\nPort=25\r\nFrom=a@example.com\r\n");
  ConfigModel first(dir.path(), dir / "autostart");
  ConfigModel second(dir.path(), dir / "autostart");
  first.Load();
  second.Load();
  first.Talvern.Email.Host = "mail.example.com";
  first.Talvern.Email.From = "first@example.com";
  second.Talvern.Email.Port = "587";
  // Each save applies only the keys its own model changed, on top of the file as it stands at that
  // moment. So first's Host and second's Port both land, and From, changed by both, takes the
  // later value. Scheme1 did not exist, so it is appended as a new section holding both colours.
  second.Talvern.Email.From = "second@example.com";  // changed on both sides: the later save wins
  first.ChartColors[0] = 0x0000FF;
  second.ChartColors[1] = 0x00FF00;
  first.Save();
  second.Save();
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"),
            "[Email]\r\nHost=mail.example.com\r\nPort=587\r\nFrom=second@example.com\r\n"
            "[Scheme1]\r\n1=clRed\r\n2=clLime\r\n");
}

TEST_F(ConfigModelFiles, ConcurrentSavesKeepEveryChange) {
  // Many tools saving at once, each its own key: under the lock none loses another's.
  constexpr int kTools = 8;
  std::vector<std::thread> tools;
  for (int i = 0; i < kTools; ++i) {
    // Every thread has its own ConfigModel over the same directory and changes a different Scheme1
    // key, so any lost update shows up as a wrong or missing key.
    tools.emplace_back([this, i] {
      ConfigModel tool(dir.path(), dir / "autostart");
      tool.Load();
      // Thread i sets index i, which is stored under key i + 1, the key checked below.
      tool.ChartColors[static_cast<std::size_t>(i)] = 0x123456 + static_cast<Color>(i);
      tool.Save();
    });
  }
  for (std::thread& tool : tools) tool.join();
  const IniFile saved(dir / "talvern.dat");
  for (int i = 0; i < kTools; ++i) {
    EXPECT_EQ(saved.ReadString("Scheme1", std::to_string(i + 1), ""),
              ColorToSchemeText(0x123456 + static_cast<Color>(i)));
  }
}

TEST_F(ConfigModelFiles, KeysAddedByTheSuiteAreWrittenOnlyWhenPresentOrChanged) {
  WriteBytes(dir / "talvern.dat", "[General]\r\nAllowWeb=0\r\n[Email]\r\nCAFile=/etc/ca.pem\r\n");
  model.Load();
  model.Talvern.General.AllowWeb = true;
  model.Save();
  // AllowWeb was already present and changed, so it is rewritten in place. Keys the file lacked
  // appear only once they are set. Setting VerifyCert to false still writes "0".
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), "[General]\r\nAllowWeb=1\r\n[Email]\r\nCAFile=/etc/ca.pem\r\n")
      << "no VerifyCert, Proxy, ScrambleAlphabet or Limits appear unasked";
  model.Talvern.Limits.MaxPages = 5000;
  model.Talvern.Email.VerifyCert = false;
  model.Save();
  EXPECT_EQ(Stored("talvern.dat", "Limits", "MaxPages"), "5000");
  EXPECT_EQ(Stored("talvern.dat", "Email", "VerifyCert"), "0");
  EXPECT_EQ(Stored("talvern.dat", "WebRep", "Proxy"), "<missing>");
}

// Each of the four files is made read-only in turn. A change to that file, together with changes
// to talvern.dat and dirspooler.dat, must abort the whole save. The error names the read-only
// file, every file keeps its bytes, and the read-only file keeps mode 0444.
TEST_F(ConfigModelFiles, AReadOnlyFileIsNeverReplacedAndNothingElseIsWritten) {
  const struct {
    const char* readOnly;
    std::function<void(ConfigModel&)> change;
  } cases[] = {
      {"talvern.dat", [](ConfigModel& m) { m.Talvern.Email.Host = "new"; }},
      {"talvern.dat", [](ConfigModel& m) { m.ChartColors[3] = 0xFF0000; }},
      {"TALVERN.DEF", [](ConfigModel& m) { m.TalvernDef = "<B>"; }},
      {"netspooler.dat", [](ConfigModel& m) { m.Net.FtpServer = "new"; }},
      {"dirspooler.dat", [](ConfigModel& m) { m.Dir.OnlyPreview = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readOnly);
    // A fresh directory per case keeps one case's chmod from leaking into the next.
    TempDir home;
    for (const char* file : {"talvern.dat", "TALVERN.DEF", "netspooler.dat", "dirspooler.dat"}) {
      WriteBytes(home / file, "[General]\r\n");
    }
    ::chmod((home / c.readOnly).c_str(), 0444);
    ConfigModel tool(home.path(), home / "autostart");
    tool.Load();
    tool.Talvern.General.AllowEmail = true;  // a change to another file as well
    tool.Dir.Systray = true;
    c.change(tool);
    try {
      tool.Save();
      ADD_FAILURE() << "saved over a read-only file";
    } catch (const SettingsFileError& error) {
      // The error message must contain the full path of the file that blocked the save.
      EXPECT_NE(std::string(error.what()).find((home / c.readOnly).string()), std::string::npos) << error.what();
    }
    for (const char* file : {"talvern.dat", "TALVERN.DEF", "netspooler.dat", "dirspooler.dat"}) {
      EXPECT_EQ(ReadBytes(home / file), "[General]\r\n") << file;
    }
    struct stat st {};
    ASSERT_EQ(::stat((home / c.readOnly).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
  }
}

// Replacing the file must carry over its existing mode. 0640 is used so that a rewrite resetting
// the mode would show.
TEST_F(ConfigModelFiles, AWritableFileKeepsItsMode) {
  WriteBytes(dir / "dirspooler.dat", "[General]\r\n");
  ::chmod((dir / "dirspooler.dat").c_str(), 0640);
  model.Load();
  model.Dir.Systray = true;
  model.Save();
  struct stat st {};
  ASSERT_EQ(::stat((dir / "dirspooler.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Stored("dirspooler.dat", "General", "Systray"), "1");
}

TEST_F(ConfigModelFiles, TheDefaultsFileKeepsItsLineEnds) {
  const struct {
    std::string before;
    std::string edited;  // as the memo gives it back: "\n" only
    std::string after;
  } cases[] = {
      {"<B>\r\n<I>\r\n", "<B>\n<U>\n", "<B>\r\n<U>\r\n"},
      {"<B>\n<I>\n", "<B>\n<U>\n", "<B>\n<U>\n"},
      {"", "<B>\n<U>", "<B>\r\n<U>"},  // a new file takes the Windows line end
  };
  for (const auto& c : cases) {
    TempDir home;
    // An empty "before" means no file at all, which is the case where the Windows line end is
    // chosen.
    if (!c.before.empty()) WriteBytes(home / "TALVERN.DEF", c.before);
    ConfigModel tool(home.path(), home / "autostart");
    tool.Load();
    tool.TalvernDef = c.edited;
    tool.Save();
    EXPECT_EQ(ReadBytes(home / "TALVERN.DEF"), c.after);
  }
}

}  // namespace
}  // namespace talvern
