// TMWPrintObject: pen and brush, lines, boxes, pictures and the drawing primitives.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "print/PrintDrv.h"

namespace talvern {

namespace {
// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2; pen widths and picture sizes
// in device pixels are cut this way.
int Trunc(double value) { return static_cast<int>(std::trunc(value)); }
// The round-rectangle primitive rounds to the nearest pixel, halves to even.
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }
// DrawRoundBox treats this fill colour as "no fill": a white fill becomes a clear brush rather
// than a painted one.
constexpr Color kWhite = 0xFFFFFF;
}  // namespace

// ----- pen and brush --------------------------------------------------------------------

void TMWPrintObject::SetPenColor(Color color) {
  // Each setter records the change into the pages when Pages() gives a store, and always applies
  // it to the current canvas as well, so later measuring sees the same pen and brush state.
  if (TMWPages* pages = Pages()) pages->AddPenColor(color);
  canvas_->SetPenColor(color);
}

// The style is stored as its byte ordinal; replay checks that ordinal against the enum's highest
// value before casting it back.
void TMWPrintObject::SetPenStyle(PenStyle style) {
  if (TMWPages* pages = Pages()) pages->AddPenStyle(static_cast<std::uint8_t>(style));
  canvas_->SetPenStyle(style);
}

void TMWPrintObject::SetPenMode(PenMode mode) {
  if (TMWPages* pages = Pages()) pages->AddPenMode(static_cast<std::uint8_t>(mode));
  canvas_->SetPenMode(mode);
}

// Records the same AddLineWidth command as SetLineWidth but hands the width to the canvas
// unscaled; since replay of that command calls SetLineWidth, a width set here comes back scaled by
// DeviceFactor() * scale_.
void TMWPrintObject::SetPenWidth(int width) {
  if (TMWPages* pages = Pages()) pages->AddLineWidth(static_cast<std::int16_t>(width));
  canvas_->SetPenWidth(width);
}

void TMWPrintObject::SetLineWidth(int width) {
  if (TMWPages* pages = Pages()) pages->AddLineWidth(static_cast<std::int16_t>(width));
  // The recorded width stays raw and only the canvas width is scaled: width 2 with DeviceFactor
  // 1.5 and scale 1 gives a 3-pixel pen.
  canvas_->SetPenWidth(Trunc(width * DeviceFactor() * scale_));
}

void TMWPrintObject::SetBrushColor(Color color) {
  if (TMWPages* pages = Pages()) pages->AddBrushColor(color);
  canvas_->SetBrushColor(color);
}

void TMWPrintObject::SetBrushStyle(BrushStyle style) {
  if (TMWPages* pages = Pages()) pages->AddBrushStyle(static_cast<std::uint8_t>(style));
  canvas_->SetBrushStyle(style);
}

// ----- lines and boxes ------------------------------------------------------------------

void TMWPrintObject::DrawLine(Color color, double x1, double y1, double x2, double y2,
                              int width) {
  // Without an active job a line is neither recorded nor drawn.
  if (!jobActive_) return;
  // The end points are taken to inches first, so the record and the device conversion below both
  // work from inches.
  x1 = InX(x1);
  y1 = InY(y1);
  x2 = InX(x2);
  y2 = InY(y2);
  // While recording, the line is stored with its own width and colour and nothing is drawn; the
  // canvas pen is only moved to the end point, so a following LineTo continues from there.
  if (TMWPages* pages = Pages()) {
    pages->AddLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                   static_cast<float>(y2), static_cast<float>(width), color);
    canvas_->MoveTo(InchesToDeviceX(x2) - offLeft_, InchesToDeviceY(y2) - offTop_);
    return;
  }
  // Direct drawing saves the pen, draws with the requested colour and scaled width, then puts
  // width and colour back; pen style and mode are left untouched.
  const CanvasPen saved = canvas_->Pen();
  canvas_->SetPenColor(color);
  canvas_->SetPenWidth(Trunc(width * DeviceFactor() * scale_));
  canvas_->MoveTo(InchesToDeviceX(x1) - offLeft_, InchesToDeviceY(y1) - offTop_);
  canvas_->LineTo(InchesToDeviceX(x2) - offLeft_, InchesToDeviceY(y2) - offTop_);
  canvas_->SetPenWidth(saved.width);
  canvas_->SetPenColor(saved.color);
}

// Works through the public setters, so while recording every pen and brush change, the rectangle
// and the restoring changes all become separate recorded commands.
void TMWPrintObject::DrawBox(int penWidth, Color penColor, double x1, double y1, double x2,
                             double y2) {
  if (!jobActive_) return;
  const CanvasPen pen = canvas_->Pen();
  const BrushStyle brushStyle = canvas_->Brush().style;
  SetPenWidth(penWidth);
  SetPenColor(penColor);
  // A clear brush leaves the inside unpainted, so only the outline shows.
  SetBrushStyle(BrushStyle::Clear);
  Rectangle(x1, y1, x2, y2);
  SetPenWidth(pen.width);
  SetPenColor(pen.color);
  SetBrushStyle(brushStyle);
}

void TMWPrintObject::DrawFilledBox(int penWidth, Color penColor, double x1, double y1,
                                   double x2, double y2, Color fillColor) {
  if (!jobActive_) return;
  const CanvasPen pen = canvas_->Pen();
  const Color brushColor = canvas_->Brush().color;
  // With a pen width the rectangle gets an outline in penColor and a fillColor inside; with width
  // 0 only FillRect runs, with the pen also set to fillColor.
  if (penWidth != 0) {
    SetBrushColor(fillColor);
    SetPenWidth(penWidth);
    SetPenColor(penColor);
    Rectangle(x1, y1, x2, y2);
  } else {
    SetPenWidth(0);
    SetPenColor(fillColor);
    SetBrushColor(fillColor);
    FillRect(x1, y1, x2, y2);
  }
  // Only the brush colour is restored here, not its style; the pen gets back its width and colour.
  SetBrushColor(brushColor);
  SetPenWidth(pen.width);
  SetPenColor(pen.color);
}

void TMWPrintObject::DrawRoundBox(int penWidth, Color penColor, double x1, double y1,
                                  double x2, double y2, double corner, Color fillColor) {
  if (!jobActive_) return;
  const CanvasPen pen = canvas_->Pen();
  const CanvasBrush brush = canvas_->Brush();
  // A white fill means unfilled: the brush is cleared and its colour is left as it was.
  if (fillColor == kWhite) {
    SetBrushStyle(BrushStyle::Clear);
  } else {
    SetBrushColor(fillColor);
  }
  // With no pen width and a real fill, the pen takes the fill colour so the edge blends in: width
  // 0 and red fill gives a red pen, while width 0 and white fill keeps penColor.
  SetPenColor(penWidth == 0 && fillColor != kWhite ? fillColor : penColor);
  SetPenWidth(penWidth);
  // The single corner value is used for both the corner width and the corner height.
  RoundRect(x1, y1, x2, y2, corner, corner);
  SetBrushStyle(brush.style);
  SetPenWidth(pen.width);
  SetPenColor(pen.color);
  SetBrushColor(brush.color);
}

// ----- pictures -------------------------------------------------------------------------

void TMWPrintObject::RecordGraphic(std::shared_ptr<const RgbBitmap> image, double x, double y,
                                   double width, double height) {
  // A -1 keeps its meaning (centre, own size) only in inches; other units convert it.
  store_.Pages()->AddGraphic(static_cast<float>(InX(x)), static_cast<float>(InY(y)),
                             static_cast<float>(InX(width)), static_cast<float>(InY(height)),
                             std::move(image));
}

// Recording keeps a copy of the picture and gives it a number that DrawStoredImage can draw again;
// direct drawing gives no number.
void TMWPrintObject::DrawGraphic(const RgbBitmap& image, double x, double y, double width,
                                 double height) {
  // Only a recorded picture gets a number; a kept older number must not name this one.
  lastImageNumber_ = -1;
  if (!jobActive_) return;
  if (recording_) {
    // The copy is shared by pictures_ and the recorded command, so it outlives the caller's bitmap
    // for replay.
    auto copy = std::make_shared<const RgbBitmap>(image);
    pictures_.push_back(copy);
    // Numbers keep counting across ForgetPictures: with 3 pictures forgotten, the first new one is
    // 3 + 1 - 1 = 3.
    lastImageNumber_ = picturesBefore_ + static_cast<int>(pictures_.size()) - 1;
    RecordGraphic(std::move(copy), x, y, width, height);
    return;
  }
  DrawPicture(image, x, y, width, height);
}

// Gives false for numbers below picturesBefore_, throws for a number never handed out, and true
// otherwise, even when no job is active and nothing is drawn.
bool TMWPrintObject::DrawStoredImage(int number, double x, double y, double width,
                                     double height) {
  if (number < picturesBefore_) return false;  // negative, or of a job started again since
  // Number 5 with picturesBefore_ 3 reads slot 2.
  const auto index = static_cast<std::size_t>(number - picturesBefore_);
  if (index >= pictures_.size()) {
    throw std::logic_error("Picture number " + std::to_string(number) +
                           " was never given by the print object");
  }
  if (!jobActive_) return true;
  // Recording again shares the stored image: no new copy and no new number.
  const std::shared_ptr<const RgbBitmap>& image = pictures_[index];
  if (recording_) {
    RecordGraphic(image, x, y, width, height);
  } else {
    DrawPicture(*image, x, y, width, height);
  }
  return true;
}

// Raising picturesBefore_ by the dropped count makes old numbers fall below it, so they are
// refused instead of naming newer pictures.
void TMWPrintObject::ForgetPictures() {
  picturesBefore_ += static_cast<int>(pictures_.size());
  pictures_.clear();
  lastImageNumber_ = -1;
}

void TMWPrintObject::DrawPicture(const RgbBitmap& image, double x, double y, double width,
                                 double height) {
  // An empty image draws nothing and leaves the canvas unchanged.
  if (image.empty()) return;
  const double f = DeviceFactor();
  // A size of -1 means the image's own size, its pixels times DeviceFactor() * scale_: 200 pixels
  // at factor 1.5 gives 300.
  const int w = width != -1 ? InchesToDeviceX(width) : Trunc(image.width() * f * scale_);
  const int h = height != -1 ? InchesToDeviceY(height) : Trunc(image.height() * f * scale_);
  int left = 0;
  // An x of -1 centres the picture when it is narrower than the page, otherwise it starts at 0:
  // width 2400, w 600 and offLeft_ 100 give (2400 - 600 - 100) / 2 = 850.
  if (x != -1) {
    left = InchesToDeviceX(x) - offLeft_;
  } else if (w < physWidth_) {
    left = (physWidth_ - w - offLeft_) / 2;
  }
  int top = 0;
  if (y != -1) {
    top = InchesToDeviceY(y) - offTop_;
  } else if (h < physHeight_) {
    top = (physHeight_ - h - offTop_) / 2;
  }
  // StretchDraw takes the two corners, so the right and bottom are the left and top plus the size.
  canvas_->StretchDraw(left, top, left + w, top + h, image);
}

// ----- primitives -----------------------------------------------------------------------
// While recording they append their command and draw nothing, as the text operations do:
// the recording canvas only measures. A line still moves the pen to its end.

void TMWPrintObject::Box(double x1, double y1, double x2, double y2,
                         void (TMWPages::*record)(float, float, float, float),
                         void (Canvas::*draw)(int, int, int, int)) {
  // Shared by Rectangle, FillRect and FrameRect; the values from PixelsX/PixelsY are either
  // recorded as they are or passed through ReplayX/ReplayY, so the record and direct drawing start
  // from the same numbers.
  const float a = PixelsX(x1), b = PixelsY(y1), c = PixelsX(x2), d = PixelsY(y2);
  if (TMWPages* pages = Pages()) {
    (pages->*record)(a, b, c, d);
    return;
  }
  (canvas_->*draw)(ReplayX(a), ReplayY(b), ReplayX(c), ReplayY(d));
}

void TMWPrintObject::Rectangle(double x1, double y1, double x2, double y2) {
  Box(x1, y1, x2, y2, &TMWPages::AddRectangle, &Canvas::Rectangle);
}

void TMWPrintObject::FillRect(double x1, double y1, double x2, double y2) {
  Box(x1, y1, x2, y2, &TMWPages::AddFillRect, &Canvas::FillRect);
}

void TMWPrintObject::FrameRect(double x1, double y1, double x2, double y2) {
  Box(x1, y1, x2, y2, &TMWPages::AddFrameRect, &Canvas::FrameRect);
}

void TMWPrintObject::RoundRect(double x1, double y1, double x2, double y2, double cornerWidth,
                               double cornerHeight) {
  // Corner sizes are converted like the corners themselves but take no page offset below.
  const float a = PixelsX(x1), b = PixelsY(y1), c = PixelsX(x2), d = PixelsY(y2);
  const float cw = PixelsX(cornerWidth), ch = PixelsY(cornerHeight);
  if (TMWPages* pages = Pages()) {
    pages->AddRoundRect(a, b, c, d, cw, ch);
    return;
  }
  // Unlike the other shapes, the canvas values are computed here: scaled by DeviceFactor() *
  // scale_, rounded half to even and shifted by the offsets, so 2.5 gives 2 and 3.5 gives 4.
  const double k = DeviceFactor() * scale_;
  canvas_->RoundRect(RoundEven(a * k) - offLeft_, RoundEven(b * k) - offTop_,
                     RoundEven(c * k) - offLeft_, RoundEven(d * k) - offTop_, RoundEven(cw * k),
                     RoundEven(ch * k));
}

void TMWPrintObject::Ellipse(double x1, double y1, double x2, double y2) {
  // Same record-or-draw split as Box, kept apart only because the ellipse has its own command
  // kind.
  const float a = PixelsX(x1), b = PixelsY(y1), c = PixelsX(x2), d = PixelsY(y2);
  if (TMWPages* pages = Pages()) {
    pages->AddEllipse(a, b, c, d);
    return;
  }
  canvas_->Ellipse(ReplayX(a), ReplayY(b), ReplayX(c), ReplayY(d));
}

void TMWPrintObject::Arc(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4) {
  // Bounding box first, then the start and end points; arc and pie are recorded as one command
  // type told apart by MWKind.
  const float v[8] = {PixelsX(x1), PixelsY(y1), PixelsX(x2), PixelsY(y2),
                      PixelsX(x3), PixelsY(y3), PixelsX(x4), PixelsY(y4)};
  if (TMWPages* pages = Pages()) {
    pages->AddPieArc(MWKind::Arc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    return;
  }
  canvas_->Arc(ReplayX(v[0]), ReplayY(v[1]), ReplayX(v[2]), ReplayY(v[3]), ReplayX(v[4]),
               ReplayY(v[5]), ReplayX(v[6]), ReplayY(v[7]));
}

void TMWPrintObject::Pie(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4) {
  const float v[8] = {PixelsX(x1), PixelsY(y1), PixelsX(x2), PixelsY(y2),
                      PixelsX(x3), PixelsY(y3), PixelsX(x4), PixelsY(y4)};
  if (TMWPages* pages = Pages()) {
    pages->AddPieArc(MWKind::Pie, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    return;
  }
  canvas_->Pie(ReplayX(v[0]), ReplayY(v[1]), ReplayX(v[2]), ReplayY(v[3]), ReplayX(v[4]),
               ReplayY(v[5]), ReplayX(v[6]), ReplayY(v[7]));
}

// At most kMaxPolygonValues values are kept and the rest dropped; even positions are x values and
// odd ones y values.
std::vector<float> TMWPrintObject::RecordPolygonValues(const std::vector<double>& values) const {
  std::vector<float> out;
  const std::size_t count = std::min<std::size_t>(values.size(), kMaxPolygonValues);
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(i % 2 == 0 ? PixelsX(values[i]) : PixelsY(values[i]));
  }
  return out;
}

// Turns value pairs into canvas points: five values give two points.
std::vector<CanvasPoint> TMWPrintObject::PolygonPoints(const float* values, int count) const {
  std::vector<CanvasPoint> points;
  for (int i = 0; i + 1 < count; i += 2) {  // an odd last value has no partner
    points.push_back({ReplayX(values[i]), ReplayY(values[i + 1])});
  }
  return points;
}

void TMWPrintObject::PolyLine(const std::vector<double>& values) {
  const std::vector<float> v = RecordPolygonValues(values);
  const int count = static_cast<int>(v.size());
  if (TMWPages* pages = Pages()) {
    pages->AddPolygon(MWKind::PolyLine, v.data(), count);
    return;
  }
  // Not recording: the kept values are drawn at once as one connected line.
  canvas_->PolyLine(PolygonPoints(v.data(), count));
}

void TMWPrintObject::Polygon(const std::vector<double>& values) {
  const std::vector<float> v = RecordPolygonValues(values);
  const int count = static_cast<int>(v.size());
  if (TMWPages* pages = Pages()) {
    pages->AddPolygon(MWKind::Polygon, v.data(), count);
    return;
  }
  canvas_->Polygon(PolygonPoints(v.data(), count));
}

void TMWPrintObject::MoveTo(double x, double y) {
  const float a = PixelsX(x), b = PixelsY(y);
  // Unlike the other primitives, MoveTo also moves the canvas pen while recording, so the
  // recording canvas follows the current point.
  if (TMWPages* pages = Pages()) pages->AddGraphicPoint(MWKind::MoveTo, a, b);
  canvas_->MoveTo(ReplayX(a), ReplayY(b));
}

void TMWPrintObject::LineTo(double x, double y) {
  const float a = PixelsX(x), b = PixelsY(y);
  // While recording, the segment is stored and the pen only moves to its end; nothing is drawn.
  if (TMWPages* pages = Pages()) {
    pages->AddGraphicPoint(MWKind::LineTo, a, b);
    canvas_->MoveTo(ReplayX(a), ReplayY(b));
    return;
  }
  canvas_->LineTo(ReplayX(a), ReplayY(b));
}

}  // namespace talvern
