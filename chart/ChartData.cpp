/*
 * Keeps one chart's values in a row-major grid that SetValue widens to the highest series and
 * point written, moving the old values into the wider layout. Names and labels sit in their own
 * vectors, which grow separately and never widen the grid. Reads outside what is stored return 0
 * or a shared empty string. Transpose rebuilds the grid with rows and columns exchanged, and swaps
 * the counts and the name and label vectors together.
 */
#include "chart/ChartData.h"

#include <algorithm>
#include <cmath>

namespace talvern {
namespace {

// Target of the references Name and Label return for a missing index, so nothing is stored for it.
const std::string kNoText;

std::string Cut(std::string_view text) { return std::string(text.substr(0, kMaxChartText)); }

bool InRange(int index) { return index >= 1 && index <= kMaxChartIndex; }

// Grows the vector just far enough for the index, leaving earlier slots empty: SetName(5, …) on an
// empty chart gives five names, four of them empty.
void Put(std::vector<std::string>& texts, int index, std::string_view text) {
  if (!InRange(index)) return;
  const auto at = static_cast<std::size_t>(index - 1);
  if (texts.size() <= at) texts.resize(at + 1);
  texts[at] = Cut(text);
}

const std::string& Get(const std::vector<std::string>& texts, int index) {
  if (index < 1 || static_cast<std::size_t>(index) > texts.size()) return kNoText;
  return texts[static_cast<std::size_t>(index - 1)];
}

}  // namespace

void ChartData::Clear() { *this = ChartData{}; }

void ChartData::SetTitle(std::string_view text) { title_ = Cut(text); }
void ChartData::SetXAxisHeader(std::string_view text) { xAxisHeader_ = Cut(text); }
void ChartData::SetName(int series, std::string_view text) { Put(names_, series, text); }
const std::string& ChartData::Name(int series) const { return Get(names_, series); }
void ChartData::SetLabel(int point, std::string_view text) { Put(labels_, point, text); }
const std::string& ChartData::Label(int point) const { return Get(labels_, point); }

void ChartData::SetValue(int series, int point, double value) {
  if (!InRange(series) || !InRange(point)) return;
  // The grid is rebuilt only when a new index passes the extent. For example, a 2 × 3 grid given
  // SetValue(1, 5, …) becomes 2 × 5, the old cell s·3 + p moves to s·5 + p, and the new cells hold
  // 0.
  if (series > seriesCount_ || point > pointCount_) {
    const int rows = std::max(series, seriesCount_);
    const int columns = std::max(point, pointCount_);
    std::vector<double> grown(static_cast<std::size_t>(rows * columns), 0.0);
    for (int s = 0; s < seriesCount_; ++s) {
      for (int p = 0; p < pointCount_; ++p) {
        grown[static_cast<std::size_t>(s * columns + p)] =
            values_[static_cast<std::size_t>(s * pointCount_ + p)];
      }
    }
    values_ = std::move(grown);
    seriesCount_ = rows;
    pointCount_ = columns;
  }
  // A NaN or infinite value is stored as 0, as the header's contract states.
  values_[static_cast<std::size_t>((series - 1) * pointCount_ + point - 1)] =
      std::isfinite(value) ? value : 0.0;
}

double ChartData::Value(int series, int point) const {
  if (series < 1 || series > seriesCount_ || point < 1 || point > pointCount_) return 0;
  return values_[static_cast<std::size_t>((series - 1) * pointCount_ + point - 1)];
}

bool ChartData::HasNegative() const {
  for (double v : values_) {
    if (v < 0) return true;
  }
  return false;
}

void ChartData::Transpose() {
  std::vector<double> turned(values_.size(), 0.0);
  for (int s = 0; s < seriesCount_; ++s) {
    for (int p = 0; p < pointCount_; ++p) {
      // Cell (s, p) moves to row p, column s of the new layout, which has seriesCount_ columns.
      turned[static_cast<std::size_t>(p * seriesCount_ + s)] =
          values_[static_cast<std::size_t>(s * pointCount_ + p)];
    }
  }
  values_ = std::move(turned);
  std::swap(seriesCount_, pointCount_);
  // Names follow the series, so after the swap the old point labels name the new series.
  std::swap(names_, labels_);
}

}  // namespace talvern
