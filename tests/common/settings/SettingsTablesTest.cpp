// The key tables of the settings files against hand-written files that set every key to
// a value that is not its default: reading gives non-defaults for every key of the table,
// and writing every key into an empty file gives the hand-written bytes back. A key
// missing from a table, or a write that is lost, fails here.
#include <gtest/gtest.h>

#include "common/settings/SpoolSettings.h"
#include "common/settings/TalvernSettings.h"
#include "tests/common/settings/SettingsFixtures.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

template <typename Root>
void ExpectEveryKeyRoundTrips(SettingsTable<Root> table, const std::string& fixture) {
  TempDir dir;
  WriteBytes(dir / "every.dat", fixture);
  const Root read = ReadSettings(IniFile(dir / "every.dat"), table);
  for (const SettingKey<Root>& key : table) {
    EXPECT_NE(StoredText(key, read), DefaultText(key)) << key.section << " " << key.key;
    EXPECT_FALSE(key.widget.empty()) << key.key << " has no control in the configuration tool";
  }
  IniFile out(dir / "written.dat");
  WriteSettings(out, table, read);
  out.Save();
  EXPECT_EQ(ReadBytes(dir / "written.dat"), fixture);
}

TEST(SettingsTables, EveryKeyOfTalvernDatRoundTrips) {
  ExpectEveryKeyRoundTrips(TalvernSettingsKeys(), test::EveryTalvernKey());
}

TEST(SettingsTables, EveryKeyOfNetspoolerDatRoundTrips) {
  ExpectEveryKeyRoundTrips(SpoolerSettingsKeys(SpoolerKind::Net), test::EveryNetSpoolerKey());
}

TEST(SettingsTables, EveryKeyOfDirspoolerDatRoundTrips) {
  ExpectEveryKeyRoundTrips(SpoolerSettingsKeys(SpoolerKind::Dir), test::EveryDirSpoolerKey());
}

TEST(SettingsTables, TheReadersOfEachProgramFollowTheTable) {
  TempDir dir;
  WriteBytes(dir / "talvern.dat", test::EveryTalvernKey());
  const TalvernSettings s = ReadTalvernSettings(IniFile(dir / "talvern.dat"));
  EXPECT_EQ(s.Email.CAFile, "/etc/ssl/own-ca.pem");
  EXPECT_FALSE(s.Email.VerifyCert);
  EXPECT_EQ(s.WebRep.Proxy, "proxy.example.org:3128");
  EXPECT_EQ(ReadResourceLimits(IniFile(dir / "talvern.dat")).MaxPages, 500);
  EXPECT_EQ(ReadResourceLimits(IniFile(dir / "talvern.dat")).MaxVariables, 77);
}

TEST(SettingsTables, ChangeOnlyWritesLeaveEveryOtherByteAlone) {
  TempDir dir;
  // Windows-1252 bytes, a comment, odd spacing and an unknown key: none is touched.
  const std::string before =
      "; shared with the Windows tools\r\n[General]\r\nExportDir = C:\\Exportaci\xF3n\r\n"
      "AllowEmail=0\r\nFuture=kept\r\n[Email]\r\nPassword=contrase\xF1" "a\r\n";
  WriteBytes(dir / "talvern.dat", before);
  const TalvernSettings shown = ReadTalvernSettings(IniFile(dir / "talvern.dat"));
  TalvernSettings changed = shown;
  changed.General.AllowEmail = true;
  IniFile ini(dir / "talvern.dat");
  EXPECT_EQ(WriteChangedSettings(ini, TalvernSettingsKeys(), shown, changed), 1u);
  ini.Save();
  std::string expected = before;
  expected.replace(expected.find("AllowEmail=0"), 12, "AllowEmail=1");
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), expected);
}

}  // namespace
}  // namespace talvern
