// TMWPrintObject: creation, units and device metrics.
#include "print/PrintDrv.h"

#include <algorithm>
#include <cmath>

#include "print/CairoCanvas.h"

namespace talvern {

namespace {
// Converts values between the caller's unit (inches, millimetres or pixels), paper inches and
// device pixels, and keeps the device metrics those conversions read. The constructors, SetCanvas
// and SetScale each rewrite the canvas font and call RefreshMetrics, so resolution, page size,
// offsets and margins follow the current canvas and zoom. While recording, InX, InY, PixelsX and
// PixelsY normalise incoming values; with recording off they pass values through, and ReplayX and
// ReplayY scale stored screen pixels to the target device.
constexpr double kMillimetresPerInch = 25.4;

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2; the device conversions below all round
// this way.
int Trunc(double value) { return static_cast<int>(std::trunc(value)); }
}  // namespace

TMWPrintObject::TMWPrintObject(PrintHost* host)
    // The measuring canvas's page size does not matter: a recorded page is the paper.
    : TMWPrintObject(CairoCanvas::CreateMeasuring(kScreenPixelsPerInch * 17 / 2,
                                                  kScreenPixelsPerInch * 11),
                     host) {}

TMWPrintObject::TMWPrintObject(std::unique_ptr<Canvas> recordingCanvas, PrintHost* host)
    : recordingCanvas_(std::move(recordingCanvas)), canvas_(recordingCanvas_.get()),
      host_(host) {
  ApplyCanvasFont();
  RefreshMetrics();
}

TMWPrintObject::~TMWPrintObject() = default;

void TMWPrintObject::SetMeasurement(MeasureType value) {
  // Pages() is null unless recording, so the unit change enters the command list only then; the
  // field is set either way.
  if (TMWPages* pages = Pages()) pages->AddMeasure(static_cast<int>(value));
  measurement_ = value;
}

void TMWPrintObject::SetAutomaticPaging(bool on) {
  if (TMWPages* pages = Pages()) pages->AddCode(on ? MWKind::PagingOn : MWKind::PagingOff);
  automaticPaging_ = on;
}

void TMWPrintObject::SetCustomPaperSize(double widthInches, double heightInches) {
  customSize_ = {widthInches, heightInches};
}

double TMWPrintObject::PaperWidth() { return ViewerPaperDimensions(paperSize_, customSize_).width; }

double TMWPrintObject::PaperHeight() {
  return ViewerPaperDimensions(paperSize_, customSize_).height;
}

// ----- canvas and metrics ---------------------------------------------------------------

void TMWPrintObject::SetCanvas(Canvas* canvas) {
  // Null falls back to the owned recording canvas, so canvas_ is never left null.
  canvas_ = canvas != nullptr ? canvas : recordingCanvas_.get();
  ApplyCanvasFont();
  RefreshMetrics();
}

void TMWPrintObject::SetScale(double scale) {
  scale_ = scale;
  ApplyCanvasFont();
  RefreshMetrics();
}

void TMWPrintObject::ApplyCanvasFont() {
  // Copies font_ into the canvas font. Example for the height: 10 points at 96 pixels per inch and
  // Scale 2 gives lround(26.67) = 27, stored as -27.
  CanvasFont& f = canvas_->Font();
  f.name = font_.name;
  f.size = font_.size;
  // The font grows with the zoom like the coordinates do; at Scale 1 the canvas takes the
  // em height from the size itself.
  f.height = scale_ == 1 ? 0
                         : -static_cast<int>(std::lround(font_.size * canvas_->PixelsPerInchY() *
                                                         scale_ / 72.0));
  f.bold = font_.style.bold;
  f.italic = font_.style.italic;
  f.underline = font_.style.underline;
  f.strikeOut = font_.style.strikeOut;
  f.color = font_.color;
  f.escapement = 0;
}

void TMWPrintObject::RefreshMetrics() {
  ppiX_ = canvas_->PixelsPerInchX();
  ppiY_ = canvas_->PixelsPerInchY();
  if (outputToPreview_) {
    // A preview page is the paper at the zoom, without unprintable margins.
    double w = PaperWidth();
    double h = PaperHeight();
    // Landscape swaps the paper sides before scaling: 8.5 by 11 inch paper at 96 pixels per inch
    // and Scale 1.5 gives 1224 by 1584 pixels portrait, 1584 by 1224 landscape.
    if (orientation_ == Orientation::Landscape) std::swap(w, h);
    physWidth_ = Trunc(w * ppiX_ * scale_);
    physHeight_ = Trunc(h * ppiY_ * scale_);
    offLeft_ = offTop_ = offRight_ = offBottom_ = 0;
  } else {
    physWidth_ = canvas_->PhysicalWidth();
    physHeight_ = canvas_->PhysicalHeight();
    offLeft_ = canvas_->OffsetX();
    offTop_ = canvas_->OffsetY();
    // The right and bottom offsets are what lies past the printable area: width 5100, offset 100
    // and printable width 4900 give offRight_ 100.
    offRight_ = physWidth_ - offLeft_ - canvas_->PrintableWidth();
    offBottom_ = physHeight_ - offTop_ - canvas_->PrintableHeight();
  }
  // Page inches do not grow with the zoom: margins and positions are paper inches.
  pageWidthIn_ = physWidth_ / (ppiX_ * scale_);
  pageHeightIn_ = physHeight_ / (ppiY_ * scale_);
  // Margins are device pixels clamped into the printable area: top and left are raised to the
  // offsets, bottom and right lowered to the far printable edges.
  marginTop_ = std::max(marginTop_, offTop_);
  marginBottom_ = std::min(marginBottom_, physHeight_ - offBottom_);
  marginLeft_ = std::max(marginLeft_, offLeft_);
  marginRight_ = std::min(marginRight_, physWidth_ - offRight_);
}

// ----- conversions ----------------------------------------------------------------------

int TMWPrintObject::InchesToDeviceX(double inches) const { return Trunc(inches * ppiX_ * scale_); }
int TMWPrintObject::InchesToDeviceY(double inches) const { return Trunc(inches * ppiY_ * scale_); }
double TMWPrintObject::DeviceToInchesX(int pixels) const {
  return static_cast<double>(pixels) / ppiX_;
}
double TMWPrintObject::DeviceToInchesY(int pixels) const {
  return static_cast<double>(pixels) / ppiY_;
}

// In mtPixels the result is truncated device pixels including the zoom; 2 inches in mtMM give
// 50.8. Any other measurement returns inches unchanged.
double TMWPrintObject::InchesToUnitsX(double inches) const {
  switch (measurement_) {
    case mtMM: return inches * kMillimetresPerInch;
    case mtPixels: return InchesToDeviceX(inches);
    case mtInches: break;
  }
  return inches;
}

double TMWPrintObject::InchesToUnitsY(double inches) const {
  switch (measurement_) {
    case mtMM: return inches * kMillimetresPerInch;
    case mtPixels: return InchesToDeviceY(inches);
    case mtInches: break;
  }
  return inches;
}

double TMWPrintObject::DeviceXToUnits(int pixels) const {
  switch (measurement_) {
    case mtMM: return DeviceToInchesX(pixels) * kMillimetresPerInch;
    case mtPixels: return pixels;
    case mtInches: break;
  }
  return DeviceToInchesX(pixels);
}

// While recording every coordinate is normalised to inches; a replay passes stored inches.
double TMWPrintObject::InX(double value) const {
  // Examples: 25.4 in mtMM becomes 1 inch; 150.7 in mtPixels truncates to 150 and at 96 pixels per
  // inch becomes 1.5625 inches.
  if (!recording_) return value;
  switch (measurement_) {
    case mtMM: return value / kMillimetresPerInch;
    case mtPixels: return std::trunc(value) / ppiX_;
    case mtInches: break;
  }
  return value;
}

double TMWPrintObject::InY(double value) const {
  if (!recording_) return value;
  switch (measurement_) {
    case mtMM: return value / kMillimetresPerInch;
    case mtPixels: return std::trunc(value) / ppiY_;
    case mtInches: break;
  }
  return value;
}

// Primitive coordinates are recorded in pixels of the recording canvas; a replay passes
// the stored pixels.
float TMWPrintObject::PixelsX(double value) const {
  // mtPixels values stay untruncated; inches and millimetres become whole pixels, e.g. 1.25 inches
  // at 96 pixels per inch give 120, and 10 mm give trunc(37.8) = 37.
  if (!recording_) return static_cast<float>(value);
  switch (measurement_) {
    case mtMM: return static_cast<float>(Trunc(value / kMillimetresPerInch * ppiX_ * scale_));
    case mtPixels: return static_cast<float>(value);
    case mtInches: break;
  }
  return static_cast<float>(Trunc(value * ppiX_ * scale_));
}

float TMWPrintObject::PixelsY(double value) const {
  if (!recording_) return static_cast<float>(value);
  switch (measurement_) {
    case mtMM: return static_cast<float>(Trunc(value / kMillimetresPerInch * ppiY_ * scale_));
    case mtPixels: return static_cast<float>(value);
    case mtInches: break;
  }
  return static_cast<float>(Trunc(value * ppiY_ * scale_));
}

// Both axes use the larger resolution: a 600 by 300 pixels per inch device gives 6.25.
double TMWPrintObject::DeviceFactor() const {
  return static_cast<double>(std::max(ppiX_, ppiY_)) / kScreenPixelsPerInch;
}

// Example: 96 stored pixels at 600 pixels per inch, Scale 1 and offLeft_ 50 give trunc(600) - 50 =
// 550.
int TMWPrintObject::ReplayX(double pixels) const {
  return Trunc(pixels * DeviceFactor() * scale_) - offLeft_;
}

int TMWPrintObject::ReplayY(double pixels) const {
  return Trunc(pixels * DeviceFactor() * scale_) - offTop_;
}

// Margins are device pixels at the zoom, so this returns paper inches: 192 pixels at 96 pixels per
// inch and Scale 2 give 1.
double TMWPrintObject::LeftMarginInches() const { return marginLeft_ / (ppiX_ * scale_); }

const TMWPrintObject::ColumnSpec& TMWPrintObject::Column(int index) const {
  // An unknown column number writes at the left edge rather than outside the table.
  return columns_[static_cast<std::size_t>(index >= 1 && index <= kColumnCount ? index : 0)];
}

}  // namespace talvern
