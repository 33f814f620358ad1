// The canvas's current font and the metrics of the standard PDF fonts.
//
// Contract: TRpPDFFont is a plain value the caller sets freely; the canvas reads it at
// every text operation. Standard-font widths are the Adobe core metrics (Helvetica and
// Times) or a fixed 600 (Courier, Symbol, ZapfDingbats, and codes below 32); codes 0, 10
// and 13 have no width.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace talvern {

/// How a font reaches the PDF: one of the five standard fonts or a TrueType font.
enum class PdfFontKind {
  Helvetica = 0,
  Courier = 1,
  TimesRoman = 2,
  Symbol = 3,
  ZapfDingbats = 4,
  LinkedTrueType = 5,
  EmbeddedTrueType = 6,
};

/// The canvas's current font.
struct TRpPDFFont {
  PdfFontKind Kind = PdfFontKind::Courier;  ///< standard font or TrueType mode
  std::string TrueTypeName;                 ///< face name of a TrueType font
  std::string TrueTypeNameNoSpaces;         ///< the same name with its blanks removed
  int Size = 10;                            ///< size in whole points
  std::uint32_t Color = 0;                  ///< red in the low byte, then green, blue
  bool Bold = false;                        ///< bold style
  bool Italic = false;                      ///< italic style
  bool Underline = false;                   ///< underline drawn after the text
  bool StrikeOut = false;                   ///< strike-out drawn after the text

  /// The style set as a number: bold 1, italic 2, underline 4, strike-out 8.
  int StyleSet() const { return (Bold ? 1 : 0) | (Italic ? 2 : 0) | (Underline ? 4 : 0) | (StrikeOut ? 8 : 0); }
  /// True for the linked and embedded TrueType kinds.
  bool IsTrueType() const { return Kind == PdfFontKind::LinkedTrueType || Kind == PdfFontKind::EmbeddedTrueType; }
};

/// Number of standard font objects every document carries.
inline constexpr int kStandardFontCount = 14;

/// PDF base font name of standard resource k (1..14), e.g. 5 gives "Courier".
const char* StandardFontName(int k);

/// Resource number k (1..14) of a standard font: family base plus 1 for bold and 2 for
/// italic (Helvetica, Courier, Times only).
int StandardFontResource(const TRpPDFFont& font);

/// Widths in 1/1000 em of every code of a standard font.
const std::array<std::uint16_t, 256>& StandardFontWidths(const TRpPDFFont& font);

}  // namespace talvern
