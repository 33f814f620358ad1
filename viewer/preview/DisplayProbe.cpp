/*
 * Decides whether a window can be shown by reading the display variables of the environment and
 * opening, then at once closing, a connection to the display server. ProbeDisplay refuses
 * invisible Qt platforms, tries the Wayland socket unless the platform is forced to xcb, and falls
 * back to DISPLAY when that attempt fails. ProbeX11 turns DISPLAY into a local socket path or a
 * TCP host and port. The connect helpers return an empty string on success and a readable reason
 * otherwise.
 */
#include "viewer/preview/DisplayProbe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace talvern {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

/// Connects to a local socket; empty on success, else the reason.
std::string ConnectLocal(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its terminating NUL must both fit in sun_path, hence >= rather than >.
  if (path.size() >= sizeof address.sun_path) return "the socket path is too long";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::strerror(errno);
  const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // errno is saved before close, which may change it.
  const int error = errno;
  ::close(fd);
  return result == 0 ? "" : path + ": " + std::strerror(error);
}

/// Connects to host:port within about a second; empty on success, else the reason.
std::string ConnectTcp(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    return "the host \"" + host + "\" is unknown";
  }
  std::string reason = "no answer from " + host + ":" + std::to_string(port);
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    // The socket is non-blocking so that connect returns at once, and poll then bounds the wait to
    // one second for each address.
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) continue;
    bool connected = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int error = 0;
      socklen_t length = sizeof error;
      // The connection completed only if the socket became writable within 1000 ms with no pending
      // socket error; otherwise the next address is tried.
      connected = ::poll(&p, 1, 1000) == 1 &&
                  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
    if (connected) {
      reason.clear();
      break;
    }
  }
  ::freeaddrinfo(found);
  return reason;
}

std::string ProbeX11(const std::string& display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return "it is not of the form host:number";
  std::string host = display.substr(0, colon);
  const std::string rest = display.substr(colon + 1);
  // Any screen after a dot is ignored: ":0.1" gives the number "0".
  const std::string number = rest.substr(0, rest.find('.'));
  // The five-digit limit keeps std::stoi from overflowing.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
      number.size() > 5) {
    return "it is not of the form host:number";
  }
  // A "unix/" host prefix means the local socket, as an empty host does, so "unix/:1" connects to
  // /tmp/.X11-unix/X1.
  if (host.rfind("unix/", 0) == 0) host = "";
  if (host.empty() || host == "unix") return ConnectLocal("/tmp/.X11-unix/X" + number);
  // For example, "remote:2" connects to TCP port 6002.
  return ConnectTcp(host, 6000 + std::stoi(number));
}

}  // namespace

DisplayProbeResult ProbeDisplay() {
  DisplayProbeResult result;
  const std::string platform = Environment("QT_QPA_PLATFORM");
  // The match is on the prefix, so a platform value with text after the name counts too.
  for (std::string_view invisible : {"offscreen", "minimal"}) {
    if (platform.rfind(invisible, 0) == 0) {
      result.display = "QT_QPA_PLATFORM=" + platform;
      result.reason = "that platform shows no window";
      return result;
    }
  }
  const std::string wayland = Environment("WAYLAND_DISPLAY");
  const std::string x11 = Environment("DISPLAY");
  // A Wayland display is skipped when the platform is forced to xcb.
  if (!wayland.empty() && platform.rfind("xcb", 0) != 0) {
    result.display = "WAYLAND_DISPLAY=" + wayland;
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    // A relative name such as "wayland-0" is looked up under XDG_RUNTIME_DIR.
    const std::string socket = wayland.front() == '/' ? wayland : runtime + "/" + wayland;
    result.reason = ConnectLocal(socket);
    if (result.reason.empty()) {
      result.reachable = true;
      return result;
    }
    // With no X11 display to try, the Wayland display and its failure reason stay the result.
    if (x11.empty()) return result;
  }
  if (x11.empty()) {
    if (result.display.empty()) result.reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return result;
  }
  // When Wayland failed, the X11 attempt replaces its display and reason.
  result.display = "DISPLAY=" + x11;
  result.reason = ProbeX11(x11);
  result.reachable = result.reason.empty();
  return result;
}

}  // namespace talvern
