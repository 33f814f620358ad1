// TPDFPrintObject: creation, units, device metrics, margins and the vertical position.
#include "pdf/PdfPrintObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pdf/FontEngineInfoProvider.h"
#include "pdf/PdfFile.h"

namespace talvern {

TPDFPrintObject::TPDFPrintObject(const PdfPrintSettings& settings)
    : fontInfo_(std::make_unique<FontEngineInfoProvider>(FontEngine::Shared())),
      document_(std::make_unique<TRpPDFFile>()),
      fontMode_(settings.fontMode) {
  document_->Compressed = settings.compress;
  document_->DocAuthor = kDocAuthor;
  document_->DocTitle = kDocTitle;
  document_->DocCreator = kDocCreator;
  document_->Resolution = kTwipsPerInch;
  Canvas().SetInfoProvider(fontInfo_.get());
  static_cast<FontEngineInfoProvider&>(*fontInfo_).OnMessage = [this](const std::string& text) {
    Message(text);
  };
  // Margins and the detail area may be set before the first StartJob; give them a page.
  RefreshMetrics();
  // Until SetMargins is called, the right and bottom margins lie on the page edges and the detail
  // area reaches the full page height.
  marginRight_ = pageWidthTw_;
  marginBottom_ = pageHeightTw_;
  detailBottom_ = pageHeightIn_;
}

TPDFPrintObject::~TPDFPrintObject() = default;

TRpPDFCanvas& TPDFPrintObject::Canvas() { return document_->Canvas(); }

// ----- units ------------------------------------------------------------------------

double TPDFPrintObject::ToInches(double value) const {
  // mtPixels values are whole twips, the fraction dropped: 720.9 gives 720 / 1440 = 0.5 inch.
  switch (measurement_) {
    case mtMM:
      return value / 25.4;
    case mtPixels:
      return std::trunc(value) / kTwipsPerInch;
    case mtInches:
      break;
  }
  return value;
}

double TPDFPrintObject::FromInches(double inches) const {
  switch (measurement_) {
    case mtMM:
      return inches * 25.4;
    case mtPixels:
      // The inverse of ToInches for mtPixels: 0.5 inch gives 720, and 0.0007 inch gives
      // trunc(1.008) = 1.
      return std::trunc(inches * kTwipsPerInch);
    case mtInches:
      break;
  }
  return inches;
}

int TPDFPrintObject::RoundTwips(double inches) {
  // The default floating-point rounding mode sends halves to the even neighbour.
  return static_cast<int>(std::nearbyint(TwipsInRange(inches * kTwipsPerInch)));
}

void TPDFPrintObject::SetCustomPaperSize(double widthInches, double heightInches) {
  customWidth_ = widthInches;
  customHeight_ = heightInches;
}

double TPDFPrintObject::PaperWidth() {
  return PdfPaperDimensions(paperSize_, {customWidth_, customHeight_}).width;
}

double TPDFPrintObject::PaperHeight() {
  return PdfPaperDimensions(paperSize_, {customWidth_, customHeight_}).height;
}

void TPDFPrintObject::RefreshMetrics() {
  int width = RoundTwips(PaperWidth());
  int height = RoundTwips(PaperHeight());
  // Landscape swaps the rounded twips, so US Letter becomes 15840 wide and 12240 high.
  if (orientation_ == Orientation::Landscape) std::swap(width, height);
  pageWidthTw_ = width;
  pageHeightTw_ = height;
  // The inch sizes come from the rounded twips, so both forms of the page size agree exactly.
  pageWidthIn_ = static_cast<double>(width) / kTwipsPerInch;
  pageHeightIn_ = static_cast<double>(height) / kTwipsPerInch;
  document_->PageWidth = width;
  document_->PageHeight = height;
}

// ----- margins and detail area --------------------------------------------------------

void TPDFPrintObject::SetMargins(double top, double bottom, double left, double right) {
  top = ToInches(top);
  bottom = ToInches(bottom);
  left = ToInches(left);
  right = ToInches(right);
  // Bottom and right are positions from the top and left edges; the width test is strict,
  // the height test is not.
  if (left < 0) left = 0;
  // A left plus right of exactly the page width is kept. A top plus bottom of exactly the page
  // height, for example 1 + 10 on an 11-inch page, resets to top 0 and bottom 11.
  if (left + right > pageWidthIn_) {
    right = pageWidthIn_;
    left = 0;
  }
  // A right or bottom of zero or less means the page edge.
  if (right <= 0) right = pageWidthIn_;
  if (top < 0) top = 0;
  if (top + bottom >= pageHeightIn_) {
    bottom = pageHeightIn_;
    top = 0;
  }
  if (bottom <= 0) bottom = pageHeightIn_;
  // Truncated to whole twips, then held within the page; the top and left are never below 0.
  marginTop_ = std::max(0, TruncTwips(top));
  marginBottom_ = std::min(pageHeightTw_, TruncTwips(bottom));
  marginLeft_ = std::max(0, TruncTwips(left));
  marginRight_ = std::min(pageWidthTw_, TruncTwips(right));
}

void TPDFPrintObject::SetDetailArea(double top, double bottom) {
  detailTop_ = ToInches(top);
  detailBottom_ = ToInches(bottom);
  // One line above the detail top, so the first NewLine puts the line on the detail top.
  y_ = detailTop_ - LineHeight();
}

void TPDFPrintObject::TopOfPage() {
  y_ = detailTop_;
  xAfterText_ = static_cast<double>(marginLeft_) / kTwipsPerInch;
  lineExtent_ = 0;
}

void TPDFPrintObject::NewLine() {
  y_ += LineHeight();
  // The page breaks when the line after this one would end below the detail bottom. With a line
  // height of 0.2 and a detail bottom of 10, a y_ of 9.85 breaks.
  if (autoPaging_ && y_ + LineHeight() > detailBottom_) NewPage();
  xAfterText_ = static_cast<double>(marginLeft_) / kTwipsPerInch;
  lineExtent_ = 0;
}

void TPDFPrintObject::SetY(double y) { y_ = ToInches(y); }

double TPDFPrintObject::GetY() { return FromInches(y_); }

void TPDFPrintObject::PushY() {
  // The stack is 1-based and holds 10 entries. Deeper pushes still count, and the matching PopY
  // calls only decrement until the depth is within the stack again.
  if (yDepth_ < kStackDepth) yStack_[static_cast<std::size_t>(yDepth_ + 1)] = y_;
  ++yDepth_;
}

void TPDFPrintObject::PopY() {
  if (yDepth_ <= 0) return;
  if (yDepth_ <= kStackDepth) y_ = yStack_[static_cast<std::size_t>(yDepth_)];
  --yDepth_;
}

double TPDFPrintObject::SpaceLeft() { return detailBottom_ - y_; }

int TPDFPrintObject::LinesLeft() {
  const double lineHeight = LineHeight();
  // A font of size 0 has no line height; no whole line fits then.
  if (y_ > detailBottom_ || lineHeight <= 0) return 0;
  return static_cast<int>(std::trunc((detailBottom_ - y_) / lineHeight));
}

double TPDFPrintObject::GetLineExtent() { return lineExtent_ / kTwipsPerInch; }

void TPDFPrintObject::SetLineExtent(double value) {
  // lineExtent_ is held in twips, while GetLineExtent returns inches.
  lineExtent_ = ToInches(value) * kTwipsPerInch;
}

}  // namespace talvern
