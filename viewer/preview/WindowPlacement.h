// Where the preview window opens: the placement kept in the user's registry when the
// window closed, and whether a stored placement still lies on a screen.
//
// Contract: registry failures are ignored in both directions (defaults apply: maximised).
// Value names are "PreviewMax", "PreviewTop", "PreviewLeft", "PreviewWidth" and
// "PreviewHeight" under kTalvernRegistryKey.
#pragma once

#include <optional>
#include <vector>

namespace talvern {

class UserRegistry;

/// The window's placement; a position value that was not stored stays unset.
struct WindowPlacement {
  bool maximised = true;
  std::optional<int> top;
  std::optional<int> left;
  std::optional<int> width;
  std::optional<int> height;
};

/// A screen's available area, pixels.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

/// The stored placement: maximised unless a "PreviewMax" value says otherwise; when not
/// maximised, each position value that exists.
WindowPlacement ReadWindowPlacement(const UserRegistry& registry);

/// Stores the placement (the four position values only when they are set).
void WriteWindowPlacement(UserRegistry& registry, const WindowPlacement& placement);

/// The placement the window opens with: a normal placement whose window would lie on no
/// screen (a monitor was removed, a resolution lowered) opens maximised instead.
/// `defaultWidth` and `defaultHeight` stand for size values that were not stored.
WindowPlacement PlacementOnScreens(WindowPlacement placement,
                                   const std::vector<ScreenArea>& screens, int defaultLeft,
                                   int defaultTop, int defaultWidth, int defaultHeight);

}  // namespace talvern
