// "talvern.dat": defaults, the switch/boolean distinction, kept-as-written texts, the
// start-up loader and the configuration tool's write-back.
#include "common/settings/TalvernSettings.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Each call overwrites talvern.dat in the given directory, then parses it through a fresh IniFile.
TalvernSettings ReadFrom(const TempDir& dir, const std::string& content) {
  WriteBytes(dir / "talvern.dat", content);
  return ReadTalvernSettings(IniFile(dir / "talvern.dat"));
}

// The closing comparison with TalvernSettings{} ties the defaults of the reader to the struct's
// own initial values. A default that differs between the two fails here.
TEST(TalvernSettings, EmptyFileGivesEveryDefault) {
  TempDir dir;
  const TalvernSettings s = ReadFrom(dir, "");
  const GeneralSettings& g = s.General;
  EXPECT_FALSE(g.AutoDelete);
  EXPECT_FALSE(g.ShowRules);
  EXPECT_FALSE(g.AllowEmail) << "no e-mail button";
  EXPECT_FALSE(g.AllowWeb) << "no web button";
  EXPECT_FALSE(g.SmallButtons);
  EXPECT_FALSE(g.HandTool);
  EXPECT_FALSE(g.MultiPage);
  EXPECT_FALSE(g.PDFcompress);
  EXPECT_EQ(g.PDFfonts, 0);
  EXPECT_EQ(g.Language, "english.lng");
  EXPECT_EQ(g.Skin, "Default");
  EXPECT_FALSE(UsesSkin(g)) << "no skin";
  EXPECT_EQ(g.ExportDir, "");
  EXPECT_EQ(g.TempDir, "");
  EXPECT_EQ(s.Email.Host, "");
  // The default Email port is the service name "smtp", not a number, so Port is kept as text.
  EXPECT_EQ(s.Email.Port, "smtp");
  EXPECT_EQ(s.Email.From, "");
  EXPECT_EQ(s.Email.Auth, 0);
  EXPECT_EQ(s.Email.Username, "");
  EXPECT_TRUE(s.Email.Password.empty());
  EXPECT_FALSE(s.Email.UseSSL);
  EXPECT_EQ(s.Email.SSLType, 0);
  EXPECT_FALSE(s.Email.SaveLog);
  EXPECT_EQ(s.WebRep.Hostname, "");
  EXPECT_EQ(s.WebRep.Port, "");
  EXPECT_EQ(s.WebRep.Username, "");
  EXPECT_TRUE(s.WebRep.Password.empty());
  EXPECT_TRUE(s == TalvernSettings{});
}

// Each case holds a predicate rather than an expected value. This lets one table check fields of
// bool, int and string types.
struct KeyCase {
  const char* section;
  const char* key;
  const char* value;
  std::function<bool(const TalvernSettings&)> holds;
  const char* comment;
};

// Switches and booleans are read differently. A switch is on only for the trimmed text "1", so
// AutoDelete=2 is off. A boolean is on for any non-zero integer, so AllowEmail=2 is on, and a
// non-integer like "yes" takes the default.
TEST(TalvernSettings, SingleKeyCases) {
  const KeyCase cases[] = {
      {"General", "AutoDelete", "1", [](auto& s) { return s.General.AutoDelete; }, "switch on"},
      {"General", "AutoDelete", "yes", [](auto& s) { return !s.General.AutoDelete; },
       "a switch is on only for the text 1"},
      {"General", "AutoDelete", "2", [](auto& s) { return !s.General.AutoDelete; },
       "2 is not the text 1"},
      {"General", "autodelete", " 1 ", [](auto& s) { return s.General.AutoDelete; },
       "the profile reader trims; key case does not matter"},
      {"General", "ShowRules", "true", [](auto& s) { return !s.General.ShowRules; },
       "ShowRules is a switch too"},
      {"General", "ShowRules", "1", [](auto& s) { return s.General.ShowRules; }, "switch on"},
      {"General", "AllowEmail", "2", [](auto& s) { return s.General.AllowEmail; },
       "a boolean is on for any non-zero integer"},
      {"General", "AllowEmail", "yes", [](auto& s) { return !s.General.AllowEmail; },
       "a non-integer boolean takes the default"},
      {"General", "AllowWeb", "-1", [](auto& s) { return s.General.AllowWeb; }, "negative is non-zero"},
      {"General", "PDFcompress", "1", [](auto& s) { return s.General.PDFcompress; }, "boolean on"},
      {"General", "PDFfonts", "2", [](auto& s) { return s.General.PDFfonts == 2; }, "embedded"},
      {"General", "PDFfonts", "two", [](auto& s) { return s.General.PDFfonts == 0; },
       "a non-integer takes the default"},
      {"General", "Skin", "default", [](auto& s) { return UsesSkin(s.General); },
       "lower-case default is a skin file name"},
      {"General", "Skin", "Default", [](auto& s) { return !UsesSkin(s.General); },
       "exactly Default means no skin"},
      {"General", "TempDir", "/var/tmp/talvern",
       [](auto& s) { return s.General.TempDir == "/var/tmp/talvern"; },
       "TempDir is kept as written, no separator added"},
      {"General", "Language", "French.LNG", [](auto& s) { return s.General.Language == "French.LNG"; },
       "texts keep their case"},
      {"Email", "Port", "", [](auto& s) { return s.Email.Port.empty(); },
       "a present empty value is not the default"},
      {"Email", "Auth", "6", [](auto& s) { return s.Email.Auth == 6; }, "automatic authentication"},
      {"Email", "UseSSL", "1", [](auto& s) { return s.Email.UseSSL; }, "boolean on"},
      {"WebRep", "Port", "8081", [](auto& s) { return s.WebRep.Port == "8081"; }, "text"},
      {"General", "Host", "elsewhere", [](auto& s) { return s.Email.Host.empty(); },
       "keys are read from their own section only"},
  };
  // SCOPED_TRACE attaches the case's comment to any failure inside the loop body.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.comment);
    // Each case gets a fresh directory, so earlier cases leave no file behind.
    TempDir dir;
    const TalvernSettings s =
        ReadFrom(dir, std::string("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
    EXPECT_TRUE(c.holds(s)) << c.section << "/" << c.key << "=" << c.value;
  }
}

TEST(TalvernSettings, TempDirIsAPlainPrefix) {
  TempDir dir;
  // The file uses LF-only line endings, which the reader accepts just like CRLF.
  const TalvernSettings s = ReadFrom(dir, "[General]\nTempDir=/tmp/x\n");
  // File names are appended directly, so a directory without trailing separator runs
  // into the name; that is how the file is meant, and it is kept.
  EXPECT_EQ(s.General.TempDir + "123456.pdf", "/tmp/x123456.pdf");
}

// The brace lists fill fields in declaration order, so they must follow the layout of each struct.
// Every value differs from its default, so a write that is lost shows in the comparison.
TalvernSettings EveryFieldSet() {
  TalvernSettings s;
  s.General = {true, true, true, true, true, true, true, true, 3,
               "german.lng", "blue.skn", "/srv/export", "/var/tmp/"};
  s.Email = {"mail.example.org", "587", "reports@example.org", 2, "reports", "not-a-secret",
             true, 2, true};
  s.WebRep = {"web.example.org", "8081", "uploader", "also-not-a-secret"};
  return s;
}

TEST(TalvernSettings, WriteBackOfEveryKeyReadsBackTheSame) {
  TempDir dir;
  // The starting file holds a comment, a switch with the non-integer value "yes" and an unknown
  // section. The write must keep the comment and the unknown section.
  WriteBytes(dir / "talvern.dat", "; kept\r\n[General]\r\nAutoDelete=yes\r\n[Scheme1]\r\n1=clRed\r\n");
  IniFile ini(dir / "talvern.dat");
  WriteTalvernSettings(ini, EveryFieldSet());
  ini.Save();
  const IniFile again(dir / "talvern.dat");
  EXPECT_TRUE(ReadTalvernSettings(again) == EveryFieldSet());
  EXPECT_EQ(again.ReadString("Scheme1", "1", ""), "clRed") << "other sections are kept";
  const std::string bytes = ReadBytes(dir / "talvern.dat");
  // rfind(..., 0) == 0 checks for a prefix. It confirms the comment stays first, AutoDelete is
  // rewritten in place as 1, and ShowRules is inserted directly after it in table order.
  EXPECT_EQ(bytes.rfind("; kept\r\n[General]\r\nAutoDelete=1\r\nShowRules=1\r\n", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("\r\nPDFfonts=3\r\n"), std::string::npos);

  IniFile off(dir / "talvern.dat");
  // Defaults are written afterwards to show that a switch turned off is stored as 0, not removed
  // from the file.
  WriteTalvernSettings(off, TalvernSettings{});
  off.Save();
  EXPECT_NE(ReadBytes(dir / "talvern.dat").find("\r\nAutoDelete=0\r\n"), std::string::npos)
      << "switches are written as 1 and 0";
  EXPECT_TRUE(ReadTalvernSettings(IniFile(dir / "talvern.dat")) == TalvernSettings{});
}

// A missing file is created with zero bytes, and the loader returns every default.
TEST(TalvernSettings, LoaderCreatesAMissingFileEmpty) {
  TempDir dir;
  const TalvernSettings s = LoadTalvernSettings(dir.path().string());
  ASSERT_TRUE(std::filesystem::exists(dir / "talvern.dat"));
  EXPECT_EQ(std::filesystem::file_size(dir / "talvern.dat"), 0u);
  EXPECT_TRUE(s == TalvernSettings{});

  WriteBytes(dir / "talvern.dat", "[General]\r\nAllowEmail=1\r\n");
  EXPECT_TRUE(LoadTalvernSettings(dir.path().string()).General.AllowEmail)
      << "an existing file is read, not replaced";
  // On a file that already exists, EnsureTalvernSettingsFile returns true and leaves its bytes
  // unchanged.
  EXPECT_TRUE(EnsureTalvernSettingsFile(dir.path().string()));
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), "[General]\r\nAllowEmail=1\r\n");
}

// If the directory is missing, the file cannot be created. Ensure then reports false, and the
// loader falls back to defaults instead of failing.
TEST(TalvernSettings, LoaderWithoutAWritableDirectoryGivesDefaults) {
  TempDir dir;
  const std::string missing = (dir / "no-such-dir").string();
  EXPECT_FALSE(EnsureTalvernSettingsFile(missing));
  EXPECT_TRUE(LoadTalvernSettings(missing) == TalvernSettings{});
}

// The language file sits directly in the program directory. A skin file sits one level down, in
// its Skins subdirectory.
TEST(TalvernSettings, LanguageAndSkinFilePaths) {
  GeneralSettings g;
  EXPECT_EQ(TalvernSettingsPath("/opt/talvern"), std::filesystem::path("/opt/talvern/talvern.dat"));
  EXPECT_EQ(LanguageFilePath("/opt/talvern", g), "/opt/talvern/english.lng");
  g.Skin = "blue.skn";
  EXPECT_EQ(SkinFilePath("/opt/talvern", g), "/opt/talvern/Skins/blue.skn");
}

}  // namespace
}  // namespace talvern
