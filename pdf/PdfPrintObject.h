// TPDFPrintObject: the print object of the PDF programs. It lays a report out like the
// viewer's print object but writes every text, line, box and picture at once onto the
// current page of a PDF document instead of recording pages.
//
// Contract:
// - The device is 1440 units per inch (twips). Page size, margins, text widths and device
//   coordinates are whole twips; Y, the detail area and the columns are inches.
// - The owner sets the output file name and the page range, then calls StartJob; the
//   engine may call StartJob again at every page-setup tag (the document restarts, the
//   page counter goes on). EndJob completes the last page and finishes the file.
// - Pages outside FromPage..ToPage are laid out in full (page counting, breaks and events
//   run as for a full run) but nothing is drawn on them. Page numbers and watermark page
//   lists refer to the report's own pages.
// - Text is measured with the screen's font engine at 96 pixels per inch, never with the
//   writer's metrics, in the report's own face (the PDF font may stand in for it), so that
//   line and page breaks match the viewer's.
// - Pages are handed to the writer as they complete; the object keeps no per-page data.
//   A picture is stored once per placement through DrawGraphic; numbers returned by
//   LastImageNumber stay valid for DrawStoredImage until StartJob restarts the document,
//   which lets go of its pictures. Numbers are never given twice, so one kept from an
//   earlier document never names a picture of the current one.
// - Errors of the writer (a font that is not TrueType in a TrueType mode, an output file
//   that cannot be written) propagate as PdfError to the caller.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fonts/FontEngine.h"
#include "pdf/PdfFont.h"
#include "print/PrintObject.h"

namespace talvern {

class TRpPDFFile;
class TRpPDFCanvas;
class TRpGDIInfoProvider;

/// How fonts go into the PDF (the PDFfonts setting, in the configuration tool's order).
enum class PdfFontMode : int { Internals = 0, Linked = 1, Embedded = 2, Images = 3 };

/// The two settings the PDF print object copies from its program when it is created.
struct PdfPrintSettings {
  bool compress = false;                     ///< PDFcompress
  PdfFontMode fontMode = PdfFontMode::Internals;  ///< PDFfonts
};

/// The PDF font mode of a PDFfonts value; values outside 0..3 read as Internals.
PdfFontMode PdfFontModeFromSetting(int value);

/// Maps a report font to the PDF font the writer uses in a font mode (kind, names, size,
/// colour, style); pure, so that the mapping table can be checked on its own.
TRpPDFFont MapPdfFont(const PrintFont& font, PdfFontMode mode);
/// The parts every font mapping shares: a Helvetica of the report font's size, colour and
/// style, to which a mapping gives its kind.
TRpPDFFont PdfFontStyledAs(const PrintFont& font);
/// Makes pdf the report's own TrueType face, linked or embedded as the mode says.
void UseTrueTypeFace(TRpPDFFont& pdf, const PrintFont& font, PdfFontMode mode);

/// The face name a PDF font is measured and reported by: the TrueType name for the
/// TrueType kinds, the standard name ("Helvetica", "Courier", "Times Roman", "Symbol",
/// "ZapfDingbats") otherwise.
std::string PdfFontName(const TRpPDFFont& font);

class TPDFPrintObject final : public PrintObject {
 public:
  /// Document author, title and creator written into every file.
  static constexpr std::string_view kDocAuthor = "TALVERN";
  static constexpr std::string_view kDocTitle = "TALVERN PDF Report Generator";
  static constexpr std::string_view kDocCreator = "WWW.MARWENDA.EXAMPLE";
  /// Twips per inch.
  static constexpr int kTwipsPerInch = 1440;
  /// Pixels per inch of the screen that pen widths, picture sizes and measuring refer to.
  static constexpr int kScreenPixelsPerInch = 96;
  /// Twips per screen pixel.
  static constexpr int kTwipsPerPixel = kTwipsPerInch / kScreenPixelsPerInch;

  explicit TPDFPrintObject(const PdfPrintSettings& settings);
  ~TPDFPrintObject() override;
  TPDFPrintObject(const TPDFPrintObject&) = delete;
  TPDFPrintObject& operator=(const TPDFPrintObject&) = delete;

  // ----- PDF-only settings of the owning program --------------------------------------
  /// File the document is written to; set before StartJob.
  void SetOutputFileName(std::string name) { outputFileName_ = std::move(name); }
  const std::string& OutputFileName() const { return outputFileName_; }
  /// First and last report page written (0: no limit); set before StartJob.
  void SetPageRange(int fromPage, int toPage) {
    fromPage_ = fromPage;
    toPage_ = toPage;
  }
  int FromPage() const { return fromPage_; }
  int ToPage() const { return toPage_; }
  /// True while the current page lies inside the page range.
  bool Emitting() const { return emitting_; }
  /// Number of the last page completed (0 before the first page turn).
  int PageCounter() const { return pageCounter_; }
  /// Pages the document holds: those written since the last StartJob.
  int DocumentPages() const;
  PdfFontMode FontMode() const { return fontMode_; }
  /// The writer's current PDF font.
  const TRpPDFFont& CurrentPdfFont() const;

  // ----- properties -------------------------------------------------------------------
  void SetMeasurement(MeasureType value) override { measurement_ = value; }
  MeasureType Measurement() const override { return measurement_; }
  void SetAutomaticPaging(bool on) override { autoPaging_ = on; }
  bool AutomaticPaging() const override { return autoPaging_; }
  void SetPaperSize(PaperSizes paper) override { paperSize_ = paper; }
  PaperSizes PaperSize() const override { return paperSize_; }
  void SetCustomPaperSize(double widthInches, double heightInches) override;
  void SetOrientation(Orientation value) override { orientation_ = value; }
  Orientation GetOrientation() const override { return orientation_; }
  int PreviewPaperChoice() const override { return -1; }
  void SetPrintPageNumbers(bool on) override { printPageNumbers_ = on; }
  bool PrintPageNumbers() const override { return printPageNumbers_; }
  void SetOfWord(const std::string& word) override { ofWord_ = word; }
  PrintJobOptions& JobOptions() override { return jobOptions_; }
  int CurrentPageNumber() const override { return pageCounter_ + 1; }
  double PixelsPerInch() const override { return kScreenPixelsPerInch; }

  // ----- job lifecycle ----------------------------------------------------------------
  void StartJob() override;
  void NewPage() override;
  void EndJob() override;

  // ----- position and body area -------------------------------------------------------
  void SetMargins(double top, double bottom, double left, double right) override;
  void SetDetailArea(double top, double bottom) override;
  void TopOfPage() override;
  void NewLine() override;
  void SetY(double y) override;
  double GetY() override;
  void PushY() override;
  void PopY() override;
  double SpaceLeft() override;
  int LinesLeft() override;
  double GetLineExtent() override;
  void SetLineExtent(double value) override;

  // ----- text -------------------------------------------------------------------------
  void WriteText(std::string_view text, double x, double y) override;
  void WriteCentered(std::string_view text, double y) override;
  void WriteRight(std::string_view text, double y) override;
  void WriteAligned(std::string_view text, int align, double x, double width) override;
  void WriteMemo(std::string_view text, bool restoreY, double left, double right, double y,
                 bool keepTogether, bool joinLines) override;
  void SetColumn(int index, double start, double width) override;
  double ColumnStart(int index) override;
  double ColumnEnd(int index) override;
  void WriteColumn(int index, std::string_view text, double y) override;
  void WriteColumnCentered(int index, std::string_view text, double y) override;
  void WriteColumnRight(int index, std::string_view text, double y) override;
  void WriteShadedCell(int penWidth, Color fillColor, double x1, double y1, double x2,
                       double y2, std::string_view text, int column, int align) override;

  // ----- fonts ------------------------------------------------------------------------
  void SetFont(const PrintFont& font) override;
  PrintFont GetFont() override;
  void SetFontSize(int points) override;
  void SetFontStyle(const FontStyle& style) override;
  void SetFontColor(Color color) override;
  void SetFontAngle(int degrees) override { angle_ = degrees * 10; }
  void PushFont() override;
  void PopFont() override;
  double LineHeight() override;
  double LineHeightInUnits() override;
  double TextWidth(std::string_view text) override;
  double PaperWidth() override;
  double PaperHeight() override;

  // ----- lines, boxes, pictures -------------------------------------------------------
  void SetPenColor(Color color) override;
  void SetPenStyle(PenStyle style) override;
  void SetPenWidth(int width) override;
  void SetBrushColor(Color color) override;
  void SetBrushStyle(BrushStyle style) override;
  void DrawLine(Color color, double x1, double y1, double x2, double y2, int width) override;
  void DrawBox(int penWidth, Color penColor, double x1, double y1, double x2,
               double y2) override;
  void DrawFilledBox(int penWidth, Color penColor, double x1, double y1, double x2, double y2,
                     Color fillColor) override;
  void DrawRoundBox(int penWidth, Color penColor, double x1, double y1, double x2, double y2,
                    double corner, Color fillColor) override;
  void DrawGraphic(const RgbBitmap& image, double x, double y, double width,
                   double height) override;
  int LastImageNumber() override { return lastImageNumber_; }
  bool DrawStoredImage(int number, double x, double y, double width, double height) override;

  // ----- page furniture ---------------------------------------------------------------
  void SetHeaderLine(int index, std::string_view text, double y, int align,
                     const PrintFont& font) override;
  void SetFooterLine(int index, std::string_view text, double y, int align,
                     const PrintFont& font) override;
  void SetHeaderBox(bool show, int penWidth, double x1, double y1, double x2, double y2,
                    Color penColor, Color fillColor, bool rounded) override;
  void SetFooterBox(bool show, int penWidth, double x1, double y1, double x2, double y2,
                    Color penColor, Color fillColor, bool rounded) override;
  void SetPageNumber(std::string_view format, int align, double x, double y, bool showTotal,
                     const PrintFont& font) override;
  void SetWatermark(std::string_view text, int direction, const PrintFont& font,
                    int transparency, bool allPages, std::string_view pages) override;
  void DrawWatermark() override;

 private:
  /// Longest header, footer or page-number text kept.
  static constexpr std::size_t kMaxFurnitureText = 240;
  static constexpr int kColumnCount = 60;
  static constexpr int kStackDepth = 10;
  static constexpr int kFurnitureLines = 20;

  /// Vertical position handed to PlaceText: an absolute Y in inches or a special line.
  struct YPos {
    enum Kind { Absolute, NextLine, CurrentLine, Top } kind = Absolute;
    double inches = 0;
  };

  struct FurnitureBox {
    bool show = false;
    int penWidth = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inches
    Color penColor = 0;
    Color fillColor = 0;
    bool rounded = false;
  };
  struct FurnitureLine {
    std::string text;
    double y = 0;  // inches
    int align = 0;
    std::optional<PrintFont> font;  // created on first use
  };
  struct Furniture {
    FurnitureBox box;
    std::array<FurnitureLine, kFurnitureLines + 1> lines{};  // 1-based
  };
  struct PageNumberSpec {
    std::string format;
    int align = 0;
    double x = 0, y = 0;  // inches
    bool showTotal = false;
    std::optional<PrintFont> font;
  };
  struct WatermarkSpec {
    std::string text;
    int direction = 0;
    PrintFont font;
    int transparency = 0;
    bool allPages = true;
    std::string pages;
  };
  struct ColumnSpec {
    double start = 0, width = 0;  // inches
  };
  /// A picture placed through DrawGraphic: its number in the document once stored, and
  /// its JPEG data while it waits for a written page.
  struct PlacedPicture {
    int documentNumber = -1;
    std::vector<std::uint8_t> jpeg;
  };
  /// Pen and brush of the writer's canvas, saved around a drawing operation.
  struct PenBrush {
    Color penColor = 0;
    int penWidth = 0;
    int penStyle = 0;
    Color brushColor = 0;
    int brushStyle = 0;
  };

  // Units (PdfPrintObject.cpp).
  double ToInches(double value) const;
  double FromInches(double inches) const;
  /// Whole twips of a distance in inches, the fraction dropped (the conversion
  /// truncates towards zero).
  /// A pen width in screen pixels as twips; a report may give any width, so it is held
  /// within what an int can hold.
  static int PenTwips(int pixels) {
    constexpr int kLargestPen = std::numeric_limits<int>::max() / kTwipsPerPixel;
    return std::clamp(pixels, -kLargestPen, kLargestPen) * kTwipsPerPixel;
  }
  static int TruncTwips(double inches) { return static_cast<int>(TwipsInRange(inches * kTwipsPerInch)); }
  /// A report may give any distance; far beyond every page it is held at a bound that
  /// converts to int and leaves room for the sums of a placement (NaN counts as 0).
  static double TwipsInRange(double twips) {
    constexpr double kLargestTwips = 1e9;
    if (!(twips == twips)) return 0;
    return std::clamp(twips, -kLargestTwips, kLargestTwips);
  }
  static int RoundTwips(double inches);
  void RefreshMetrics();
  TRpPDFCanvas& Canvas();

  // Pages and furniture (PdfPrintObjectPages.cpp, PdfPrintObjectFurniture.cpp).
  void FirePageEvent(const std::function<void()>& event);
  void CompletePage();
  void PrintHeader();
  void PrintFooter();
  void PrintFurnitureLines(const Furniture& furniture);
  void PrintPageNumber();

  // Text (PdfPrintObjectText.cpp).
  void PlaceText(std::string_view text, int xTwips, YPos y);
  static YPos YFromInches(double y);
  YPos YFromUnits(double y) const;
  int XTwipsFromInches(double x) const;
  int XTwipsFromUnits(double x) const;

  // Fonts and measuring (PdfPrintObjectFonts.cpp).
  void ApplyPdfFont(const TRpPDFFont& font);
  /// The screen font of the current PDF font, resolved once per font change.
  const SizedFont& MeasuringFont();
  int TextWidthTwips(std::string_view text);
  /// Width of a text as the writer draws it (the PDF font's own widths), whole twips.
  int WrittenWidthTwips(std::string_view text);
  int LineHeightTwips();

  // Drawing (PdfPrintObjectGraphics.cpp).
  PenBrush SavePenBrush();
  void RestorePenBrush(const PenBrush& saved);
  struct TwipsRect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  TwipsRect PictureRect(double x, double y, double width, double height) const;
  void DrawStoredPicture(PlacedPicture& picture, const TwipsRect& rect);

  // The provider outlives the document whose canvas points to it.
  std::unique_ptr<TRpGDIInfoProvider> fontInfo_;
  std::unique_ptr<TRpPDFFile> document_;
  std::string outputFileName_;
  PdfFontMode fontMode_;

  MeasureType measurement_ = mtInches;
  Orientation orientation_ = Orientation::Portrait;
  PaperSizes paperSize_ = PaperSizes::PAPER_LETTER;
  double customWidth_ = 0, customHeight_ = 0;
  bool printPageNumbers_ = false;
  std::string ofWord_ = "of";
  PrintJobOptions jobOptions_;

  double y_ = 0;             // inches, top of the current line
  double xAfterText_ = 0;    // inches
  double lineExtent_ = 0;    // twips
  int marginTop_ = 0, marginBottom_ = 0, marginLeft_ = 0, marginRight_ = 0;  // twips
  double detailTop_ = 0, detailBottom_ = 0;  // inches
  int pageWidthTw_ = 0, pageHeightTw_ = 0;
  double pageWidthIn_ = 0, pageHeightIn_ = 0;
  bool autoPaging_ = true;

  const SizedFont* measuring_ = nullptr;  // owned by the font engine; null: resolve again
  TRpPDFFont measuredFont_;               // the font measuring_ was resolved for
  // The report's face of the current font (empty before the first SetFont): text is
  // measured in it, as the viewer measures it, whatever PDF font stands in for it.
  std::string reportFace_;
  std::string measuredFace_;  // the face measuring_ was resolved for
  bool sameAdvance_ = false;              // every code of measuring_ advances alike
  /// The last report font SetFont mapped, and what it became.
  struct FontMapping {
    PrintFont from;
    TRpPDFFont to;
  };
  std::optional<FontMapping> lastMapping_;

  std::array<double, kStackDepth + 1> yStack_{};  // 1-based
  int yDepth_ = 0;
  std::array<TRpPDFFont, kStackDepth + 1> fontStack_{};  // 1-based
  std::array<std::string, kStackDepth + 1> faceStack_{};  // report faces of fontStack_
  int fontDepth_ = 0;

  Furniture header_;
  Furniture footer_;
  PageNumberSpec pageNumber_;
  WatermarkSpec watermark_;
  std::array<ColumnSpec, kColumnCount + 1> columns_{};  // 1-based
  int angle_ = 0;  // tenths of a degree

  int pageIndex_ = 0;
  int fromPage_ = 0, toPage_ = 0;
  bool emitting_ = true;
  int pageCounter_ = 0;

  /// Lets go of the pictures of the document; their numbers are not given again.
  void ForgetPictures();
  // index + 1 + picturesBefore_ is the number LastImageNumber gives
  std::vector<PlacedPicture> pictures_;
  int picturesBefore_ = 0;  // numbers given for earlier documents
  int lastImageNumber_ = -1;
};

}  // namespace talvern
