// Program directory and the two path helpers.
#include "common/settings/ProgramDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ScopedEnv;

TEST(ProgramDirectory, TalvernHomeWinsWithoutTrailingSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/talvern", "/opt/talvern"},
      {"/opt/talvern/", "/opt/talvern"},
      {"/opt/talvern//", "/opt/talvern"},
      {"/", "/"},
  };
  for (const auto& [home, expected] : cases) {
    ScopedEnv env("TALVERN_HOME", home);
    EXPECT_EQ(ProgramDirectory(), expected);
  }
}

TEST(ProgramDirectory, OtherwiseTheExecutablesDirectory) {
  const std::string expected =
      std::filesystem::canonical("/proc/self/exe").parent_path().string();
  {
    ScopedEnv env("TALVERN_HOME", nullptr);
    EXPECT_EQ(ProgramDirectory(), expected);
  }
  ScopedEnv empty("TALVERN_HOME", "");
  EXPECT_EQ(ProgramDirectory(), expected) << "an empty TALVERN_HOME counts as unset";
}

TEST(ProgramDirectory, JoinPathCases) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"/opt/talvern", "talvern.dat", "/opt/talvern/talvern.dat"},
      {"/opt/talvern/", "talvern.dat", "/opt/talvern/talvern.dat"},
      {"/", "talvern.dat", "/talvern.dat"},
      {"", "talvern.dat", "talvern.dat"},
      {"/opt", "Skins/blue.skn", "/opt/Skins/blue.skn"},
  };
  for (const auto& [dir, name, expected] : cases) EXPECT_EQ(JoinPath(dir, name), expected);
}

TEST(ProgramDirectory, BareFileNameCases) {
  const std::pair<const char*, const char*> cases[] = {
      {"/srv/reports/invoice.txt", "invoice.txt"},
      {"C:\\Reports\\logo.bmp", "logo.bmp"},
      {"pics\\sub/mixed.jpg", "mixed.jpg"},
      {"sub/dir\\last.gif", "last.gif"},
      {"plain.txt", "plain.txt"},
      {"/srv/dir/", ""},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(BareFileName(path), expected) << path;
}

}  // namespace
}  // namespace talvern
