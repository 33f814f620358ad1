// Whether a display answers, against real sockets made here.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>
#include <cstring>
#include <filesystem>
#include <string>

#include "viewer/preview/DisplayProbe.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

/// Sets the display variables for one test and restores them.
class DisplayEnvironment : public ::testing::Test {
 protected:
  // Records each variable of kNames, with nullopt for one that was absent, and then unsets it, so
  // every test starts with none of them set.
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  // Puts back the recorded values, unsetting those that were absent, then closes the sockets the
  // helpers opened and removes the socket files they bound.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
    for (int fd : sockets_) ::close(fd);
    for (const fs::path& path : paths_) fs::remove(path);
  }
  /// A listening local socket at `path`.
  void ListenLocal(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than sun_path holds, so the zeroed last byte of the
    // value-initialised address keeps a long path terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Only a bound and listening socket is recorded for closing and removal in TearDown.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ASSERT_EQ(::listen(fd, 4), 0);
    sockets_.push_back(fd);
    paths_.push_back(path);
  }
  /// A listening TCP socket on 127.0.0.1 at 6000 + n; returns n.
  int ListenX11Tcp() {
    // Tries display numbers 150 to 399, which are ports 6150 to 6399 on loopback, and keeps the
    // first whose port binds and listens; -1 means none did.
    for (int n = 150; n < 400; ++n) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(fd, 4) == 0) {
        sockets_.push_back(fd);
        return n;
      }
      ::close(fd);
    }
    return -1;
  }

  // The variables that are saved, cleared and restored around each test.
  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                                           "QT_QPA_PLATFORM"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  std::vector<int> sockets_;
  std::vector<fs::path> paths_;
};

// With all four variables unset, the result is unreachable, names no display and gives this exact
// reason.
TEST_F(DisplayEnvironment, NoDisplaySetIsSaid) {
  const DisplayProbeResult result = ProbeDisplay();
  EXPECT_FALSE(result.reachable);
  EXPECT_TRUE(result.display.empty());
  EXPECT_EQ(result.reason, "neither DISPLAY nor WAYLAND_DISPLAY is set");
}

// Display 977 has no server here, and the reason must name the local socket path built from that
// number; a value without the host:number form is unreachable too.
TEST_F(DisplayEnvironment, ADisplayWithoutServerIsNamed) {
  ::setenv("DISPLAY", ":977", 1);
  const DisplayProbeResult result = ProbeDisplay();
  EXPECT_FALSE(result.reachable);
  EXPECT_EQ(result.display, "DISPLAY=:977");
  EXPECT_NE(result.reason.find("/tmp/.X11-unix/X977"), std::string::npos) << result.reason;
  ::setenv("DISPLAY", "garbage", 1);
  EXPECT_FALSE(ProbeDisplay().reachable);
}

TEST_F(DisplayEnvironment, AListeningLocalXServerAnswers) {
  fs::create_directories("/tmp/.X11-unix");
  // Starts at 900 and skips every number whose socket file already exists, so no running server's
  // socket is bound over or removed.
  int n = 900;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
  ListenLocal("/tmp/.X11-unix/X" + std::to_string(n));
  ::setenv("DISPLAY", (":" + std::to_string(n) + ".0").c_str(), 1);
  const DisplayProbeResult result = ProbeDisplay();
  EXPECT_TRUE(result.reachable) << result.reason;
}

// A host before the colon makes the probe connect over TCP to 6000 plus the display number.
TEST_F(DisplayEnvironment, ARemoteXServerIsAskedOverTcp) {
  const int n = ListenX11Tcp();
  ASSERT_GE(n, 0);
  ::setenv("DISPLAY", ("127.0.0.1:" + std::to_string(n)).c_str(), 1);
  EXPECT_TRUE(ProbeDisplay().reachable);
  ::close(sockets_.back());
  sockets_.pop_back();
  EXPECT_FALSE(ProbeDisplay().reachable);
}

TEST_F(DisplayEnvironment, WaylandSocketsAreFoundInTheRuntimeDirectory) {
  // The process id in the name keeps concurrent runs from sharing a runtime directory.
  const fs::path runtime = fs::temp_directory_path() / ("talvern-wl-" + std::to_string(::getpid()));
  fs::create_directories(runtime);
  ListenLocal(runtime / "wayland-7");
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("WAYLAND_DISPLAY", "wayland-7", 1);
  EXPECT_TRUE(ProbeDisplay().reachable);
  ::setenv("WAYLAND_DISPLAY", "wayland-8", 1);
  const DisplayProbeResult missing = ProbeDisplay();
  EXPECT_FALSE(missing.reachable);
  EXPECT_EQ(missing.display, "WAYLAND_DISPLAY=wayland-8");
  fs::remove_all(runtime);
}

// With QT_QPA_PLATFORM set to offscreen the result is unreachable and names that variable, even
// though DISPLAY is set too.
TEST_F(DisplayEnvironment, AnInvisiblePlatformIsNoDisplay) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("DISPLAY", ":0", 1);
  const DisplayProbeResult result = ProbeDisplay();
  EXPECT_FALSE(result.reachable);
  EXPECT_EQ(result.display, "QT_QPA_PLATFORM=offscreen");
}

}  // namespace
}  // namespace talvern
