// Font engine: resolves the face names reports use to font files (fontconfig) and
// measures them (FreeType) with the meanings the layout relies on.
//
// Contract:
// - A FontEngine owns every FontFace it hands out; references stay valid as long as the
//   engine lives. Resolving the same key twice returns the same face.
// - Measuring is cached per face and pixel size: after the first call for a size,
//   SizedFont::Width costs one table look-up per byte.
// - Text is Windows-1252 bytes throughout; a code the font lacks measures as the font's
//   default glyph.
// - Not thread-safe; each program measures on one thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// A face as a report names it: face name plus style.
struct FontKey {
  std::string face;
  bool bold = false;
  bool italic = false;
  bool operator==(const FontKey&) const = default;
};

/// A kerning pair between two Windows-1252 codes, in 1/1000 em, signed as the font's
/// kern table is: a negative amount brings the two characters closer.
struct KerningPair {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  int amount = 0;
};

/// Font descriptor values of a PDF TrueType font, in 1/1000 em glyph space.
struct PdfFontDescriptor {
  int ascent = 0;
  int descent = 0;  // negative below the baseline
  int leading = 0;  // internal plus external leading
  int capHeight = 0;
  int bboxLeft = 0, bboxBottom = 0, bboxRight = 0, bboxTop = 0;
  int italicAngle = 0;  // degrees, counter-clockwise
  int avgWidth = 0;
  int maxWidth = 0;
  int weight = 0;  // 100..900, 0 when unknown
  int flags = 0;   // 32, +1 fixed pitch, +8 script or +2 serif, +64 italic
};

/// One face at one pixel size (pixel size = em height in device pixels), with the
/// Windows text-metric meanings: Height is ascent plus descent (the cell height).
/// Every value is the unhinted font-unit value scaled and rounded to whole pixels, so
/// the same report measures alike on every machine.
struct SizedFont {
  double pixelSize = 0;
  int ascent = 0;
  int descent = 0;  // positive, below the baseline
  int height = 0;   // ascent + descent
  int internalLeading = 0;
  int externalLeading = 0;
  int advance[256] = {};  // whole-pixel advance of every Windows-1252 code

  /// Sum of the advances of the text's bytes.
  int Width(std::string_view win1252) const {
    // Four sums side by side: lines are long and whole numbers add up in any order. They
    // are wide, and the result held within an int, as a report may ask for any size.
    long long sums[4] = {0, 0, 0, 0};
    const auto* bytes = reinterpret_cast<const unsigned char*>(win1252.data());
    std::size_t i = 0;
    for (; i + 4 <= win1252.size(); i += 4) {
      sums[0] += advance[bytes[i]];
      sums[1] += advance[bytes[i + 1]];
      sums[2] += advance[bytes[i + 2]];
      sums[3] += advance[bytes[i + 3]];
    }
    for (; i < win1252.size(); ++i) sums[0] += advance[bytes[i]];
    return static_cast<int>(
        std::min<long long>(sums[0] + sums[1] + sums[2] + sums[3], std::numeric_limits<int>::max()));
  }
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  /// Font file on disk and the face's index inside it.
  virtual const std::string& FilePath() const = 0;
  virtual int FaceIndex() const = 0;
  /// Family name the font reports (may differ from the requested face name).
  virtual const std::string& FamilyName() const = 0;
  virtual bool Bold() const = 0;
  virtual bool Italic() const = 0;
  /// True when the outlines are TrueType (glyf), false for CFF or bitmap fonts.
  virtual bool IsTrueType() const = 0;
  virtual bool IsFixedPitch() const = 0;
  /// Advance width of a Windows-1252 code in 1/1000 em, unrounded.
  virtual double AdvanceEm(std::uint8_t code) const = 0;
  /// Kerning between two Windows-1252 codes in 1/1000 em (0 when none).
  virtual int Kerning(std::uint8_t first, std::uint8_t second) const = 0;
  /// Every kerning pair between Windows-1252 codes.
  virtual const std::vector<KerningPair>& KerningPairs() const = 0;
  virtual const PdfFontDescriptor& PdfDescriptor() const = 0;
  /// Metrics at a pixel size, cached.
  virtual const SizedFont& AtSize(double pixelSize) const = 0;
  /// The whole font file; empty when it cannot be read.
  virtual std::vector<std::uint8_t> FileBytes() const = 0;
};

class FontEngine {
 public:
  FontEngine();
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  /// Resolves a face; never fails: an unknown name gets fontconfig's best match. The
  /// standard names (Helvetica, Times, Courier and their variants) resolve to the faces of
  /// Arial, Times New Roman and Courier New (StandardFaces.h).
  const FontFace& Resolve(const FontKey& key);

  /// The engine shared by the whole process (the screen's fonts).
  static FontEngine& Shared();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace talvern
