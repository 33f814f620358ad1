// ZERIzaraZizaz: the chart component. It holds one chart (values, names, labels, title),
// how to show it (kind, legend, scale, header font, series colours) and draws it.
//
// Contract:
// - Size is the picture's width and height in device pixels at Resolution pixels per
//   inch; texts and line widths scale with Resolution / 96, so a chart rendered at twice
//   the resolution looks alike, only sharper.
// - Setters that the original refused with a message box report through OnMessage (the
//   host decides: a box in a window, standard error and the log elsewhere) and keep the
//   previous setting: "Not supported for negative values.", "YGapCount must be between
//   0 and 30", "YGap must be positive!". Without OnMessage the text goes to stderr.
// - Layout never fails: no data, or a pie without a positive value, lays out the text
//   "No values here!"; the scale is derived from the data at every layout.
// - Drawing: white background, black axes, a grey line at every scale step, the title on
//   top, point labels under the X axis, the scale on the left, the legend on the right,
//   bars from zero, stacked parts bottom-up in series order, pie slices clockwise from
//   12 o'clock.
#pragma once

#include <functional>
#include <string>

#include "chart/ChartData.h"
#include "chart/ChartKind.h"
#include "chart/ChartScale.h"
#include "chart/DisplayList.h"
#include "common/pictures/Picture.h"
#include "common/settings/ColorSchemes.h"
#include "print/Canvas.h"

namespace talvern {

/// The text drawn where a chart has nothing to show.
inline constexpr const char* kNoValuesText = "No values here!";

class ZERIzaraZizaz {
 public:
  /// Receives the texts of the original's message boxes.
  std::function<void(const std::string&)> OnMessage;

  // ----- data ---------------------------------------------------------------------------
  ChartData& Data() { return data_; }
  const ChartData& Data() const { return data_; }
  /// Removes all values, titles, series names and labels.
  void ClearData() { data_.Clear(); }
  /// Exchanges series and points.
  void Transpose() { data_.Transpose(); }

  // ----- how it is shown ----------------------------------------------------------------
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetResolution(double pixelsPerInch);
  double Resolution() const { return resolution_; }

  /// Legend drawn beside the chart.
  bool ShowLegend = true;

  /// Changes the kind; refused (false, message) for stacked and pie kinds while the data
  /// holds a negative value.
  bool SetKind(ChartKind kind);
  ChartKind Kind() const { return kind_; }

  /// Number of scale steps the automatic gap aims at, 1..29; other values are refused.
  bool SetYGapCount(int count);
  int YGapCount() const { return yGapCount_; }
  /// On: the gap between scale lines is chosen from the data; off: YGap() holds.
  bool RecalcYGap = true;
  /// Fixed gap between scale lines; a gap not above 0 is refused.
  bool SetYGap(double gap);
  double YGap() const { return yGap_; }

  /// Font of the title.
  void SetHeaderFont(const std::string& name, int size);
  const std::string& HeaderFontName() const { return headerFontName_; }
  int HeaderFontSize() const { return headerFontSize_; }

  /// Colours of the series; a scheme entry that is not set means the built-in colour.
  void SetScheme(const ColorScheme& scheme) { scheme_ = scheme; }
  const ColorScheme& Scheme() const { return scheme_; }
  /// The colour of series (or, in a pie, point) number n.
  Color SeriesColor(int n) const;
  /// Gives series n (1..200) its own colour; false outside 1..200.
  bool SetSeriesColor(int n, Color color);

  /// The scale the chart is drawn with (derived from the data and the kind).
  ChartScale Scale() const;

  // ----- drawing --------------------------------------------------------------------------
  /// The chart laid out at Width() x Height(); texts are measured on the canvas, which
  /// must have Resolution() pixels per inch.
  DisplayList Layout(Canvas& measure) const;
  /// Only the legend, laid out from the top-left corner, in a picture of the same size.
  DisplayList LayoutLegend(Canvas& measure) const;
  /// The chart as a 24-bit picture of Width() x Height(); empty when either is below 1.
  RgbBitmap Render() const;
  /// The legend layout as a picture of the same size.
  RgbBitmap RenderLegend() const;

  /// Picture size limit, in pixels, of Render and RenderLegend.
  static constexpr long long kMaxPixels = 16'000'000;

 private:
  void Message(const std::string& text) const;
  RgbBitmap RenderList(bool legendOnly) const;

  ChartData data_;
  int width_ = 400;
  int height_ = 300;
  double resolution_ = 96;
  ChartKind kind_ = ChartKind::Bar;
  int yGapCount_ = 5;
  double yGap_ = 1;
  std::string headerFontName_ = "Arial";
  int headerFontSize_ = 12;
  ColorScheme scheme_{};
};

}  // namespace talvern
