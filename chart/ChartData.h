// The values, names and labels of one chart, addressed by two indexes 1..200.
//
// Contract:
// - The first index is the series, the second the point. Values at indexes outside
//   1..200 are ignored; a value that is not finite is stored as 0.
// - SeriesCount and PointCount are the highest indexes that hold a value; a cell inside
//   that extent that was never set counts 0. Names and labels do not widen the extent.
// - Texts (title, X-axis header, names, labels) keep at most 70 bytes; longer ones are cut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// Highest series and point index a chart holds.
inline constexpr int kMaxChartIndex = 200;
/// Longest title, name or label in bytes.
inline constexpr std::size_t kMaxChartText = 70;

/// Values of a chart with the names of its series and the labels of its points.
class ChartData {
 public:
  /// Removes every value, name, label, the title and the X-axis header.
  void Clear();

  void SetTitle(std::string_view text);
  const std::string& Title() const { return title_; }
  void SetXAxisHeader(std::string_view text);
  const std::string& XAxisHeader() const { return xAxisHeader_; }

  /// Name of a series (legend text); ignored outside 1..200.
  void SetName(int series, std::string_view text);
  /// Name of a series; empty when unset or outside 1..200.
  const std::string& Name(int series) const;
  /// Label of a point (text under the X axis); ignored outside 1..200.
  void SetLabel(int point, std::string_view text);
  /// Label of a point; empty when unset or outside 1..200.
  const std::string& Label(int point) const;

  /// Stores a value; ignored unless both indexes are in 1..200.
  void SetValue(int series, int point, double value);
  /// The value at (series, point); 0 outside the extent.
  double Value(int series, int point) const;
  int SeriesCount() const { return seriesCount_; }
  int PointCount() const { return pointCount_; }
  /// True when any value inside the extent is below zero.
  bool HasNegative() const;

  /// Exchanges series and points: values, names and labels change places.
  void Transpose();

  bool operator==(const ChartData&) const = default;

 private:
  std::string title_;
  std::string xAxisHeader_;
  std::vector<std::string> names_;   // index series - 1, grown on demand
  std::vector<std::string> labels_;  // index point - 1, grown on demand
  // Row-major, seriesCount_ rows of pointCount_ values.
  std::vector<double> values_;
  int seriesCount_ = 0;
  int pointCount_ = 0;
};

}  // namespace talvern
