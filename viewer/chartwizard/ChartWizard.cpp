/*
 * Feeds the chart wizard from a report the engine has already run. OpenChartWizard lists the
 * visible columns, and their positions in that list are the indexes BuildDataGrid receives.
 * BuildDataGrid scans ReportLines with the parser's tokenizer, starts a row at each COL 1 tag and
 * copies cell text into the mapped grid columns. FillChart then turns a range of grid rows into
 * chart series.
 */
#include "viewer/chartwizard/ChartWizard.h"

#include <algorithm>
#include <map>

#include "chart/ZERIzaraZizaz.h"
#include "common/values/ValueReaders.h"
#include "markup/TagText.h"
#include "markup/ViewParser.h"

namespace talvern {
namespace {

constexpr int kMaxWizardColumn = 60;

// The cell text of column definition c as the grid shows it: cut to the column's size
// from its text position, then shortened from the end until it fits the column's width.
std::string CellText(std::string text, const TType_Cols& c, const TextWidthFunction& textWidth) {
  // A Size of 0 or less keeps the whole text; otherwise TextPos is 1-based, so TextPos 3 with Size
  // 4 turns "abcdefgh" into "cdef", a TextPos below 1 counts as 1, and a start past the end gives
  // "".
  if (c.Size > 0) {
    const std::size_t start = static_cast<std::size_t>(std::max(c.TextPos, 1) - 1);
    text = start < text.size() ? text.substr(start, static_cast<std::size_t>(c.Size)) : std::string();
  }
  while (!text.empty() && textWidth(text) > c.Width) text.pop_back();
  return text;
}

}  // namespace

WizardStart OpenChartWizard(const TViewParser& parser) {
  WizardStart start;
  // A report that defines no columns gets only the refusal, with no columns offered.
  if (parser.LastColumn() < 1) {
    start.refusal = kNoColumnsMessage;
    return start;
  }
  for (int n = 1; n <= std::min(parser.LastColumn(), kMaxWizardColumn); ++n) {
    TType_Cols c;
    parser.GetColumn(n, c);
    // Hidden columns are skipped, so an index into `offered` may differ from its report column
    // number.
    if (c.Visible) start.offered.push_back({n, c.Title});
  }
  return start;
}

ChartGrid BuildDataGrid(TViewParser& parser, const std::vector<WizardColumn>& offered, int legendEntry,
                        const std::vector<int>& checkedEntries, const TextWidthFunction& textWidth) {
  ChartGrid grid;
  // Report column -> the grid columns that receive its cells (a column may be both the
  // legend and a data column). Only offered (visible) columns are ever mapped.
  std::map<int, std::vector<int>> mapped;
  // An index outside `offered`, such as -1 for no legend, yields null.
  auto entry = [&](int index) -> const WizardColumn* {
    return index >= 0 && index < static_cast<int>(offered.size()) ? &offered[static_cast<std::size_t>(index)]
                                                                  : nullptr;
  };
  // Without a legend, grid column 0 keeps the empty title and empty cells.
  if (const WizardColumn* legend = entry(legendEntry)) {
    grid.cells[0][0] = legend->title;
    mapped[legend->column].push_back(0);
  }
  std::vector<int> checked = checkedEntries;
  // Sorts by report column and puts invalid indexes last, so equal indexes sit side by side and
  // unique drops repeats; each checked column then appears once, in report order.
  std::sort(checked.begin(), checked.end(), [&](int a, int b) {
    const WizardColumn *x = entry(a), *y = entry(b);
    return x && y ? x->column < y->column : x != nullptr;
  });
  checked.erase(std::unique(checked.begin(), checked.end()), checked.end());
  for (int index : checked) {
    const WizardColumn* column = entry(index);
    if (!column) continue;
    grid.cells[0].push_back(column->title);
    // The title was just appended to row 0, so ColumnCount() - 1 is that new grid column.
    mapped[column->column].push_back(grid.ColumnCount() - 1);
  }
  // Taken after the title row is complete, so every data row gets one cell per title.
  const std::size_t width = static_cast<std::size_t>(grid.ColumnCount());

  for (const std::string_view line : parser.ReportLines) {
    // Lines starting with '#' carry no cells.
    if (!line.empty() && line.front() == '#') continue;
    std::string rest(line);
    while (!rest.empty()) {
      const std::size_t close = rest.find('>');
      // Scanning a line stops at text that is not a tag or at a '<' with no closing '>'.
      if (rest.front() != '<' || close == std::string::npos) break;
      parser.TokenizeTag(rest);
      const TagTokens& tags = parser.Tags();
      // Any other tag is dropped through its first '>' and scanning goes on.
      if (tags.Tokens[1] != "COL" || tags.TokenCount < 2) {
        rest.erase(0, close + 1);
        continue;
      }
      const int n = TruncToInt(ParseLength(tags.Tokens[2]));
      rest.erase(0, static_cast<std::size_t>(tags.TagEnd));
      // COL 1 opens a new row even when its text is empty.
      if (n == 1) grid.cells.emplace_back(width);
      if (n < 1 || n > kMaxWizardColumn) continue;
      // The cell text runs up to the next tag or the end of the line.
      const std::size_t next = rest.find('<');
      const std::string text = rest.substr(0, next);
      rest.erase(0, next == std::string::npos ? rest.size() : next);
      // A cell before the first COL 1 belongs to no row.
      const auto targets = mapped.find(n);
      // RowCount() below 2 means no COL 1 has been seen yet, because row 0 holds the titles.
      if (targets == mapped.end() || grid.RowCount() < 2) continue;
      TType_Cols c;
      parser.GetColumn(n, c);
      const std::string cell = CellText(text, c, textWidth);
      // A column that is both the legend and a data column gets the same text in both grid
      // columns.
      for (int column : targets->second) grid.cells.back()[static_cast<std::size_t>(column)] = cell;
    }
  }
  return grid;
}

void FillChart(const ChartGrid& grid, int top, int bottom, const std::string& title,
               const NumberSeparators& separators, ZERIzaraZizaz& chart) {
  chart.ClearData();
  chart.Data().SetTitle(title);
  // Row 0 holds titles, so top is at least 1; with 5 rows, top 0 and bottom 9 become rows 1 to 4,
  // filling series 1 to 4.
  top = std::max(top, 1);
  bottom = std::min(bottom, grid.RowCount() - 1);
  for (int c = 1; c < grid.ColumnCount(); ++c) chart.Data().SetLabel(c, grid.Cell(c, 0));
  for (int r = top, k = 1; r <= bottom; ++r, ++k) {
    chart.Data().SetName(k, grid.Cell(0, r));
    for (int c = 1; c < grid.ColumnCount(); ++c) {
      // A cell that does not read as a number is stored as 0.
      const ParsedNumber number = ParseNumber(TrimText(grid.Cell(c, r)), separators);
      chart.Data().SetValue(k, c, number.isNumber ? number.value : 0);
    }
  }
}

}  // namespace talvern
