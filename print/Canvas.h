// The drawing surface the recording print object lays out on and replays onto: the
// recording canvas, preview bitmaps, page images, chart pictures and the printer.
//
// Contract:
// - Every coordinate and size is in device pixels of this canvas. (0, 0) is the top-left
//   corner of the printable area, which lies OffsetX(), OffsetY() pixels inside the
//   physical page; on screen-like canvases both offsets are 0.
// - The font, pen and brush are plain values owned by the canvas. Change them through the
//   mutable accessors or the setters; the next call that draws or measures uses them.
// - Text is Windows-1252 bytes. Measuring follows the font engine exactly: the width of a
//   text is the sum of the whole-pixel advances of its bytes, its height is the cell
//   height of the font (ascent + descent), whatever the escapement. Drawing places every
//   glyph at those advances, so a line measured on one canvas lays out alike on another
//   canvas of the same resolution.
// - Rectangles follow the Windows convention: (x1, y1) is inside, (x2, y2) is just
//   outside, so a box from (0, 0) to (10, 10) covers 10 x 10 pixels.
// - Not thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/pictures/Picture.h"
#include "common/values/ValueReaders.h"

namespace talvern {

/// Pen styles; the ordinals are those recorded with a pen-style command.
enum class PenStyle : int { Solid = 0, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };

/// Raster operations of the pen; the ordinals are those recorded with a pen-mode command.
/// Each combines the pen colour P with the colour already on the page D, bitwise.
enum class PenMode : int {
  Black = 0,    // 0
  White,        // 1
  Nop,          // D
  Not,          // ~D
  Copy,         // P
  NotCopy,      // ~P
  MergePenNot,  // P | ~D
  MaskPenNot,   // P & ~D
  MergeNotPen,  // ~P | D
  MaskNotPen,   // ~P & D
  Merge,        // P | D
  NotMerge,     // ~(P | D)
  Mask,         // P & D
  NotMask,      // ~(P & D)
  Xor,          // P ^ D
  NotXor        // ~(P ^ D)
};

/// Brush styles; the ordinals are those recorded with a brush-style command.
enum class BrushStyle : int {
  Solid = 0,
  Clear,
  Horizontal,
  Vertical,
  FDiagonal,  // lines from top-left to bottom-right
  BDiagonal,  // lines from bottom-left to top-right
  Cross,
  DiagCross
};

/// The font text is measured and drawn with.
struct CanvasFont {
  std::string name = "Arial";
  /// Size in points; used when `height` is 0: the em height is then
  /// round(size x vertical pixels per inch / 72) pixels.
  int size = 10;
  /// Height in device pixels with the Windows sign convention: negative is the em
  /// (character) height, positive the cell height, 0 means "use `size`".
  int height = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  Color color = 0;
  /// Angle of the baseline in tenths of a degree, counter-clockwise.
  int escapement = 0;
  bool operator==(const CanvasFont&) const = default;
};

/// The pen lines and outlines are drawn with.
struct CanvasPen {
  Color color = 0;
  /// Width in device pixels; 0 draws as 1. Styles other than solid, clear and
  /// inside-frame apply to one-pixel pens only; wider pens draw them solid.
  int width = 1;
  PenStyle style = PenStyle::Solid;
  PenMode mode = PenMode::Copy;
  bool operator==(const CanvasPen&) const = default;
};

/// The brush shapes, filled rectangles and opaque text backgrounds are painted with.
struct CanvasBrush {
  Color color = 0xFFFFFF;
  BrushStyle style = BrushStyle::Solid;
  bool operator==(const CanvasBrush&) const = default;
};

/// A point in device pixels.
struct CanvasPoint {
  int x = 0;
  int y = 0;
  bool operator==(const CanvasPoint&) const = default;
};

/// Width and height of a text in device pixels.
struct TextSize {
  int width = 0;
  int height = 0;
  bool operator==(const TextSize&) const = default;
};

/// An abstract drawing surface with a device resolution and a page.
class Canvas {
 public:
  virtual ~Canvas() = default;

  // --- The device ---------------------------------------------------------------
  /// Horizontal device pixels per inch.
  virtual int PixelsPerInchX() const = 0;
  /// Vertical device pixels per inch.
  virtual int PixelsPerInchY() const = 0;
  /// Width of the whole physical page in device pixels.
  virtual int PhysicalWidth() const = 0;
  /// Height of the whole physical page in device pixels.
  virtual int PhysicalHeight() const = 0;
  /// Left edge of the printable area on the physical page (device pixels).
  virtual int OffsetX() const = 0;
  /// Top edge of the printable area on the physical page (device pixels).
  virtual int OffsetY() const = 0;
  /// Width of the printable area in device pixels.
  virtual int PrintableWidth() const = 0;
  /// Height of the printable area in device pixels.
  virtual int PrintableHeight() const = 0;

  // --- Drawing state -------------------------------------------------------------
  /// The current font; changes apply to the next text call.
  CanvasFont& Font() { return font_; }
  const CanvasFont& Font() const { return font_; }
  void SetFont(const CanvasFont& font) { font_ = font; }

  /// The current pen.
  CanvasPen& Pen() { return pen_; }
  const CanvasPen& Pen() const { return pen_; }
  void SetPen(const CanvasPen& pen) { pen_ = pen; }
  void SetPenColor(Color color) { pen_.color = color; }
  void SetPenWidth(int width) { pen_.width = width; }
  void SetPenStyle(PenStyle style) { pen_.style = style; }
  void SetPenMode(PenMode mode) { pen_.mode = mode; }

  /// The current brush.
  CanvasBrush& Brush() { return brush_; }
  const CanvasBrush& Brush() const { return brush_; }
  void SetBrush(const CanvasBrush& brush) { brush_ = brush; }
  void SetBrushColor(Color color) { brush_.color = color; }
  void SetBrushStyle(BrushStyle style) { brush_.style = style; }

  /// Where the next LineTo starts.
  CanvasPoint PenPosition() const { return penPosition_; }

  // --- Text ----------------------------------------------------------------------
  /// Width and cell height of a text in the current font.
  virtual TextSize TextExtent(std::string_view win1252) = 0;
  /// Width of a text in the current font.
  int TextWidth(std::string_view win1252) { return TextExtent(win1252).width; }
  /// Cell height of the current font (the text itself does not matter).
  int TextHeight(std::string_view win1252) { return TextExtent(win1252).height; }
  /// Draws a text with the top-left corner of its cell at (x, y), rotated about that
  /// corner by the font's escapement. With a clear brush only the glyphs are drawn;
  /// with any other brush style the cell behind the text is first painted in the brush
  /// colour. Underline and strike-out follow the font.
  virtual void TextOut(int x, int y, std::string_view win1252) = 0;

  // --- Lines and shapes (pen for outlines, brush for insides) -----------------------
  /// Moves the pen without drawing.
  void MoveTo(int x, int y) { penPosition_ = {x, y}; }
  /// Draws from the pen position to (x, y), leaving out the end pixel, and moves there.
  virtual void LineTo(int x, int y) = 0;
  /// Outline with the pen, inside with the brush.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  /// Paints the rectangle with the brush only.
  virtual void FillRect(int x1, int y1, int x2, int y2) = 0;
  /// A one-pixel border in the brush colour.
  virtual void FrameRect(int x1, int y1, int x2, int y2) = 0;
  /// Rectangle with corners rounded by an ellipse cornerWidth wide and cornerHeight high.
  virtual void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) = 0;
  /// Ellipse inside the bounding box.
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  /// Closed polygon through the points, outlined and filled.
  virtual void Polygon(const std::vector<CanvasPoint>& points) = 0;
  /// Open line through the points (the pen position is left unchanged).
  virtual void PolyLine(const std::vector<CanvasPoint>& points) = 0;
  /// Counter-clockwise arc of the ellipse in the box, from the ray towards (x3, y3) to
  /// the ray towards (x4, y4), both taken from the centre of the box.
  virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  /// The arc as above closed through the centre, outlined and filled.
  virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;

  // --- Pictures ------------------------------------------------------------------
  /// Draws the whole bitmap stretched to cover exactly the rectangle (pixels unchanged,
  /// pen and brush not used). An empty bitmap or rectangle draws nothing.
  virtual void StretchDraw(int x1, int y1, int x2, int y2, const RgbBitmap& bitmap) = 0;

 protected:
  Canvas() = default;
  Canvas(const Canvas&) = default;
  Canvas& operator=(const Canvas&) = default;
  /// For LineTo in implementations.
  void SetPenPosition(CanvasPoint point) { penPosition_ = point; }

 private:
  CanvasFont font_;
  CanvasPen pen_;
  CanvasBrush brush_;
  CanvasPoint penPosition_;
};

}  // namespace talvern
