// Finds the installed font file for a face name and style through fontconfig, the way
// the Windows font mapper finds one for a logical font: the best match always wins, so
// an unknown name still yields a usable face.
//
// Contract: a FontMatcher owns its own fontconfig configuration (loaded once, at
// construction); it does not touch fontconfig's process-wide current configuration.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/fonts/FontEngine.h"

namespace talvern::fonts {

/// A face inside a font file.
struct FontLocation {
  std::string path;
  int index = 0;
};

class FontMatcher {
 public:
  /// Loads the system's fontconfig configuration and font list; throws
  /// std::runtime_error when fontconfig cannot load it.
  FontMatcher();

  /// Best installed face for the key (empty face name: fontconfig's default family).
  /// Empty only when fontconfig knows no font file at all. The face name is taken as
  /// Windows-1252 bytes, as reports write it.
  std::optional<FontLocation> Match(const FontKey& key) const;

  /// Every installed face in fontconfig's order of preference for the key, best first;
  /// for when the best match turns out to be unreadable.
  std::vector<FontLocation> Candidates(const FontKey& key) const;

 private:
  struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
  };
  struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
  };
  using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

  /// The key as a fontconfig pattern with the configuration's substitutions applied.
  PatternPtr PatternOf(const FontKey& key) const;

  std::unique_ptr<FcConfig, ConfigDeleter> config_;
};

}  // namespace talvern::fonts
