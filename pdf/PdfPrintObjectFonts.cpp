// TPDFPrintObject: the writer's current font, the font stack and text measuring.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "pdf/PdfFile.h"
#include "pdf/PdfPrintObject.h"

namespace talvern {

const TRpPDFFont& TPDFPrintObject::CurrentPdfFont() const { return document_->Canvas().Font; }

namespace {

// True when two fonts are measured with the same screen face at the same size: colour,
// underline and strike-out do not change a width.
bool SameMeasuringFace(const TRpPDFFont& a, const TRpPDFFont& b) {
  return a.Kind == b.Kind && a.TrueTypeName == b.TrueTypeName && a.Bold == b.Bold &&
         a.Italic == b.Italic && a.Size == b.Size;
}

}  // namespace

void TPDFPrintObject::ApplyPdfFont(const TRpPDFFont& font) {
  TRpPDFCanvas& canvas = Canvas();
  canvas.Font = font;
  if (measuring_ && !SameMeasuringFace(font, measuredFont_)) measuring_ = nullptr;
  // The writer refuses a face that is not TrueType here, when the font is selected.
  if (font.IsTrueType()) canvas.LoadTrueTypeFont();
}

void TPDFPrintObject::SetFont(const PrintFont& font) {
  // Reports set the same font over and over (often once per cell); it is mapped once.
  if (!lastMapping_ || !(lastMapping_->from == font)) lastMapping_ = FontMapping{font, MapPdfFont(font, fontMode_)};
  ApplyPdfFont(lastMapping_->to);
}

PrintFont TPDFPrintObject::GetFont() {
  const TRpPDFFont& pdf = CurrentPdfFont();
  PrintFont font;
  font.name = PdfFontName(pdf);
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
  if (fontDepth_ < kStackDepth) fontStack_[static_cast<std::size_t>(fontDepth_ + 1)] = CurrentPdfFont();
  ++fontDepth_;
}

void TPDFPrintObject::PopFont() {
  // Pushes beyond the tenth were not stored; while they are outstanding nothing is popped.
  if (fontDepth_ < 1 || fontDepth_ > kStackDepth) return;
  ApplyPdfFont(fontStack_[static_cast<std::size_t>(fontDepth_)]);
  fontStack_[static_cast<std::size_t>(fontDepth_)] = TRpPDFFont{};
  --fontDepth_;
}

const SizedFont& TPDFPrintObject::MeasuringFont() {
  // Every font change goes through ApplyPdfFont, which forgets the resolved face when the
  // new font measures differently.
  if (!measuring_) {
    const TRpPDFFont& pdf = CurrentPdfFont();
    const FontFace& face = FontEngine::Shared().Resolve({PdfFontName(pdf), pdf.Bold, pdf.Italic});
    measuring_ = &face.AtSize(static_cast<double>(pdf.Size) * kScreenPixelsPerInch / 72.0);
    measuredFont_ = pdf;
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
