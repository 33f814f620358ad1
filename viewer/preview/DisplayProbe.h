// Whether a window can be shown: the display the toolkit would connect to, and whether
// it answers. The toolkit ends the process when it cannot open its display, so the
// viewer asks here first and fails with a message instead.
//
// Contract:
// - WAYLAND_DISPLAY names a socket (relative to XDG_RUNTIME_DIR unless absolute); DISPLAY
//   is "[host]:number[.screen]": no host (or "unix") is the local socket
//   /tmp/.X11-unix/X<number>, a host is TCP port 6000 + number. The probe connects and
//   closes at once; it waits at most about a second for a remote host.
// - An explicit QT_QPA_PLATFORM whose windows nobody sees ("offscreen", "minimal") counts
//   as unreachable: a modal preview there would wait for ever, and hang a spooler.
#pragma once

#include <string>

namespace talvern {

struct DisplayProbeResult {
  /// A window can be shown.
  bool reachable = false;
  /// The display asked ("DISPLAY=:99", "WAYLAND_DISPLAY=wayland-0"), empty when none is set.
  std::string display;
  /// Why it cannot be reached, when it cannot.
  std::string reason;
};

/// Probes the display of the current environment.
DisplayProbeResult ProbeDisplay();

}  // namespace talvern
