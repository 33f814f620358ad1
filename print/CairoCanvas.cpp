/*
 * Carries out the Canvas operations on a Cairo context whose surface is either an image or a PDF
 * file, with all coordinates in device pixels. Each drawing call brackets its Cairo work with
 * Begin and End. These save the state, map device pixels to the surface's units (points on a PDF),
 * move the origin to the corner of the printable area, and restore afterwards. Fonts are resolved
 * lazily from the current CanvasFont into engine metrics and a Cairo face, and kept in a short
 * most-recent list, so measuring and drawing use the same advances. A PDF canvas takes its pages
 * through ShowPage and SetPageGeometry and must end with Finish.
 */
#include "print/CairoCanvas.h"

#include <cairo-pdf.h>

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "common/values/Colors.h"
#include "common/values/Win1252.h"

namespace talvern {

namespace {

// Windows MulDiv: the product divided, halves rounded away from zero.
int MulDiv(int a, int b, int c) {
  // Widened to 64 bits so the product cannot overflow before the division; e.g. MulDiv(10, 96,
  // 72): 960 plus half (36) is 996, and 996 / 72 gives 13.
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

std::string Describe(const PageGeometry& g) {
  return std::to_string(g.physicalWidth) + " x " + std::to_string(g.physicalHeight) + " pixels at " +
         std::to_string(g.ppiX) + " x " + std::to_string(g.ppiY) + " pixels per inch, printable " +
         std::to_string(g.printableWidth) + " x " + std::to_string(g.printableHeight) + " at " +
         std::to_string(g.offsetX) + ", " + std::to_string(g.offsetY);
}

// Rejects non-positive resolutions or sizes, and a printable area that would reach past the
// physical page; e.g. a page 100 wide with a printable width of 90 allows offsetX 0 to 10.
void CheckGeometry(const PageGeometry& g, const std::string& what) {
  const bool valid = g.ppiX > 0 && g.ppiY > 0 && g.physicalWidth > 0 && g.physicalHeight > 0 &&
                     g.offsetX >= 0 && g.offsetY >= 0 && g.printableWidth > 0 && g.printableHeight > 0 &&
                     g.offsetX <= g.physicalWidth - g.printableWidth &&
                     g.offsetY <= g.physicalHeight - g.printableHeight;
  if (!valid) throw CanvasError(what + ": invalid page geometry (" + Describe(g) + ")");
}

void SetSourceColor(cairo_t* cr, Color color) {
  // Each 0–255 component of the converted colour is scaled to Cairo's 0–1 range.
  const Color rgb = ColorToRGB(color);
  cairo_set_source_rgb(cr, RedOf(rgb) / 255.0, GreenOf(rgb) / 255.0, BlueOf(rgb) / 255.0);
}

}  // namespace

// One cache entry: the fields a CanvasFont is matched on, plus the pixel size derived from them
// and pointers to the engine metrics and Cairo face, which it does not free.
struct CairoCanvas::Resolved {
  // What the values below depend on: the face, its size and the device resolution (not
  // the colour, the decorations or the escapement).
  std::string name;
  int size = 0;
  int height = 0;
  bool bold = false;
  bool italic = false;
  int ppiY = 0;
  double pixelSize = 0;
  const SizedFont* metrics = nullptr;
  const CairoFontFace* face = nullptr;

  // The resolution is part of the key because a point size becomes a different pixel size at
  // another ppiY.
  bool Serves(const CanvasFont& font, int deviceppiY) const {
    return font.height == height && font.size == size && font.bold == bold &&
           font.italic == italic && deviceppiY == ppiY && font.name == name;
  }
};

CairoCanvas::CairoCanvas(Kind kind, SurfacePtr surface, const PageGeometry& geometry, std::string path)
    : kind_(kind), surface_(std::move(surface)), cr_(cairo_create(surface_.get())), geometry_(geometry),
      path_(std::move(path)) {
  // A failed context is reported with the file path, or as "canvas" for an image canvas, which has
  // no path.
  if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS)
    throw CanvasError((path_.empty() ? std::string("canvas") : path_) +
                      ": cannot draw: " + cairo_status_to_string(cairo_status(cr_.get())));
}

CairoCanvas::~CairoCanvas() = default;

std::unique_ptr<CairoCanvas> CairoCanvas::CreateImage(int width, int height, int ppiX, int ppiY) {
  const PageGeometry geometry = PageGeometry::Whole(width, height, ppiX, ppiY);
  CheckGeometry(geometry, "image canvas");
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw CanvasError("image canvas: cannot create an image of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels: " +
                      cairo_status_to_string(cairo_surface_status(surface.get())));
  std::unique_ptr<CairoCanvas> canvas(new CairoCanvas(Kind::Image, std::move(surface), geometry, {}));
  // RGB24 has no alpha, so the surface is painted white once to start as a blank page.
  cairo_set_source_rgb(canvas->cr_.get(), 1, 1, 1);
  cairo_paint(canvas->cr_.get());
  return canvas;
}

std::unique_ptr<CairoCanvas> CairoCanvas::CreateMeasuring(int pageWidth, int pageHeight) {
  constexpr int kScreenPixelsPerInch = 96;
  const PageGeometry geometry =
      PageGeometry::Whole(pageWidth, pageHeight, kScreenPixelsPerInch, kScreenPixelsPerInch);
  CheckGeometry(geometry, "measuring canvas");
  // Nothing drawn while recording is kept, so one pixel of surface is enough.
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  return std::unique_ptr<CairoCanvas>(new CairoCanvas(Kind::Image, std::move(surface), geometry, {}));
}

std::unique_ptr<CairoCanvas> CairoCanvas::CreatePdf(const std::string& path, const PageGeometry& firstPage) {
  CheckGeometry(firstPage, path);
  // The PDF surface is sized in points, 72 per inch; e.g. 2480 pixels at 300 ppi gives 595.2
  // points.
  SurfacePtr surface(cairo_pdf_surface_create(path.c_str(), firstPage.physicalWidth * 72.0 / firstPage.ppiX,
                                              firstPage.physicalHeight * 72.0 / firstPage.ppiY));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw CanvasError(path + ": cannot create the PDF file: " +
                      cairo_status_to_string(cairo_surface_status(surface.get())));
  return std::unique_ptr<CairoCanvas>(new CairoCanvas(Kind::Pdf, std::move(surface), firstPage, path));
}

void CairoCanvas::Begin() {
  assert(!finished_ && "drawing on a finished canvas");
  cairo_t* cr = cr_.get();
  // Saved here and restored in End, so the scale and the translation never pile up across calls.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  // A PDF page is measured in points; the canvas speaks the printer's pixels.
  if (kind_ == Kind::Pdf) cairo_scale(cr, 72.0 / geometry_.ppiX, 72.0 / geometry_.ppiY);
  // Device (0, 0) is the corner of the printable area.
  cairo_translate(cr, geometry_.offsetX, geometry_.offsetY);
  // Each operation starts with no path left over from an earlier one.
  cairo_new_path(cr);
}

void CairoCanvas::End() {
  cairo_new_path(cr_.get());
  cairo_restore(cr_.get());
}

const CairoCanvas::Resolved& CairoCanvas::Resolve() {
  // Asked before every measurement: the font in use is almost always the last one, and a
  // report switches among a few fonts, each resolved once.
  const CanvasFont& font = Font();
  if (current_ != nullptr && current_->Serves(font, geometry_.ppiY)) return *current_;
  for (const auto& known : resolved_) {
    // A hit in the list becomes current_, so the next call is answered by the quick check above.
    if (known->Serves(font, geometry_.ppiY)) return *(current_ = known.get());
  }

  auto resolved = std::make_unique<Resolved>();
  resolved->name = font.name;
  resolved->size = font.size;
  resolved->height = font.height;
  resolved->bold = font.bold;
  resolved->italic = font.italic;
  resolved->ppiY = geometry_.ppiY;
  const FontFace& face = FontEngine::Shared().Resolve({font.name, font.bold, font.italic});
  // Windows sign convention: a size in points is a negative (em) height.
  const int height = font.height != 0 ? font.height : -MulDiv(font.size, geometry_.ppiY, 72);
  if (height < 0) {
    resolved->pixelSize = -static_cast<double>(height);
  } else {
    // A positive height asks for the cell height; the em is that share of it.
    const int cellPerThousandEm = face.AtSize(1000).height;
    // e.g. a face whose cell is 1200 per 1000 em, asked for a 24-pixel cell, gets an em of 20
    // pixels; a zero cell falls back to the height itself.
    resolved->pixelSize = cellPerThousandEm > 0 ? height * 1000.0 / cellPerThousandEm : height;
  }
  resolved->metrics = &face.AtSize(resolved->pixelSize);
  // Cairo synthesizes bold or italic only when the face found lacks that style itself, so a true
  // bold face is not emboldened again.
  resolved->face = &CairoFontFaces::For(face, font.bold && !face.Bold(), font.italic && !face.Italic());
  // A report that goes through many sizes keeps only the most recent ones.
  if (resolved_.size() == kResolvedFonts) resolved_.erase(resolved_.begin());
  resolved_.push_back(std::move(resolved));
  current_ = resolved_.back().get();
  return *current_;
}

const SizedFont& CairoCanvas::Metrics() { return *Resolve().metrics; }

double CairoCanvas::FontPixelSize() { return Resolve().pixelSize; }

TextSize CairoCanvas::TextExtent(std::string_view win1252) {
  const SizedFont& metrics = *Resolve().metrics;
  return {metrics.Width(win1252), metrics.height};
}

void CairoCanvas::TextOut(int x, int y, std::string_view win1252) {
  // An empty string draws nothing, not even the brush background.
  if (win1252.empty()) return;
  const Resolved& font = Resolve();
  const SizedFont& metrics = *font.metrics;
  const int width = metrics.Width(win1252);

  // Every glyph at the engine's whole-pixel advance, so the drawn line is as wide as
  // the measured one; one cluster per byte keeps the text extractable from a PDF.
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  glyphs.reserve(win1252.size());
  clusters.reserve(win1252.size());
  int pen = 0;
  for (unsigned char code : win1252) {
    // Each glyph sits at the ascent, so y is the top of the text cell rather than the baseline,
    // and at the pen position summed from whole-pixel advances.
    glyphs.push_back({font.face->glyphs[code], static_cast<double>(pen), static_cast<double>(metrics.ascent)});
    pen += metrics.advance[code];
    // Each byte becomes its UTF-8 form, and its cluster pairs that many UTF-8 bytes with one
    // glyph.
    const std::string character = Win1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&code), 1));
    utf8 += character;
    clusters.push_back({static_cast<int>(character.size()), 1});
  }

  Begin();
  cairo_t* cr = cr_.get();
  // Applied after Begin, so x and y are device pixels from the printable corner.
  cairo_translate(cr, x, y);
  // Escapement turns the baseline counter-clockwise about the top-left corner.
  if (Font().escapement != 0) cairo_rotate(cr, -Font().escapement * M_PI / 1800.0);

  if (Brush().style != BrushStyle::Clear) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The background covers the measured width and the cell height without anti-aliasing;
    // anti-aliasing is restored afterwards so the text is smoothed.
    cairo_rectangle(cr, 0, 0, width, metrics.height);
    SetSourceColor(cr, Brush().color);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  }

  SetSourceColor(cr, Font().color);
  cairo_set_font_face(cr, font.face->face);
  cairo_set_font_size(cr, font.pixelSize);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting is off so Cairo keeps the glyph positions given above instead of adjusting them.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                         static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));

  auto decoration = [&](double topEm, double thicknessEm) {
    const double thickness = std::max(1.0, std::round(thicknessEm * font.pixelSize));
    // topEm is measured up from the baseline; e.g. ascent 30, pixel size 40 and underlineTop -0.1
    // give a top of 30 + 4 = 34; the thickness is at least one pixel.
    const double top = metrics.ascent - std::round(topEm * font.pixelSize);
    cairo_rectangle(cr, 0, top, width, thickness);
    cairo_fill(cr);
  };
  // Set only for the lines; End's restore brings the previous anti-aliasing back.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  if (Font().underline) decoration(font.face->underlineTop, font.face->underlineThickness);
  if (Font().strikeOut) decoration(font.face->strikeOutTop, font.face->strikeOutThickness);
  End();
}

void CairoCanvas::StretchDraw(int x1, int y1, int x2, int y2, const RgbBitmap& bitmap) {
  const int width = x2 - x1, height = y2 - y1;
  // Nothing is drawn for an empty bitmap or for an empty or inverted rectangle.
  if (bitmap.empty() || width <= 0 || height <= 0) return;
  SurfacePtr image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.width(), bitmap.height()));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
    throw CanvasError("picture of " + std::to_string(bitmap.width()) + " x " +
                      std::to_string(bitmap.height()) + " pixels: too large to draw (" +
                      cairo_status_to_string(cairo_surface_status(image.get())) + ")");
  // Cairo needs a flush before its pixel data is written directly, and mark_dirty after.
  cairo_surface_flush(image.get());
  unsigned char* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  for (int row = 0; row < bitmap.height(); ++row) {
    const std::uint8_t* from = bitmap.row(row);
    auto* to = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(stride) * row);
    for (int col = 0; col < bitmap.width(); ++col, from += 3)
      to[col] = (std::uint32_t{from[0]} << 16) | (std::uint32_t{from[1]} << 8) | from[2];
  }
  cairo_surface_mark_dirty(image.get());

  Begin();
  cairo_t* cr = cr_.get();
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.get());
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, static_cast<double>(bitmap.width()) / width,
                          static_cast<double>(bitmap.height()) / height);
  // The pattern matrix maps user space back to the image: the point is shifted by -x1, -y1 and
  // then scaled; e.g. a 100-pixel bitmap drawn into a 50-pixel box scales by 2.
  cairo_matrix_translate(&matrix, -x1, -y1);
  cairo_pattern_set_matrix(pattern, &matrix);
  // Pixels are copied unchanged, never blended with their neighbours.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  // Padding repeats the edge pixels, so the rectangle's border does not fade into transparency.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pattern);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(cr, x1, y1, width, height);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  End();
}

RgbBitmap CairoCanvas::ToBitmap() const {
  assert(kind_ == Kind::Image && "only an image canvas has pixels");
  cairo_surface_t* surface = surface_.get();
  // Pending drawing is flushed before the pixels are read.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  RgbBitmap bitmap(width, height, "canvas");
  for (int row = 0; row < height; ++row) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(stride) * row);
    std::uint8_t* to = bitmap.row(row);
    for (int col = 0; col < width; ++col) {
      *to++ = static_cast<std::uint8_t>(from[col] >> 16);
      *to++ = static_cast<std::uint8_t>(from[col] >> 8);
      *to++ = static_cast<std::uint8_t>(from[col]);
    }
  }
  bitmap.setResolution(geometry_.ppiX, geometry_.ppiY);
  return bitmap;
}

void CairoCanvas::ShowPage() {
  assert(kind_ == Kind::Pdf && !finished_);
  // The context is kept, so drawing continues on the next page.
  cairo_show_page(cr_.get());
}

void CairoCanvas::SetPageGeometry(const PageGeometry& geometry) {
  assert(kind_ == Kind::Pdf && !finished_);
  CheckGeometry(geometry, path_);
  // The new size applies from the current page on; geometry_ changes only after the check passes,
  // so a failed call leaves the old geometry in place.
  cairo_pdf_surface_set_size(surface_.get(), geometry.physicalWidth * 72.0 / geometry.ppiX,
                             geometry.physicalHeight * 72.0 / geometry.ppiY);
  geometry_ = geometry;
}

void CairoCanvas::Finish() {
  assert(kind_ == Kind::Pdf);
  // A second call returns at once.
  if (finished_) return;
  finished_ = true;
  cairo_show_page(cr_.get());
  // The context is released before the surface is finished, and the status is read only after
  // finishing, when the file has been written.
  cr_.reset();
  cairo_surface_finish(surface_.get());
  if (cairo_status_t status = cairo_surface_status(surface_.get()); status != CAIRO_STATUS_SUCCESS)
    throw CanvasError(path_ + ": cannot write the PDF file: " + cairo_status_to_string(status));
}

}  // namespace talvern
