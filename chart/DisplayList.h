// A chart laid out as a list of shapes and texts in device pixels, painted in list order
// on any Canvas (a picture, the printer). Tests read the list for texts and places.
#pragma once

#include <string>
#include <vector>

#include "print/Canvas.h"

namespace talvern {

/// One thing to draw.
struct ChartItem {
  enum class Type {
    Box,   ///< filled rectangle X1,Y1 (inside) to X2,Y2 (just outside)
    Line,  ///< open line through Points, Width pixels wide
    Pie,   ///< slice of the ellipse in X1..Y2 from the angle From clockwise to To
    Text,  ///< Text with the top-left corner of its cell at X1,Y1 in Font
  };
  Type type = Type::Box;
  Color color = 0;
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Width = 1;
  std::vector<CanvasPoint> Points;
  /// Pie angles in degrees clockwise from 12 o'clock.
  double From = 0, To = 0;
  std::string Text;  ///< Windows-1252
  CanvasFont Font;
};

using DisplayList = std::vector<ChartItem>;

/// Paints the list with its top-left corner at (left, top) of the canvas. Pen and brush
/// of the canvas are left as the last item set them.
void PaintDisplayList(const DisplayList& list, Canvas& canvas, int left = 0, int top = 0);

}  // namespace talvern
