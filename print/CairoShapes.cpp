// Lines and shapes of the Cairo canvas, with the pixel conventions of a Windows device:
// boxes cover [x1, x2) x [y1, y2), a one-pixel line leaves out its end pixel, and a shape
// drawn with a clear pen fills a box one pixel smaller on the right and at the bottom.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/values/Colors.h"
#include "print/CairoCanvas.h"

namespace talvern {

namespace {

// The colour a blend step paints with: the pen or brush colour, its bitwise complement, or fixed
// black or white.
enum class Ink { Own, Inverse, Black, White };

// A pen mode is drawn as a sequence of these steps, each painting the same path with its operator
// and ink.
struct Step {
  cairo_operator_t op;
  Ink ink;
};

// Each pen mode as blend steps: lighten, darken and difference are OR, AND and XOR on
// components that are 0 or 255, and difference with white is NOT.
std::vector<Step> StepsOf(PenMode mode) {
  constexpr cairo_operator_t kOver = CAIRO_OPERATOR_OVER, kOr = CAIRO_OPERATOR_LIGHTEN,
                             kAnd = CAIRO_OPERATOR_DARKEN, kXor = CAIRO_OPERATOR_DIFFERENCE;
  switch (mode) {
    case PenMode::Black: return {{kOver, Ink::Black}};
    case PenMode::White: return {{kOver, Ink::White}};
    case PenMode::Nop: return {};
    case PenMode::Not: return {{kXor, Ink::White}};
    case PenMode::Copy: return {{kOver, Ink::Own}};
    case PenMode::NotCopy: return {{kOver, Ink::Inverse}};
    // P | ~D: the page is inverted first, then ORed with the pen.
    case PenMode::MergePenNot: return {{kXor, Ink::White}, {kOr, Ink::Own}};
    case PenMode::MaskPenNot: return {{kXor, Ink::White}, {kAnd, Ink::Own}};
    case PenMode::MergeNotPen: return {{kOr, Ink::Inverse}};
    case PenMode::MaskNotPen: return {{kAnd, Ink::Inverse}};
    case PenMode::Merge: return {{kOr, Ink::Own}};
    // ~(P | D): the OR comes first, then the result is inverted.
    case PenMode::NotMerge: return {{kOr, Ink::Own}, {kXor, Ink::White}};
    case PenMode::Mask: return {{kAnd, Ink::Own}};
    case PenMode::NotMask: return {{kAnd, Ink::Own}, {kXor, Ink::White}};
    case PenMode::Xor: return {{kXor, Ink::Own}};
    case PenMode::NotXor: return {{kXor, Ink::Inverse}};
  }
  // An ordinal outside the enumeration draws as Copy.
  return {{kOver, Ink::Own}};
}

Color InkColor(Ink ink, Color own) {
  switch (ink) {
    case Ink::Own: return ColorToRGB(own);
    // The mask drops the high byte that ~ sets. Example: 0x0000FF becomes 0xFFFFFF00, which is
    // masked to 0xFFFF00.
    case Ink::Inverse: return ~ColorToRGB(own) & 0xFFFFFFu;
    case Ink::Black: return 0;
    case Ink::White: return 0xFFFFFFu;
  }
  return own;
}

// The 8 x 8 hatch of a brush style in one colour, transparent between the lines, tiled
// from the device origin.
cairo_pattern_t* CreateHatch(BrushStyle style, Color color) {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  // Cairo requires a flush before its pixels are touched directly, and mark_dirty afterwards.
  cairo_surface_flush(tile);
  unsigned char* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  // ARGB32 pixels are premultiplied. Full alpha leaves the components unchanged.
  const std::uint32_t ink = 0xFF000000u | (std::uint32_t(RedOf(color)) << 16) |
                            (std::uint32_t(GreenOf(color)) << 8) | std::uint32_t(BlueOf(color));
  for (int y = 0; y < 8; ++y) {
    // Rows are addressed through the stride, which can exceed 8 * 4 bytes.
    auto* row = reinterpret_cast<std::uint32_t*>(data + stride * y);
    for (int x = 0; x < 8; ++x) {
      // y grows downwards, so x == y runs from top-left to bottom-right and x + y == 7 runs from
      // bottom-left to top-right.
      const bool horizontal = y == 0, vertical = x == 0, fdiagonal = x == y, bdiagonal = x + y == 7;
      bool on = false;
      switch (style) {
        case BrushStyle::Horizontal: on = horizontal; break;
        case BrushStyle::Vertical: on = vertical; break;
        case BrushStyle::FDiagonal: on = fdiagonal; break;
        case BrushStyle::BDiagonal: on = bdiagonal; break;
        case BrushStyle::Cross: on = horizontal || vertical; break;
        case BrushStyle::DiagCross: on = fdiagonal || bdiagonal; break;
        case BrushStyle::Solid:
        case BrushStyle::Clear: break;
      }
      // Pixels off the lines are fully transparent, so the page shows through them.
      row[x] = on ? ink : 0;
    }
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  // The pattern holds its own reference to the tile, so releasing ours does not free it.
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // Nearest-neighbour sampling keeps the hatch pixels hard-edged.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  return pattern;
}

void SetColor(cairo_t* cr, Color rgb) {
  cairo_set_source_rgb(cr, RedOf(rgb) / 255.0, GreenOf(rgb) / 255.0, BlueOf(rgb) / 255.0);
}

// Adds the ellipse inscribed in a box to the path as a closed sub-path.
void AddEllipse(cairo_t* cr, double left, double top, double right, double bottom) {
  // A box with no width or height adds nothing.
  if (right <= left || bottom <= top) return;
  // The translate and scale apply only while the arc is built. Cairo keeps the path points, so
  // restoring leaves the ellipse in place.
  cairo_save(cr);
  cairo_translate(cr, (left + right) / 2, (top + bottom) / 2);
  cairo_scale(cr, (right - left) / 2, (bottom - top) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void AddRoundRect(cairo_t* cr, double left, double top, double right, double bottom, double cornerWidth,
                  double cornerHeight) {
  if (right <= left || bottom <= top) return;
  // a and b are the radii of the corner ellipse, each limited to half the box. Example: in a box
  // 10 wide, a corner width of 30 gives a = 5.
  const double a = std::min(cornerWidth, right - left) / 2, b = std::min(cornerHeight, bottom - top) / 2;
  if (a <= 0 || b <= 0) {
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    return;
  }
  auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, a, b);
    cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
    cairo_restore(cr);
  };
  // Corners run clockwise on the page, starting at the top right. Each cairo_arc joins the
  // previous corner with a straight edge.
  cairo_new_sub_path(cr);
  corner(right - a, top + b, -M_PI / 2);
  corner(right - a, bottom - b, 0);
  corner(left + a, bottom - b, M_PI / 2);
  corner(left + a, top + b, M_PI);
  cairo_close_path(cr);
}

struct Box {
  int left, top, right, bottom;
};

// Accepts the two corners in either order.
Box Normalized(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Parameter angle of the point where the ray from the centre towards (x, y) meets the
// ellipse of radii a, b.
double RayAngle(double cx, double cy, double a, double b, int x, int y) {
  // Dividing by the radii maps the ellipse onto the unit circle, which gives the angle cairo_arc
  // takes after scaling. Example: with centre (0, 0), a = 10 and b = 5, the point (10, 5) gives 45
  // degrees.
  return std::atan2((y - cy) / b, (x - cx) / a);
}

// An open line from pixel centre to pixel centre. A one-pixel line starts half a pixel
// before the centre of its first pixel and ends half a pixel before the centre of its
// last point, which it leaves out, as a Windows cosmetic pen does.
void AddOpenLine(cairo_t* cr, const std::vector<CanvasPoint>& points, bool onePixel) {
  // A half-pixel unit step along a segment, used only for one-pixel pens. A zero-length segment
  // gives no step.
  auto halfStep = [&](CanvasPoint from, CanvasPoint to) {
    const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
    return length == 0 || !onePixel ? std::pair{0.0, 0.0} : std::pair{0.5 * dx / length, 0.5 * dy / length};
  };
  const auto [sx, sy] = halfStep(points[0], points[1]);
  // The + 0.5 puts points on pixel centres. Example: a one-pixel line from (0, 0) to (5, 0) runs
  // from x = 0 to x = 5 with butt caps, so it covers pixels 0 to 4 and leaves pixel 5 out.
  cairo_move_to(cr, points[0].x + 0.5 - sx, points[0].y + 0.5 - sy);
  for (std::size_t i = 1; i + 1 < points.size(); ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
  // Needs at least two points; every caller checks this.
  const auto [ex, ey] = halfStep(points[points.size() - 2], points.back());
  cairo_line_to(cr, points.back().x + 0.5 - ex, points.back().y + 0.5 - ey);
}

}  // namespace

// How far the centre of a stroke lies inside the box edge. An InsideFrame pen 5 wide gives 2.5, so
// the whole stroke stays inside the box. Any other pen gives 0.5, so a one-pixel line falls on the
// outermost pixels and wider pens straddle the edge.
double CairoCanvas::PenInset() const {
  const int width = std::max(1, Pen().width);
  return Pen().style == PenStyle::InsideFrame ? width / 2.0 : 0.5;
}

// throughPenMode blends the brush with the pen's mode, as shapes do. FillRect and FrameRect pass
// false and paint plainly over the page.
void CairoCanvas::FillPath(bool throughPenMode) {
  cairo_t* cr = cr_.get();
  const CanvasBrush& brush = Brush();
  if (brush.style != BrushStyle::Clear) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Even-odd filling makes FrameRect's inner rectangle a hole, and makes the areas of a
    // self-crossing polygon alternate.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    const std::vector<Step> steps = throughPenMode ? StepsOf(Pen().mode) : std::vector<Step>{{CAIRO_OPERATOR_OVER, Ink::Own}};
    for (const Step& step : steps) {
      const Color color = InkColor(step.ink, brush.color);
      cairo_pattern_t* hatch = nullptr;
      if (brush.style == BrushStyle::Solid) {
        SetColor(cr, color);
      } else {
        hatch = CreateHatch(brush.style, color);
        // Hatch tiles are laid from the corner of the physical page.
        cairo_matrix_t userToTile;
        // User (0, 0) is the corner of the printable area, so shifting by the offsets lays the
        // tiles from the page corner. Example: with offsetX 30, user x = 0 falls on tile column 30
        // mod 8 = 6.
        cairo_matrix_init_translate(&userToTile, geometry_.offsetX, geometry_.offsetY);
        cairo_pattern_set_matrix(hatch, &userToTile);
        cairo_set_source(cr, hatch);
      }
      cairo_set_operator(cr, step.op);
      // The path is kept so that every step fills the same area.
      cairo_fill_preserve(cr);
      if (hatch) cairo_pattern_destroy(hatch);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  // The path is cleared even when nothing was filled, so the next shape starts empty.
  cairo_new_path(cr);
}

void CairoCanvas::StrokePath() {
  cairo_t* cr = cr_.get();
  const CanvasPen& pen = Pen();
  if (pen.style != PenStyle::Clear) {
    const int width = std::max(1, pen.width);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, width);
    // One-pixel pens have square ends and styles; wider pens have round ends and joins
    // and draw every style but clear solid, as on a Windows device.
    cairo_set_line_cap(cr, width == 1 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    // Miter joins keep the corners of inside-frame frames square.
    cairo_set_line_join(cr, width == 1 || pen.style == PenStyle::InsideFrame ? CAIRO_LINE_JOIN_MITER
                                                                            : CAIRO_LINE_JOIN_ROUND);
    static const double kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6},
                        kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    const double* dashes = nullptr;
    int count = 0;
    // Wider pens keep no dashes and draw solid.
    if (width == 1) {
      switch (pen.style) {
        case PenStyle::Dash: dashes = kDash; count = 2; break;
        case PenStyle::Dot: dashes = kDot; count = 2; break;
        case PenStyle::DashDot: dashes = kDashDot; count = 4; break;
        case PenStyle::DashDotDot: dashes = kDashDotDot; count = 6; break;
        default: break;
      }
    }
    // Offset 0 restarts the dash pattern at each stroke.
    cairo_set_dash(cr, dashes, count, 0);
    for (const Step& step : StepsOf(pen.mode)) {
      SetColor(cr, InkColor(step.ink, pen.color));
      cairo_set_operator(cr, step.op);
      cairo_stroke_preserve(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Dashes are reset so that later strokes start solid.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  cairo_new_path(cr);
}

void CairoCanvas::LineTo(int x, int y) {
  const CanvasPoint from = PenPosition();
  // The pen position moves even when nothing is drawn.
  SetPenPosition({x, y});
  // A line of zero length would cover only its end pixel, which is left out, so nothing is drawn.
  if (from == CanvasPoint{x, y}) return;
  Begin();
  // A width of 0 counts as 1.
  AddOpenLine(cr_.get(), {from, {x, y}}, std::max(1, Pen().width) == 1);
  StrokePath();
  End();
}

void CairoCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  const Box box = Normalized(x1, y1, x2, y2);
  Begin();
  cairo_t* cr = cr_.get();
  if (Pen().style == PenStyle::Clear) {
    // A clear pen fills a box one pixel smaller. Example: (0, 0, 10, 10) fills 9 x 9 pixels.
    cairo_rectangle(cr, box.left, box.top, box.right - box.left - 1, box.bottom - box.top - 1);
    FillPath(true);
  } else {
    cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
    FillPath(true);
    // Example: a solid one-pixel pen on (0, 0, 10, 10) strokes from 0.5 to 9.5, covering pixels 0
    // to 9.
    const double inset = PenInset();
    const double w = box.right - box.left - 2 * inset, h = box.bottom - box.top - 2 * inset;
    // A box narrower than the inset gets no outline.
    if (w >= 0 && h >= 0) {
      cairo_rectangle(cr, box.left + inset, box.top + inset, w, h);
      StrokePath();
    }
  }
  End();
}

void CairoCanvas::FillRect(int x1, int y1, int x2, int y2) {
  // Unlike Rectangle, the corners are not normalized. An inverted or empty box draws nothing.
  if (x2 <= x1 || y2 <= y1) return;
  Begin();
  cairo_rectangle(cr_.get(), x1, y1, x2 - x1, y2 - y1);
  FillPath(false);
  End();
}

void CairoCanvas::FrameRect(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  Begin();
  cairo_t* cr = cr_.get();
  cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
  // The even-odd fill removes the inner box and leaves a one-pixel ring. Boxes 2 pixels wide or
  // less are filled solid.
  if (x2 - x1 > 2 && y2 - y1 > 2) cairo_rectangle(cr, x1 + 1, y1 + 1, x2 - x1 - 2, y2 - y1 - 2);
  FillPath(false);
  End();
}

void CairoCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  const Box box = Normalized(x1, y1, x2, y2);
  // Negative corner sizes count as their magnitudes.
  const double cw = std::abs(cornerWidth), ch = std::abs(cornerHeight);
  Begin();
  cairo_t* cr = cr_.get();
  const bool noPen = Pen().style == PenStyle::Clear;
  const double inset = noPen ? 0 : PenInset();
  // The same one-pixel-smaller rule as Rectangle applies with a clear pen.
  const double right = noPen ? box.right - 1 : box.right, bottom = noPen ? box.bottom - 1 : box.bottom;
  AddRoundRect(cr, box.left + inset, box.top + inset, right - inset, bottom - inset, cw, ch);
  // FillPath clears the path, so a copy is kept and appended again for the outline.
  cairo_path_t* outline = cairo_copy_path(cr);
  FillPath(true);
  cairo_append_path(cr, outline);
  cairo_path_destroy(outline);
  StrokePath();
  End();
}

void CairoCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const Box box = Normalized(x1, y1, x2, y2);
  Begin();
  cairo_t* cr = cr_.get();
  const bool noPen = Pen().style == PenStyle::Clear;
  const double inset = noPen ? 0 : PenInset();
  const double right = noPen ? box.right - 1 : box.right, bottom = noPen ? box.bottom - 1 : box.bottom;
  AddEllipse(cr, box.left + inset, box.top + inset, right - inset, bottom - inset);
  cairo_path_t* outline = cairo_copy_path(cr);
  FillPath(true);
  cairo_append_path(cr, outline);
  cairo_path_destroy(outline);
  StrokePath();
  End();
}

void CairoCanvas::Polygon(const std::vector<CanvasPoint>& points) {
  // Fewer than two points draw nothing.
  if (points.size() < 2) return;
  Begin();
  cairo_t* cr = cr_.get();
  // The path is traced again for the stroke because FillPath cleared it.
  auto trace = [&] {
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    cairo_close_path(cr);
  };
  trace();
  FillPath(true);
  trace();
  StrokePath();
  End();
}

void CairoCanvas::PolyLine(const std::vector<CanvasPoint>& points) {
  if (points.size() < 2) return;
  Begin();
  // The pen position is left unchanged.
  AddOpenLine(cr_.get(), points, std::max(1, Pen().width) == 1);
  StrokePath();
  End();
}

namespace {

// The counter-clockwise (on the page) arc of the centre line of a box's ellipse between
// two rays; equal rays give the whole ellipse. With `throughCentre` the path is closed
// through the centre as a pie slice.
void AddArc(cairo_t* cr, double left, double top, double right, double bottom, int x3, int y3, int x4, int y4,
            bool throughCentre) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double a = (right - left) / 2, b = (bottom - top) / 2;
  // A flat box adds nothing.
  if (a <= 0 || b <= 0) return;
  const double from = RayAngle(cx, cy, a, b, x3, y3);
  double to = RayAngle(cx, cy, a, b, x4, y4);
  while (to >= from) to -= 2 * M_PI;
  // A pie starts at the centre, so a straight edge joins it to the start of the arc.
  if (throughCentre) cairo_move_to(cr, cx, cy);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, a, b);
  cairo_arc_negative(cr, 0, 0, 1, from, to);
  cairo_restore(cr);
  if (throughCentre) cairo_close_path(cr);
}

}  // namespace

void CairoCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const Box box = Normalized(x1, y1, x2, y2);
  Begin();
  // With a clear pen the path is built anyway; StrokePath then draws nothing and clears it.
  const double inset = PenInset();
  AddArc(cr_.get(), box.left + inset, box.top + inset, box.right - inset, box.bottom - inset, x3, y3, x4, y4,
         false);
  StrokePath();
  End();
}

void CairoCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const Box box = Normalized(x1, y1, x2, y2);
  Begin();
  cairo_t* cr = cr_.get();
  const double inset = PenInset();
  AddArc(cr, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset, x3, y3, x4, y4, true);
  cairo_path_t* outline = cairo_copy_path(cr);
  // The slice is filled first, then outlined from the saved copy.
  FillPath(true);
  cairo_append_path(cr, outline);
  cairo_path_destroy(outline);
  StrokePath();
  End();
}

}  // namespace talvern
