// The per-user registry file and the autostart entries, with XDG_CONFIG_HOME pointed at
// a temporary directory.
#include "common/settings/UserRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/settings/AutostartEntries.h"
#include "common/settings/ProgramDirectory.h"
#include "common/settings/SettingsFileError.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::ScopedEnv;
using test::TempDir;
using test::WriteBytes;

// Members are built in declaration order, so the temporary directory exists before XDG_CONFIG_HOME
// points at it. They are destroyed in reverse, so the variable is restored before the directory is
// removed.
class UserConfigTest : public ::testing::Test {
 protected:
  TempDir home_;
  ScopedEnv xdg_{"XDG_CONFIG_HOME", home_.path().c_str()};
};

// The registry lives at <config>/talvern/registry.ini and autostart files at
// <config>/autostart/<name>.desktop. Both follow UserConfigHome.
TEST_F(UserConfigTest, ConfigHomeFollowsXdgThenHome) {
  EXPECT_EQ(UserConfigHome(), home_.path());
  EXPECT_EQ(UserRegistry().Path(), home_ / "talvern" / "registry.ini");
  EXPECT_EQ(AutostartEntries().FileFor("x"), home_ / "autostart" / "x.desktop");
  // HOME is set first so the fallback has a known value. The inner block puts XDG back to the
  // temporary directory before the last case unsets it.
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(UserConfigHome(), std::filesystem::path("/home/someone/.config"))
        << "a relative XDG_CONFIG_HOME is ignored";
  }
  ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(UserConfigHome(), std::filesystem::path("/home/someone/.config"));
}

// Before any write there is no file. ValueExists is false, ReadBool returns its given default, and
// ReadString returns "".
TEST_F(UserConfigTest, RegistryValuesRoundTrip) {
  UserRegistry registry;
  EXPECT_FALSE(registry.ValueExists(kTalvernRegistryKey, "PreviewMax"));
  EXPECT_TRUE(registry.ReadBool(kTalvernRegistryKey, "PreviewMax", true)) << "missing file";
  EXPECT_EQ(registry.ReadString(kTalvernRegistryKey, "Path"), "");

  // This key path has a leading backslash, unlike the constant used below. The bytes checked later
  // show that both name the same section.
  registry.WriteString("\\Software\\Marwenda\\Talvern", "Path", "/opt/talvern");
  registry.WriteBool(kTalvernRegistryKey, "PreviewMax", false);
  registry.WriteInteger(kTalvernRegistryKey, "PreviewTop", -8);
  registry.WriteInteger(kTalvernRegistryKey, "PreviewWidth", 1024);
  registry.WriteString("Software\\Other", "Path", "elsewhere");

  // A separate instance sees the values, so every write must have reached the file rather than
  // staying in memory.
  const UserRegistry reader;  // a second program reading the same file
  EXPECT_TRUE(reader.ValueExists("software\\marwenda\\talvern", "Previewmax"))
      << "key paths and value names match without regard to case";
  EXPECT_FALSE(reader.ReadBool(kTalvernRegistryKey, "PreviewMax", true));
  EXPECT_EQ(reader.ReadInteger(kTalvernRegistryKey, "PreviewTop", 0), -8);
  EXPECT_EQ(reader.ReadInteger(kTalvernRegistryKey, "PreviewWidth", 0), 1024);
  // Text that does not parse as an integer gives the caller's default, here 7.
  EXPECT_EQ(reader.ReadInteger(kTalvernRegistryKey, "Path", 7), 7) << "text is no integer";
  EXPECT_EQ(reader.ReadString("\\Software\\Marwenda\\Talvern\\", "Path"), "/opt/talvern");
  EXPECT_EQ(reader.ReadString("Software\\Other", "Path"), "elsewhere");

  // Sections are named by the key path without its leading backslash. Values appear in write order
  // with CRLF line endings, and false is stored as 0.
  EXPECT_EQ(ReadBytes(home_ / "talvern" / "registry.ini"),
            "[Software\\Marwenda\\Talvern]\r\nPath=/opt/talvern\r\nPreviewMax=0\r\n"
            "PreviewTop=-8\r\nPreviewWidth=1024\r\n[Software\\Other]\r\nPath=elsewhere\r\n");

  // Deleting matches the value name without regard to case. Deleting a value that was never
  // written raises no error.
  registry.DeleteValue(kTalvernRegistryKey, "previewtop");
  registry.DeleteValue(kTalvernRegistryKey, "NeverWritten");
  // The reader sees the deletion, so each read takes its data from the file as it is now.
  EXPECT_FALSE(reader.ValueExists(kTalvernRegistryKey, "PreviewTop"));
  EXPECT_TRUE(reader.ValueExists(kTalvernRegistryKey, "PreviewWidth"));
}

// Writes from two instances interleave. Each write must merge with the current file, or second's
// write would drop first's PreviewLeft.
TEST_F(UserConfigTest, RegistryWritesKeepValuesWrittenByOthers) {
  UserRegistry first;
  UserRegistry second;
  first.WriteInteger(kTalvernRegistryKey, "PreviewLeft", 10);
  second.WriteInteger(kTalvernRegistryKey, "PreviewHeight", 700);
  first.WriteBool(kTalvernRegistryKey, "PreviewMax", true);
  EXPECT_EQ(second.ReadInteger(kTalvernRegistryKey, "PreviewLeft", 0), 10);
  EXPECT_EQ(first.ReadInteger(kTalvernRegistryKey, "PreviewHeight", 0), 700);
  EXPECT_TRUE(second.ReadBool(kTalvernRegistryKey, "PreviewMax", false));
}

// The registry directory must be 0700 after each write. A mode loosened to everything except
// others-write is put back on the next write and again by ProgramDirectory.
TEST_F(UserConfigTest, TheRegistryDirectoryIsOwnerOnlyAfterEveryWrite) {
  UserRegistry registry;
  registry.WriteString(kTalvernRegistryKey, "Path", "/opt/talvern");
  const auto dir = registry.Path().parent_path();
  EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  std::filesystem::permissions(dir, std::filesystem::perms::all & ~std::filesystem::perms::others_write);
  registry.WriteInteger(kTalvernRegistryKey, "PreviewTop", 10);
  EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all)
      << "a loosened directory is put back";
  std::filesystem::permissions(dir, std::filesystem::perms::all & ~std::filesystem::perms::others_write);
  // TALVERN_HOME points at the temporary directory, so ProgramDirectory returns without depending
  // on where the test binary lives.
  ScopedEnv talvernHome("TALVERN_HOME", home_.path().c_str());
  ProgramDirectory();  // every program's start
  EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all)
      << "and at every start";
}

// A read-only registry file must make the write fail with an error naming its path, and its bytes
// must stay unchanged. Renaming a new file over it in the writable directory would replace it
// regardless of the file's own mode.
TEST_F(UserConfigTest, AReadOnlyRegistryFileIsNeverReplaced) {
  UserRegistry registry;
  registry.WriteString(kTalvernRegistryKey, "Path", "/opt/talvern");
  const std::string before = ReadBytes(registry.Path());
  std::filesystem::permissions(registry.Path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
  try {
    registry.WriteString(kTalvernRegistryKey, "Path", "/elsewhere");
    FAIL() << "a read-only registry file was replaced";
  } catch (const SettingsFileError& e) {
    EXPECT_NE(std::string(e.what()).find(registry.Path().string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(registry.Path()), before);
}

TEST_F(UserConfigTest, RegistryWriteFailureNamesTheFile) {
  // A regular file sits where the talvern directory belongs, so the write cannot create the
  // directory. The resulting error must mention registry.ini.
  WriteBytes(home_ / "talvern", "a file where the directory should be");
  UserRegistry registry;
  try {
    registry.WriteString(kTalvernRegistryKey, "Path", "/opt/talvern");
    FAIL() << "the write cannot succeed";
  } catch (const SettingsFileError& e) {
    EXPECT_NE(std::string(e.what()).find("registry.ini"), std::string::npos) << e.what();
  }
}

// exec is the Exec value as it sits in the file. The C++ literals in the cases escape every
// backslash once more.
struct CommandCase {
  std::vector<std::string> command;
  const char* exec;  // the Exec line as stored in the file
  const char* comment;
};

// Worked trace of a"b: quoting gives a\"b, then every backslash is doubled for the desktop entry,
// giving a\\"b in the file. A lone backslash becomes four. Percent is doubled, and an empty
// argument is stored as "". Read must return the original vector.
TEST_F(UserConfigTest, AutostartCommandsRoundTrip) {
  const CommandCase cases[] = {
      {{"/opt/talvern/netspooler"}, "/opt/talvern/netspooler", "a plain path stays bare"},
      {{"/opt/Talvern Suite/dirspooler"}, "\"/opt/Talvern Suite/dirspooler\"",
       "a blank needs quotes"},
      {{"/opt/t/netspooler", "--queue", "a\"b", "c$d`e"},
       "/opt/t/netspooler --queue \"a\\\\\"b\" \"c\\\\$d\\\\`e\"",
       "quote, dollar and backtick are escaped inside quotes, the escape then doubled"},
      {{"/opt/t/x", "back\\slash"}, "/opt/t/x \"back\\\\\\\\slash\"",
       "a backslash becomes four in the file"},
      {{"/opt/t/x", "100%", ""}, "/opt/t/x 100%% \"\"", "percent is doubled; empty is quoted"},
  };
  AutostartEntries entries;
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.comment);
    // All cases reuse one value name, so each Write replaces the previous file.
    entries.Write(kFtpSpoolerAutorunName, c.command);
    const std::string content = ReadBytes(home_ / "autostart" / "talvern-ftp-spooler.desktop");
    EXPECT_NE(content.find(std::string("\nExec=") + c.exec + "\n"), std::string::npos) << content;
    EXPECT_EQ(entries.Read(kFtpSpoolerAutorunName), c.command);
  }
}

// Before any write, Read returns no value and Delete reports false because there is no file.
TEST_F(UserConfigTest, AutostartEntriesCreateReadAndDelete) {
  AutostartEntries entries;
  EXPECT_FALSE(entries.Read(kWinSpoolerAutorunName).has_value());
  EXPECT_FALSE(entries.Delete(kWinSpoolerAutorunName));

  entries.Write(kWinSpoolerAutorunName, {"/opt/talvern/dirspooler"});
  // The file uses LF line endings, unlike the registry's CRLF. Its name is the value name in lower
  // case with hyphens for blanks, as the Name line and the file name show.
  EXPECT_EQ(ReadBytes(home_ / "autostart" / "talvern-win-spooler.desktop"),
            "[Desktop Entry]\nType=Application\nName=Talvern Win Spooler\n"
            "Exec=/opt/talvern/dirspooler\nX-GNOME-Autostart-enabled=true\n");
  EXPECT_EQ(entries.Read("TALVERN WIN SPOOLER"),
            (std::vector<std::string>{"/opt/talvern/dirspooler"}))
      << "value names match without regard to case";
  EXPECT_FALSE(entries.Read(kFtpSpoolerAutorunName).has_value()) << "one file per value name";

  EXPECT_TRUE(entries.Delete(kWinSpoolerAutorunName));
  EXPECT_FALSE(std::filesystem::exists(home_ / "autostart" / "talvern-win-spooler.desktop"));
  EXPECT_FALSE(entries.Read(kWinSpoolerAutorunName).has_value());
}

// std::system returns the shell's status, and a non-zero result means the validator was not found
// on PATH.
TEST_F(UserConfigTest, AutostartFilesPassTheDesktopEntryValidator) {
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
  }
  AutostartEntries entries;
  entries.Write(kFtpSpoolerAutorunName, {"/opt/Talvern Suite/netspooler", "a\"b\\c$", "50%"});
  const std::string file = entries.FileFor(kFtpSpoolerAutorunName).string();
  // The path is wrapped in single quotes for the shell. The temporary path contains none.
  EXPECT_EQ(std::system(("desktop-file-validate '" + file + "'").c_str()), 0);
}

// Write refuses an empty command, an argument holding a newline and an empty value name. Reading
// an Exec line with an unclosed quotation mark must throw an error naming the file.
TEST_F(UserConfigTest, AutostartRefusesWhatItCannotStore) {
  AutostartEntries entries;
  EXPECT_THROW(entries.Write(kFtpSpoolerAutorunName, {}), SettingsFileError);
  EXPECT_THROW(entries.Write(kFtpSpoolerAutorunName, {"/bin/x", "two\nlines"}), SettingsFileError);
  EXPECT_THROW(entries.Write("", {"/bin/x"}), SettingsFileError);
  std::filesystem::create_directories(home_ / "autostart");
  WriteBytes(home_ / "autostart" / "broken.desktop", "[Desktop Entry]\nExec=\"/bin/unclosed\n");
  try {
    entries.Read("broken");
    FAIL() << "an unclosed quotation mark must be reported";
  } catch (const SettingsFileError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.desktop"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace talvern
