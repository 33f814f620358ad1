// TPDFPrintObject: writing text on the current line, in columns and as word-wrapped memos.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pdf/PdfFile.h"
#include "pdf/PdfPrintObject.h"
#include "print/WrapText.h"

namespace talvern {

namespace {

// Values at or below this are the special positions (next line, current line, after text).
constexpr double kSpecialLimit = -0.01;

}  // namespace

TPDFPrintObject::YPos TPDFPrintObject::YFromInches(double y) {
  if (y > kSpecialLimit) return {YPos::Absolute, y};
  if (y == kNextLine) return {YPos::NextLine, 0};
  if (y == kCurrentLine) return {YPos::CurrentLine, 0};
  return {YPos::Top, 0};
}

TPDFPrintObject::YPos TPDFPrintObject::YFromUnits(double y) const {
  // The special values are recognised before any conversion.
  return YFromInches(y > kSpecialLimit ? ToInches(y) : y);
}

int TPDFPrintObject::XTwipsFromInches(double x) const {
  if (x >= 0) return TruncTwips(x);
  if (x == kAfterLastText) return TruncTwips(xAfterText_);
  return marginLeft_;
}

int TPDFPrintObject::XTwipsFromUnits(double x) const {
  return XTwipsFromInches(x > kSpecialLimit ? ToInches(x) : x);
}

void TPDFPrintObject::PlaceText(std::string_view text, int xTwips, YPos y) {
  int yTwips = 0;
  switch (y.kind) {
    case YPos::Absolute:
      y_ = y.inches;
      yTwips = std::min(TruncTwips(y_), pageHeightTw_);
      break;
    case YPos::NextLine:
      if (autoPaging_ && LineHeight() + y_ > detailBottom_) NewPage();
      y_ += LineHeight();
      yTwips = TruncTwips(y_);
      break;
    case YPos::CurrentLine:
      if (autoPaging_ && y_ > detailBottom_) NewPage();
      yTwips = TruncTwips(y_);
      break;
    case YPos::Top:
      break;
  }
  const int width = TextWidthTwips(text);
  xAfterText_ = static_cast<double>(xTwips + width) / kTwipsPerInch;
  if (emitting_) {
    TRpPDFCanvas& canvas = Canvas();
    const Color brushColor = canvas.BrushColor;
    const int brushStyle = canvas.BrushStyle;
    // Underline and strike-out run as long as the writer's own measure of the text; other
    // text needs no such measure.
    int lineWidth = 0;
    if (canvas.Font.Underline || canvas.Font.StrikeOut) {
      PdfRect extent{xTwips, yTwips, xTwips, yTwips};
      canvas.TextExtent(text, extent);
      lineWidth = extent.Right - extent.Left;
    }
    canvas.TextOut(xTwips, yTwips, text, lineWidth, angle_);
    canvas.BrushColor = brushColor;
    canvas.BrushStyle = brushStyle;
  }
  lineExtent_ += width;
}

void TPDFPrintObject::WriteText(std::string_view text, double x, double y) {
  // X is resolved before Y: a page break caused by Y does not move an X of "after text".
  const int xTwips = XTwipsFromUnits(x);
  PlaceText(text, xTwips, YFromUnits(y));
}

void TPDFPrintObject::WriteCentered(std::string_view text, double y) {
  const int width = TextWidthTwips(text);
  PlaceText(text, marginLeft_ + (marginRight_ - marginLeft_ - width) / 2, YFromUnits(y));
}

void TPDFPrintObject::WriteRight(std::string_view text, double y) {
  if (y == kNextLine) NewLine();
  const YPos pos = y < 0 ? YPos{YPos::Absolute, y_} : YFromUnits(y);
  // Aligned by the widths the text is drawn with, as the viewer's export aligns it.
  PlaceText(text, marginRight_ - WrittenWidthTwips(text), pos);
}

void TPDFPrintObject::WriteAligned(std::string_view text, int align, double x, double width) {
  const double left = ToInches(x) * kTwipsPerInch;
  const double box = ToInches(width) * kTwipsPerInch;
  const double textWidth = WrittenWidthTwips(text);
  double place = left;
  if (align == 1) place = left + box / 2 - textWidth / 2;
  if (align == 2) place = left + box - textWidth;
  PlaceText(text, static_cast<int>(std::trunc(place)), {YPos::Absolute, y_});
}

void TPDFPrintObject::WriteMemo(std::string_view text, bool restoreY, double left, double right,
                                double y, bool keepTogether, bool joinLines) {
  LayOutMemo(MemoLines(text, joinLines, ToInches(right) - ToInches(left),
                       [this](std::string_view piece) { return TextWidth(piece); }),
             restoreY, left, y, keepTogether);
}

// ----- columns --------------------------------------------------------------------------

void TPDFPrintObject::SetColumn(int index, double start, double width) {
  if (index < 1 || index > kColumnCount) {
    Message("Column value must be between 1 and " + std::to_string(kColumnCount) + ".");
    return;
  }
  columns_[static_cast<std::size_t>(index)] = {ToInches(start), ToInches(width)};
}

double TPDFPrintObject::ColumnStart(int index) {
  if (index < 1 || index > kColumnCount) return 0;
  return columns_[static_cast<std::size_t>(index)].start;
}

double TPDFPrintObject::ColumnEnd(int index) {
  if (index < 1 || index > kColumnCount) return 0;
  const ColumnSpec& column = columns_[static_cast<std::size_t>(index)];
  return column.start + column.width;
}

void TPDFPrintObject::WriteColumn(int index, std::string_view text, double y) {
  PlaceText(text, TruncTwips(ColumnStart(index) + 0.02), YFromUnits(y));
  lineExtent_ = 0;
}

void TPDFPrintObject::WriteColumnCentered(int index, std::string_view text, double y) {
  // Centred on the screen's pixel grid, as the viewer's print object centres a cell, so
  // that both programs put it at the same place.
  const double start = ColumnStart(index);
  const long long startPixels = TruncTwips(start) / kTwipsPerPixel;
  const long long widthPixels = TruncTwips(ColumnEnd(index) - start) / kTwipsPerPixel;
  const long long textPixels = TextWidthTwips(text) / kTwipsPerPixel;
  const double x = static_cast<double>(widthPixels / 2 + startPixels - textPixels / 2) * kTwipsPerPixel;
  PlaceText(text, static_cast<int>(TwipsInRange(x)), YFromUnits(y));
  lineExtent_ = 0;
}

void TPDFPrintObject::WriteColumnRight(int index, std::string_view text, double y) {
  // Aligned by the widths the text is drawn with, as the viewer's export aligns it.
  PlaceText(text, TruncTwips(ColumnEnd(index)) - WrittenWidthTwips(text), YFromUnits(y));
  lineExtent_ = 0;
}

void TPDFPrintObject::WriteShadedCell(int penWidth, Color fillColor, double x1, double y1,
                                      double x2, double y2, std::string_view text, int column,
                                      int align) {
  TRpPDFCanvas& canvas = Canvas();
  const Color brushColor = canvas.BrushColor;
  const int brushStyle = canvas.BrushStyle;
  canvas.PenWidth = PenTwips(penWidth);
  canvas.PenColor = 0;
  canvas.BrushColor = fillColor;
  canvas.BrushStyle = kBrushSolid;
  if (emitting_) canvas.Rectangle(RoundTwips(x1), RoundTwips(y1), RoundTwips(x2), RoundTwips(y2));
  // The pen keeps the width and colour set here; only the brush comes back.
  canvas.BrushColor = brushColor;
  canvas.BrushStyle = brushStyle;
  if (align == 1) {
    WriteColumnCentered(column, text, kCurrentLine);
  } else if (align == 2) {
    WriteColumnRight(column, text, kCurrentLine);
  } else {
    WriteColumn(column, text, kCurrentLine);
  }
}

}  // namespace talvern
