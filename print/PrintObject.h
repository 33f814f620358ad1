// The print object: every operation the markup engine lays a report out with.
//
// Contract:
// - Two implementations exist: the recording print object of the viewer and the PDF print
//   object of the converters. The engine holds one through this interface and never knows
//   which; anything only one of them needs (job options of the viewer, picture reuse of the
//   PDF writer) has a meaning here that the other may ignore.
// - Coordinates passed in and returned are in the current Measurement unit unless a name
//   says inches. Special values: a Y of kNextLine (-1) is the next line, kCurrentLine (-2)
//   the current line; an X of kAfterLastText (-1) is just after the last text written and
//   any other negative X is the left margin.
// - The host starts the job before the engine runs and ends it afterwards. The page events
//   call back into the engine at every page end (OnNewPage, also once at the end of the
//   job) and page start (AfterNewPage); automatic paging is off while they run.
// - Messages that the original system showed in a message box go to OnMessage; by default
//   they are written to standard error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/pictures/Picture.h"
#include "common/values/PaperSizes.h"
#include "print/Canvas.h"
#include "print/PrintFont.h"

namespace talvern {

/// Unit of the coordinates passed to and returned by a print object.
enum MeasureType : int { mtInches = 0, mtMM = 1, mtPixels = 2 };

/// Page orientation.
enum class Orientation { Portrait, Landscape };

/// Zoom entries of the preview, in the order of its zoom list.
enum Percentages : int {
  P2_Sixty, P3_Seventy, P4_Eighty, P5_Ninety, P6_Full, P7_125, P7_150, P7_200, P7_300
};

// Pen and brush styles are the canvas's (print/Canvas.h): one numbering for both.

inline constexpr double kNextLine = -1;
inline constexpr double kCurrentLine = -2;
inline constexpr double kAfterLastText = -1;

/// Output choices a report may make with SET; the viewer acts on them, the PDF programs
/// ignore them.
struct PrintJobOptions {
  bool preview = true;
  bool showPrintDialog = true;
  Percentages startPercent = P6_Full;
  int copies = 1;
  std::string printerName;  // empty: the current printer
};

class PrintObject {
 public:
  virtual ~PrintObject() = default;

  /// Fired when a page is completed (and once at the end of the job).
  std::function<void()> OnNewPage;
  /// Fired after a new page has begun.
  std::function<void()> AfterNewPage;
  /// Receives the texts of the original's message boxes.
  std::function<void(const std::string&)> OnMessage;

  // ----- properties -------------------------------------------------------------------
  virtual void SetMeasurement(MeasureType value) = 0;
  virtual MeasureType Measurement() const = 0;
  virtual void SetAutomaticPaging(bool on) = 0;
  virtual bool AutomaticPaging() const = 0;
  virtual void SetPaperSize(PaperSizes paper) = 0;
  virtual PaperSizes PaperSize() const = 0;
  virtual void SetCustomPaperSize(double widthInches, double heightInches) = 0;
  virtual void SetOrientation(Orientation value) = 0;
  virtual Orientation GetOrientation() const = 0;
  /// Paper forced by the preview's paper choice: -1 none, 1 letter, 2 legal, 3 A4.
  virtual int PreviewPaperChoice() const = 0;
  virtual void SetPrintPageNumbers(bool on) = 0;
  virtual bool PrintPageNumbers() const = 0;
  /// Word printed between a page number and the total ("of").
  virtual void SetOfWord(const std::string& word) = 0;
  /// Options the viewer acts on after the run.
  virtual PrintJobOptions& JobOptions() = 0;
  /// Number of the page being laid out, 1-based.
  virtual int CurrentPageNumber() const = 0;
  /// Device pixels per inch that picture and barcode pixel sizes refer to.
  virtual double PixelsPerInch() const = 0;

  // ----- job lifecycle ----------------------------------------------------------------
  virtual void StartJob() = 0;
  /// The job begins again at a page-setup tag: what was drawn is dropped, while the page
  /// furniture the report has set (header and footer lines and boxes, the page number,
  /// the watermark) stays for the pages to come. A print object that keeps its furniture
  /// through StartJob needs nothing more.
  virtual void RestartJob() { StartJob(); }
  virtual void NewPage() = 0;
  virtual void EndJob() = 0;

  // ----- position and body area -------------------------------------------------------
  virtual void SetMargins(double top, double bottom, double left, double right) = 0;
  virtual void SetDetailArea(double top, double bottom) = 0;
  virtual void TopOfPage() = 0;
  virtual void NewLine() = 0;
  virtual void SetY(double y) = 0;
  virtual double GetY() = 0;
  virtual void PushY() = 0;
  virtual void PopY() = 0;
  /// Detail bottom minus Y, inches.
  virtual double SpaceLeft() = 0;
  virtual int LinesLeft() = 0;
  /// Width of the text written on the current line, inches.
  virtual double GetLineExtent() = 0;
  virtual void SetLineExtent(double value) = 0;

  // ----- text -------------------------------------------------------------------------
  virtual void WriteText(std::string_view text, double x, double y) = 0;
  virtual void WriteCentered(std::string_view text, double y) = 0;
  virtual void WriteRight(std::string_view text, double y) = 0;
  virtual void WriteAligned(std::string_view text, int align, double x, double width) = 0;
  virtual void WriteMemo(std::string_view text, bool restoreY, double left, double right,
                         double y, bool keepTogether, bool joinLines) = 0;
  virtual void SetColumn(int index, double start, double width) = 0;
  /// Column start and end, inches.
  virtual double ColumnStart(int index) = 0;
  virtual double ColumnEnd(int index) = 0;
  virtual void WriteColumn(int index, std::string_view text, double y) = 0;
  virtual void WriteColumnCentered(int index, std::string_view text, double y) = 0;
  virtual void WriteColumnRight(int index, std::string_view text, double y) = 0;
  virtual void WriteShadedCell(int penWidth, Color fillColor, double x1, double y1, double x2,
                               double y2, std::string_view text, int column, int align) = 0;

  // ----- fonts ------------------------------------------------------------------------
  virtual void SetFont(const PrintFont& font) = 0;
  virtual PrintFont GetFont() = 0;
  virtual void SetFontSize(int points) = 0;
  virtual void SetFontStyle(const FontStyle& style) = 0;
  virtual void SetFontColor(Color color) = 0;
  virtual void SetFontAngle(int degrees) = 0;
  virtual void PushFont() = 0;
  virtual void PopFont() = 0;
  /// Line height in inches.
  virtual double LineHeight() = 0;
  /// Line height in the current unit (0 in mtPixels).
  virtual double LineHeightInUnits() = 0;
  /// Text width in inches.
  virtual double TextWidth(std::string_view text) = 0;
  /// Portrait paper width and height, inches.
  virtual double PaperWidth() = 0;
  virtual double PaperHeight() = 0;

  // ----- lines, boxes, pictures -------------------------------------------------------
  virtual void SetPenColor(Color color) = 0;
  virtual void SetPenStyle(PenStyle style) = 0;
  virtual void SetPenWidth(int width) = 0;
  virtual void SetBrushColor(Color color) = 0;
  virtual void SetBrushStyle(BrushStyle style) = 0;
  virtual void DrawLine(Color color, double x1, double y1, double x2, double y2, int width) = 0;
  virtual void DrawBox(int penWidth, Color penColor, double x1, double y1, double x2,
                       double y2) = 0;
  virtual void DrawFilledBox(int penWidth, Color penColor, double x1, double y1, double x2,
                             double y2, Color fillColor) = 0;
  virtual void DrawRoundBox(int penWidth, Color penColor, double x1, double y1, double x2,
                            double y2, double corner, Color fillColor) = 0;
  virtual void DrawGraphic(const RgbBitmap& image, double x, double y, double width,
                           double height) = 0;
  /// Number the output gave the picture drawn last, -1 when it keeps no such numbers. A
  /// print object never gives one number twice, not even after StartJob.
  virtual int LastImageNumber() = 0;
  /// Draws again the picture the output holds under number and returns true. Returns false,
  /// drawing nothing, when the output holds it no more (the job was started again since it
  /// was drawn) or the number is negative: the caller then draws the picture anew. A number
  /// the print object never gave is a programming error (std::logic_error).
  virtual bool DrawStoredImage(int number, double x, double y, double width, double height) = 0;

  // ----- page furniture ---------------------------------------------------------------
  virtual void SetHeaderLine(int index, std::string_view text, double y, int align,
                             const PrintFont& font) = 0;
  virtual void SetFooterLine(int index, std::string_view text, double y, int align,
                             const PrintFont& font) = 0;
  virtual void SetHeaderBox(bool show, int penWidth, double x1, double y1, double x2, double y2,
                            Color penColor, Color fillColor, bool rounded) = 0;
  virtual void SetFooterBox(bool show, int penWidth, double x1, double y1, double x2, double y2,
                            Color penColor, Color fillColor, bool rounded) = 0;
  virtual void SetPageNumber(std::string_view format, int align, double x, double y,
                             bool showTotal, const PrintFont& font) = 0;
  virtual void SetWatermark(std::string_view text, int direction, const PrintFont& font,
                            int transparency, bool allPages, std::string_view pages) = 0;
  virtual void DrawWatermark() = 0;

 protected:
  /// Reports a message box text.
  void Message(const std::string& text) const;
  /// Writes the wrapped lines of a memo at left, starting at y (kNextLine, kCurrentLine or
  /// a position), on a new page first when keepTogether and they do not fit; with
  /// restoreY the position returns to where it was. Both print objects share this walk.
  void LayOutMemo(const std::vector<std::string>& lines, bool restoreY, double left, double y,
                  bool keepTogether);
};

}  // namespace talvern
