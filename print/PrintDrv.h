// TMWPrintObject: the viewer's print object. It lays a report out like any print object
// and records every page as a command list (PrintPages.h); the same operations, called
// again by the replay with recording off, draw the pages onto a preview bitmap, a page
// image or the printer.
//
// Contract:
// - Recording measures on the recording canvas given at creation (96 pixels per inch,
//   Scale 1). Commands store inches, recording-canvas pixels for the primitives and
//   screen pixels for pen widths, whatever unit the caller used.
// - Replay draws onto the canvas set with SetCanvas at its own resolution; every device
//   conversion truncates toward zero, so the same page replayed twice gives the same
//   pixels. Replay never stops on a faulty command: each failure is reported through
//   OnMessage with the command's own message and the next command is replayed.
// - The host (PrintHost.h) supplies the preview, printer, dialog and progress; without a
//   host the pages stay recorded after EndJob and nothing is shown or printed.
// - The page store and TotalPages live in Store(); the preview, the search and the
//   exporters read them there. The store lives from StartJob until DiscardPages,
//   CloseJob or the clean-up of EndJob.
// - Pictures are held once: DrawGraphic keeps one copy, and the numbers LastImageNumber
//   gives let the engine place the same picture again (DrawStoredImage) without a copy;
//   they stay valid until the job is started again, closed or discarded, and are never
//   given twice, so a number kept from an earlier job cannot name another picture.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "print/Canvas.h"
#include "print/PrintHost.h"
#include "print/PrintObject.h"
#include "print/PrintPages.h"

namespace talvern {

class TMWPrintObject final : public PrintObject {
 public:
  /// Pixels per inch of the screen that pen widths and primitives refer to.
  static constexpr int kScreenPixelsPerInch = 96;
  static constexpr int kColumnCount = 60;
  static constexpr int kStackDepth = 10;
  static constexpr int kFurnitureLines = 20;
  static constexpr std::size_t kMaxPageNumberFormat = 240;

  /// A print object that measures on the 96 pixels per inch Cairo measuring canvas;
  /// `host` may be null.
  explicit TMWPrintObject(PrintHost* host = nullptr);
  /// A print object that records on `recordingCanvas`; `host` may be null.
  TMWPrintObject(std::unique_ptr<Canvas> recordingCanvas, PrintHost* host);
  ~TMWPrintObject() override;
  TMWPrintObject(const TMWPrintObject&) = delete;
  TMWPrintObject& operator=(const TMWPrintObject&) = delete;

  // ----- events beyond the page events --------------------------------------------------
  std::function<void()> OnCancel;
  std::function<void()> BeforePrint;
  std::function<void()> AfterPrint;
  std::function<void()> OnFirstPage;
  std::function<void()> OnLastPage;
  std::function<void()> PrintDone;
  std::function<void()> OnPreview_Change_PageSize;
  /// Told the number of a page whose recording is complete (the next page has begun); the
  /// last page is complete when FinishRecording returns.
  std::function<void(int page)> OnPageRecorded;

  // ----- published properties -----------------------------------------------------------
  std::string Title;  // empty: "TALVERN Report"
  bool ShowProgress = true;
  bool ShowTotalPages = true;
  int ProgressBarMax = 100;
  int ProgressBarInc = 1;
  bool Transparent = false;
  bool ShowCancelBtn = false;
  Color ProgressFormColor = 0xFF000018;  // the info-background system colour
  Color ProgressTextColor = 0;
  bool AutoPageFeed = true;
  static constexpr std::string_view Version = "Version 3.2";
  /// Preview at the end of the job, print dialog, zoom entry and copies: the job options
  /// the report's SET tag may change.
  bool Preview() const { return jobOptions_.preview; }
  void SetPreview(bool on) { jobOptions_.preview = on; }
  bool ShowPrintDialog() const { return jobOptions_.showPrintDialog; }
  void SetShowPrintDialog(bool on) { jobOptions_.showPrintDialog = on; }
  Percentages StartPercent() const { return jobOptions_.startPercent; }

  // ----- job settings ---------------------------------------------------------------------
  /// First and last page to print (0 = not set).
  int FirstPage = 0;
  int LastPage = 0;
  /// Character set given to every font set through SetFont.
  int Charset = DEFAULT_CHARSET;
  std::string RecordingTitle;
  std::string PrintingTitle;
  const std::string& OfWord() const { return ofWord_; }
  void SetPreviewPaperChoice(int choice) { previewPaperChoice_ = choice; }

  // ----- the recorded report ----------------------------------------------------------
  /// The page store and TotalPages.
  PageStore& Store() { return store_; }
  const PageStore& Store() const { return store_; }
  int TotalPages() const { return store_.TotalPages; }
  bool JobActive() const { return jobActive_; }
  bool Recording() const { return recording_; }

  // ----- PrintObject: properties ------------------------------------------------------
  void SetMeasurement(MeasureType value) override;
  MeasureType Measurement() const override { return measurement_; }
  void SetAutomaticPaging(bool on) override;
  bool AutomaticPaging() const override { return automaticPaging_; }
  void SetPaperSize(PaperSizes paper) override { paperSize_ = paper; }
  PaperSizes PaperSize() const override { return paperSize_; }
  void SetCustomPaperSize(double widthInches, double heightInches) override;
  void SetOrientation(Orientation value) override { orientation_ = value; }
  Orientation GetOrientation() const override { return orientation_; }
  int PreviewPaperChoice() const override { return previewPaperChoice_; }
  void SetPrintPageNumbers(bool on) override { printPageNumbers_ = on; }
  bool PrintPageNumbers() const override { return printPageNumbers_; }
  void SetOfWord(const std::string& word) override { ofWord_ = word; }
  PrintJobOptions& JobOptions() override { return jobOptions_; }
  int CurrentPageNumber() const override { return store_.TotalPages; }
  double PixelsPerInch() const override { return kScreenPixelsPerInch; }

  // ----- canvas, scale, units -----------------------------------------------------------
  /// Draws on `canvas` from now on; null returns to the recording canvas.
  void SetCanvas(Canvas* canvas);
  Canvas& GetCanvas() { return *canvas_; }
  void SetScale(double scale);
  double GetScale() const { return scale_; }
  /// Device metrics of the canvas: resolution, page size, printable offsets.
  void RefreshMetrics();
  int InchesToDeviceX(double inches) const;
  int InchesToDeviceY(double inches) const;
  double DeviceToInchesX(int pixels) const;
  double DeviceToInchesY(int pixels) const;
  /// An inch value in the current unit (mm x 25.4, pixels: device pixels).
  double InchesToUnitsX(double inches) const;
  double InchesToUnitsY(double inches) const;
  /// Page size of the current output in inches.
  double PageWidthInches() const { return pageWidthIn_; }
  double PageHeightInches() const { return pageHeightIn_; }
  /// Text width in device pixels at Scale 1 (trunc(canvas width / Scale)).
  int TextWidthDevice(std::string_view text);

  // ----- job lifecycle ----------------------------------------------------------------
  void StartJob() override;
  void RestartJob() override;
  void NewPage() override;
  void EndJob() override;
  /// Completes the last page and stops recording; the pages stay for the exporters.
  void FinishRecording();
  /// Destroys the page store and ends the job.
  void DiscardPages();
  /// Ends a job without output (before a report is run again).
  void CloseJob();
  /// Moves the recording progress bar.
  void SetProgress(int percent);
  /// The Cancel button of the progress form.
  void ConfirmCancel();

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
  void SetTabOffset(double inches);
  double DetailTop() const { return detailTop_; }
  double DetailBottom() const { return detailBottom_; }

  // ----- text -------------------------------------------------------------------------
  void WriteText(std::string_view text, double x, double y) override;
  void WriteCentered(std::string_view text, double y) override;
  void WriteRight(std::string_view text, double y) override;
  void WriteAligned(std::string_view text, int align, double x, double width) override;
  void WriteMemo(std::string_view text, bool restoreY, double left, double right, double y,
                 bool keepTogether, bool joinLines) override;
  /// Appends to `lines` the lines of text that fit between left and right (units).
  void WrapText(std::string_view text, double left, double right,
                std::vector<std::string>& lines);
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
  PrintFont GetFont() override { return font_; }
  void SetFontSize(int points) override;
  void SetFontStyle(const FontStyle& style) override;
  void SetFontColor(Color color) override;
  void SetFontAngle(int degrees) override;
  int FontAngle() const { return fontAngle_; }
  /// Sets the canvas font without recording (measuring for the text search).
  void ApplyFont(const PrintFont& font);
  void PushFont() override;
  void PopFont() override;
  double LineHeight() override;
  double LineHeightInUnits() override;
  double TextWidth(std::string_view text) override;
  double PaperWidth() override;
  double PaperHeight() override;

  // ----- pen, brush, lines, boxes, pictures ---------------------------------------------
  void SetPenColor(Color color) override;
  void SetPenStyle(PenStyle style) override;
  void SetPenMode(PenMode mode);
  /// Pen width in device pixels.
  void SetPenWidth(int width) override;
  /// Pen width in screen pixels, scaled to the device.
  void SetLineWidth(int width);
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

  // Primitives: units in, recording-canvas pixels recorded.
  void Rectangle(double x1, double y1, double x2, double y2);
  void FillRect(double x1, double y1, double x2, double y2);
  void FrameRect(double x1, double y1, double x2, double y2);
  void RoundRect(double x1, double y1, double x2, double y2, double cornerWidth,
                 double cornerHeight);
  void Ellipse(double x1, double y1, double x2, double y2);
  void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
           double y4);
  void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
           double y4);
  /// X and Y values alternating, at most kMaxPolygonValues.
  void PolyLine(const std::vector<double>& values);
  void Polygon(const std::vector<double>& values);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);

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
  void PrintHeader();
  void PrintFooter();
  void PrintPageNumber();

  // ----- watermark, replay, printing ----------------------------------------------------
  /// The watermark settings of the job.
  struct TWaterMark {
    std::string text;  // empty: no watermark
    int direction = 0;  // 0 horizontal, 1 vertical, 2 backward diagonal, 3 forward diagonal
    PrintFont font;
    int transparency = 0;
    bool allPages = true;
    std::string pages;  // page list used when not on all pages
  };
  const TWaterMark& WaterMark() const { return watermark_; }
  /// Whether page `page` carries the watermark.
  bool WatermarkOnPage(int page) const;
  /// The watermark font as it is drawn: its colour blended towards white by the
  /// transparency.
  PrintFont WatermarkDrawnFont() const;
  void SetWatermark(std::string_view text, int direction, const PrintFont& font,
                    int transparency, bool allPages, std::string_view pages) override;
  /// The engine's call at body start: the watermark is drawn at replay instead, so this
  /// draws only while a page is replayed (for the page being replayed).
  void DrawWatermark() override;
  /// Draws the watermark of page `page` on the current canvas.
  void DrawWatermark(int page);
  /// Replays one recorded page (1-based number) onto the current canvas.
  void ReplayPage(const TMWPageList& page, int pageNumber);
  /// Where a replayed text landed on the canvas: its cell in canvas pixels (left, top,
  /// width, and the height of "A").
  struct TextPlacement {
    int left = 0, top = 0, width = 0, height = 0;
  };
  /// Told, while a page is replayed, where each text lands, with the 1-based index of the
  /// replayed command that wrote it; the text search marks its finds there.
  std::function<void(int commandIndex, const TextPlacement& placement)> OnTextPlaced;
  /// Prints the recorded pages FromPage..ToPage of the store onto a printer document. A
  /// Cancel confirmed while printing ends the document unsent: nothing is printed, and the
  /// pages stay for the preview.
  void PrintRecordedPages(PrintTarget& target);
  /// The last printing was cancelled by the user.
  bool PrintCancelled() const { return printCancelled_; }
  /// Prints through the host's printer; nothing when the host has none.
  void PrintRecordedPages();
  /// Hands the pages to the host's preview window.
  void ShowPreview();

 private:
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
    PrintFont font;
  };
  struct Furniture {
    FurnitureBox box;
    std::array<FurnitureLine, kFurnitureLines + 1> lines{};  // 1-based
  };
  struct PageNumberSpec {
    std::string format;
    int align = 0;
    double x = 0, y = 0;  // inches
    PrintFont font;
  };
  struct ColumnSpec {
    double start = 0, width = 0;  // inches
  };

  // Units of incoming values (PrintDrv.cpp).
  double InX(double value) const;
  double InY(double value) const;
  float PixelsX(double value) const;
  float PixelsY(double value) const;
  int ReplayX(double pixels) const;
  int ReplayY(double pixels) const;
  double DeviceFactor() const;
  double DeviceXToUnits(int pixels) const;
  bool OutputToPreview() const { return outputToPreview_; }
  TMWPages* Pages() { return recording_ ? store_.Pages() : nullptr; }
  void ApplyCanvasFont();
  const ColumnSpec& Column(int index) const;
  double LeftMarginInches() const;

  // Jobs and furniture (PrintDrvJob.cpp, PrintDrvFurniture.cpp).
  void FirePageEvent(const std::function<void()>& event);
  void CompleteLastPage();
  void PrepareFinalReport();
  void ClearFurniture();
  void PrintFurnitureLines(const Furniture& furniture);
  void DrawFurnitureBox(const FurnitureBox& box);
  void Guarded(const char* message, const std::function<void()>& action);

  // Text (PrintDrvText.cpp).
  void NudgeRotated(int& deviceX, int& deviceY);

  // Replay (PrintDrvReplay.cpp).
  void ReplayCommand(const TMWPageList& page, int index, int pageNumber, int& skip);
  void ReplayPageNumber(const TMWPageList& page, int index, int pageNumber, int& skip);

  // Drawing helpers (PrintDrvGraphics.cpp).
  /// A box primitive: recorded while recording, else drawn on the canvas.
  void Box(double x1, double y1, double x2, double y2,
           void (TMWPages::*record)(float, float, float, float),
           void (Canvas::*draw)(int, int, int, int));
  void DrawPicture(const RgbBitmap& image, double x, double y, double width, double height);
  void RecordGraphic(std::shared_ptr<const RgbBitmap> image, double x, double y, double width,
                     double height);
  std::vector<CanvasPoint> PolygonPoints(const float* values, int count) const;
  std::vector<float> RecordPolygonValues(const std::vector<double>& values) const;

  std::unique_ptr<Canvas> recordingCanvas_;
  Canvas* canvas_;
  PrintHost* host_;
  PageStore store_;

  MeasureType measurement_ = mtInches;
  bool automaticPaging_ = false;
  PaperSizes paperSize_ = PaperSizes::PAPER_LETTER;
  PaperDimensions customSize_;
  Orientation orientation_ = Orientation::Portrait;
  int previewPaperChoice_ = -1;
  bool printPageNumbers_ = false;
  std::string ofWord_ = "of";
  PrintJobOptions jobOptions_;

  // Job state.
  bool jobActive_ = false;
  bool recording_ = false;
  bool outputToPreview_ = true;
  bool printingPhase_ = false;
  bool printCancelled_ = false;
  bool progressShown_ = false;
  double scale_ = 1;
  int replayPage_ = 0;  // page being replayed, 0 outside a replay
  int replayIndex_ = 0;  // command being replayed, 0 outside a replay

  // Device metrics.
  int ppiX_ = kScreenPixelsPerInch, ppiY_ = kScreenPixelsPerInch;
  int physWidth_ = 0, physHeight_ = 0;
  double pageWidthIn_ = 0, pageHeightIn_ = 0;
  int offLeft_ = 0, offTop_ = 0, offRight_ = 0, offBottom_ = 0;

  // Layout and cursor.
  int marginTop_ = 0, marginBottom_ = 0, marginLeft_ = 0, marginRight_ = 0;  // device
  double detailTop_ = 0, detailBottom_ = 0;  // inches
  double y_ = 0, x_ = 0;                     // inches
  int lineExtent_ = 0;                       // device pixels
  double tabOffset_ = 0;                     // inches

  // Fonts.
  PrintFont font_;
  int fontAngle_ = 0;
  std::array<PrintFont, kStackDepth + 1> fontStack_{};  // 1-based
  int fontDepth_ = 0;
  std::array<double, kStackDepth + 1> yStack_{};  // 1-based
  int yDepth_ = 0;

  std::array<ColumnSpec, kColumnCount + 1> columns_{};  // 1-based
  Furniture header_;
  Furniture footer_;
  PageNumberSpec pageNumber_;
  TWaterMark watermark_;

  /// Lets go of the pictures of the job; their numbers are not given again.
  void ForgetPictures();
  std::vector<std::shared_ptr<const RgbBitmap>> pictures_;  // index + picturesBefore_ = number
  int picturesBefore_ = 0;  // numbers given in earlier jobs
  int lastImageNumber_ = -1;
};

}  // namespace talvern
