// One font face read through FreeType, with every measurement the suite needs taken
// once when it is opened (unhinted, in font units), so that the FreeType face itself
// is closed again at once and measuring never touches FreeType.
//
// Contract: Open either returns a complete face or throws FontFileError; the face
// holds no FreeType object afterwards and may outlive the FT_Library it was read with.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/fonts/FontEngine.h"

namespace talvern::fonts {

/// A font file that cannot be used: the message names the file and the reason.
class FontFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Glyph of every Windows-1252 code, 0 (the default glyph) when the font lacks it.
using GlyphTable = std::array<FT_UInt, 256>;

class FreeTypeFace final : public FontFace {
 public:
  /// Reads face `index` of the font file at `path`.
  static std::unique_ptr<FreeTypeFace> Open(FT_Library library, const std::string& path, int index);

  const std::string& FilePath() const override { return path_; }
  int FaceIndex() const override { return index_; }
  const std::string& FamilyName() const override { return family_; }
  bool Bold() const override { return bold_; }
  bool Italic() const override { return italic_; }
  bool IsTrueType() const override { return trueType_; }
  bool IsFixedPitch() const override { return fixedPitch_; }
  double AdvanceEm(std::uint8_t code) const override;
  int Kerning(std::uint8_t first, std::uint8_t second) const override;
  const std::vector<KerningPair>& KerningPairs() const override { return kerning_; }
  const PdfFontDescriptor& PdfDescriptor() const override { return descriptor_; }
  const SizedFont& AtSize(double pixelSize) const override;
  std::vector<std::uint8_t> FileBytes() const override;

 private:
  FreeTypeFace() = default;
  void ReadMetrics(FT_Face face);
  void ReadAdvances(FT_Face face, const GlyphTable& glyphs);
  void ReadKerning(FT_Face face, const GlyphTable& glyphs);
  /// Font units to 1/1000 em, rounded.
  int PerMille(double units) const;

  std::string path_;
  int index_ = 0;
  std::string family_;
  bool bold_ = false;
  bool italic_ = false;
  bool trueType_ = false;
  bool fixedPitch_ = false;

  // Vertical metrics in font units, with the meanings Windows gives them.
  int unitsPerEm_ = 0;
  int winAscent_ = 0;
  int winDescent_ = 0;
  int externalLeading_ = 0;

  int advanceUnits_[256] = {};        // unhinted advance of every Windows-1252 code
  std::vector<KerningPair> kerning_;  // sorted by first, then second
  PdfFontDescriptor descriptor_;
  mutable std::map<double, std::unique_ptr<SizedFont>> sizes_;
};

}  // namespace talvern::fonts
