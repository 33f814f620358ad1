#include "common/fonts/FreeTypeFace.h"

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TYPE1_TABLES_H
#include FT_PARAMETER_TAGS_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "common/fonts/Win1252Unicode.h"

namespace talvern::fonts {

namespace {

struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

std::string Describe(FT_Error error) {
  if (const char* text = FT_Error_String(error)) return text;
  return "FreeType error " + std::to_string(error);
}

// Glyph of a Windows-1252 code as Windows finds it: through the Unicode cmap, or for
// a symbol font through its symbol cmap at 0xF000 + code.
GlyphTable ReadGlyphs(FT_Face face) {
  GlyphTable glyphs{};
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    for (int code = 0; code < 256; ++code)
      glyphs[code] = FT_Get_Char_Index(face, UnicodeOfWin1252(static_cast<std::uint8_t>(code)));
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

// Windows puts a TrueType font in the "script" or "roman" (serif) family from its
// PANOSE classification; a monospaced font is "modern" whatever its serifs. The OS/2
// family class decides when PANOSE says nothing.
int FamilyFlags(const TT_OS2* os2, bool fixedPitch) {
  constexpr int kSerif = 2, kScript = 8;
  if (!os2) return 0;
  const int familyType = os2->panose[0], serifStyle = os2->panose[1], proportion = os2->panose[3];
  const int familyClass = (os2->sFamilyClass >> 8) & 0xFF;
  if (familyType == 3) return kScript;  // Latin hand written
  if (familyType == 0 && familyClass == 10) return kScript;
  if (fixedPitch || proportion == 9) return 0;  // monospaced
  if (serifStyle >= 2 && serifStyle <= 10) return kSerif;  // cove .. triangle serifs
  if (serifStyle >= 11) return 0;  // sans serif styles
  switch (familyClass) {
    case 1: case 2: case 3: case 4: case 5: case 7:  // the serif classes
      return kSerif;
    default:
      return 0;
  }
}

}  // namespace

std::unique_ptr<FreeTypeFace> FreeTypeFace::Open(FT_Library library, const std::string& path,
                                                 int index) {
  // Windows knows a face by its legacy family name (name ID 1), "Liberation Sans
  // Narrow" rather than the typographic family "Liberation Sans".
  FT_Parameter params[2] = {{FT_PARAM_TAG_IGNORE_TYPOGRAPHIC_FAMILY, nullptr},
                            {FT_PARAM_TAG_IGNORE_TYPOGRAPHIC_SUBFAMILY, nullptr}};
  FT_Open_Args args{};
  args.flags = FT_OPEN_PATHNAME | FT_OPEN_PARAMS;
  args.pathname = const_cast<FT_String*>(path.c_str());
  args.num_params = 2;
  args.params = params;

  FT_Face raw = nullptr;
  if (FT_Error error = FT_Open_Face(library, &args, index, &raw))
    throw FontFileError("font file \"" + path + "\" (face " + std::to_string(index) +
                        "): " + Describe(error));
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(raw);
  if (!FT_IS_SCALABLE(face.get()) || face->units_per_EM == 0)
    throw FontFileError("font file \"" + path + "\": not an outline font");

  std::unique_ptr<FreeTypeFace> result(new FreeTypeFace());
  result->path_ = path;
  result->index_ = index;
  result->family_ = face->family_name ? face->family_name : "";
  result->bold_ = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  result->italic_ = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  FT_ULong glyfLength = 0;
  result->trueType_ = FT_Load_Sfnt_Table(face.get(), TTAG_glyf, 0, nullptr, &glyfLength) == 0;
  result->fixedPitch_ = FT_IS_FIXED_WIDTH(face.get());
  result->unitsPerEm_ = face->units_per_EM;

  const GlyphTable glyphs = ReadGlyphs(face.get());
  result->ReadMetrics(face.get());
  result->ReadAdvances(face.get(), glyphs);
  result->ReadKerning(face.get(), glyphs);
  return result;
}

int FreeTypeFace::PerMille(double units) const {
  return static_cast<int>(std::lround(units * 1000.0 / unitsPerEm_));
}

void FreeTypeFace::ReadMetrics(FT_Face face) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version == 0xFFFF) os2 = nullptr;  // FreeType's mark for "no OS/2 table"
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));

  // Windows' cell: ascent and descent come from the OS/2 win metrics; fonts without
  // them (Type 1) use the ascender and descender FreeType reports.
  winAscent_ = os2 ? os2->usWinAscent : face->ascender;
  winDescent_ = os2 ? os2->usWinDescent : -face->descender;
  if (winAscent_ + winDescent_ <= 0) {
    winAscent_ = face->ascender;
    winDescent_ = -face->descender;
  }
  const int hheaAscent = hhea ? hhea->Ascender : face->ascender;
  const int hheaDescent = hhea ? hhea->Descender : face->descender;
  const int lineGap = hhea ? hhea->Line_Gap : face->height - (face->ascender - face->descender);
  const int cell = winAscent_ + winDescent_;
  externalLeading_ = std::max(0, lineGap - (cell - (hheaAscent - hheaDescent)));
  const int internalLeading = cell - unitsPerEm_;

  double italicAngle = 0;
  if (post) {
    italicAngle = post->italicAngle / 65536.0;
  } else {
    PS_FontInfoRec info;
    if (FT_Get_PS_Font_Info(face, &info) == 0) italicAngle = info.italic_angle;
  }
  // Windows keeps the angle in tenths of a degree; whole degrees are those tenths / 10.
  const int angle = static_cast<int>(std::lround(italicAngle * 10)) / 10;

  PdfFontDescriptor& d = descriptor_;
  d.ascent = PerMille(winAscent_);
  d.descent = -PerMille(winDescent_);
  d.leading = PerMille(internalLeading + externalLeading_);
  d.capHeight = PerMille(os2 ? os2->sTypoAscender : face->ascender);
  d.bboxLeft = PerMille(face->bbox.xMin);
  d.bboxBottom = PerMille(face->bbox.yMin);
  d.bboxRight = PerMille(face->bbox.xMax);
  d.bboxTop = PerMille(face->bbox.yMax);
  d.italicAngle = angle;
  d.avgWidth = os2 ? PerMille(os2->xAvgCharWidth) : 0;
  d.maxWidth = PerMille(face->max_advance_width);
  d.weight = os2 ? os2->usWeightClass : 0;
  d.flags = 32 | (fixedPitch_ ? 1 : 0) | FamilyFlags(os2, fixedPitch_) | (angle != 0 ? 64 : 0);
}

void FreeTypeFace::ReadAdvances(FT_Face face, const GlyphTable& glyphs) {
  for (int code = 0; code < 256; ++code) {
    FT_Fixed advance = 0;
    // A code the font lacks has glyph 0, the default glyph, and measures as that.
    if (FT_Get_Advance(face, glyphs[code], FT_LOAD_NO_SCALE, &advance) == 0)
      advanceUnits_[code] = static_cast<int>(advance);
  }
}

void FreeTypeFace::ReadKerning(FT_Face face, const GlyphTable& glyphs) {
  if (!FT_HAS_KERNING(face)) return;
  for (int first = 32; first < 256; ++first) {
    if (glyphs[first] == 0) continue;
    for (int second = 32; second < 256; ++second) {
      if (glyphs[second] == 0) continue;
      FT_Vector kern{};
      if (FT_Get_Kerning(face, glyphs[first], glyphs[second], FT_KERNING_UNSCALED, &kern) != 0)
        continue;
      const int amount = PerMille(kern.x);
      if (amount != 0)
        kerning_.push_back({static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second), amount});
    }
  }
}

double FreeTypeFace::AdvanceEm(std::uint8_t code) const {
  return advanceUnits_[code] * 1000.0 / unitsPerEm_;
}

int FreeTypeFace::Kerning(std::uint8_t first, std::uint8_t second) const {
  auto it = std::lower_bound(kerning_.begin(), kerning_.end(), std::pair{first, second},
                             [](const KerningPair& pair, const std::pair<std::uint8_t, std::uint8_t>& key) {
                               return std::pair{pair.first, pair.second} < key;
                             });
  if (it != kerning_.end() && it->first == first && it->second == second) return it->amount;
  return 0;
}

const SizedFont& FreeTypeFace::AtSize(double pixelSize) const {
  if (!std::isfinite(pixelSize) || pixelSize < 0) pixelSize = 0;
  auto& slot = sizes_[pixelSize];
  if (slot) return *slot;

  auto sized = std::make_unique<SizedFont>();
  const double scale = pixelSize / unitsPerEm_;
  auto pixels = [scale](double units) { return static_cast<int>(std::lround(units * scale)); };
  sized->pixelSize = pixelSize;
  sized->ascent = pixels(winAscent_);
  sized->descent = pixels(winDescent_);
  sized->height = sized->ascent + sized->descent;
  // GDI: internal leading is what the cell holds above the em.
  sized->internalLeading = sized->height - static_cast<int>(std::lround(pixelSize));
  sized->externalLeading = pixels(externalLeading_);
  // GDI measures whole pixels per character; the unhinted advance rounded stands in for
  // the hinted one, so widths do not depend on a hinting engine.
  for (int code = 0; code < 256; ++code) sized->advance[code] = pixels(advanceUnits_[code]);
  slot = std::move(sized);
  return *slot;
}

std::vector<std::uint8_t> FreeTypeFace::FileBytes() const {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return {};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  return bytes;
}

}  // namespace talvern::fonts
