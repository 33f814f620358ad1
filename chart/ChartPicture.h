// How large a chart's picture is made for a size in inches: the report's WIDTH and HEIGHT
// go straight to a bitmap, so a hostile size must not exhaust memory.
//
// Contract: pictures are rendered at twice the 96-per-inch layout (kChartPixelsPerInch)
// so that printouts stay sharp. A picture that would exceed kChartPictureBudget pixels
// is rendered at 96 per inch instead; one still too large is clamped to the paper; one
// still too large (a huge custom paper) is shrunk to the budget keeping its proportions.
// A width or height of 0 or less (or not a number) gives no picture.
#pragma once

namespace talvern {

/// Resolution charts are rendered at.
inline constexpr double kChartPixelsPerInch = 192;
/// Largest chart picture, in pixels (12 MB of RGB).
inline constexpr long long kChartPictureBudget = 4'000'000;

/// A chart picture's size in pixels, its resolution and its size on the page in inches.
struct ChartPictureSize {
  int width = 0;   ///< pixels; 0 means no picture
  int height = 0;  ///< pixels
  double pixelsPerInch = kChartPixelsPerInch;
  /// Size on the page: the pixel size converted back to inches.
  double WidthInches() const { return width / pixelsPerInch; }
  double HeightInches() const { return height / pixelsPerInch; }
  bool Empty() const { return width < 1 || height < 1; }
};

/// The picture for a chart of widthInches x heightInches on paper of the given size.
ChartPictureSize FitChartPicture(double widthInches, double heightInches, double paperWidth,
                                 double paperHeight);

}  // namespace talvern
