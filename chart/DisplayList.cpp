/*
 * Paints a display list on a Canvas item by item in list order, shifting every coordinate by
 * (left, top). Each item first sets the pen, brush or font it draws with, and Ray turns pie angles
 * into the boundary points the canvas expects.
 */
#include "chart/DisplayList.h"

#include <algorithm>
#include <cmath>

namespace talvern {
namespace {

// A point far along the ray at the angle (clockwise from 12 o'clock) from the centre;
// only its direction matters to the canvas.
CanvasPoint Ray(double cx, double cy, double reach, double degrees) {
  // Sine for x and minus cosine for y make 0 degrees point up and 90 degrees point right, since
  // canvas y grows downward.
  const double radians = degrees * M_PI / 180;
  return {static_cast<int>(std::lround(cx + reach * std::sin(radians))),
          static_cast<int>(std::lround(cy - reach * std::cos(radians)))};
}

}  // namespace

void PaintDisplayList(const DisplayList& list, Canvas& canvas, int left, int top) {
  for (const ChartItem& item : list) {
    switch (item.type) {
      case ChartItem::Type::Box:
        canvas.SetBrush({item.color, BrushStyle::Solid});
        canvas.FillRect(left + item.X1, top + item.Y1, left + item.X2, top + item.Y2);
        break;
      case ChartItem::Type::Line: {
        // A line needs two points; with fewer, the item is skipped without touching the pen.
        if (item.Points.size() < 2) break;
        canvas.SetPen({item.color, item.Width, PenStyle::Solid, PenMode::Copy});
        // Copied because the list is const and every point needs the offset.
        std::vector<CanvasPoint> points = item.Points;
        for (CanvasPoint& p : points) p = {left + p.x, top + p.y};
        canvas.PolyLine(points);
        break;
      }
      case ChartItem::Type::Pie: {
        canvas.SetPen({item.color, 1, PenStyle::Solid, PenMode::Copy});
        canvas.SetBrush({item.color, BrushStyle::Solid});
        const int x1 = left + item.X1, y1 = top + item.Y1, x2 = left + item.X2, y2 = top + item.Y2;
        // A full turn would make the start and end rays coincide, so the whole ellipse is drawn
        // instead.
        if (item.To - item.From >= 360) {
          canvas.Ellipse(x1, y1, x2, y2);
          break;
        }
        const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
        // The point lies far outside the box, so rounding it to whole pixels hardly changes the
        // ray's direction.
        const double reach = 4.0 * std::max(x2 - x1, y2 - y1) + 8;
        // The canvas turns counter-clockwise: from the slice's end back to its start.
        const CanvasPoint end = Ray(cx, cy, reach, item.To);
        const CanvasPoint start = Ray(cx, cy, reach, item.From);
        canvas.Pie(x1, y1, x2, y2, end.x, end.y, start.x, start.y);
        break;
      }
      case ChartItem::Type::Text: {
        CanvasFont font = item.Font;
        font.color = item.color;
        canvas.SetFont(font);
        canvas.SetBrush({0xFFFFFF, BrushStyle::Clear});
        canvas.TextOut(left + item.X1, top + item.Y1, item.Text);
        break;
      }
    }
  }
}

}  // namespace talvern
