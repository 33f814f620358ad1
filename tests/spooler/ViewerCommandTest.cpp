// The viewer's command line built by the spoolers: an argument vector, the switches for
// printing or preview, and the escape definition only when it exists in spooldrv.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "spooler/ViewerCommand.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

// One parameter row: escFile is the queue's escape setting, and expectedTail lists the arguments
// after the report file, where "@ESC" is replaced by the full path of the existing definition.
struct CommandCase {
  const char* name;
  std::string escFile;
  bool onlyPreview;
  std::vector<std::string> expectedTail;  // after the report file
};

class ViewerCommandLine : public testing::TestWithParam<CommandCase> {
 protected:
  // Builds one directory per process for the suite, whose spooldrv holds only epson.esc, so
  // "epson" exists and "laser" does not.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("viewercommand-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "spooldrv");
    std::ofstream(dir_ / "spooldrv" / "epson.esc") << "[General]\n";
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static fs::path dir_;
};
fs::path ViewerCommandLine::dir_;

TEST_P(ViewerCommandLine, BuildsTheArguments) {
  const CommandCase& c = GetParam();
  // The printer name and the spool directory contain spaces, checking that each reaches the vector
  // as one unquoted argument.
  SpoolQueue queue{"QUEUE_A", "A", "/q", "Office Laser", c.escFile};
  const ViewerCommand command =
      BuildViewerCommand("/opt/talvern/talvern", dir_.string(), "/q/my report.txt", "/q dir", queue,
                         c.onlyPreview);
  EXPECT_EQ(command.program, "/opt/talvern/talvern");
  // The report file is always the first argument.
  std::vector<std::string> expected{"/q/my report.txt"};
  for (std::string part : c.expectedTail) {
    if (part == "@ESC") part = (dir_ / "spooldrv" / "epson.esc").string();
    expected.push_back(part);
  }
  EXPECT_EQ(command.arguments, expected) << c.name;
}

// The printing switches. With onlyPreview only /SEARCH and the spool directory follow the report.
const std::vector<std::string> kPrint{"/NOPROGRESS", "/PRINTDIRECT", "/PRINTER", "Office Laser",
                                      "/SEARCH", "/q dir"};

// The rows show that "none" matches ignoring case and that a missing definition is left out. A
// name with a path part, or an absolute path, is refused, so no /ESCFILE is added. Test names use
// the index because the case names hold spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerCommandLine,
    testing::Values(
        CommandCase{"print, no escape file", "", false, kPrint},
        CommandCase{"preview", "", true, {"/SEARCH", "/q dir"}},
        CommandCase{"none in any case", "nOnE", false, kPrint},
        CommandCase{"missing definition", "laser", false, kPrint},
        CommandCase{"existing definition", "epson", false,
                    {"/NOPROGRESS", "/PRINTDIRECT", "/PRINTER", "Office Laser", "/SEARCH", "/q dir",
                     "/ESCFILE", "@ESC"}},
        CommandCase{"a path part is refused", "../spooldrv/epson", false, kPrint},
        CommandCase{"an absolute path is refused", "/etc/passwd", false, kPrint}),
    [](const testing::TestParamInfo<CommandCase>& param) { return "case" + std::to_string(param.index); });

// LocateViewer takes the program directory's talvern only when it is an executable regular file. A
// settings-only directory, a non-executable file or a directory named talvern fall back to
// executableDir/talvern. With an empty executableDir, the program directory's path is returned
// even though no viewer is there.
TEST(ViewerLocation, TheProgramDirectorysViewerWinsOtherwiseTheInstalledOne) {
  const fs::path root = fs::temp_directory_path() / ("talvern-locate-viewer-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "suite");      // one directory with the viewer
  fs::create_directories(root / "state");      // a service's state: settings only
  fs::create_directories(root / "plainfile");  // a "talvern" that cannot be run
  // Here talvern is a directory, which must not count as a viewer.
  fs::create_directories(root / "dir/talvern");
  std::ofstream(root / "suite/talvern") << "#!/bin/sh\n";
  fs::permissions(root / "suite/talvern", fs::perms::owner_all);
  std::ofstream(root / "plainfile/talvern") << "text";
  fs::permissions(root / "plainfile/talvern", fs::perms::owner_read | fs::perms::owner_write);
  const struct {
    const char* programDir;
    const char* executableDir;
    std::string expected;
  } cases[] = {
      {"suite", "/usr/bin", (root / "suite/talvern").string()},
      {"state", "/usr/bin", "/usr/bin/talvern"},
      {"plainfile", "/usr/bin", "/usr/bin/talvern"},
      {"dir", "/usr/bin", "/usr/bin/talvern"},
      {"state", "", (root / "state/talvern").string()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocateViewer((root / c.programDir).string(), c.executableDir), c.expected)
        << c.programDir << " / " << c.executableDir;
  }
  fs::remove_all(root);
}

// Either a slash or a backslash counts as a path part, and so does "..". The empty name has none.
TEST(EscFileNames, PathPartsAreRecognised) {
  EXPECT_TRUE(EscFileHasPath("a/b"));
  EXPECT_TRUE(EscFileHasPath("a\\b"));
  EXPECT_TRUE(EscFileHasPath(".."));
  EXPECT_FALSE(EscFileHasPath("epson"));
  EXPECT_FALSE(EscFileHasPath(""));
}

}  // namespace
}  // namespace talvern
