// TMWPrintObject: margins, body area, the cursor and the column table.
#include <algorithm>
#include <cmath>
#include <string>

#include "print/PrintDrv.h"

namespace talvern {

namespace {
// Cuts toward zero; used for line counts and for pixel line extents.
int Trunc(double value) { return static_cast<int>(std::trunc(value)); }
}  // namespace

// The margins are recorded as given in inches, before the corrections below, so replay repeats
// them and corrects them the same way.
void TMWPrintObject::SetMargins(double top, double bottom, double left, double right) {
  if (!jobActive_) return;
  top = InY(top);
  bottom = InY(bottom);
  left = InX(left);
  right = InX(right);
  if (TMWPages* pages = Pages()) {
    pages->AddMargins(static_cast<float>(top), static_cast<float>(bottom),
                      static_cast<float>(left), static_cast<float>(right));
  }
  const double leftOffset = DeviceToInchesX(offLeft_);
  const double topOffset = DeviceToInchesY(offTop_);
  const double usableRight = pageWidthIn_ - DeviceToInchesX(offRight_);
  const double usableBottom = pageHeightIn_ - DeviceToInchesY(offBottom_);
  // When the two values together pass the page width, both fall back to the printable edges.
  if (left + right > pageWidthIn_) {
    left = leftOffset;
    right = usableRight;
  }
  // A zero or negative margin takes the printable edge on its side.
  if (left <= 0) left = leftOffset;
  if (right <= 0) right = usableRight;
  // The vertical test uses >=, so top and bottom that exactly sum to the page height also fall
  // back.
  if (top + bottom >= pageHeightIn_) {
    top = topOffset;
    bottom = usableBottom;
  }
  if (top <= 0) top = topOffset;
  if (bottom <= 0) bottom = usableBottom;
  // The device margins are clamped inside the printable area, whatever the inch values say.
  marginTop_ = std::max(InchesToDeviceY(top), offTop_);
  marginBottom_ = std::min(InchesToDeviceY(bottom), physHeight_ - offBottom_);
  marginLeft_ = std::max(InchesToDeviceX(left), offLeft_);
  marginRight_ = std::min(InchesToDeviceX(right), physWidth_ - offRight_);
}

void TMWPrintObject::SetDetailArea(double top, double bottom) {
  if (!jobActive_) return;
  top = InY(top);
  bottom = InY(bottom);
  if (TMWPages* pages = Pages()) {
    pages->AddDetail(static_cast<float>(top), static_cast<float>(bottom));
  }
  // The body edges stay in inches and are not clamped to the margins.
  detailTop_ = top;
  detailBottom_ = bottom;
  // One line above the top, so that the first NewLine lands on it.
  y_ = detailTop_ - LineHeight();
}

void TMWPrintObject::TopOfPage() {
  if (!jobActive_) return;
  if (TMWPages* pages = Pages()) pages->AddCode(MWKind::TopOfPage);
  y_ = detailTop_;
  x_ = LeftMarginInches();
  lineExtent_ = 0;
}

void TMWPrintObject::SetY(double y) {
  if (!jobActive_) return;
  y = InY(y);
  if (TMWPages* pages = Pages()) pages->AddSetY(static_cast<float>(y));
  y_ = y;
}

double TMWPrintObject::GetY() {
  switch (measurement_) {
    case mtMM: return y_ * 25.4;
    case mtPixels: return InchesToDeviceY(y_);
    case mtInches: break;
  }
  return y_;
}

void TMWPrintObject::NewLine() {
  if (!jobActive_) return;
  y_ += LineHeight();
  // Breaks only while recording with automatic paging, when the line after this one would pass
  // detailBottom_ / scale_.
  if (recording_ && automaticPaging_ && y_ + LineHeight() > detailBottom_ / scale_) {
    NewPage();  // leaves Y on the body top
  }
  x_ = LeftMarginInches();
  lineExtent_ = 0;
}

double TMWPrintObject::SpaceLeft() { return detailBottom_ - y_; }

int TMWPrintObject::LinesLeft() {
  if (y_ > detailBottom_) return 0;
  const double lineHeight = LineHeight();
  if (lineHeight <= 0) return 0;
  return Trunc((detailBottom_ - y_) / lineHeight);
}

// The depth rises even past kStackDepth but deeper values are not stored; the matching pops then
// leave Y as it is. Slot 0 is never used.
void TMWPrintObject::PushY() {
  ++yDepth_;
  if (yDepth_ <= kStackDepth) yStack_[static_cast<std::size_t>(yDepth_)] = y_;
}

void TMWPrintObject::PopY() {
  if (yDepth_ <= 0) return;
  if (yDepth_ <= kStackDepth) y_ = yStack_[static_cast<std::size_t>(yDepth_)];
  --yDepth_;
}

double TMWPrintObject::GetLineExtent() { return DeviceToInchesX(lineExtent_); }

// The extent is kept in device pixels; in pixel units the value is only cut to a whole number.
void TMWPrintObject::SetLineExtent(double value) {
  if (!jobActive_) return;
  switch (measurement_) {
    case mtPixels:
      lineExtent_ = Trunc(value);
      break;
    case mtMM:
      lineExtent_ = InchesToDeviceY(value / 25.4);
      break;
    case mtInches:
      lineExtent_ = InchesToDeviceY(value);
      break;
  }
}

void TMWPrintObject::SetTabOffset(double inches) {
  if (!jobActive_) return;
  if (TMWPages* pages = Pages()) pages->AddTab(static_cast<float>(inches));
  tabOffset_ = inches;
}

// Columns are numbered from 1 to kColumnCount and stored under that number; any other index is
// reported and ignored.
void TMWPrintObject::SetColumn(int index, double start, double width) {
  if (!jobActive_) return;
  if (index < 1 || index > kColumnCount) {
    Message("Column value must be between 1 and " + std::to_string(kColumnCount) + ".");
    return;
  }
  start = InX(start);
  width = InX(width);
  // The table holds the start and width in inches, converted from the caller's units.
  columns_[static_cast<std::size_t>(index)] = {start, width};
  if (TMWPages* pages = Pages()) {
    pages->AddColumn(static_cast<std::int16_t>(index), static_cast<float>(start),
                     static_cast<float>(width));
  }
}

double TMWPrintObject::ColumnStart(int index) { return Column(index).start; }

double TMWPrintObject::ColumnEnd(int index) {
  const ColumnSpec& column = Column(index);
  return column.start + column.width;
}

}  // namespace talvern
