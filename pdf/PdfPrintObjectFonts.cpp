// TPDFPrintObject: the writer's current font, the font stack and text measuring.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "pdf/PdfFile.h"
#include "pdf/PdfPrintObject.h"

namespace talvern {

const TRpPDFFont& TPDFPrintObject::CurrentPdfFont() const { return document_->Canvas().Font; }

namespace {

// True when two fonts of one report face are measured alike: colour, underline and
// strike-out do not change a width.
bool SameMeasuringStyle(const TRpPDFFont& a, const TRpPDFFont& b) {
  return a.Bold == b.Bold && a.Italic == b.Italic && a.Size == b.Size;
}

}  // namespace

void TPDFPrintObject::ApplyPdfFont(const TRpPDFFont& font) {
  TRpPDFCanvas& canvas = Canvas();
  canvas.Font = font;
  if (measuring_ && (reportFace_ != measuredFace_ || !SameMeasuringStyle(font, measuredFont_)))
    measuring_ = nullptr;
  // The writer refuses a face that is not TrueType here, when the font is selected.
  if (font.IsTrueType()) canvas.LoadTrueTypeFont();
}

void TPDFPrintObject::SetFont(const PrintFont& font) {
  // Reports set the same font over and over (often once per cell); it is mapped once.
  if (!lastMapping_ || !(lastMapping_->from == font)) lastMapping_ = FontMapping{font, MapPdfFont(font, fontMode_)};
  reportFace_ = font.name;
  ApplyPdfFont(lastMapping_->to);
}

PrintFont TPDFPrintObject::GetFont() {
  const TRpPDFFont& pdf = CurrentPdfFont();
  PrintFont font;
  // The report's face, as the viewer's print object gives it back: a font restored from
  // it is mapped and measured as it was set.
  font.name = reportFace_.empty() ? PdfFontName(pdf) : reportFace_;
  font.size = pdf.Size;
  font.color = pdf.Color;
  font.style = {pdf.Bold, pdf.Italic, pdf.Underline, pdf.StrikeOut};
  return font;
}

void TPDFPrintObject::SetFontSize(int points) {
  TRpPDFFont font = CurrentPdfFont();
  font.Size = points;
  ApplyPdfFont(font);
}

void TPDFPrintObject::SetFontStyle(const FontStyle& style) {
  TRpPDFFont font = CurrentPdfFont();
  font.Bold = style.bold;
  font.Italic = style.italic;
  font.Underline = style.underline;
  font.StrikeOut = style.strikeOut;
  ApplyPdfFont(font);
}

void TPDFPrintObject::SetFontColor(Color color) { Canvas().Font.Color = color; }

void TPDFPrintObject::PushFont() {
  if (fontDepth_ < kStackDepth) {
    fontStack_[static_cast<std::size_t>(fontDepth_ + 1)] = CurrentPdfFont();
    faceStack_[static_cast<std::size_t>(fontDepth_ + 1)] = reportFace_;
  }
  ++fontDepth_;
}

void TPDFPrintObject::PopFont() {
  // Pushes beyond the tenth were not stored; while they are outstanding nothing is popped.
  if (fontDepth_ < 1 || fontDepth_ > kStackDepth) return;
  reportFace_ = std::move(faceStack_[static_cast<std::size_t>(fontDepth_)]);
  faceStack_[static_cast<std::size_t>(fontDepth_)].clear();
  ApplyPdfFont(fontStack_[static_cast<std::size_t>(fontDepth_)]);
  fontStack_[static_cast<std::size_t>(fontDepth_)] = TRpPDFFont{};
  --fontDepth_;
}

const SizedFont& TPDFPrintObject::MeasuringFont() {
  // Every font change goes through ApplyPdfFont, which forgets the resolved face when the
  // new font measures differently.
  if (!measuring_) {
    const TRpPDFFont& pdf = CurrentPdfFont();
    const std::string& faceName = reportFace_.empty() ? PdfFontName(pdf) : reportFace_;
    const FontFace& face = FontEngine::Shared().Resolve({faceName, pdf.Bold, pdf.Italic});
    // A whole number of pixels to the em, as the screen's fonts (and the viewer's canvas)
    // are made from a size in points: 10 points measure at 13 pixels, not 13 1/3.
    const double em = static_cast<double>(pdf.Size) * kScreenPixelsPerInch / 72.0;
    measuring_ = &face.AtSize(pdf.Size > 0 ? std::round(em) : em);
    measuredFont_ = pdf;
    measuredFace_ = reportFace_;
    sameAdvance_ = std::all_of(std::begin(measuring_->advance), std::end(measuring_->advance),
                               [this](int advance) { return advance == measuring_->advance[0]; });
  }
  return *measuring_;
}

int TPDFPrintObject::TextWidthTwips(std::string_view text) {
  const SizedFont& font = MeasuringFont();
  // In a fixed-pitch face the sum of the advances is a product.
  const double pixels = sameAdvance_ ? static_cast<double>(text.size()) * font.advance[0] : font.Width(text);
  return static_cast<int>(TwipsInRange(pixels * kTwipsPerPixel));
}

int TPDFPrintObject::WrittenWidthTwips(std::string_view text) {
  // Rounded as the viewer's PDF export rounds the width it aligns by.
  return static_cast<int>(TwipsInRange(std::round(Canvas().TextWidthPoints(text) * 20.0)));
}

int TPDFPrintObject::LineHeightTwips() {
  // The height of "A" is the font's cell height.
  return static_cast<int>(TwipsInRange(static_cast<double>(MeasuringFont().height) * kTwipsPerPixel));
}

double TPDFPrintObject::LineHeight() {
  return static_cast<double>(LineHeightTwips()) / kTwipsPerInch;
}

double TPDFPrintObject::LineHeightInUnits() {
  return measurement_ == mtPixels ? 0 : FromInches(LineHeight());
}

double TPDFPrintObject::TextWidth(std::string_view text) {
  return static_cast<double>(TextWidthTwips(text)) / kTwipsPerInch;
}

}  // namespace talvern
