// The drawing surface of a PDF document: text, lines, rectangles and pictures given in
// device units become page-content operators of the document's current page.
//
// Contract:
// - A canvas belongs to one TRpPDFFile and draws on its current page; drawing outside
//   BeginDoc ... EndDoc raises PdfError "Not in pdf printing state".
// - Font, pen and brush are plain fields the caller sets; every operation reads them.
// - Coordinates are device units (the document's Resolution per inch) from the page's
//   top-left corner; text is Windows-1252 bytes.
// - TrueType fonts need a TRpGDIInfoProvider (SetInfoProvider) before they are selected.
// - Operations append to a reused buffer and do not allocate per call once it has grown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/ContentBuffer.h"
#include "pdf/PdfFont.h"
#include "pdf/PdfNumbers.h"
#include "pdf/PdfTrueTypeFonts.h"

namespace talvern {

class TRpPDFFile;

/// A rectangle in device units; Right and Bottom lie outside it.
struct PdfRect {
  int Left = 0;    ///< left edge
  int Top = 0;     ///< top edge
  int Right = 0;   ///< right edge
  int Bottom = 0;  ///< bottom edge
};

/// Pen styles of the canvas.
enum PdfPenStyle { kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4, kPenClear = 5 };

/// Brush styles of the canvas: clear, anything else fills.
enum PdfBrushStyle { kBrushSolid = 0, kBrushClear = 1 };

/// Drawing surface of a TRpPDFFile.
class TRpPDFCanvas {
 public:
  TRpPDFCanvas(const TRpPDFCanvas&) = delete;
  TRpPDFCanvas& operator=(const TRpPDFCanvas&) = delete;

  TRpPDFFont Font;                 ///< current font (new canvas: Courier 10)
  std::uint32_t PenColor = 0;      ///< pen colour, red in the low byte
  int PenWidth = 0;                ///< pen width in device units
  int PenStyle = kPenSolid;        ///< PdfPenStyle
  std::uint32_t BrushColor = 0xFFFFFF;  ///< brush colour
  int BrushStyle = kBrushSolid;    ///< PdfBrushStyle

  /// Sets the source of TrueType font data (not owned; must outlive the canvas's use).
  void SetInfoProvider(TRpGDIInfoProvider* provider) { provider_ = provider; }

  /// Writes a line of text with its top-left corner at (x, y); rotation in tenths of a
  /// degree counter-clockwise; lineWidth is the length of underline and strike-out.
  void TextOut(int x, int y, std::string_view text, int lineWidth = 0, int rotation = 0,
               bool rightToLeft = false);
  /// Sets rect.Right from the text's width as one line in the current font
  /// (left + rounded((width + 1 point) / 72 * Resolution)) and rect.Bottom to top plus
  /// the font size.
  void TextExtent(std::string_view text, PdfRect& rect);
  /// Width of the text as one line in the current font, in points.
  double TextWidthPoints(std::string_view text);

  /// Straight line with the current pen.
  void Line(int x1, int y1, int x2, int y2);
  /// Rectangle outlined with the pen and filled with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  /// Rectangle with corners rounded by rx across and ry down.
  void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry);

  /// Stores (key -1: always; other keys: once per key) and draws JPEG or Windows bitmap
  /// data into rect; with dpi not 0 rect's right and bottom follow the picture's size.
  /// Returns the image number.
  int DrawImage(PdfRect& rect, std::string_view data, int dpi = 0, bool tile = false,
                bool clip = false, int key = -1);
  /// Draws the stored image number into rect; throws PdfError for an unknown number.
  void DrawStoredImage(const PdfRect& rect, int number);
  /// Number of the image stored last (0 when none).
  int LastImageNumber() const { return lastImage_; }

  /// Finds or creates the table entry of the current TrueType font.
  TRpTTFontData& LoadTrueTypeFont();

 private:
  friend class TRpPDFFile;
  explicit TRpPDFCanvas(TRpPDFFile& file) : file_(file) {}

  void CheckPrinting() const;
  void ResetTables();
  double X(double x) const;
  double Y(double y) const;
  double Points(double units) const;
  char* WritePoint(char* at, double x, double y) const;
  char* WriteDashPattern(char* at) const;
  char* WritePenAndBrush(char* at, bool noPen) const;
  std::uint64_t FontSelectionKey(const TRpTTFontData* trueType) const;
  char* WriteFontSelection(char* at, const TRpTTFontData* trueType) const;
  char* WriteTextStart(char* at, const TRpTTFontData* trueType);
  void StrokeLine(double x1, double y1, double x2, double y2);
  void Placement(const PdfRect& rect, int number);

  TRpPDFFile& file_;
  TRpGDIInfoProvider* provider_ = nullptr;
  ContentBuffer content_;  // the current page's operators
  std::string reversed_;
  std::string key_;
  std::vector<TRpTTFontData> trueTypeFonts_;
  std::unordered_map<std::string, std::size_t> trueTypeIndex_;
  std::unordered_map<int, int> pictureKeys_;
  int lastImage_ = 0;

  // Consecutive text items in one colour and font begin alike: the beginning is formatted
  // once per change, and items along a line share their baseline.
  static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};
  std::uint64_t textStartFont_ = kNoKey;  // FontSelectionKey textStart_ was written for
  std::uint32_t textStartColor_ = 0;      // and its colour
  std::string textStart_;                 // "c RG", "c rg", "BT", "/name size Tf"
  DecimalMemo baseline_;
};

}  // namespace talvern
