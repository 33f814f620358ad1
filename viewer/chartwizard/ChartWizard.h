// The chart wizard without its window: which columns it offers, the data grid it builds
// from the report lines (page 2) and how it fills the chart from selected grid rows
// (page 3). The window TFrmGraphGen is a thin shell over these steps.
//
// Contract:
// - The engine has run the report: its columns and ReportLines are read, its tokenizer is
//   used (which moves its tag cursor), nothing else changes.
// - The grid: column 0 holds the legend column's cells, columns 1.. the checked data
//   columns in report-column order; row 0 holds the titles, rows 1.. one report row each
//   (a row starts at every COL 1 tag, even with an empty text).
// - Filling: the k-th selected row becomes series k, named by its legend cell (grid
//   column 0); data column c becomes point c, labelled by its title. A cell that does
//   not read as a number counts 0.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/values/ValueReaders.h"

namespace talvern {

class TViewParser;
class ZERIzaraZizaz;

/// The refusal of a report without columns.
inline constexpr const char* kNoColumnsMessage = "Only reports in columns can do Charts";
/// The title box's text when the wizard opens.
inline constexpr const char* kDefaultGraphTitle = "Graph Title";

/// A report column offered in the legend combo box and the series check list.
struct WizardColumn {
  int column = 0;  ///< report column number 1..60
  std::string title;
};

/// The data grid: cells[row][column].
struct ChartGrid {
  std::vector<std::vector<std::string>> cells{{std::string()}};
  int RowCount() const { return static_cast<int>(cells.size()); }
  int ColumnCount() const { return cells.empty() ? 0 : static_cast<int>(cells.front().size()); }
  const std::string& Cell(int column, int row) const { return cells[row][column]; }
  bool operator==(const ChartGrid&) const = default;
};

/// Width of a text in the report's current font, inches.
using TextWidthFunction = std::function<double(std::string_view)>;

/// The columns the wizard offers (visible ones, in column order), or the refusal message
/// when the report defines no columns.
struct WizardStart {
  std::optional<std::string> refusal;
  std::vector<WizardColumn> offered;
};
WizardStart OpenChartWizard(const TViewParser& parser);

/// Page 2: the grid of the legend column (an index into `offered`, -1 for none) and the
/// checked columns (indexes into `offered`) over every report line.
ChartGrid BuildDataGrid(TViewParser& parser, const std::vector<WizardColumn>& offered,
                        int legendEntry, const std::vector<int>& checkedEntries,
                        const TextWidthFunction& textWidth);

/// Page 3: clears the chart and fills it from grid rows top..bottom (1-based, inclusive);
/// cells are read as amounts with the report's separators.
void FillChart(const ChartGrid& grid, int top, int bottom, const std::string& title,
               const NumberSeparators& separators, ZERIzaraZizaz& chart);

}  // namespace talvern
