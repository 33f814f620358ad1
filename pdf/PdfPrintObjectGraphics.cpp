// TPDFPrintObject: pen and brush, lines, boxes and pictures. Every drawing operation
// restores the pen and brush values it changes, and draws only on written pages.
#include <stdexcept>
#include <string>

#include "common/pictures/PictureCodecs.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfPrintObject.h"

namespace talvern {

namespace {

// A rounded box filled with this colour is drawn without a brush, showing only its outline.
constexpr Color kWhite = 0xFFFFFF;

}  // namespace

// These setters write straight to the canvas, and the pen width passes through PenTwips.
void TPDFPrintObject::SetPenColor(Color color) { Canvas().PenColor = color; }
void TPDFPrintObject::SetPenStyle(PenStyle style) { Canvas().PenStyle = static_cast<int>(style); }
void TPDFPrintObject::SetPenWidth(int width) { Canvas().PenWidth = PenTwips(width); }
void TPDFPrintObject::SetBrushColor(Color color) { Canvas().BrushColor = color; }
void TPDFPrintObject::SetBrushStyle(BrushStyle style) {
  Canvas().BrushStyle = static_cast<int>(style);
}

// A snapshot of the five pen and brush fields. Each drawing method pairs it with RestorePenBrush,
// so the caller's settings survive the drawing.
TPDFPrintObject::PenBrush TPDFPrintObject::SavePenBrush() {
  const TRpPDFCanvas& canvas = Canvas();
  return {canvas.PenColor, canvas.PenWidth, canvas.PenStyle, canvas.BrushColor,
          canvas.BrushStyle};
}

void TPDFPrintObject::RestorePenBrush(const PenBrush& saved) {
  TRpPDFCanvas& canvas = Canvas();
  canvas.PenColor = saved.penColor;
  canvas.PenWidth = saved.penWidth;
  canvas.PenStyle = saved.penStyle;
  canvas.BrushColor = saved.brushColor;
  canvas.BrushStyle = saved.brushStyle;
}

// Coordinates are in the caller's units and pass through ToInches first. DrawBox and the other box
// methods instead expect inches.
void TPDFPrintObject::DrawLine(Color color, double x1, double y1, double x2, double y2,
                               int width) {
  const PenBrush saved = SavePenBrush();
  TRpPDFCanvas& canvas = Canvas();
  canvas.PenWidth = PenTwips(width);
  canvas.PenColor = color;
  // On pages that are not written, the pen is still changed and restored, but nothing reaches the
  // canvas.
  if (emitting_) {
    canvas.Line(RoundTwips(ToInches(x1)), RoundTwips(ToInches(y1)), RoundTwips(ToInches(x2)),
                RoundTwips(ToInches(y2)));
  }
  RestorePenBrush(saved);
}

void TPDFPrintObject::DrawBox(int penWidth, Color penColor, double x1, double y1, double x2,
                              double y2) {
  const PenBrush saved = SavePenBrush();
  TRpPDFCanvas& canvas = Canvas();
  canvas.PenWidth = PenTwips(penWidth);
  canvas.PenColor = penColor;
  // A clear brush leaves the inside of the rectangle unpainted.
  canvas.BrushStyle = kBrushClear;
  if (emitting_) canvas.Rectangle(RoundTwips(x1), RoundTwips(y1), RoundTwips(x2), RoundTwips(y2));
  RestorePenBrush(saved);
}

void TPDFPrintObject::DrawFilledBox(int penWidth, Color penColor, double x1, double y1,
                                    double x2, double y2, Color fillColor) {
  const PenBrush saved = SavePenBrush();
  TRpPDFCanvas& canvas = Canvas();
  // With width 0, the pen takes the fill colour and keeps its current width, so the outline blends
  // into the fill.
  if (penWidth == 0) {
    // Outline and fill in one colour, at the pen width already set.
    canvas.PenColor = fillColor;
  } else {
    canvas.PenColor = penColor;
    canvas.PenWidth = PenTwips(penWidth);
  }
  canvas.BrushColor = fillColor;
  canvas.BrushStyle = kBrushSolid;
  if (emitting_) canvas.Rectangle(RoundTwips(x1), RoundTwips(y1), RoundTwips(x2), RoundTwips(y2));
  RestorePenBrush(saved);
}

void TPDFPrintObject::DrawRoundBox(int penWidth, Color penColor, double x1, double y1,
                                   double x2, double y2, double corner, Color fillColor) {
  const PenBrush saved = SavePenBrush();
  TRpPDFCanvas& canvas = Canvas();
  // A white fill counts as no fill.
  if (fillColor == kWhite) {
    canvas.BrushStyle = kBrushClear;
  } else {
    canvas.BrushColor = fillColor;
    canvas.BrushStyle = kBrushSolid;
  }
  // Unlike DrawFilledBox, a width of 0 is still passed to PenTwips.
  canvas.PenColor = penWidth == 0 ? fillColor : penColor;
  canvas.PenWidth = PenTwips(penWidth);
  if (emitting_) {
    const int radius = RoundTwips(corner);
    canvas.RoundRect(RoundTwips(x1), RoundTwips(y1), RoundTwips(x2), RoundTwips(y2), radius,
                     radius);
  }
  RestorePenBrush(saved);
}

// ----- pictures --------------------------------------------------------------------------

TPDFPrintObject::TwipsRect TPDFPrintObject::PictureRect(double x, double y, double width,
                                                        double height) const {
  // The size arrives in inches like the position (natural sizes are computed at
  // PixelsPerInch()), so it is converted like any other distance.
  const int left = RoundTwips(ToInches(x));
  const int top = RoundTwips(ToInches(y));
  // The width and height are rounded on their own and added to the rounded corner. With inches as
  // the unit, x = 1 and width = 2 give left 1440 and right 1440 + 2880 = 4320.
  return {left, top, left + RoundTwips(ToInches(width)), top + RoundTwips(ToInches(height))};
}

void TPDFPrintObject::DrawStoredPicture(PlacedPicture& picture, const TwipsRect& rect) {
  PdfRect target{rect.left, rect.top, rect.right, rect.bottom};
  // A negative documentNumber means the picture is not yet in the document. The first written
  // placement embeds the JPEG bytes and keeps the returned number, then frees the buffer. Later
  // placements refer to that number.
  if (picture.documentNumber < 0) {
    const std::string_view data(reinterpret_cast<const char*>(picture.jpeg.data()),
                                picture.jpeg.size());
    picture.documentNumber = Canvas().DrawImage(target, data);
    picture.jpeg.clear();
    picture.jpeg.shrink_to_fit();
  } else {
    Canvas().DrawStoredImage(target, picture.documentNumber);
  }
}

void TPDFPrintObject::DrawGraphic(const RgbBitmap& image, double x, double y, double width,
                                  double height) {
  // An empty image stores nothing, and lastImageNumber_ becomes -1.
  if (image.empty()) {
    lastImageNumber_ = -1;
    return;
  }
  PlacedPicture picture;
  // The image is encoded straight away even on an unwritten page, so a later DrawStoredImage can
  // still embed it.
  picture.jpeg = encodeJpeg(image, JpegOptions{});
  pictures_.push_back(std::move(picture));
  // Numbers continue past pictures already forgotten. With picturesBefore_ = 3, the first picture
  // kept gets number 4.
  lastImageNumber_ = picturesBefore_ + static_cast<int>(pictures_.size());
  // A picture placed on a page outside the range waits with its data until it is placed
  // again (DrawStoredImage) on a written page, where it is stored then.
  if (emitting_) DrawStoredPicture(pictures_.back(), PictureRect(x, y, width, height));
}

bool TPDFPrintObject::DrawStoredImage(int number, double x, double y, double width,
                                      double height) {
  // Numbers at or below picturesBefore_ are not drawn, and false tells the caller so.
  if (number <= picturesBefore_) return false;  // negative, or of a document begun again since
  // Number 4 with picturesBefore_ = 3 gives index 0.
  const auto index = static_cast<std::size_t>(number - picturesBefore_ - 1);
  if (index >= pictures_.size()) {
    throw std::logic_error("Picture number " + std::to_string(number) +
                           " was never given by the PDF print object");
  }
  // True is returned even when the page is not written and nothing is drawn.
  if (emitting_) DrawStoredPicture(pictures_[index], PictureRect(x, y, width, height));
  return true;
}

void TPDFPrintObject::ForgetPictures() {
  // Advancing the base makes DrawStoredImage reject numbers handed out before this call, instead
  // of mapping them onto new pictures.
  picturesBefore_ += static_cast<int>(pictures_.size());
  pictures_.clear();
  lastImageNumber_ = -1;
}

}  // namespace talvern
