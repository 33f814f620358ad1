// The chart wizard's steps without its window: the columns offered, the data grid walked
// from the report lines, and the chart filled from selected rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/ZERIzaraZizaz.h"
#include "tests/markup/ReportRunner.h"
#include "viewer/chartwizard/ChartWizard.h"

namespace talvern {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// 0.1 inch per character, whatever the font.
double TenthPerCharacter(std::string_view text) { return 0.1 * static_cast<double>(text.size()); }

// Four column definitions with column 3 invisible, so three entries are offered: Region, Q1 and
// column 4 titled Q2. At TenthPerCharacter, a 0.5 inch column fits 5 characters.
const std::string kColumns =
    "<DEFCOL 1 LEFT=0 WIDTH=1 TITLE=\"Region\" 2 LEFT=1.1 WIDTH=0.5 TITLE=\"Q1\" 3 LEFT=1.7 WIDTH=0.5 "
    "TITLE=\"Hidden\" VISIBLE=NO 4 LEFT=2.3 WIDTH=0.5 TITLE=\"Q2\">";

// A report without column definitions gets the refusal text and an empty offer list.
TEST(ChartWizard, AReportWithoutColumnsIsRefused) {
  test::ReportRun run = test::RunReport({"<BODY>", "Plain text"});
  const WizardStart start = OpenChartWizard(*run.parser);
  EXPECT_EQ(start.refusal, std::optional<std::string>("Only reports in columns can do Charts"));
  EXPECT_TRUE(start.offered.empty());
}

TEST(ChartWizard, InvisibleColumnsAreNotOffered) {
  test::ReportRun run = test::RunReport({kColumns, "<BODY>"});
  const WizardStart start = OpenChartWizard(*run.parser);
  EXPECT_FALSE(start.refusal);
  ASSERT_EQ(start.offered.size(), 3u);
  EXPECT_EQ(start.offered[0].title, "Region");
  EXPECT_EQ(start.offered[1].title, "Q1");
  // Offer entries keep the report's column number, so the third entry is column 4.
  EXPECT_EQ(start.offered[2].column, 4);
}

// One data-grid case; line holds the case's own __LINE__ so a failure points at it.
struct GridCase {
  int line;
  std::vector<std::string> body;  // report lines after the column definition
  std::vector<int> checked;        // offered entries: 0 Region, 1 Q1, 2 Q2
  // The first row holds titles: the legend column first, then the checked columns in offer order,
  // whatever order they were ticked in.
  Rows expected;
  const char* comment;
};

class DataGrid : public ::testing::TestWithParam<GridCase> {};

// Builds the grid with offered entry 0 as legend and the case's checked entries, measuring text at
// 0.1 inch per character.
TEST_P(DataGrid, IsWalkedFromTheReportLines) {
  std::vector<std::string> lines{kColumns, "<BODY>"};
  lines.insert(lines.end(), GetParam().body.begin(), GetParam().body.end());
  test::ReportRun run = test::RunReport(lines);
  const WizardStart start = OpenChartWizard(*run.parser);
  const ChartGrid grid = BuildDataGrid(*run.parser, start.offered, 0, GetParam().checked, TenthPerCharacter);
  EXPECT_EQ(grid.cells, GetParam().expected) << GetParam().comment << ", case of line " << GetParam().line;
}

// In the shortening case, Q1 is 0.5 inch wide, which fits 5 characters, so 123456789 becomes
// 12345.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataGrid,
    ::testing::Values(
        GridCase{__LINE__,
                 {"<COL 1>North<COL 2>10<COL 4>11", "<COL 1>South<COL 2>20<COL 4>21"},
                 {1, 2},
                 {{"Region", "Q1", "Q2"}, {"North", "10", "11"}, {"South", "20", "21"}},
                 "two rows, two data columns"},
        GridCase{__LINE__,
                 {"<COL 1>North<COL 2>10<COL 3>99<COL 4>11"},
                 {2, 1},
                 {{"Region", "Q1", "Q2"}, {"North", "10", "11"}},
                 "an invisible column is never filled; checked order does not matter"},
        GridCase{__LINE__,
                 {"<COL 1><COL 2>10", "<COL 1>South<COL 2>20"},
                 {1},
                 {{"Region", "Q1"}, {"", "10"}, {"South", "20"}},
                 "COL 1 with an empty text starts a row"},
        GridCase{__LINE__,
                 {"<COL 1>North<COL 61>x<COL 2>10", "<COL 1>South<COL 0>y", "<COL 2>20"},
                 {1},
                 {{"Region", "Q1"}, {"North", ""}, {"South", "20"}},
                 "COL outside 1..60 stops the line there"},
        GridCase{__LINE__,
                 {"<COL 1>North<COL 2>123456789"},
                 {1},
                 {{"Region", "Q1"}, {"North", "12345"}},
                 "a cell wider than its column is shortened from the end"},
        GridCase{__LINE__,
                 {"<COL 2>7", "<COL 1>North<COL 2>10"},
                 {1},
                 {{"Region", "Q1"}, {"North", "10"}},
                 "a cell before the first COL 1 is ignored"},
        GridCase{__LINE__,
                 {"# <COL 1>Comment<COL 2>5", "<B><COL 1>North</B><COL 2>10", "Text <COL 1>Not a row"},
                 {1},
                 {{"Region", "Q1"}, {"North", "10"}},
                 "comments skipped, other tags removed, text first stops the line"}));

// A legend index of -1 chooses no legend column, so legend cells stay empty rather than taking the
// invisible column's 99.
TEST(ChartWizard, NoLegendChosenMatchesNoInvisibleColumn) {
  test::ReportRun run = test::RunReport({kColumns, "<BODY>", "<COL 1>North<COL 2>10<COL 3>99<COL 4>11"});
  const WizardStart start = OpenChartWizard(*run.parser);
  const ChartGrid grid = BuildDataGrid(*run.parser, start.offered, -1, {1}, TenthPerCharacter);
  EXPECT_EQ(grid.cells, (Rows{{"", "Q1"}, {"", "10"}}));
}

// Rows 2 and 3 become series and columns 1 and 2 points. "x" is not a number and becomes 0, while
// "1,200.5" reads as 1200.5 with default NumberSeparators{}.
TEST(ChartWizard, FillingNamesSeriesByLegendCellsAndPointsByColumnTitles) {
  ChartGrid grid;
  grid.cells = {{"Region", "Q1", "Q2"}, {"North", "10", "11"}, {"South", "20", "x"}, {"East", "1,200.5", "31"}};
  ZERIzaraZizaz chart;
  // This stray value at 9, 9 must not survive, or the counts below would exceed 2.
  chart.Data().SetValue(9, 9, 1);  // cleared first
  FillChart(grid, 2, 3, "Sales", NumberSeparators{}, chart);
  const ChartData& d = chart.Data();
  EXPECT_EQ(d.Title(), "Sales");
  EXPECT_EQ(d.SeriesCount(), 2);
  EXPECT_EQ(d.PointCount(), 2);
  // Rows 2 and 3 selected: series 1 is South, series 2 East; labels stay the titles.
  EXPECT_EQ(d.Name(1), "South");
  EXPECT_EQ(d.Name(2), "East");
  EXPECT_EQ(d.Label(1), "Q1");
  EXPECT_EQ(d.Label(2), "Q2");
  EXPECT_EQ(d.Value(1, 1), 20);
  EXPECT_EQ(d.Value(1, 2), 0);  // not a number
  EXPECT_EQ(d.Value(2, 1), 1200.5);
  EXPECT_EQ(d.Value(2, 2), 31);
}

// One selected row and four data columns: every column title still becomes a point label.
TEST(ChartWizard, FewerRowsThanColumnsKeepEveryLabel) {
  ChartGrid grid;
  grid.cells = {{"Region", "Q1", "Q2", "Q3", "Q4"}, {"North", "1", "2", "3", "4"}};
  ZERIzaraZizaz chart;
  FillChart(grid, 1, 1, "T", NumberSeparators{}, chart);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(chart.Data().Label(c), "Q" + std::to_string(c));
}

}  // namespace
}  // namespace talvern
