// The replay of one recorded page onto the PDF writer's canvas for the PDF export: every
// command kind the export draws, with the export's own text and font handling.
//
// Contract: one writer serves one export; Write draws one page onto the document's
// current page. Only the writer sets the canvas's font while it lives (it maps a font
// again only when the export font changed). Kinds the export does not draw are passed over; a text's special negative
// positions are written as they stand. The tab offset (kind 17) and the right-aligned
// text of kind 46 are drawn as the print object's replay draws them, so that the exported
// text stands where the printed text does.
#pragma once

#include <optional>
#include <string>

#include "pdf/PdfPrintObject.h"
#include "print/PrintFont.h"
#include "print/PrintPages.h"

namespace talvern {

class TRpPDFCanvas;

/// What a page's texts need from the report as a whole.
struct PdfPageContext {
  PdfFontMode fontMode = PdfFontMode::Internals;
  /// The page-number format in force at the end of the report.
  std::string pageNumberFormat;
  bool showTotalPages = false;
  std::string ofWord = "of";
  int totalPages = 0;
};

/// Twips of an inch value, rounded half to even.
int InchesToTwips(double inches);

class PdfPageWriter {
 public:
  PdfPageWriter(TRpPDFCanvas& canvas, const PdfPageContext& context)
      : canvas_(canvas), context_(context) {}

  /// Sets the export font and maps it onto the canvas.
  void SetExportFont(const PrintFont& font);
  /// Sets the font the pages begin in (the print object's font when the export starts).
  void SetInitialFont(const PrintFont& font);
  /// Whether a text was measured or written in the initial font (before any font of a
  /// page or of a watermark took its place).
  bool InitialFontUsed() const { return initialFontUsed_; }
  /// Writes text with its top-left corner at (x, y) twips in the mapped export font,
  /// rotated by the current text angle.
  void WriteText(std::string_view text, int x, int y);
  /// Writes text left-aligned in the box from (x, y) with the given width, in twips,
  /// rotated by `angle` tenths of a degree.
  void WriteTextAt(std::string_view text, int x, int y, int angle);
  /// Width of a text in the canvas's current font, twips.
  int TextWidth(std::string_view text);

  /// Replays the page's commands; pageNumber is the page's number in the report.
  void Write(const TMWPageList& page, int pageNumber);

 private:
  void Command(const TMWPageList& page, int index, int pageNumber);
  void PageNumberMarker(const TMWPageList& page, int index, int pageNumber);
  void MapFont();

  TRpPDFCanvas& canvas_;
  const PdfPageContext& context_;
  PrintFont font_;
  std::optional<PrintFont> mapped_;  // the font the canvas's font was last mapped from
  bool initialFont_ = false;  // the canvas's font still comes from SetInitialFont
  bool initialFontUsed_ = false;
  int angle_ = 0;         // tenths of a degree
  int skip_ = 0;          // commands still to pass over
  double tabOffset_ = 0;  // inches
  double rightMargin_ = 0;  // inches from the left edge
};

}  // namespace talvern
