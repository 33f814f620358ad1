// TrueType fonts of a PDF document: what the writer keeps per font, and the provider that
// fills it from the system's font engine.
//
// Contract:
// - TRpTTFontData is filled once, when the font is first selected, by a TRpGDIInfoProvider;
//   after that the writer measures and records characters from it alone.
// - A provider refuses a face whose outlines are not TrueType with the PdfError
//   "The font is not TrueType-" + family name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fonts/FontEngine.h"  // PdfFontDescriptor
#include "pdf/PdfFont.h"
#include "pdf/PdfText.h"

namespace talvern {

/// Everything the writer keeps about one TrueType font of the document.
struct TRpTTFontData {
  std::string Key;                        ///< table key: space-free name + style set number
  std::string ResourceName;               ///< "/F" + Key written as a PDF name
  std::string PdfName;                    ///< BaseFont: family without spaces + ",Bold" ...
  std::string Encoding = "WinAnsiEncoding";  ///< the font's encoding name
  bool Embedded = false;                  ///< font file written into the document
  std::vector<std::uint8_t> FontFile;     ///< the font file (embedded fonts only)
  PdfFontDescriptor Descriptor;           ///< descriptor values in 1/1000 em
  std::array<double, 256> Advance{};      ///< advance width of every code in 1/1000 em
  std::array<bool, 256> Used{};           ///< codes written in text
  int FirstChar = 256;                    ///< lowest code used (256 while none)
  int LastChar = -1;                      ///< highest code used (-1 while none)
  KerningTable Kerning;                   ///< kerning pairs, empty when the font has none
  int FileObject = 0;                     ///< object number of the font file stream
  int DescriptorObject = 0;               ///< object number of the font descriptor
  int FontObject = 0;                     ///< object number of the font dictionary

  /// Widens the used range by the text's codes.
  void MarkUsed(std::string_view text);
};

/// Source of TrueType font data (the system's font engine in the programs).
class TRpGDIInfoProvider {
 public:
  virtual ~TRpGDIInfoProvider() = default;
  /// Fills the descriptor, PDF name, advances, kerning and, for the embedded kind, the
  /// font file of the font's face; throws PdfError for a face that is not TrueType.
  virtual void FillFontData(const TRpPDFFont& font, TRpTTFontData& data) = 0;
};

class PdfOutput;
class DeflatePipeline;

/// Writes, for every font in order, its font file (embedded fonts) and descriptor, then
/// every font dictionary, and records the object numbers in the entries. Font files are
/// deflated when compress is set: on the workers of `workers` when given, all at once.
void WriteTrueTypeFontObjects(PdfOutput& out, std::vector<TRpTTFontData>& fonts, bool compress,
                              DeflatePipeline* workers);

/// The PDF name of a face: its family without spaces, then ",Bold", ",Italic" or ",BoldItalic".
std::string TrueTypePdfName(std::string_view family, bool bold, bool italic);

}  // namespace talvern
