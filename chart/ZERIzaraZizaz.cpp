/*
 * Implements the chart component's setters and its rendering. SetKind, SetYGapCount and SetYGap
 * report a refusal through Message and keep the previous value. Rendering builds a Cairo image
 * canvas of the set size and resolution, lays out either the chart or only its legend on it,
 * paints that list and returns the pixels.
 */
#include "chart/ZERIzaraZizaz.h"

#include <cmath>
#include <cstdio>

#include "chart/ChartColors.h"
#include "print/CairoCanvas.h"

namespace talvern {

void ZERIzaraZizaz::Message(const std::string& text) const {
  if (OnMessage) {
    OnMessage(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

void ZERIzaraZizaz::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void ZERIzaraZizaz::SetResolution(double pixelsPerInch) {
  // Values below 1, infinities and NaN are ignored without a message.
  if (pixelsPerInch >= 1 && std::isfinite(pixelsPerInch)) resolution_ = pixelsPerInch;
}

bool ZERIzaraZizaz::SetKind(ChartKind kind) {
  if (RefusesNegative(kind) && data_.HasNegative()) {
    Message("Not supported for negative values.");
    return false;
  }
  kind_ = kind;
  return true;
}

bool ZERIzaraZizaz::SetYGapCount(int count) {
  // The message states the accepted range 1..29 by its exclusive bounds, 0 and 30.
  if (count < 1 || count > kMaxGapCount) {
    Message("YGapCount must be between 0 and " + std::to_string(kMaxGapCount + 1));
    return false;
  }
  yGapCount_ = count;
  return true;
}

bool ZERIzaraZizaz::SetYGap(double gap) {
  if (!(gap > 0) || !std::isfinite(gap)) {
    Message("YGap must be positive!");
    return false;
  }
  yGap_ = gap;
  return true;
}

void ZERIzaraZizaz::SetHeaderFont(const std::string& name, int size) {
  if (!name.empty()) headerFontName_ = name;
  if (size > 0) headerFontSize_ = size;
}

Color ZERIzaraZizaz::SeriesColor(int n) const { return SchemeSeriesColor(scheme_, n); }

bool ZERIzaraZizaz::SetSeriesColor(int n, Color color) {
  if (n < 1 || n > static_cast<int>(scheme_.size())) return false;
  // Series numbers are 1-based, and the colour is masked to its low 24 bits.
  scheme_[static_cast<std::size_t>(n - 1)] = color & 0xFFFFFF;
  return true;
}

RgbBitmap ZERIzaraZizaz::RenderList(bool legendOnly) const {
  // The product is taken in long long so that a size such as 50000 x 50000 cannot overflow int
  // before the 16,000,000-pixel check.
  if (width_ < 1 || height_ < 1 || static_cast<long long>(width_) * height_ > kMaxPixels) return {};
  const int ppi = static_cast<int>(std::lround(resolution_));
  const std::unique_ptr<CairoCanvas> canvas = CairoCanvas::CreateImage(width_, height_, ppi, ppi);
  PaintDisplayList(legendOnly ? LayoutLegend(*canvas) : Layout(*canvas), *canvas);
  return canvas->ToBitmap();
}

RgbBitmap ZERIzaraZizaz::Render() const { return RenderList(false); }

RgbBitmap ZERIzaraZizaz::RenderLegend() const { return RenderList(true); }

}  // namespace talvern
