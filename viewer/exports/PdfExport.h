// TexpPDFfile: a range of the viewer's recorded pages written as a PDF file. Each page's
// command list is replayed onto the PDF writer's canvas (one PDF page per recorded page),
// or, with the font mode "Images", drawn by the print object's own replay into a picture
// that fills the PDF page.
//
// Contract:
// - Built around a print object whose pages are recorded (FinishRecording done); pages are
//   only read. The print object's canvas and Scale are restored when Execute ends.
// - Coordinates: recorded inches become twips (1440 per inch) rounded half to even; the
//   commands that hold recording-canvas pixels are converted at the screen's 96 pixels
//   per inch first.
// - Fonts follow PDFfonts (0 internals, 1 linked, 2 embedded, 3 images); content streams
//   are compressed with PDFcompress.
// - The file appears under its name only when complete (the writer's temporary file);
//   failures throw ExportError naming the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/settings/TalvernSettings.h"
#include "common/values/PaperSizes.h"
#include "pdf/PdfFont.h"
#include "pdf/PdfPrintObject.h"
#include "print/PrintFont.h"

namespace talvern {

class TMWPrintObject;
class TMWPageList;
class TRpPDFFile;
class PdfPageWriter;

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

 private:
  void WriteWatermark(PdfPageWriter& writer, int page);
  void WritePicturePage(TRpPDFFile& document, const TMWPageList& page, int number);

  TMWPrintObject& printObject_;
  bool compress_;
  PdfFontMode fontMode_;
};

}  // namespace talvern
