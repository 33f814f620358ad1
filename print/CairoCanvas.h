// The Canvas drawn with Cairo: preview bitmaps and page images (image surfaces), the
// printer (a PDF surface at the printer's resolution, handed to CUPS) and the 96 pixels
// per inch canvas the recording print object measures on.
//
// Contract:
// - Create a canvas through one of the factories; it owns its Cairo surface.
// - Text is drawn with the font engine's faces (FontEngine::Shared()) and measured with
//   their SizedFont metrics at the font's pixel size.
// - Shapes are drawn without anti-aliasing, so that lines and boxes cover whole pixels as
//   on a Windows device; text is anti-aliased. The same calls give the same pixels.
// - Pen modes combine colours with the darken, lighten and difference operators, which is
//   the bitwise raster operation wherever each colour component is 0 or 255 (black, white,
//   the primaries) and the nearest blend elsewhere; that holds on every surface, PDF too.
// - A PDF canvas writes its file as pages are shown; Finish() must be called to complete
//   it and reports a failure as CanvasError naming the file.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/pictures/Picture.h"
#include "print/CairoFontFaces.h"
#include "print/Canvas.h"

namespace talvern {

/// Resolution and page of a device, all in device pixels.
struct PageGeometry {
  int ppiX = 96;
  int ppiY = 96;
  int physicalWidth = 0;
  int physicalHeight = 0;
  int offsetX = 0;  // left edge of the printable area
  int offsetY = 0;  // top edge of the printable area
  int printableWidth = 0;
  int printableHeight = 0;

  /// A page without unprintable margins.
  static PageGeometry Whole(int width, int height, int ppiX, int ppiY) {
    return {ppiX, ppiY, width, height, 0, 0, width, height};
  }
};

class CairoCanvas final : public Canvas {
 public:
  /// A white RGB image of width x height pixels at the given resolution. Throws
  /// CanvasError when the sizes are not positive or the image is too large.
  static std::unique_ptr<CairoCanvas> CreateImage(int width, int height, int ppiX, int ppiY);
  /// The canvas the recording print object measures on: 96 pixels per inch, a page of
  /// the given size without margins; whatever is drawn on it is not kept.
  static std::unique_ptr<CairoCanvas> CreateMeasuring(int pageWidth, int pageHeight);
  /// A PDF file whose first page has the given geometry; one PDF page per ShowPage().
  /// Throws CanvasError when the geometry is invalid or the file cannot be created.
  static std::unique_ptr<CairoCanvas> CreatePdf(const std::string& path, const PageGeometry& firstPage);

  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  int PixelsPerInchX() const override { return geometry_.ppiX; }
  int PixelsPerInchY() const override { return geometry_.ppiY; }
  int PhysicalWidth() const override { return geometry_.physicalWidth; }
  int PhysicalHeight() const override { return geometry_.physicalHeight; }
  int OffsetX() const override { return geometry_.offsetX; }
  int OffsetY() const override { return geometry_.offsetY; }
  int PrintableWidth() const override { return geometry_.printableWidth; }
  int PrintableHeight() const override { return geometry_.printableHeight; }

  TextSize TextExtent(std::string_view win1252) override;
  void TextOut(int x, int y, std::string_view win1252) override;

  void LineTo(int x, int y) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void FillRect(int x1, int y1, int x2, int y2) override;
  void FrameRect(int x1, int y1, int x2, int y2) override;
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void Polygon(const std::vector<CanvasPoint>& points) override;
  void PolyLine(const std::vector<CanvasPoint>& points) override;
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void StretchDraw(int x1, int y1, int x2, int y2, const RgbBitmap& bitmap) override;

  /// The font engine's metrics of the current font on this device.
  const SizedFont& Metrics();
  /// Em height in pixels of the current font on this device.
  double FontPixelSize();

  /// The pixels of an image canvas (asserts on other canvases), with its resolution.
  RgbBitmap ToBitmap() const;

  /// PDF canvas: ends the current page; drawing goes on on the next one.
  void ShowPage();
  /// PDF canvas: the geometry of the current page; call it before drawing on the page.
  /// Throws CanvasError when the geometry is invalid.
  void SetPageGeometry(const PageGeometry& geometry);
  /// PDF canvas: ends the last page (so a file always has one page more than the
  /// ShowPage calls) and completes the file. Throws CanvasError naming the
  /// file when it could not be written. Later drawing is an error.
  void Finish();

 private:
  enum class Kind { Image, Pdf };
  struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };
  using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
  CairoCanvas(Kind kind, SurfacePtr surface, const PageGeometry& geometry, std::string path);
  struct Resolved;  // the face and metrics of a font
  const Resolved& Resolve();
  /// Starts an operation: saves the Cairo state and sets device pixels as user space.
  void Begin();
  /// Ends an operation started by Begin.
  void End();
  // Painting of the current path (CairoShapes.cpp); each clears the path.
  /// The inside with the brush, through the pen mode when `throughPenMode`.
  void FillPath(bool throughPenMode);
  /// The outline with the pen, through the pen mode.
  void StrokePath();
  /// How far inside a box the centre line of the pen runs.
  double PenInset() const;

  Kind kind_;
  SurfacePtr surface_;  // declared before cr_, which must go first
  std::unique_ptr<cairo_t, CairoDeleter> cr_;
  PageGeometry geometry_;
  std::string path_;
  bool finished_ = false;
  /// Fonts resolved so far, oldest first, at most kResolvedFonts; current_ is the last used.
  static constexpr std::size_t kResolvedFonts = 16;
  std::vector<std::unique_ptr<Resolved>> resolved_;
  const Resolved* current_ = nullptr;
};

}  // namespace talvern
