// Charts in real output, read back by outside tools: talvernpdf's PDF through pdfimages
// (number and size of the pictures) and pdftoppm (pixels, JPEG-compressed so compared
// with a tolerance), and the viewer's unattended /EXPORT-BMP page pictures (exact
// colours). Every chart has a separate legend, so that its own picture holds no swatches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/pictures/PictureLoader.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace talvern {
namespace {

using namespace testing_support;

// The chart of every case: 1 inch from the top and left paper edges, 4 x 3 inches.
constexpr int kChartLeft = 96, kChartTop = 96, kChartWidth = 384, kChartHeight = 288;

const Rgb kLime{0, 255, 0}, kBlue{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 128, 0};
const Rgb kGrid{192, 192, 192}, kBlack{0, 0, 0};

// The chart's area of a page picture at 96 per inch; colours match exactly or, for
// pictures that went through JPEG, within a tolerance.
class ChartArea {
 public:
  ChartArea(const RgbBitmap& page, int tolerance) : page_(page), tolerance_(tolerance) {}
  int Width() const { return kChartWidth; }
  /// How far a measured position may stray: JPEG blurs the edges of thin lines.
  double Slack() const { return tolerance_ > 0 ? 4.0 : 2.0; }
  int Height() const { return kChartHeight; }
  bool Is(int x, int y, Rgb c) const {
    const Rgb p = page_.pixel(kChartLeft + x, kChartTop + y);
    return std::abs(p.r - c.r) <= tolerance_ && std::abs(p.g - c.g) <= tolerance_ &&
           std::abs(p.b - c.b) <= tolerance_;
  }
  long Count(Rgb c) const {
    long n = 0;
    for (int y = 0; y < Height(); ++y) {
      for (int x = 0; x < Width(); ++x) n += Is(x, y, c);
    }
    return n;
  }
  // Rows of column x holding the colour: first, last and how many.
  struct Rows {
    int first = -1, last = -1, count = 0;
    double Middle() const { return (first + last) / 2.0; }
  };
  Rows InColumn(int x, Rgb c) const {
    Rows r;
    for (int y = 0; y < Height(); ++y) {
      if (!Is(x, y, c)) continue;
      if (r.first < 0) r.first = y;
      r.last = y;
      ++r.count;
    }
    return r;
  }
  // Runs of neighbouring columns holding at least `least` pixels of the colour.
  std::vector<std::pair<int, int>> ColumnRuns(Rgb c, int least = 3) const {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < Width(); ++x) {
      if (InColumn(x, c).count < least) continue;
      if (!runs.empty() && runs.back().second == x - 1) {
        runs.back().second = x;
      } else {
        runs.push_back({x, x});
      }
    }
    return runs;
  }
  // The Y axis: the first column with a long black run.
  int AxisColumn() const {
    for (int x = 0; x < Width(); ++x) {
      if (InColumn(x, kBlack).count > Height() / 2) return x;
    }
    return -1;
  }

 private:
  const RgbBitmap& page_;
  int tolerance_;
};

// Heights of the bars of a colour (one per run), measured in each run's middle column.
std::vector<int> BarHeights(const ChartArea& a, Rgb c) {
  std::vector<int> heights;
  for (const auto& [first, last] : a.ColumnRuns(c)) heights.push_back(a.InColumn((first + last) / 2, c).count);
  return heights;
}

void ExpectProportional(const std::vector<double>& measured, const std::vector<double>& values) {
  ASSERT_EQ(measured.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_NEAR(measured[i] / measured.back(), values[i] / values.back(), 0.02) << "item " << i;
  }
}

// Positions of a series' values at the slots' middles: the line's (or mark's) middle row
// in the middle column of each point, the slots lying evenly between the first and last.
void ExpectAffine(const ChartArea& a, Rgb c, const std::vector<double>& values) {
  const auto runs = a.ColumnRuns(c, 1);
  ASSERT_FALSE(runs.empty());
  std::vector<double> rows;
  if (runs.size() == values.size()) {  // marks: one run each
    for (const auto& [first, last] : runs) rows.push_back(a.InColumn((first + last) / 2, c).Middle());
  } else {  // a line: its ends are the first and last slot middles
    const double first = runs.front().first + 2, last = runs.back().second - 2;
    for (std::size_t i = 0; i < values.size(); ++i) {
      rows.push_back(a.InColumn(static_cast<int>(std::lround(first + (last - first) * i / (values.size() - 1))), c)
                         .Middle());
    }
  }
  ASSERT_EQ(rows.size(), values.size());
  const double slope = (rows.back() - rows.front()) / (values.back() - values.front());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_NEAR(rows[i], rows.front() + slope * (values[i] - values.front()), a.Slack()) << "value " << i;
  }
  EXPECT_LT(slope, 0);  // higher values higher up
}

// Scale lines: groups of neighbouring grey rows in a column just right of the Y axis.
int ScaleLines(const ChartArea& a) {
  const int x = a.AxisColumn() + 3;
  int groups = 0;
  bool inside = false;
  for (int y = 0; y < a.Height(); ++y) {
    const bool grey = a.Is(x, y, kGrid);
    if (grey && !inside) ++groups;
    inside = grey;
  }
  return groups;
}

struct OutputCase {
  int line;
  const char* name;
  std::vector<std::string> tags;  // between the page set-up and the end of the report
  std::string settings;           // talvern.dat beyond [General]
  std::function<void(const ChartArea&)> check;
  std::string message;  // expected on standard error
};

std::string Chart(const std::string& type, const std::vector<std::vector<double>>& series,
                  const std::string& extra = "") {
  std::string tags = "<CHART TYPE=" + type +
                     " TOP=1 LEFT=\"+1\" WIDTH=4 HEIGHT=3 TOPLEGEND=5 LEFTLEGEND=1>\r\n" + extra;
  for (std::size_t s = 0; s < series.size(); ++s) {
    tags += "<CHART SERIE=\"S" + std::to_string(s + 1) + "\">\r\n";
    for (double v : series[s]) {
      std::ostringstream value;
      value << v;
      tags += "<CHART VALUE=\"" + value.str() + "\">\r\n";
    }
  }
  return tags + "</CHART>\r\n";
}

const std::vector<OutputCase>& Cases() {
  static const std::vector<OutputCase> cases{
      {__LINE__, "BarOneSeries", {Chart("BAR", {{1, 2, 3, 4}})}, "",
       [](const ChartArea& a) {
         std::vector<double> heights;
         for (Rgb c : {kLime, kBlue, kRed, kGreen}) {
           const auto h = BarHeights(a, c);
           ASSERT_EQ(h.size(), 1u);
           heights.push_back(h[0]);
         }
         ExpectProportional(heights, {1, 2, 3, 4});
       },
       ""},
      {__LINE__, "BarTwoSeriesSideBySide", {Chart("BAR", {{1, 3}, {2, 4}})}, "",
       [](const ChartArea& a) {
         const auto lime = a.ColumnRuns(kLime), blue = a.ColumnRuns(kBlue);
         ASSERT_EQ(lime.size(), 2u);
         ASSERT_EQ(blue.size(), 2u);
         for (int p = 0; p < 2; ++p) EXPECT_NEAR(lime[p].second + 1, blue[p].first, 2) << p;
         ExpectProportional({double(BarHeights(a, kLime)[0]), double(BarHeights(a, kBlue)[0]),
                             double(BarHeights(a, kLime)[1]), double(BarHeights(a, kBlue)[1])},
                            {1, 2, 3, 4});
       },
       ""},
      {__LINE__, "StackedSeriesOneAtTheBottom", {Chart("STACKED", {{3, 1}, {1, 2}})}, "",
       [](const ChartArea& a) {
         for (const auto& [first, last] : a.ColumnRuns(kLime)) {
           const int x = (first + last) / 2;
           EXPECT_LT(a.InColumn(x, kBlue).last, a.InColumn(x, kLime).first);
         }
         const int x0 = (a.ColumnRuns(kLime)[0].first + a.ColumnRuns(kLime)[0].second) / 2;
         ExpectProportional({double(a.InColumn(x0, kBlue).count), double(a.InColumn(x0, kLime).count)}, {1, 3});
       },
       ""},
      {__LINE__, "PieAreas", {Chart("PIE", {{1, 2, 3}})}, "",
       [](const ChartArea& a) {
         ExpectProportional({double(a.Count(kLime)), double(a.Count(kBlue)), double(a.Count(kRed))}, {1, 2, 3});
       },
       ""},
      {__LINE__, "LinePositionsAffine", {Chart("LINE", {{1, 4, 2, 3}})}, "",
       [](const ChartArea& a) { ExpectAffine(a, kLime, {1, 4, 2, 3}); }, ""},
      {__LINE__, "ScaleLinesAutomatic", {Chart("LINE", {{1, 4}})}, "",
       [](const ChartArea& a) { EXPECT_EQ(ScaleLines(a), 4); }, ""},  // 1..4; 0 lies under the axis
      {__LINE__, "ScaleLinesOfYRangeInALaterTag", {Chart("LINE", {{1, 4}}, "<CHART YRANGE=2>\r\n")}, "",
       [](const ChartArea& a) { EXPECT_EQ(ScaleLines(a), 2); }, ""},
      {__LINE__, "ColourSchemeFromTheSettings", {Chart("BAR", {{1, 2}})},
       "[Scheme1]\r\n1=$000080FF\r\n2=clPurple\r\n",
       [](const ChartArea& a) {
         EXPECT_EQ(a.Count(kLime), 0);
         EXPECT_EQ(a.ColumnRuns({255, 128, 0}).size(), 1u);
         EXPECT_EQ(a.ColumnRuns({128, 0, 128}).size(), 1u);
       },
       ""},
      {__LINE__, "NegativeStackedRefused", {Chart("STACKED", {{3, -1}, {1, 2}})}, "",
       [](const ChartArea& a) { EXPECT_EQ(a.ColumnRuns(kLime).size(), 2u); },  // drawn as bars
       "Not supported for negative values."},
      {__LINE__, "NegativePieRefused", {Chart("PIE", {{3, -1, 2}})}, "",
       [](const ChartArea& a) { EXPECT_EQ(a.ColumnRuns(kLime).size(), 3u); },  // bars of series 1
       "Not supported for negative values."},
  };
  return cases;
}

// Marks are the chart window's kind; the report has no type for them.

class ChartOutput : public ViewerHome, public ::testing::WithParamInterface<OutputCase> {
 protected:
  fs::path WriteReport() {
    const OutputCase& c = GetParam();
    WriteFile(Path("talvern.dat"), "[General]\r\n" + c.settings);
    std::string report = "<PAGE SIZE=LETTER>\r\n<MARGIN LEFT=0.5 TOP=0.5>\r\n<BODY>\r\n";
    for (const std::string& t : c.tags) report += t;
    return Report("chart.txt", report);
  }
};

TEST_P(ChartOutput, TalvernpdfPicturesAndPixels) {
  const fs::path report = WriteReport();
  const RunResult run = TalvernPdf(report, Path("chart.pdf"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find(GetParam().message) != std::string::npos, true) << run.err;
  if (GetParam().message.empty()) {
    EXPECT_EQ(run.err, "");
  }
  // Two pictures (chart and legend), each 768 x 576: twice 96 per inch.
  const std::string list = CommandOutput("pdfimages -list " + Quote(Path("chart.pdf").string()) + " 2>/dev/null");
  std::istringstream lines(list);
  std::vector<std::string> sizes;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string page, num, type, width, height;
    if (fields >> page >> num >> type >> width >> height && type == "image") sizes.push_back(width + "x" + height);
  }
  EXPECT_EQ(sizes, (std::vector<std::string>{"768x576", "768x576"})) << list;

  ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile " + Quote(Path("chart.pdf").string()) + " " +
                         Quote(Path("page").string()))
                            .c_str()),
            0);
  const RgbBitmap page = loadPicture(Path("page.png").string());
  GetParam().check(ChartArea(page, 40));
}

TEST_P(ChartOutput, ViewerBmpExportExactColours) {
  const fs::path report = WriteReport();
  const RunResult run = Talvern({report.string(), "/EXPORT-BMP", Path("out").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  const RgbBitmap page = loadPicture(Path("out_001.bmp").string());
  GetParam().check(ChartArea(page, 0));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChartOutput, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvern
