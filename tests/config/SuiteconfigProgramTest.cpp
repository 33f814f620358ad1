// The suiteconfig program without a display: it names the display it asked for and ends
// with exit code 1 instead of aborting inside the toolkit.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;

TEST(SuiteconfigProgram, WithoutADisplayItSaysWhichAndExitsWithOne) {
  const struct {
    const char* environment;  // env's options first, then its assignments
    const char* expected;
  } cases[] = {
      {"-u DISPLAY -u WAYLAND_DISPLAY", "none is available"},
      {"-u WAYLAND_DISPLAY DISPLAY=:987", "DISPLAY=:987 cannot be reached"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    TempDir dir;
    const std::string command = std::string("env -u QT_QPA_PLATFORM ") + c.environment + " TALVERN_HOME='" +
                                dir.path().string() + "' '" + TALVERN_BINARY_DIR + "/config/suiteconfig' 2>'" +
                                (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "the program must end, not abort";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = ReadBytes(dir / "err.txt");
    EXPECT_NE(err.find("needs a display"), std::string::npos) << err;
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace talvern
