/*
 * Loads and stores the preview window's placement in the user registry, and checks a stored normal
 * placement against the screens. ReadWindowPlacement reads the maximised flag, then each position
 * value that exists. WriteWindowPlacement writes the flag and only the position values that are
 * set. Both swallow std::exception, so registry trouble yields or keeps the maximised default.
 * PlacementOnScreens fills unset values from the caller's defaults and keeps the placement only if
 * enough of it overlaps some screen.
 */
#include "viewer/preview/WindowPlacement.h"

#include <algorithm>
#include <exception>

#include "common/settings/UserRegistry.h"

namespace talvern {

namespace {

// A window is usable on a screen when at least this much of it shows there.
constexpr int kVisibleWidth = 50;
constexpr int kVisibleHeight = 30;

}  // namespace

WindowPlacement ReadWindowPlacement(const UserRegistry& registry) {
  WindowPlacement placement;
  try {
    if (!registry.ValueExists(kTalvernRegistryKey, "Previewmax")) return placement;
    placement.maximised = registry.ReadBool(kTalvernRegistryKey, "PreviewMax", true);
    // A maximised window needs no position, so the four values stay unset even when they are
    // stored.
    if (placement.maximised) return placement;
    const auto read = [&registry](const char* name, std::optional<int>& value) {
      if (registry.ValueExists(kTalvernRegistryKey, name)) {
        value = registry.ReadInteger(kTalvernRegistryKey, name, 0);
      }
    };
    read("PreviewTop", placement.top);
    read("PreviewLeft", placement.left);
    read("PreviewWidth", placement.width);
    read("PreviewHeight", placement.height);
  } catch (const std::exception&) {
    // Any failure partway through drops the values already read and falls back to the maximised
    // default.
    return WindowPlacement{};
  }
  return placement;
}

void WriteWindowPlacement(UserRegistry& registry, const WindowPlacement& placement) {
  try {
    registry.WriteBool(kTalvernRegistryKey, "PreviewMax", placement.maximised);
    if (placement.top) registry.WriteInteger(kTalvernRegistryKey, "PreviewTop", *placement.top);
    if (placement.left) registry.WriteInteger(kTalvernRegistryKey, "PreviewLeft", *placement.left);
    if (placement.width) {
      registry.WriteInteger(kTalvernRegistryKey, "PreviewWidth", *placement.width);
    }
    if (placement.height) {
      registry.WriteInteger(kTalvernRegistryKey, "PreviewHeight", *placement.height);
    }
  } catch (const std::exception&) {
    // The placement is a convenience; a registry that cannot be written loses only it.
  }
}

WindowPlacement PlacementOnScreens(WindowPlacement placement,
                                   const std::vector<ScreenArea>& screens, int defaultLeft,
                                   int defaultTop, int defaultWidth, int defaultHeight) {
  if (placement.maximised) return placement;
  // The edges are computed in long long so that left plus width cannot overflow int for extreme
  // stored values.
  const long long left = placement.left.value_or(defaultLeft);
  const long long top = placement.top.value_or(defaultTop);
  const long long right = left + placement.width.value_or(defaultWidth);
  const long long bottom = top + placement.height.value_or(defaultHeight);
  for (const ScreenArea& screen : screens) {
    // The overlap on each axis is the smaller far edge minus the larger near edge, and it is
    // negative when they are disjoint. A window at left 1900 with width 800, on a screen spanning
    // 0 to 1920, gives 1920 - 1900 = 20, which is below 50.
    const long long w = std::min<long long>(right, screen.left + screen.width) -
                        std::max<long long>(left, screen.left);
    const long long h = std::min<long long>(bottom, screen.top + screen.height) -
                        std::max<long long>(top, screen.top);
    if (w >= kVisibleWidth && h >= kVisibleHeight) return placement;
  }
  // A default WindowPlacement is maximised and has no position.
  return WindowPlacement{};
}

}  // namespace talvern
