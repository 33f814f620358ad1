// Cairo font faces for the font engine's faces, so that text drawn on a Cairo canvas
// uses the very file, face and glyphs the engine measured.
//
// Contract:
// - CairoFontFaces::For returns a face that stays valid for the whole process: Cairo
//   keeps fonts in caches of its own, so the FreeType library behind them is never
//   closed while the process runs.
// - Not thread-safe, like the font engine.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "common/fonts/FontEngine.h"

namespace talvern {

/// A canvas failure a user can cause (a file that cannot be written, a font file that
/// cannot be read, a page or picture too large); the message names what is at fault.
class CanvasError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One font face ready for Cairo, with what drawing needs beyond the engine's metrics.
struct CairoFontFace {
  cairo_font_face_t* face = nullptr;  // owned by the cache
  /// Glyph index of every Windows-1252 code, 0 (the default glyph) when the font lacks it.
  std::array<std::uint32_t, 256> glyphs{};
  /// Underline and strike-out lines in em units: top edge above the baseline (negative
  /// below it) and thickness.
  double underlineTop = 0;
  double underlineThickness = 0;
  double strikeOutTop = 0;
  double strikeOutThickness = 0;
};

class CairoFontFaces {
 public:
  /// The Cairo face of an engine face; `emboldened` and `slanted` ask Cairo to make up
  /// a bold or italic style the file lacks. Throws CanvasError when the file cannot be read.
  static const CairoFontFace& For(const FontFace& face, bool emboldened, bool slanted);
};

}  // namespace talvern
