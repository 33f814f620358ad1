#include "print/CairoFontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cairo-ft.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "common/fonts/Win1252Unicode.h"

namespace talvern {

namespace {

// Glyphs of the Windows-1252 codes found the way the font engine finds them when it
// measures: the Unicode cmap, else a symbol font's cmap at 0xF000 + code, else the
// font's first cmap; so the glyph drawn is the glyph whose advance was measured.
std::array<std::uint32_t, 256> ReadGlyphs(FT_Face face) {
  std::array<std::uint32_t, 256> glyphs{};
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    for (int code = 0; code < 256; ++code)
      glyphs[code] = FT_Get_Char_Index(face, fonts::UnicodeOfWin1252(static_cast<std::uint8_t>(code)));
  } else if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
    for (int code = 0; code < 256; ++code) {
      FT_UInt glyph = FT_Get_Char_Index(face, 0xF000 + code);
      glyphs[code] = glyph ? glyph : FT_Get_Char_Index(face, code);
    }
  } else if (face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0) {
    for (int code = 0; code < 256; ++code) glyphs[code] = FT_Get_Char_Index(face, code);
  }
  return glyphs;
}

// Underline from the post table, strike-out from OS/2, as Windows draws them; fonts
// without those values get lines at the usual places.
void ReadDecorations(FT_Face face, CairoFontFace& out) {
  const double em = face->units_per_EM > 0 ? face->units_per_EM : 1000.0;
  if (face->underline_thickness > 0) {
    out.underlineThickness = face->underline_thickness / em;
    out.underlineTop = face->underline_position / em + out.underlineThickness / 2;
  } else {
    out.underlineThickness = 0.05;
    out.underlineTop = -0.1;
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->yStrikeoutSize > 0) {
    out.strikeOutThickness = os2->yStrikeoutSize / em;
    out.strikeOutTop = os2->yStrikeoutPosition / em;
  } else {
    out.strikeOutThickness = out.underlineThickness;
    out.strikeOutTop = 0.3;
  }
}

void CloseFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

class Cache {
 public:
  Cache() {
    if (FT_Error error = FT_Init_FreeType(&library_))
      throw CanvasError("cannot start FreeType (error " + std::to_string(error) + ")");
  }
  // The faces go back to Cairo; the library stays open for whatever Cairo still caches.
  ~Cache() {
    for (auto& [key, face] : faces_) cairo_font_face_destroy(face.face);
  }
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;

  const CairoFontFace& For(const FontFace& engineFace, bool emboldened, bool slanted) {
    const Key key{engineFace.FilePath(), engineFace.FaceIndex(), emboldened, slanted};
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;

    FT_Face ft = nullptr;
    if (FT_Error error = FT_New_Face(library_, engineFace.FilePath().c_str(), engineFace.FaceIndex(), &ft))
      throw CanvasError(engineFace.FilePath() + ": cannot open the font (FreeType error " +
                        std::to_string(error) + ")");
    CairoFontFace out;
    out.glyphs = ReadGlyphs(ft);
    ReadDecorations(ft, out);

    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    static const cairo_user_data_key_t kFaceKey{};
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(face, &kFaceKey, ft, CloseFace) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(face);
      FT_Done_Face(ft);
      throw CanvasError(engineFace.FilePath() + ": Cairo cannot use the font");
    }
    unsigned synthesize = 0;
    if (emboldened) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (slanted) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    if (synthesize) cairo_ft_font_face_set_synthesize(face, synthesize);
    out.face = face;
    return faces_.emplace(key, out).first->second;
  }

 private:
  using Key = std::tuple<std::string, int, bool, bool>;
  FT_Library library_ = nullptr;
  std::map<Key, CairoFontFace> faces_;
};

}  // namespace

const CairoFontFace& CairoFontFaces::For(const FontFace& face, bool emboldened, bool slanted) {
  static Cache cache;
  return cache.For(face, emboldened, slanted);
}

}  // namespace talvern
