/*
 * Reads one page's watermark by redirecting the print object's canvas to a ProbeCanvas for a
 * single DrawWatermark call. The probe measures text through a Cairo measuring canvas on a fixed
 * square page and ignores all shapes and bitmaps. It keeps only the first text drawn, with the
 * font current at that moment. ProbeWatermark then copies that text, the font's name, size, colour
 * and style flags, and a direction taken from the font's escapement into a DrawnWatermark.
 */
#include "viewer/exports/WatermarkProbe.h"

#include <memory>

#include "print/CairoCanvas.h"
#include "print/PrintDrv.h"
#include "viewer/exports/ExportReplay.h"

namespace talvern {

namespace {

/// Measures like the recording canvas and keeps the first text drawn, with its font.
class ProbeCanvas final : public Canvas {
 public:
  // Every page metric reports the same 1000 square with zero offsets.
  ProbeCanvas() : measuring_(CairoCanvas::CreateMeasuring(kPage, kPage)) {}

  int PixelsPerInchX() const override { return measuring_->PixelsPerInchX(); }
  int PixelsPerInchY() const override { return measuring_->PixelsPerInchY(); }
  int PhysicalWidth() const override { return kPage; }
  int PhysicalHeight() const override { return kPage; }
  int OffsetX() const override { return 0; }
  int OffsetY() const override { return 0; }
  int PrintableWidth() const override { return kPage; }
  int PrintableHeight() const override { return kPage; }

  TextSize TextExtent(std::string_view win1252) override {
    // The current font is handed over before each measurement, because the measuring canvas keeps
    // its own font and the drawer may change fonts between calls.
    measuring_->SetFont(Font());
    return measuring_->TextExtent(win1252);
  }
  void TextOut(int, int, std::string_view win1252) override {
    // Later texts are ignored, so only the first TextOut's text and font reach the result.
    if (!drawn_) drawn_ = Drawn{std::string(win1252), Font()};
  }
  void LineTo(int, int) override {}
  void Rectangle(int, int, int, int) override {}
  void FillRect(int, int, int, int) override {}
  void FrameRect(int, int, int, int) override {}
  void RoundRect(int, int, int, int, int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void Polygon(const std::vector<CanvasPoint>&) override {}
  void PolyLine(const std::vector<CanvasPoint>&) override {}
  void Arc(int, int, int, int, int, int, int, int) override {}
  void Pie(int, int, int, int, int, int, int, int) override {}
  void StretchDraw(int, int, int, int, const RgbBitmap&) override {}

  struct Drawn {
    std::string text;
    CanvasFont font;
  };
  const std::optional<Drawn>& Result() const { return drawn_; }

 private:
  static constexpr int kPage = 1000;
  std::unique_ptr<CairoCanvas> measuring_;
  std::optional<Drawn> drawn_;
};

/// The direction of a watermark from its drawn angle: 0 is horizontal, 90 degrees
/// vertical, a clockwise diagonal backward and a counter-clockwise one forward.
int DirectionOfAngle(int escapement) {
  // The escapement is compared in tenths of a degree: 900 gives 1 (vertical), -450 gives 2
  // (backward), and 450 or 2700 gives 3 (forward).
  if (escapement == 0) return 0;
  if (escapement == 900) return 1;
  return escapement < 0 ? 2 : 3;
}

}  // namespace

std::optional<DrawnWatermark> ProbeWatermark(TMWPrintObject& printObject, int page) {
  ProbeCanvas probe;
  {
    // The redirect is scoped to the draw, so the print object's own canvas is back before the
    // result is read.
    const CanvasRedirect redirect(printObject, &probe);
    printObject.DrawWatermark(page);
  }
  const auto& drawn = probe.Result();
  // No text was drawn, which is how a page without a watermark shows up.
  if (!drawn) return std::nullopt;
  DrawnWatermark watermark;
  watermark.text = drawn->text;
  watermark.font.name = drawn->font.name;
  watermark.font.size = drawn->font.size;
  watermark.font.color = drawn->font.color;
  watermark.font.style = {drawn->font.bold, drawn->font.italic, drawn->font.underline,
                          drawn->font.strikeOut};
  watermark.direction = DirectionOfAngle(drawn->font.escapement);
  return watermark;
}

}  // namespace talvern
