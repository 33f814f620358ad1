// Program directory and the two path helpers.
#include "common/settings/ProgramDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ScopedEnv;

// Each case sets TALVERN_HOME and expects it back with every trailing slash removed, so
// "/opt/talvern//" gives "/opt/talvern"; the root "/" is the exception and keeps its single slash.
TEST(ProgramDirectory, TalvernHomeWinsWithoutTrailingSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/talvern", "/opt/talvern"},
      {"/opt/talvern/", "/opt/talvern"},
      {"/opt/talvern//", "/opt/talvern"},
      {"/", "/"},
  };
  for (const auto& [home, expected] : cases) {
    // ScopedEnv puts back the earlier value when each iteration ends, so one case's TALVERN_HOME
    // does not carry into the next case or into later tests.
    ScopedEnv env("TALVERN_HOME", home);
    EXPECT_EQ(ProgramDirectory(), expected);
  }
}

TEST(ProgramDirectory, OtherwiseTheExecutablesDirectory) {
  // The expected directory comes from resolving the /proc/self/exe link and dropping the file
  // name. A symlink to the test binary therefore still gives the binary's real directory.
  const std::string expected =
      std::filesystem::canonical("/proc/self/exe").parent_path().string();
  {
    // Passing nullptr unsets the variable. The inner block closes before the empty-value case, so
    // the two settings never stack.
    ScopedEnv env("TALVERN_HOME", nullptr);
    EXPECT_EQ(ProgramDirectory(), expected);
  }
  ScopedEnv empty("TALVERN_HOME", "");
  EXPECT_EQ(ProgramDirectory(), expected) << "an empty TALVERN_HOME counts as unset";
}

// One separator is added only when the directory does not already end in one. An empty directory
// gives the bare name, and a name holding its own slash is appended unchanged.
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

// The last component after either "/" or "\" is kept, so Windows-style paths and mixed separators
// both work. A path ending in a separator gives an empty name.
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

TEST(ProgramDirectory, AnInstalledSuiteKeepsSettingsInTheUsersConfigDirectory) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs of the test binary apart. The remove_all clears what an
  // aborted earlier run left behind.
  const fs::path root = fs::temp_directory_path() / ("talvern-locate-" + std::to_string(::getpid()));
  fs::remove_all(root);
  // A bin with a sibling share/talvern stands for an installed suite. opt/talvern has no such
  // sibling, so it stands for a suite kept in one directory.
  fs::create_directories(root / "usr/bin");
  fs::create_directories(root / "usr/share/talvern");
  fs::create_directories(root / "opt/talvern");
  const std::string bin = (root / "usr/bin").string();
  const std::string shipped = (root / "usr/share/talvern").string();
  // A nullptr in talvernHome, xdg or home means unset. The cases pass these values straight to
  // LocatePrograms and do not touch the environment.
  struct Case {
    const char* name;
    const char* talvernHome;
    std::string exeDir;
    const char* xdg;
    const char* home;
    std::string settings;
    std::string shipped;
  } cases[] = {
      {"TALVERN_HOME wins, and an installed suite's shipped files fill it", "/srv/t/", bin, "/x",
       "/home/u", "/srv/t", shipped},
      {"TALVERN_HOME of a suite in one directory", "/srv/t", (root / "opt/talvern").string(), "/x",
       "/home/u", "/srv/t", ""},
      {"XDG_CONFIG_HOME", nullptr, bin, "/x/", "/home/u", "/x/talvern", shipped},
      {"HOME/.config", nullptr, bin, "", "/home/u", "/home/u/.config/talvern", shipped},
      {"a relative XDG_CONFIG_HOME is ignored", nullptr, bin, "cfg", "/home/u", "/home/u/.config/talvern",
       shipped},
      {"no home: the shipped files", nullptr, bin, nullptr, nullptr, shipped, shipped},
      {"one directory", nullptr, (root / "opt/talvern").string(), "/x", "/home/u",
       (root / "opt/talvern").string(), ""},
      {"a bin without share/talvern", nullptr, "/usr/local/bin", "/x", "/home/u", "/usr/local/bin", ""},
  };
  // The cases trace the rules as follows. XDG "/x/" gives "/x/talvern". An empty or relative XDG
  // falls back to "/home/u/.config/talvern". With no XDG and no home, settings live in the shipped
  // directory. Without share/talvern, shipped is "" and settings use the executable's directory.
  // The last case reads the real /usr/local tree.
  for (const Case& c : cases) {
    const ProgramLocations where = LocatePrograms(c.talvernHome, c.exeDir, c.xdg, c.home);
    EXPECT_EQ(where.settings, c.settings) << c.name;
    EXPECT_EQ(where.shipped, c.shipped) << c.name;
  }
  fs::remove_all(root);
}

// Copies are only added, never replaced. A user's edit survives a second run, while a deleted file
// is restored.
TEST(ProgramDirectory, ShippedDefaultsAreCopiedOnceAndNeverOverwritten) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("talvern-defaults-" + std::to_string(::getpid()));
  fs::remove_all(root);
  // The shipped tree holds a file in a subdirectory, an empty directory (Skins) and a top-level
  // file. Together they cover nested copies, empty directories and plain files.
  fs::create_directories(root / "shipped/spooldrv");
  fs::create_directories(root / "shipped/Skins");
  test::WriteBytes(root / "shipped/spooldrv/laser.esc", "shipped");
  test::WriteBytes(root / "shipped/english.lng", "shipped");
  const fs::path settings = root / "config/talvern";
  // The settings directory and its parent do not exist yet, so this call must create the whole
  // chain.
  ASSERT_TRUE(CopyMissingDefaults((root / "shipped").string(), settings.string()));
  EXPECT_EQ(test::ReadBytes(settings / "spooldrv/laser.esc"), "shipped");
  EXPECT_TRUE(fs::is_directory(settings / "Skins"));
  // Masking with perms::all ignores set-id and sticky bits. A directory the call creates must end
  // up at exactly 0700.
  EXPECT_EQ(fs::status(settings).permissions() & fs::perms::all, fs::perms::owner_all);

  test::WriteBytes(settings / "spooldrv/laser.esc", "edited by the user");
  fs::remove(settings / "english.lng");
  ASSERT_TRUE(CopyMissingDefaults((root / "shipped").string(), settings.string()));
  EXPECT_EQ(test::ReadBytes(settings / "spooldrv/laser.esc"), "edited by the user");
  EXPECT_EQ(test::ReadBytes(settings / "english.lng"), "shipped");

  // A directory the administrator made (a service's state directory) keeps its mode.
  const fs::path state = root / "state";
  fs::create_directories(state);
  // The replace option sets exactly 0750 on the directory, which an administrator might choose.
  fs::permissions(state, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                  fs::perm_options::replace);
  ASSERT_TRUE(CopyMissingDefaults((root / "shipped").string(), state.string()));
  EXPECT_EQ(test::ReadBytes(state / "spooldrv/laser.esc"), "shipped");
  // An existing directory keeps its 0750 mode and is not tightened to 0700.
  EXPECT_EQ(fs::status(state).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  fs::remove_all(root);
}

}  // namespace
}  // namespace talvern
