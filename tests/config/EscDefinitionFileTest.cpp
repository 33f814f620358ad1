/*
 * Checks EscDefinitionFile, which reads and writes one spooldrv/<name>.esc file. It covers entries
 * kept in ESC_<name> sections, the four General options, and the rules for acceptable file names.
 * Each test builds its own temporary program directory and reads saved results back through
 * IniFile.
 */
#include "config/EscDefinitionFile.h"

#include <gtest/gtest.h>

#include "common/settings/IniFile.h"
#include "config/ConfigModel.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(EscDefinitionFile, EntriesAreListedSavedAndKeepTheirStyles) {
  TempDir dir;
  std::filesystem::create_directories(dir / "spooldrv");
  WriteBytes(dir / "spooldrv" / "hp.esc",
             "[General]\r\nReport_File_lines=66\r\nDefault_Orientation=LANDSCAPE\r\n"
             "[ESC_DEFAULT]\r\nFontSize=8\r\n"
             "[ESC_Bold]\r\nName=Bold\r\nEscape=\\x027(s3B\r\nFontName=Courier New\r\n"
             "FontSize=10\r\nFontBold=1\r\nFontItalic=1\r\n");
  EscDefinitionFile file(dir.path(), "hp");
  // EntryNames drops the ESC_ prefix and keeps the file order. [General] is not an entry.
  EXPECT_EQ(file.EntryNames(), (std::vector<std::string>{"DEFAULT", "Bold"}));
  auto bold = file.Load("Bold");
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->Escape, "\\x027(s3B");
  EXPECT_TRUE(bold->FontBold);
  EXPECT_TRUE(bold->FontItalic);
  // The section has no FontUnderline key, so it reads as false.
  EXPECT_FALSE(bold->FontUnderline);

  // Saved without changes: bold and italic are kept.
  file.Save(*bold);
  // Saving the loaded entry unchanged must reload as an equal entry, so both style flags survive
  // the round trip.
  EXPECT_EQ(file.Load("Bold"), bold);
  const IniFile stored(file.Path());
  EXPECT_EQ(stored.ReadString("ESC_Bold", "FontBold", ""), "1");
  EXPECT_EQ(stored.ReadString("ESC_Bold", "FontItalic", ""), "1");

  file.Save({"Small", "\\x015", "Courier New", 7, false, false, true});
  // A new entry is listed after the existing ones.
  EXPECT_EQ(file.EntryNames(), (std::vector<std::string>{"DEFAULT", "Bold", "Small"}));
  file.Delete("Bold");
  EXPECT_EQ(file.EntryNames(), (std::vector<std::string>{"DEFAULT", "Small"}));
  // A name made only of a space is refused with ConfigError.
  EXPECT_THROW(file.Save({" ", "", "", 10, false, false, false}), ConfigError);
}

TEST(EscDefinitionFile, OptionsReadAndCloseRewritesThemAsRead) {
  TempDir dir;
  std::filesystem::create_directories(dir / "spooldrv");
  WriteBytes(dir / "spooldrv" / "hp.esc", "[General]\r\nReport_File_Lines=66\r\nDefault_Page_Size=A4\r\n");
  EscDefinitionFile file(dir.path(), "hp");
  const auto options = file.ReadOptions();
  // Only two of the four options are present in the file; the other two read as empty strings.
  EXPECT_EQ(options, (std::array<std::string, 4>{"66", "", "", "A4"}));
  // Writing back what was read stores all four keys, the missing ones as empty values rather than
  // leaving them out.
  file.WriteOptions(options);  // "Close" without changes
  const IniFile stored(file.Path());
  EXPECT_EQ(stored.ReadString("General", "Report_File_lines", "?"), "66");
  EXPECT_EQ(stored.ReadString("General", "Report_Data_lines", "?"), "");
  EXPECT_EQ(stored.ReadString("General", "Default_Orientation", "?"), "");
  // EscOptionKey turns the spaces of a displayed option name into underscores.
  EXPECT_EQ(EscOptionKey("Default Page Size"), "Default_Page_Size");
}

TEST(EscDefinitionFile, NewNamesStayInsideSpooldrv) {
  TempDir dir;
  // The constructor refuses names that would leave spooldrv, make the file hidden, are empty or
  // start with a space.
  for (const char* bad : {"../evil", "a/b", "a\\b", ".hidden", "", " x"}) {
    EXPECT_THROW(EscDefinitionFile(dir.path(), bad), ConfigError) << bad;
  }
  EscDefinitionFile created(dir.path(), "NEWPRN");
  created.WriteOptions({"66", "60", "PORTRAIT", "LETTER"});
  EXPECT_TRUE(std::filesystem::exists(dir / "spooldrv" / "NEWPRN.esc"));
  // The first write creates spooldrv/NEWPRN.esc, and ListEscNames then lists it without the
  // extension.
  EXPECT_EQ(ListEscNames(dir / "spooldrv"), std::vector<std::string>{"NEWPRN"});
}

}  // namespace
}  // namespace talvern
