// Lays a chart out as a display list: where every bar, line, slice, scale line and text
// goes. Lengths are written for 96 pixels per inch and scaled to the chart's resolution.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "chart/ZERIzaraZizaz.h"

namespace talvern {
namespace {

// Colours are 0xRRGGBB-style integers; kGrid is the light grey of the scale lines.
constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kGrid = 0xC0C0C0;
// A title too wide for the picture is set smaller, down to this size in points, and then
// broken over at most kTitleLines lines.
constexpr int kMinTitleSize = 7;
constexpr std::size_t kTitleLines = 2;

struct LegendEntry {
  std::string text;
  Color color;
};

// Builds one display list in list_. Chart and LegendOnly each move list_ out, so a Layouter serves
// one call; the two public functions at the bottom create a fresh one each time. Lengths are given
// at 96 pixels per inch and pass through Px, which multiplies by k_.
class Layouter {
 public:
  Layouter(const ZERIzaraZizaz& chart, Canvas& canvas)
      : chart_(chart), data_(chart.Data()), canvas_(canvas), k_(chart.Resolution() / 96) {}

  DisplayList Chart();
  DisplayList LegendOnly();

 private:
  // Rounds and never returns less than 1, so a hairline survives any scale: at a resolution of
  // 192, k_ is 2 and Px(8) gives 16.
  int Px(double base) const { return std::max(1, static_cast<int>(std::lround(base * k_))); }
  static CanvasFont BodyFont() { return CanvasFont{.name = "Arial", .size = 9}; }
  CanvasFont TitleFont() const {
    return CanvasFont{.name = chart_.HeaderFontName(), .size = chart_.HeaderFontSize(), .bold = true};
  }
  // Sets the canvas font on each call, so the canvas keeps whichever font was measured last.
  TextSize Measure(const CanvasFont& font, const std::string& text) {
    canvas_.SetFont(font);
    return canvas_.TextExtent(text);
  }
  // The text, shortened from the end until it is at most maxWidth wide.
  std::string Fit(const CanvasFont& font, std::string text, int maxWidth) {
    while (!text.empty() && Measure(font, text).width > maxWidth) text.pop_back();
    return text;
  }
  // Empty or inverted rectangles are dropped, so callers can pass a zero-width bar or a clipped
  // region without checking it first.
  void Box(Color color, int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) return;
    list_.push_back({.type = ChartItem::Type::Box, .color = color, .X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2});
  }
  void Text(Color color, const CanvasFont& font, int x, int y, std::string text) {
    if (text.empty()) return;
    list_.push_back({.type = ChartItem::Type::Text, .color = color, .X1 = x, .Y1 = y,
                     .Text = std::move(text), .Font = font});
  }
  // Cuts the text to the span, then centres what remains: span 0..100 and a shown width of 40 give
  // x = 30.
  void CentredText(const CanvasFont& font, const std::string& text, int left, int right, int y) {
    const std::string shown = Fit(font, text, right - left);
    Text(kBlack, font, left + (right - left - Measure(font, shown).width) / 2, y, shown);
  }

  /// The title centred between left and right from top, shrunk or wrapped to fit; the
  /// height it takes.
  int Title(int left, int right, int top);
  /// Text broken at blanks into lines at most width wide, at most maxLines of them; a
  /// word wider than a line, and the last line when text is left over, are cut.
  std::vector<std::string> Wrap(const CanvasFont& font, const std::string& text, int width,
                                std::size_t maxLines);
  std::vector<LegendEntry> LegendEntries() const;
  int LegendWidth(const std::vector<LegendEntry>& entries, int limit);
  void Legend(const std::vector<LegendEntry>& entries, int left, int top, int right, int bottom);
  void NoValues(int left, int top, int right, int bottom);
  void PiePlot(int left, int top, int right, int bottom);
  void AxisPlot(int left, int top, int right, int bottom);

  double Y(double value) const {
    const double share = (value - scale_.Min) / (scale_.Max - scale_.Min);
    return plotBottom_ - share * (plotBottom_ - plotTop_);
  }
  int YPixel(double value) const { return static_cast<int>(std::lround(Y(value))); }
  // Left edge of the part at `share` (0..1) of slot p.
  int SlotX(int p, double share) const {
    return plotLeft_ + static_cast<int>(std::lround((p + share) * slot_));
  }

  const ZERIzaraZizaz& chart_;
  const ChartData& data_;
  Canvas& canvas_;
  double k_;
  DisplayList list_;
  ChartScale scale_;
  int plotLeft_ = 0, plotTop_ = 0, plotRight_ = 0, plotBottom_ = 0;
  double slot_ = 0;
};

// Shrinks the bold header font one point at a time, down to kMinTitleSize, while the title is too
// wide. If it still does not fit, the title is wrapped into at most two lines. Returns the number
// of lines times the height of "Ag".
int Layouter::Title(int left, int right, int top) {
  CanvasFont font = TitleFont();
  const std::string& title = data_.Title();
  const int width = right - left;
  while (font.size > kMinTitleSize && Measure(font, title).width > width) --font.size;
  const std::vector<std::string> lines =
      Measure(font, title).width <= width ? std::vector<std::string>{title}
                                          : Wrap(font, title, width, kTitleLines);
  const int lineHeight = Measure(font, "Ag").height;
  int y = top;
  for (const std::string& line : lines) {
    CentredText(font, line, left, right, y);
    y += lineHeight;
  }
  return y - top;
}

// Each pass skips leading blanks, then takes the longest run of whole words that fits. The pass
// stops early on the last allowed line, which takes the whole rest cut to width.
std::vector<std::string> Layouter::Wrap(const CanvasFont& font, const std::string& text, int width,
                                        std::size_t maxLines) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size() && lines.size() < maxLines) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    if (lines.size() + 1 == maxLines) {
      lines.push_back(Fit(font, text.substr(at), width));
      break;
    }
    // The longest run of whole words that fits; a single word that does not is cut.
    std::size_t end = at;
    // Tries each blank after the start in turn, then the end of the text, keeping the last
    // candidate that still fits: if "ab cd" fits but "ab cd ef" does not, the line is "ab cd".
    for (std::size_t blank = text.find(' ', at);; blank = text.find(' ', blank + 1)) {
      const std::size_t candidate = blank == std::string::npos ? text.size() : blank;
      if (Measure(font, text.substr(at, candidate - at)).width > width) break;
      end = candidate;
      if (blank == std::string::npos) break;
    }
    // Not even the first word fits. It is cut to the width; if no character fits, the loop stops,
    // because the position would otherwise never advance.
    if (end == at) {
      const std::string cut = Fit(font, text.substr(at), width);
      if (cut.empty()) break;
      end = at + cut.size();
    }
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// A pie lists its points by label, other kinds list their series by name. An empty text shows the
// number instead, and each entry uses SeriesColor of its number, matching the slice or series
// colour.
std::vector<LegendEntry> Layouter::LegendEntries() const {
  std::vector<LegendEntry> entries;
  const bool pie = chart_.Kind() == ChartKind::Pie;
  const int count = pie ? data_.PointCount() : data_.SeriesCount();
  for (int n = 1; n <= count; ++n) {
    const std::string& text = pie ? data_.Label(n) : data_.Name(n);
    entries.push_back({text.empty() ? std::to_string(n) : text, chart_.SeriesColor(n)});
  }
  return entries;
}

int Layouter::LegendWidth(const std::vector<LegendEntry>& entries, int limit) {
  int widest = 0;
  for (const LegendEntry& entry : entries) widest = std::max(widest, Measure(BodyFont(), entry.text).width);
  // Margin 8, swatch 10, gap 6, the widest text, then margin 8, capped at limit; Chart passes a
  // third of the picture width.
  return std::min(limit, Px(8) + Px(10) + Px(6) + widest + Px(8));
}

void Layouter::Legend(const std::vector<LegendEntry>& entries, int left, int top, int right,
                      int bottom) {
  const CanvasFont font = BodyFont();
  const int textHeight = Measure(font, "Ag").height;
  const int swatch = Px(10);
  const int step = std::max(textHeight, swatch) + Px(4);
  // Entries that would fall off the picture are counted on the last line that fits.
  const std::size_t room = bottom - top >= step ? static_cast<std::size_t>((bottom - top) / step) : 0;
  const std::size_t shown = entries.size() <= room ? entries.size() : (room > 0 ? room - 1 : 0);
  int y = top;
  for (std::size_t i = 0; i < shown; ++i) {
    const LegendEntry& entry = entries[i];
    const int middle = y + std::max(textHeight, swatch) / 2;
    Box(entry.color, left, middle - swatch / 2, left + swatch, middle - swatch / 2 + swatch);
    const int textLeft = left + swatch + Px(6);
    Text(kBlack, font, textLeft, middle - textHeight / 2, Fit(font, entry.text, right - textLeft));
    y += step;
  }
  // The overflow line appears only when something is hidden and at least one line fits.
  if (shown < entries.size() && room > 0) {
    const int middle = y + std::max(textHeight, swatch) / 2;
    Text(kBlack, font, left, middle - textHeight / 2,
         Fit(font, "+ " + std::to_string(entries.size() - shown) + " more", right - left));
  }
}

void Layouter::NoValues(int left, int top, int right, int bottom) {
  const CanvasFont font = BodyFont();
  const int height = Measure(font, kNoValuesText).height;
  CentredText(font, kNoValuesText, left, right, top + (bottom - top - height) / 2);
}

// Draws only series 1, with negative values counted as 0. The pie is a centred circle whose
// diameter is the shorter side of the area.
void Layouter::PiePlot(int left, int top, int right, int bottom) {
  std::vector<double> values;
  double total = 0;
  for (int p = 1; p <= data_.PointCount(); ++p) {
    values.push_back(std::max(0.0, data_.Value(1, p)));
    total += values.back();
  }
  const int diameter = std::min(right - left, bottom - top);
  // !(total > 0) also catches NaN; below 2 pixels the circle is not drawn.
  if (!(total > 0) || !std::isfinite(total) || diameter < 2) {
    NoValues(left, top, right, bottom);
    return;
  }
  const int x1 = left + (right - left - diameter) / 2;
  const int y1 = top + (bottom - top - diameter) / 2;
  double before = 0;
  for (std::size_t p = 0; p < values.size(); ++p) {
    if (values[p] <= 0) continue;
    ChartItem slice{.type = ChartItem::Type::Pie, .color = chart_.SeriesColor(static_cast<int>(p) + 1),
                    .X1 = x1, .Y1 = y1, .X2 = x1 + diameter, .Y2 = y1 + diameter};
    // From and To are cumulative angles in degrees: values 1 and 3 give slices 0–90 and 90–360.
    // Zero slices are skipped, and the angle does not move for them.
    slice.From = before / total * 360;
    before += values[p];
    slice.To = before / total * 360;
    list_.push_back(std::move(slice));
  }
}

// Scale texts are measured before the plot area is set, because the widest one decides how far
// right the Y axis starts.
void Layouter::AxisPlot(int left, int top, int right, int bottom) {
  const CanvasFont font = BodyFont();
  const int textHeight = Measure(font, "Ag").height;
  const int seriesCount = data_.SeriesCount();
  const int pointCount = data_.PointCount();
  scale_ = chart_.Scale();

  std::vector<std::string> scaleTexts;
  int scaleWidth = 0;
  for (int i = 0; i <= scale_.Steps; ++i) {
    scaleTexts.push_back(FormatScaleValue(scale_.Min + i * scale_.Gap, scale_.Gap));
    scaleWidth = std::max(scaleWidth, Measure(font, scaleTexts.back()).width);
  }
  const bool header = !data_.XAxisHeader().empty();
  plotLeft_ = left + scaleWidth + Px(6);
  plotRight_ = right;
  plotTop_ = top + textHeight / 2;
  // The bottom is kept for the point labels plus a gap, and for one more line when an X-axis
  // header is set.
  plotBottom_ = bottom - textHeight - Px(4) - (header ? textHeight + Px(2) : 0);
  // The area is too small to plot in, so nothing beyond this point is added.
  if (plotRight_ - plotLeft_ < Px(8) || plotBottom_ - plotTop_ < Px(8)) return;  // no room
  // Chart calls this only when PointCount is above 0, so the division has a nonzero divisor.
  slot_ = static_cast<double>(plotRight_ - plotLeft_) / pointCount;
  const int axis = Px(1);

  // Scale lines first, so that what is plotted lies over them.
  for (int i = 0; i <= scale_.Steps; ++i) {
    const int y = YPixel(scale_.Min + i * scale_.Gap);
    Box(kGrid, plotLeft_, y, plotRight_, y + axis);
    const int width = Measure(font, scaleTexts[static_cast<std::size_t>(i)]).width;
    Text(kBlack, font, plotLeft_ - Px(4) - width, y - textHeight / 2, scaleTexts[static_cast<std::size_t>(i)]);
  }
  // When the scale does not include 0, the X axis sits at the nearer edge of the plot.
  const int zero = YPixel(std::clamp(0.0, scale_.Min, scale_.Max));

  const ChartKind kind = chart_.Kind();
  auto value = [&](int s, int p) {
    const double v = data_.Value(s, p);
    // Stacked and pie kinds plot negative values as 0.
    return RefusesNegative(kind) ? std::max(0.0, v) : v;
  };
  auto bar = [&](Color color, int x1, int x2, double from, double to) {
    const int a = YPixel(from), b = YPixel(to);
    Box(color, x1, std::min(a, b), x2, std::max(a, b));
  };

  switch (kind) {
    case ChartKind::Bar:
    case ChartKind::BarAverage:
    case ChartKind::DeltaAverage: {
      // The means are indexed 1..seriesCount. They stay 0 except for DeltaAverage, so plain bars
      // run from 0 to the value.
      std::vector<double> means(static_cast<std::size_t>(seriesCount) + 1, 0.0);
      if (kind == ChartKind::DeltaAverage) {
        for (int s = 1; s <= seriesCount; ++s) {
          for (int p = 1; p <= pointCount; ++p) means[static_cast<std::size_t>(s)] += value(s, p);
          means[static_cast<std::size_t>(s)] /= pointCount;
        }
      }
      // The bars share the middle 80 % of a slot. With two series the width is 0.4, so series 1
      // spans 0.1–0.5 and series 2 spans 0.5–0.9.
      const double width = 0.8 / seriesCount;
      for (int p = 0; p < pointCount; ++p) {
        for (int s = 0; s < seriesCount; ++s) {
          bar(chart_.SeriesColor(s + 1), SlotX(p, 0.1 + s * width), SlotX(p, 0.1 + (s + 1) * width), 0,
              value(s + 1, p + 1) - means[static_cast<std::size_t>(s) + 1]);
        }
      }
      if (kind == ChartKind::BarAverage) {
        double sum = 0;
        for (int s = 1; s <= seriesCount; ++s) {
          for (int p = 1; p <= pointCount; ++p) sum += value(s, p);
        }
        // The average of every value in the grid, drawn as a two-pixel line across the plot.
        const int y = YPixel(sum / (seriesCount * pointCount));
        Box(kBlack, plotLeft_, y - Px(1), plotRight_, y - Px(1) + Px(2));
      }
      break;
    }
    case ChartKind::Stacked:
    case ChartKind::Stacked100:
      for (int p = 1; p <= pointCount; ++p) {
        double total = 0;
        for (int s = 1; s <= seriesCount; ++s) total += value(s, p);
        // A column whose values sum to 0 or less has nothing to split, and it is left empty.
        if (kind == ChartKind::Stacked100 && !(total > 0)) continue;  // nothing to share out
        // Stacked100 scales each column to 100: values 1 and 3 give bars 0–25 and 25–100.
        const double factor = kind == ChartKind::Stacked100 ? 100 / total : 1;
        double base = 0;
        for (int s = 1; s <= seriesCount; ++s) {
          const double part = value(s, p) * factor;
          bar(chart_.SeriesColor(s), SlotX(p - 1, 0.2), SlotX(p - 1, 0.8), base, base + part);
          base += part;
        }
      }
      break;
    case ChartKind::Line:
    case ChartKind::Mark:
      for (int s = 1; s <= seriesCount; ++s) {
        const Color color = chart_.SeriesColor(s);
        ChartItem line{.type = ChartItem::Type::Line, .color = color, .Width = Px(2)};
        for (int p = 1; p <= pointCount; ++p) {
          const CanvasPoint at{SlotX(p - 1, 0.5), YPixel(value(s, p))};
          line.Points.push_back(at);
          // A single point cannot make a line, so a Line chart marks it with a 7-pixel box, as a
          // Mark chart does for every point.
          if (kind == ChartKind::Mark || pointCount == 1) {
            Box(color, at.x - Px(3), at.y - Px(3), at.x - Px(3) + Px(7), at.y - Px(3) + Px(7));
          }
        }
        if (kind == ChartKind::Line && pointCount > 1) list_.push_back(std::move(line));
      }
      break;
    case ChartKind::Pie:
      break;  // laid out by PiePlot
  }

  // Axes over the plot: the X axis at zero, the Y axis left of the plot.
  Box(kBlack, plotLeft_, zero, plotRight_, zero + axis);
  Box(kBlack, plotLeft_ - axis, plotTop_, plotLeft_, plotBottom_ + axis);

  const int labelTop = plotBottom_ + axis + Px(3);
  for (int p = 1; p <= pointCount; ++p) {
    CentredText(font, data_.Label(p), SlotX(p - 1, 0), SlotX(p, 0), labelTop);
  }
  if (header) CentredText(font, data_.XAxisHeader(), plotLeft_, plotRight_, labelTop + textHeight + Px(2));
}

// Paints the white background, then the title (if any) at the top. The legend goes at the right,
// at most a third of the width, and the rest holds either the "no values" text, the pie or the
// axis plot.
DisplayList Layouter::Chart() {
  const int width = chart_.Width(), height = chart_.Height();
  Box(kWhite, 0, 0, width, height);
  const int pad = Px(8);
  int top = pad;
  if (!data_.Title().empty()) top += Title(pad, width - pad, pad) + Px(6);
  int plotRight = width - pad;
  const std::vector<LegendEntry> entries = LegendEntries();
  if (chart_.ShowLegend && !entries.empty()) {
    const int legendWidth = LegendWidth(entries, width / 3);
    // The legend's own left margin of 8 sits inside the width reserved for it.
    Legend(entries, width - legendWidth + Px(8), top, width - pad, height - pad);
    plotRight = width - legendWidth;
  }
  if (data_.SeriesCount() == 0 || data_.PointCount() == 0) {
    NoValues(pad, top, plotRight, height - pad);
  } else if (chart_.Kind() == ChartKind::Pie) {
    PiePlot(pad, top, plotRight, height - pad);
  } else {
    AxisPlot(pad, top, plotRight, height - pad);
  }
  return std::move(list_);
}

DisplayList Layouter::LegendOnly() {
  const int width = chart_.Width(), height = chart_.Height();
  Box(kWhite, 0, 0, width, height);
  const int pad = Px(8);
  Legend(LegendEntries(), pad, pad, width - pad, height - pad);
  return std::move(list_);
}

}  // namespace

DisplayList ZERIzaraZizaz::Layout(Canvas& measure) const { return Layouter(*this, measure).Chart(); }

DisplayList ZERIzaraZizaz::LayoutLegend(Canvas& measure) const {
  return Layouter(*this, measure).LegendOnly();
}

// low and high start at 0, so the scale always includes 0. Stacked uses the largest sum of
// positive parts in a column, DeltaAverage uses the deviations from each series' mean, and
// Stacked100 is fixed at 0..100.
ChartScale ZERIzaraZizaz::Scale() const {
  const int seriesCount = data_.SeriesCount(), pointCount = data_.PointCount();
  double low = 0, high = 0;
  switch (kind_) {
    case ChartKind::Stacked100:
      high = 100;
      break;
    case ChartKind::Stacked:
      for (int p = 1; p <= pointCount; ++p) {
        double total = 0;
        for (int s = 1; s <= seriesCount; ++s) total += std::max(0.0, data_.Value(s, p));
        high = std::max(high, total);
      }
      break;
    case ChartKind::DeltaAverage:
      for (int s = 1; s <= seriesCount; ++s) {
        double mean = 0;
        for (int p = 1; p <= pointCount; ++p) mean += data_.Value(s, p);
        // max(1, …) keeps a chart with no points from dividing by 0.
        mean /= std::max(1, pointCount);
        for (int p = 1; p <= pointCount; ++p) {
          low = std::min(low, data_.Value(s, p) - mean);
          high = std::max(high, data_.Value(s, p) - mean);
        }
      }
      break;
    default:
      for (int s = 1; s <= seriesCount; ++s) {
        for (int p = 1; p <= pointCount; ++p) {
          low = std::min(low, data_.Value(s, p));
          high = std::max(high, data_.Value(s, p));
        }
      }
      break;
  }
  // Passes 0 in place of the stored gap when RecalcYGap is set.
  return ComputeScale(low, high, yGapCount_, RecalcYGap ? 0 : yGap_);
}

}  // namespace talvern
