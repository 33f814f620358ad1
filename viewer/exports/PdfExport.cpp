/*
 * Writes a range of the print object's recorded pages into one PDF document. Execute points the
 * print object at its recording canvas at Scale 1, and BeginDocument creates the font data, the
 * document and the page writer. WritePage adds each page either through the page writer, with the
 * watermark, or as one JPEG picture of the replayed page. EndDocument finishes the file, and any
 * failure drops the unfinished document through AbandonDocument.
 */
#include "viewer/exports/PdfExport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <memory>
#include <numbers>

#include "common/fonts/FontEngine.h"
#include "common/pictures/PictureCodecs.h"
#include "pdf/FontEngineInfoProvider.h"
#include "pdf/PdfFile.h"
#include "print/CairoCanvas.h"
#include "print/PrintDrv.h"
#include "viewer/exports/ExportDispatch.h"
#include "viewer/exports/ExportReplay.h"
#include "viewer/exports/PdfPageWriter.h"

namespace talvern {

namespace {

/// JPEG quality of a page written as a picture.
constexpr int kPicturePageQuality = 50;

}  // namespace

TRpPDFFont MapExportFont(const PrintFont& font, PdfFontMode mode) {
  // The PDF programs' own table: Arial written as Times Roman a point smaller stood
  // apart from the positions it was measured for, and from talvernpdf's page.
  return MapPdfFont(font, mode);
}

// Places the watermark text by its direction: 0 is centred and level, 1 is turned 90 degrees, and
// 2 and 3 lie along a diagonal of angle D (negative for 2). Legal, A4 and other papers each get
// their own offsets; an unknown direction gives 0, 0, 0.
ExportWatermarkPlace PlaceExportWatermark(int direction, PaperSizes paper, double PW, double PH,
                                          double TW, double LH, double widthOfO) {
  const bool legal = paper == PaperSizes::PAPER_LEGAL;
  const bool a4 = paper == PaperSizes::PAPER_A4;
  // D is the diagonal's angle in degrees: PW 8.5, PH 11 and LH 0.2 give atan(11.2 / 8.5), about
  // 52.8.
  const double D = std::atan((PH + LH) / PW) * 180.0 / std::numbers::pi;
  switch (direction) {
    case 0:
      return {(PW - TW) / 2, (PH - LH) / 2, 0};
    case 1:
      return {PW / 2, (PH - TW) / 2 + TW, 90};
    case 2: {
      const double x = legal ? PW / 2 - TW / 4 : a4 ? PW / 2 - TW / 3.5 : PW / 2 - TW / 3;
      return {x, PH / 2 - TW / 2.1, -D};
    }
    case 3: {
      const double x = legal ? PW / 2 - TW / 5
                       : a4  ? PW / 2 - TW / 4
                             : PW / 2 - TW / 3.2 + widthOfO;
      const double y = legal ? PH / 2 + TW / 2.7
                       : a4  ? PH / 2 + TW / 2.8
                             : PH / 2 + TW / 2.2 - LH;
      return {x, y, D};
    }
    default:
      return {0, 0, 0};
  }
}

// Compression and font mode are read from the settings once, when the export is built.
TexpPDFfile::TexpPDFfile(TMWPrintObject& printObject, const GeneralSettings& settings)
    : printObject_(printObject),
      compress_(settings.PDFcompress),
      fontMode_(PdfFontModeFromSetting(settings.PDFfonts)) {}

// An export destroyed in the middle of a document drops the writer, document and font data without
// EndDoc.
TexpPDFfile::~TexpPDFfile() { AbandonDocument(); }

void TexpPDFfile::WriteWatermark(int page) {
  if (!printObject_.WatermarkOnPage(page)) return;
  const TMWPrintObject::TWaterMark& watermark = printObject_.WaterMark();
  const PrintFont font = printObject_.WatermarkDrawnFont();
  writer_->SetExportFont(font);
  // Measured with the print object, as the preview measures it, and without recording:
  // the report may still be recorded.
  const PrintFont current = printObject_.GetFont();
  // The print object's font is put back right after measuring, so the report goes on in its own
  // font.
  printObject_.ApplyFont(font);
  const double TW = printObject_.TextWidth(watermark.text);
  const double LH = printObject_.LineHeight();
  const double widthOfO = printObject_.TextWidth("O");
  printObject_.ApplyFont(current);
  const ExportWatermarkPlace place =
      PlaceExportWatermark(watermark.direction, printObject_.PaperSize(),
                           printObject_.PaperWidth(), printObject_.PaperHeight(), TW, LH, widthOfO);
  // Rounded to whole degrees, then multiplied by ten: 52.8 gives 530.
  const int angle = static_cast<int>(std::nearbyint(place.angle)) * 10;
  writer_->WriteTextAt(watermark.text, InchesToTwips(place.x), InchesToTwips(place.y), angle);
}

void TexpPDFfile::WritePicturePage(const TMWPageList& page, int number) {
  const PagePixels size = PagePixelsOf(printObject_, PaperOf(printObject_));
  auto picture = CairoCanvas::CreateImage(size.width, size.height, size.ppiX, size.ppiY);
  {
    // The redirect's scope ends before encoding, so the print object is back on its previous
    // canvas and Scale while the JPEG is made.
    const CanvasRedirect redirect(printObject_, picture.get());
    printObject_.ReplayPage(page, number);
  }
  const std::vector<std::uint8_t> jpeg =
      encodeJpeg(picture->ToBitmap(), {kPicturePageQuality, true, static_cast<double>(size.ppiX)});
  // The picture fills the page from 1, 1 to the page size in twips.
  PdfRect rect{1, 1, document_->PageWidth, document_->PageHeight};
  document_->Canvas().DrawImage(
      rect, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
}

PdfPageContext TexpPDFfile::PageContext() const {
  const TMWPages* pages = printObject_.Store().Pages();
  return {fontMode_, pages != nullptr ? pages->LastPageNumberFormat() : std::string(),
          printObject_.ShowTotalPages, printObject_.OfWord(), printObject_.TotalPages()};
}

void TexpPDFfile::BeginDocument(const PrintFont& font) {
  // Any earlier document is dropped first, so BeginDocument can be called again.
  AbandonDocument();
  const ReplayPaper paper = PaperOf(printObject_);
  // The font data comes before the document so that its canvas can take it as info provider;
  // AbandonDocument frees in reverse order of this dependency: writer, then document, then font
  // data.
  fontData_ = std::make_unique<FontEngineInfoProvider>(FontEngine::Shared());
  document_ = std::make_unique<TRpPDFFile>();
  TRpPDFFile& document = *document_;
  document.Canvas().SetInfoProvider(fontData_.get());
  document.Filename = ExportFileName;
  document.DocCreator = kDocCreator;
  document.DocAuthor = kDocAuthor;
  document.DocProducer = kDocProducer;
  document.Compressed = compress_;
  document.PageWidth = InchesToTwips(paper.widthInches);
  document.PageHeight = InchesToTwips(paper.heightInches);
  document.BeginDoc();
  // The writer maps the first font before any page gives the facts of the report.
  context_ = PageContext();
  writer_ = std::make_unique<PdfPageWriter>(document.Canvas(), context_);
  // Pages begin in the font the print object's own replay begins in.
  writer_->SetInitialFont(font);
  pagesWritten_ = 0;
}

void TexpPDFfile::WritePage(const TMWPageList& page, int number, const PdfPageContext& context) {
  context_ = context;
  // NewPage is called only between pages, never before the first.
  if (pagesWritten_ > 0) document_->NewPage();
  // In image mode the replayed page becomes one picture, and WriteWatermark is not called.
  if (fontMode_ == PdfFontMode::Images) {
    WritePicturePage(page, number);
  } else {
    WriteWatermark(number);
    writer_->Write(page, number);
  }
  ++pagesWritten_;
}

void TexpPDFfile::EndDocument() {
  document_->EndDoc();
  AbandonDocument();
}

void TexpPDFfile::AbandonDocument() {
  writer_.reset();
  document_.reset();
  fontData_.reset();
}

void TexpPDFfile::Execute() {
  const TMWPages* pages = printObject_.Store().Pages();
  if (pages == nullptr) throw ExportError("\"" + ExportFileName + "\" not written: no recorded pages");
  // The page context is read once and passed to every page.
  const PdfPageContext context = PageContext();
  try {
    // The redirect's destructor runs as the try block unwinds, so the print object is restored
    // before either handler runs.
    const CanvasRedirect atScaleOne(printObject_, nullptr);
    BeginDocument(printObject_.GetFont());
    const int count = ExportToPage - ExportFromPage + 1;
    for (int p = ExportFromPage; p <= ExportToPage; ++p) {
      const TMWPageList* page = pages->Page(p);
      if (page == nullptr) break;
      WritePage(*page, p, context);
      // With pages 3 to 6, page 3 reports 25.
      Progress = (p - ExportFromPage + 1) * 100 / count;
      if (OnExportProgress) OnExportProgress(*this);
    }
    EndDocument();
  } catch (const ExportError&) {
    AbandonDocument();
    throw;
  } catch (const std::exception& e) {
    AbandonDocument();
    throw ExportError("cannot write \"" + ExportFileName + "\": " + e.what());
  }
}

}  // namespace talvern
