/*
 * Turns a chart's size in inches into a pixel size within kChartPictureBudget. FitChartPicture
 * tries 192 pixels per inch, then 96, then clamps the size to the paper, and finally shrinks it in
 * proportion; At converts each candidate and Fits tests it.
 */
#include "chart/ChartPicture.h"

#include <algorithm>
#include <cmath>

namespace talvern {
namespace {

// Keeps the products below in range whatever a report writes.
constexpr double kLargestInches = 1e5;

// Rounds to whole pixels but keeps at least 1, so a tiny positive size still gives a picture.
ChartPictureSize At(double width, double height, double ppi) {
  return {std::max(1, static_cast<int>(std::lround(width * ppi))),
          std::max(1, static_cast<int>(std::lround(height * ppi))), ppi};
}

bool Fits(const ChartPictureSize& size) {
  return static_cast<long long>(size.width) * size.height <= kChartPictureBudget;
}

}  // namespace

ChartPictureSize FitChartPicture(double widthInches, double heightInches, double paperWidth,
                                 double paperHeight) {
  // The tests are negated so that NaN, which compares false, also gives the empty 0x0 size.
  if (!(widthInches > 0) || !(heightInches > 0)) return {0, 0, kChartPixelsPerInch};
  double width = std::min(widthInches, kLargestInches);
  double height = std::min(heightInches, kLargestInches);
  for (double ppi : {kChartPixelsPerInch, 96.0}) {
    if (const ChartPictureSize size = At(width, height, ppi); Fits(size)) return size;
  }
  if (paperWidth > 0) width = std::min(width, paperWidth);
  if (paperHeight > 0) height = std::min(height, paperHeight);
  ChartPictureSize size = At(width, height, 96);
  if (Fits(size)) return size;
  // Example: 40x20 inches on paper of unknown size is 3840x1920 = 7,372,800 pixels at 96; a shrink
  // of about 0.7366, floored, gives 2828x1414 = 3,998,792.
  const double shrink = std::sqrt(static_cast<double>(kChartPictureBudget) /
                                  (static_cast<double>(size.width) * size.height));
  return {std::max(1, static_cast<int>(std::floor(size.width * shrink))),
          std::max(1, static_cast<int>(std::floor(size.height * shrink))), 96};
}

}  // namespace talvern
