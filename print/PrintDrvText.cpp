// TMWPrintObject: text operations. While recording each call appends its command and
// draws nothing; with recording off (replay) the same calls draw on the canvas.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "print/PrintDrv.h"
#include "print/WrapText.h"

namespace talvern {

namespace {

int Trunc(double value) { return static_cast<int>(std::trunc(value)); }

// Special positions arrive at or below -0.01 and are never converted.
constexpr double kSpecialLimit = -0.01;

// Nudge of rotated text, so that it turns about the cell as the original device did.
struct NudgeRow {
  int limit;
  double xFactor;
  double yFactor;
};
constexpr std::array<NudgeRow, 26> kNudge = {{
    {20, 1.3, 0},      {45, 1.4, 0.35},   {50, 1.35, 0.6},  {60, 1.35, 0.71},
    {65, 1.35, 0.82},  {70, 1.35, 0.92},  {80, 1.35, 1.1},  {89, 1.35, 1.25},
    {90, 1.2, 1.3},    {95, 1.35, 1.4},   {100, 1.37, 1.52}, {110, 1.4, 1.8},
    {120, 1.4, 2.27},  {130, 1.4, 2.85},  {140, 1.4, 3.6},  {150, 1.4, 4.95},
    {160, 1.4, -1.85}, {170, 1.4, -1.8},  {180, 1.4, -1.7}, {200, 1.4, -1.8},
    {250, 1.4, -3.4},  {270, 1.2, -1.3},  {280, 1.2, -1.3}, {290, 1.4, -0.88},
    {300, 1.4, -0.68}, {360, 1.4, -0.1},
}};

}  // namespace

// The canvas width is divided by scale_ and truncated. For example, 300 canvas units at scale 2
// give 150.
int TMWPrintObject::TextWidthDevice(std::string_view text) {
  return Trunc(canvas_->TextWidth(text) / scale_);
}

// With ppiX_ 100, a device width of 150 gives 1.5 inches.
double TMWPrintObject::TextWidth(std::string_view text) {
  return static_cast<double>(TextWidthDevice(text)) / ppiX_;
}

// The height of "A" stands for the line height, truncated to whole device units before it is
// turned into inches.
double TMWPrintObject::LineHeight() {
  return static_cast<double>(Trunc(canvas_->TextHeight("A") / scale_)) / ppiY_;
}

double TMWPrintObject::LineHeightInUnits() {
  // Inches pass through unchanged, millimetres multiply by 25.4, pixels give 0, and any other
  // value falls through to inches.
  switch (measurement_) {
    case mtMM: return LineHeight() * 25.4;
    case mtPixels: return 0;
    case mtInches: break;
  }
  return LineHeight();
}

void TMWPrintObject::NudgeRotated(int& deviceX, int& deviceY) {
  const int angle = fontAngle_;
  // Takes the first row whose limit is at or above the angle, so negative angles use the first
  // row; above 360 no row matches and nothing moves.
  const auto row = std::find_if(kNudge.begin(), kNudge.end(),
                                [angle](const NudgeRow& r) { return r.limit >= angle; });
  if (row == kNudge.end()) return;
  const double radians = angle * std::numbers::pi / 180.0;
  // Both extents are truncated to whole device units and then scaled back to canvas units.
  const double w = Trunc(canvas_->TextWidth("O") / scale_) * scale_;
  const double h = Trunc(canvas_->TextHeight("A") / scale_) * scale_;
  // For example, at 90 degrees with w 10 the row is {90, 1.2, 1.3}, so X moves left by 12 and Y
  // moves down by 13.
  if (row->xFactor != 0) deviceX -= Trunc(w * std::sin(radians) * row->xFactor);
  if (row->yFactor != 0) {
    // Angles up to 150 and from 270 shift Y by the width times sine; the angles between shift it
    // by the height times cosine.
    if (angle <= 150 || angle >= 270) {
      deviceY += Trunc(w * std::sin(radians) * row->yFactor);
    } else {
      deviceY += Trunc(h * std::cos(radians) * row->yFactor);
    }
  }
}

void TMWPrintObject::WriteText(std::string_view text, double x, double y) {
  if (!jobActive_) return;
  // Only real positions are converted to inches; special values stay as they are so that the
  // comparisons with kNextLine and the others below stay exact.
  if (x > kSpecialLimit) x = InX(x);
  if (y > kSpecialLimit) y = InY(y);

  int deviceX = 0;
  // A non-negative X is a position, kAfterLastText resumes at x_, and any other negative X is the
  // left margin, which is already in device units.
  if (x >= 0) {
    deviceX = InchesToDeviceX(x);
  } else if (x == kAfterLastText) {
    deviceX = InchesToDeviceX(x_);
  } else {
    deviceX = marginLeft_;
  }
  // The tab offset is added after the clamp to the printable left edge, so it always shifts the
  // text.
  deviceX = std::max(deviceX, offLeft_);
  if (tabOffset_ > 0) deviceX += InchesToDeviceX(tabOffset_);

  int deviceY = 0;
  if (y > kSpecialLimit) {
    // The std::max keeps the upper bound at or above offTop_, which std::clamp requires.
    deviceY = std::clamp(InchesToDeviceY(y), offTop_, std::max(offTop_, physHeight_ - offBottom_));
    y_ = y;
  } else if (y == kNextLine) {
    // Automatic paging is checked only while recording. Replay follows the pages that were already
    // recorded.
    if (recording_ && automaticPaging_ && y_ + LineHeight() > detailBottom_ / scale_) NewPage();
    y_ += LineHeight();
    deviceY = InchesToDeviceY(y_);
  } else {
    // The current line; any other special value is taken as the current line too.
    if (y == kCurrentLine && recording_ && automaticPaging_ && y_ > detailBottom_ / scale_) {
      NewPage();
    }
    deviceY = InchesToDeviceY(y_);
  }

  // The nudge applies only on replay; the recorded text keeps the unnudged position.
  if (fontAngle_ != 0 && !recording_) NudgeRotated(deviceX, deviceY);

  const CanvasBrush savedBrush = canvas_->Brush();
  canvas_->SetBrushStyle(Transparent ? BrushStyle::Clear : BrushStyle::Solid);

  // While recording, the converted x (which may still be special) and the updated y_ are stored in
  // inches. On replay the printable offsets are subtracted to get canvas coordinates.
  const auto output = [&] {
    if (recording_) {
      store_.Pages()->AddText(static_cast<float>(x), static_cast<float>(y_), text,
                              savedBrush.color);
    } else {
      canvas_->TextOut(deviceX - offLeft_, deviceY - offTop_, text);
      // The placement callback fires only for a positive replay index.
      if (OnTextPlaced && replayIndex_ > 0) {
        OnTextPlaced(replayIndex_, {deviceX - offLeft_, deviceY - offTop_,
                                    canvas_->TextWidth(text), canvas_->TextHeight("A")});
      }
    }
  };
  if (fontAngle_ != 0) {
    const CanvasFont savedFont = canvas_->Font();
    CanvasFont rotated = savedFont;
    // The escapement is the angle times ten, so 90 degrees gives 900.
    rotated.escapement = fontAngle_ * 10;
    rotated.height = Trunc(Trunc(canvas_->TextHeight("A") / scale_) * scale_);
    canvas_->SetFont(rotated);
    output();
    // Rotated text does not move x_, so a later kAfterLastText uses the position that was recorded
    // before it.
    lineExtent_ += canvas_->TextWidth(text);
    canvas_->SetFont(savedFont);
  } else {
    // Measured once: the position after the text and the line's extent.
    const int width = canvas_->TextWidth(text);
    // With scale 1, ppiX_ 96, deviceX 192 and width 96, x_ becomes (96 + 192) / 96 = 3 inches.
    x_ = static_cast<double>(Trunc(width / scale_) + Trunc(deviceX / scale_)) / ppiX_;
    output();
    lineExtent_ += width;
  }
  canvas_->SetBrush(savedBrush);
}

void TMWPrintObject::WriteCentered(std::string_view text, double y) {
  if (!jobActive_) return;
  const int w = TextWidthDevice(text);
  // With margins 100 and 900 and w 200, x is 100 + 600 / 2 = 400, so the text spans 400 to 600.
  const int x = marginLeft_ + (marginRight_ - (marginLeft_ + w)) / 2;
  const double savedTab = tabOffset_;
  // The tab offset is cleared so it cannot shift the computed position; it is put back afterwards.
  SetTabOffset(0);
  WriteText(text, DeviceXToUnits(x), y);
  SetTabOffset(savedTab);
}

void TMWPrintObject::WriteRight(std::string_view text, double y) {
  if (!jobActive_) return;
  const double savedTab = tabOffset_;
  SetTabOffset(0);
  // Only the Y is recorded. kNextLine advances first, and any other negative Y means the current
  // line.
  if (recording_) {
    double yInches = 0;
    if (y < 0) {
      if (y == kNextLine) NewLine();
      yInches = y_;
    } else {
      yInches = InY(y);
    }
    store_.Pages()->AddWriteRight(static_cast<float>(yInches), text);
  } else {
    // A text wider than the margin starts at the left edge instead of off the page.
    const int w = TextWidthDevice(text);
    const int m = Trunc(marginRight_ / scale_);
    WriteText(text, DeviceXToUnits(std::max(0, m - w)), y);
  }
  SetTabOffset(savedTab);
}

void TMWPrintObject::WriteAligned(std::string_view text, int align, double x, double width) {
  if (!jobActive_) return;
  if (recording_) {
    store_.Pages()->AddTextAlignXY(static_cast<float>(InX(x)), static_cast<float>(y_),
                                   static_cast<float>(InX(width)),
                                   static_cast<std::uint8_t>(align), text);
    return;
  }
  const int d = InchesToDeviceX(x);
  const int e = InchesToDeviceX(width);
  const int g = Trunc(TextWidthDevice(text) * scale_);
  int left = d;
  // Align 1 centres and 2 right-aligns; any other value leaves the text at d. With d 100, e 400
  // and g 100, centring gives 250 and right alignment gives 400.
  if (align == 1) left = Trunc(d + e / 2.0 - g / 2.0);
  if (align == 2) left = d + e - g;
  WriteText(text, DeviceToInchesX(Trunc(left / scale_)), y_);
}

void TMWPrintObject::WrapText(std::string_view text, double left, double right,
                              std::vector<std::string>& lines) {
  // The result is appended, so lines already in the vector are kept.
  const double width = InX(right) - InX(left);
  std::vector<std::string> wrapped =
      talvern::WrapText(text, width, [this](std::string_view s) { return TextWidth(s); });
  lines.insert(lines.end(), std::make_move_iterator(wrapped.begin()),
               std::make_move_iterator(wrapped.end()));
}

void TMWPrintObject::WriteMemo(std::string_view text, bool restoreY, double left, double right,
                               double y, bool keepTogether, bool joinLines) {
  if (!jobActive_) return;
  LayOutMemo(MemoLines(text, joinLines, InX(right) - InX(left),
                       [this](std::string_view piece) { return TextWidth(piece); }),
             restoreY, left, y, keepTogether);
}

void TMWPrintObject::WriteColumn(int index, std::string_view text, double y) {
  if (!jobActive_) return;
  // A 0.02-inch indent keeps the text off the column's left edge.
  WriteText(text, InchesToUnitsX(Column(index).start + 0.02), y);
  // Column writes reset the line extent to 0.
  lineExtent_ = 0;
}

void TMWPrintObject::WriteColumnCentered(int index, std::string_view text, double y) {
  if (!jobActive_) return;
  const ColumnSpec& column = Column(index);
  const double savedTab = tabOffset_;
  SetTabOffset(0);
  const int x = InchesToDeviceX(column.width) / 2 + InchesToDeviceX(column.start) -
                canvas_->TextWidth(text) / 2;
  WriteText(text, DeviceXToUnits(x), y);
  SetTabOffset(savedTab);
  lineExtent_ = 0;
}

void TMWPrintObject::WriteColumnRight(int index, std::string_view text, double y) {
  if (!jobActive_) return;
  const ColumnSpec& column = Column(index);
  if (recording_) {
    // Recording stores the cell as one command; the actual drawing happens on replay.
    if (y == kCurrentLine && automaticPaging_ && y_ > detailBottom_ / scale_) {
      // A current line past the detail area begins a page, as it does for every other
      // cell (WriteText) and in the PDF print object.
      NewPage();
    }
    if (y < 0) {
      if (y == kNextLine) NewLine();
      y = GetY();
    }
    store_.Pages()->AddColRight(static_cast<float>(InY(y)), text, index,
                                static_cast<float>(column.start),
                                static_cast<float>(column.width));
  }
  // The tab offset is set aside for the text, and recorded so while recording.
  const double savedTab = tabOffset_;
  SetTabOffset(0);
  if (!recording_) {
    const int w = TextWidthDevice(text);
    // A text wider than the column end starts at the left edge instead of off the page.
    const int x = std::max(0, InchesToDeviceX((column.start + column.width) / scale_) - w);
    WriteText(text, DeviceXToUnits(x), y);
  }
  SetTabOffset(savedTab);
  lineExtent_ = 0;
}

void TMWPrintObject::WriteShadedCell(int penWidth, Color fillColor, double x1, double y1,
                                     double x2, double y2, std::string_view text, int column,
                                     int align) {
  if (!jobActive_) return;
  // The box is drawn first so the text is drawn over the fill. The text goes on the current line.
  DrawFilledBox(penWidth, 0, x1, y1, x2, y2, fillColor);
  switch (align) {
    case 1: WriteColumnCentered(column, text, kCurrentLine); break;
    case 2: WriteColumnRight(column, text, kCurrentLine); break;
    default: WriteColumn(column, text, kCurrentLine); break;
  }
}

// ----- fonts ----------------------------------------------------------------------------

void TMWPrintObject::SetFont(const PrintFont& font) {
  if (!jobActive_) return;
  // A font change is recorded only when pages exist. The charset is always replaced by the Charset
  // member.
  if (TMWPages* pages = Pages()) pages->AddFont(font);
  font_ = font;
  font_.charset = Charset;
  ApplyCanvasFont();
}

void TMWPrintObject::ApplyFont(const PrintFont& font) {
  // Unlike SetFont, this records nothing and keeps the given charset.
  font_ = font;
  ApplyCanvasFont();
}

void TMWPrintObject::SetFontSize(int points) {
  if (!jobActive_) return;
  font_.size = points;
  // The whole font is recorded, not just the new size.
  if (TMWPages* pages = Pages()) pages->AddFont(font_);
  ApplyCanvasFont();
}

void TMWPrintObject::SetFontStyle(const FontStyle& style) {
  if (!jobActive_) return;
  font_.style = style;
  if (TMWPages* pages = Pages()) pages->AddFont(font_);
  ApplyCanvasFont();
}

void TMWPrintObject::SetFontColor(Color color) {
  if (TMWPages* pages = Pages()) pages->AddFontColor(color);
  font_.color = color;
  // The colour goes straight onto the canvas font without a full ApplyCanvasFont.
  canvas_->Font().color = color;
}

void TMWPrintObject::SetFontAngle(int degrees) {
  if (!jobActive_) return;
  if (TMWPages* pages = Pages()) pages->AddFontAngle(degrees);
  // The angle is only stored here; WriteText applies it when it draws.
  fontAngle_ = degrees;
}

void TMWPrintObject::PushFont() {
  if (!jobActive_) return;
  ++fontDepth_;
  // The depth is raised before storing, so slot 0 is never used. A push beyond kStackDepth stores
  // nothing.
  if (fontDepth_ <= kStackDepth) fontStack_[static_cast<std::size_t>(fontDepth_)] = font_;
}

void TMWPrintObject::PopFont() {
  if (!jobActive_) return;
  if (fontDepth_ < 1 || fontDepth_ > kStackDepth) return;
  // Restoring goes through SetFont, so the pop is recorded like any other font change.
  SetFont(fontStack_[static_cast<std::size_t>(fontDepth_)]);
  --fontDepth_;
}

}  // namespace talvern
