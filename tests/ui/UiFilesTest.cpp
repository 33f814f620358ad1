/*
 * Checks the file helpers the translation and skin passes rely on: listing files by extension,
 * resolving paths ignoring case, and reading one named section of an INI-style file.
 */
#include "common/ui/UiFiles.h"

#include <gtest/gtest.h>

#include "tests/common/settings/TestSupport.h"
#include "tests/ui/FakeComponents.h"

namespace talvern {
namespace {

using test::WriteBytes;

// The extension matches ignoring case. Names starting with a dot and directories are left out, and
// a missing directory gives an empty list.
TEST(UiFiles, ListsMatchTheExtensionIgnoringCaseAndSkipHiddenFilesAndDirectories) {
  test::TempDir dir;
  WriteBytes(dir / "english.lng", "");
  WriteBytes(dir / "SPANISH.LNG", "");
  WriteBytes(dir / ".hidden.lng", "");
  WriteBytes(dir / "notes.txt", "");
  std::filesystem::create_directory(dir / "folder.lng");
  EXPECT_EQ(ListFilesWithExtension(dir.path(), ".lng"),
            (std::vector<std::string>{"SPANISH.LNG", "english.lng"}));
  EXPECT_TRUE(ListFilesWithExtension(dir / "missing", ".lng").empty());
}

TEST(UiFiles, PathsResolveOneElementAtATimeIgnoringCase) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "SKINS");
  WriteBytes(dir / "SKINS" / "Blue.Skn", "");
  // Each path element is resolved ignoring case. An exact spelling is preferred when it exists,
  // and a path that cannot be resolved comes back unchanged.
  EXPECT_EQ(ResolvePathIgnoringCase(dir / "Skins" / "blue.skn"), dir / "SKINS" / "Blue.Skn");
  // The exact spelling wins when it exists.
  WriteBytes(dir / "SKINS" / "blue.skn", "");
  EXPECT_EQ(ResolvePathIgnoringCase(dir / "SKINS" / "blue.skn"), dir / "SKINS" / "blue.skn");
  EXPECT_EQ(ResolvePathIgnoringCase(dir / "Skins" / "none.skn"), dir / "Skins" / "none.skn");
}

TEST(UiFiles, SectionsKeepFileOrderAndFindKeysIgnoringCase) {
  test::TempDir dir;
  // The section name matches ignoring case. The later duplicate "b" is dropped and the first "B"
  // kept. Quotes are stripped, and keys of other sections are not found.
  WriteBytes(dir / "a.lng", "[Messages]\r\nB=2\r\nA=\"1\"\r\nb=ignored\r\n[Other]\r\nC=3\r\n");
  const UiFileSection section(dir / "a.lng", "messages");
  ASSERT_EQ(section.Entries().size(), 2u);
  EXPECT_EQ(section.Entries()[0].key, "B");
  EXPECT_EQ(section.Entries()[1].value, "1");
  EXPECT_EQ(section.Find("a"), "1");
  EXPECT_EQ(section.Find("C"), std::nullopt);
  EXPECT_TRUE(section.Problem().empty());
}

}  // namespace
}  // namespace talvern
