// TexpPDFfile: a range of the viewer's recorded pages written as a PDF file. Each page's
// command list is replayed onto the PDF writer's canvas (one PDF page per recorded page),
// or, with the font mode "Images", drawn by the print object's own replay into a picture
// that fills the PDF page.
//
// Contract:
// - Execute writes a range of a recording that is complete (FinishRecording done); pages
//   are only read. The print object's canvas and Scale are restored when Execute ends.
// - BeginDocument, WritePage and EndDocument write page by page what Execute writes at
//   once, for the export that writes pages while the report is still being recorded
//   (PdfExportStream.h): each page with the report's facts as the caller gives them.
// - Coordinates: recorded inches become twips (1440 per inch) rounded half to even; the
//   commands that hold recording-canvas pixels are converted at the screen's 96 pixels
//   per inch first.
// - Fonts follow PDFfonts (0 internals, 1 linked, 2 embedded, 3 images); content streams
//   are compressed with PDFcompress.
// - The file appears under its name only when complete (the writer's temporary file);
//   failures throw ExportError naming the file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/settings/TalvernSettings.h"
#include "common/values/PaperSizes.h"
#include "pdf/PdfFont.h"
#include "pdf/PdfPrintObject.h"
#include "print/PrintFont.h"
#include "viewer/exports/PdfPageWriter.h"

namespace talvern {

class TMWPrintObject;
class TMWPageList;
class TRpPDFFile;
class FontEngineInfoProvider;

/// The PDF font an exported text is written in: the mapping of the PDF programs
/// (MapPdfFont), so that the export and talvernpdf write a report in the same fonts.
TRpPDFFont MapExportFont(const PrintFont& font, PdfFontMode mode);

/// Where the export writes a watermark: top-left corner in inches and angle in degrees.
struct ExportWatermarkPlace {
  double x = 0;
  double y = 0;
  double angle = 0;
};

/// The export's watermark placement (its constants differ from the preview's): direction
/// 0..3, the paper kind, the portrait paper width and height PW and PH, the text width TW,
/// the line height LH and the width of "O", all in inches.
ExportWatermarkPlace PlaceExportWatermark(int direction, PaperSizes paper, double PW, double PH,
                                          double TW, double LH, double widthOfO);

class TexpPDFfile {
 public:
  /// Information written into every exported document.
  static constexpr std::string_view kDocCreator = "TALVERN 4.82F";
  static constexpr std::string_view kDocAuthor = "WWW.MARWENDA.EXAMPLE";
  static constexpr std::string_view kDocProducer = "MARWENDA PDF Exporter";

  TexpPDFfile(TMWPrintObject& printObject, const GeneralSettings& settings);
  ~TexpPDFfile();
  TexpPDFfile(const TexpPDFfile&) = delete;
  TexpPDFfile& operator=(const TexpPDFfile&) = delete;

  /// Target file.
  std::string ExportFileName;
  /// Pages written, 1-based, inclusive.
  int ExportFromPage = 1;
  int ExportToPage = 1;
  /// Percentage done after each page.
  int Progress = 0;
  std::function<void(TexpPDFfile&)> OnExportProgress;

  /// Writes the pages to ExportFileName.
  void Execute();

  /// The facts of the whole report a page's texts read, as the print object holds them now.
  PdfPageContext PageContext() const;
  /// Starts the document on the report's paper as it is now; pages begin in `font`.
  void BeginDocument(const PrintFont& font);
  /// Whether BeginDocument was called and the document not ended.
  bool DocumentBegun() const { return document_ != nullptr; }
  /// Writes recorded page `number` as the next page of the document, with `context`.
  void WritePage(const TMWPageList& page, int number, const PdfPageContext& context);
  /// Completes the document and puts the file in place.
  void EndDocument();
  /// Whether a text was written in the font the pages began in, before any other.
  bool InitialFontUsed() const { return writer_ != nullptr && writer_->InitialFontUsed(); }
  /// Drops an unfinished document: no file is left.
  void AbandonDocument();

 private:
  void WriteWatermark(int page);
  void WritePicturePage(const TMWPageList& page, int number);

  TMWPrintObject& printObject_;
  bool compress_;
  PdfFontMode fontMode_;
  std::unique_ptr<FontEngineInfoProvider> fontData_;
  std::unique_ptr<TRpPDFFile> document_;
  PdfPageContext context_;
  std::unique_ptr<PdfPageWriter> writer_;
  int pagesWritten_ = 0;
};

}  // namespace talvern
