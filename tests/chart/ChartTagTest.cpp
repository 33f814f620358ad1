// The CHART tag in the markup engine, on the logging fake print object: what the tags put
// into the chart component, where and how large the pictures are placed, and the sound
// behaviour on hostile sizes, refused kinds and scales carried between charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/ChartPicture.h"
#include "chart/ZERIzaraZizaz.h"
#include "print/CairoCanvas.h"
#include "tests/chart/ChartPixels.h"
#include "tests/markup/ReportRunner.h"

namespace talvern {
namespace {

using test::ColumnExtent;
using test::CountColor;
using test::MiddleColumn;
using test::ToRgb;

constexpr Color kLime = 0x00FF00, kBlue = 0xFF0000, kRed = 0x0000FF, kGreen = 0x008000;

// The fake that also keeps every picture and numbers them as the viewer does.
class PictureKeeper : public test::FakePrintObject {
 public:
  void DrawGraphic(const RgbBitmap& image, double x, double y, double width, double height) override {
    FakePrintObject::DrawGraphic(image, x, y, width, height);
    pictures.push_back(image);
  }
  int LastImageNumber() override { return static_cast<int>(pictures.size()) - 1; }
  std::vector<RgbBitmap> pictures;
  std::vector<std::string> messages;
};

struct ChartRun {
  test::ReportRun run;
  PictureKeeper& po() { return static_cast<PictureKeeper&>(*run.po); }
  const ZERIzaraZizaz& chart() { return *run.parser->ChartComponent(); }
};

ChartRun RunChart(const std::vector<std::string>& lines) {
  ChartRun r{test::RunReport<PictureKeeper>(lines, [](TViewParser& parser, const std::filesystem::path&) {
    auto& po = static_cast<PictureKeeper&>(parser.PrintObj());
    po.OnMessage = [&po](const std::string& m) { po.messages.push_back(m); };
  })};
  return r;
}

std::vector<std::string> Texts(const ZERIzaraZizaz& chart, bool legendOnly = false) {
  auto canvas = CairoCanvas::CreateImage(chart.Width(), chart.Height(), 96, 96);
  std::vector<std::string> texts;
  for (const ChartItem& item : legendOnly ? chart.LayoutLegend(*canvas) : chart.Layout(*canvas)) {
    if (item.type == ChartItem::Type::Text) texts.push_back(item.Text);
  }
  return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

const std::vector<std::string> kFourQuarters{
    "<BODY>",
    "<CHART TYPE=\"BAR\" TOP=1 LEFT=1 WIDTH=4 HEIGHT=3 TITLE=\"Sales\">",
    "<CHART SERIE=\"2024\">",
    "<CHART VALUE=\"1\" LEGEND=\"Q1\">",
    "<CHART VALUE=\"2\" LEGEND=\"Q2\">",
    "<CHART VALUE=\"3\" LEGEND=\"Q3\">",
    "<CHART VALUE=\"4\" LEGEND=\"Q4\">",
    "</CHART>"};

TEST(ChartTag, SingleSeriesBarShowsFourColouredBarsWithTheLabelsInTheLegend) {
  ChartRun r = RunChart(kFourQuarters);
  // One picture, at twice 96 per inch, placed at its size in inches.
  ASSERT_EQ(r.po().Count("DrawGraphic"), 1);
  EXPECT_EQ(r.po().With("DrawGraphic")[0], "DrawGraphic(768x576, 1.5, 1, 4, 3)");
  const RgbBitmap& picture = r.po().pictures[0];
  std::vector<int> heights;
  for (Color c : {kLime, kBlue, kRed, kGreen}) {
    const test::Extent run = test::FirstColumnRun(picture, ToRgb(c));
    ASSERT_GE(run.first, 0);
    const int x = (run.first + run.last) / 2;
    heights.push_back(ColumnExtent(picture, x, ToRgb(c)).Size());
  }
  // The legend swatches are small; the bars are the tall parts.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(heights[i] / double(heights[3]), (i + 1) / 4.0, 0.02);
  const auto texts = Texts(r.chart());
  for (const char* t : {"Sales", "Q1", "Q2", "Q3", "Q4", "2024"}) EXPECT_TRUE(Has(texts, t)) << t;
  EXPECT_EQ(r.chart().Data().SeriesCount(), 4);
}

struct TagCase {
  int line;
  std::vector<std::string> tags;  // after <BODY>
  std::vector<std::string> texts;  // on the chart's display list
  std::vector<std::string> absent;
};

class ChartTagTable : public ::testing::TestWithParam<TagCase> {};

TEST_P(ChartTagTable, PutsIntoTheComponent) {
  std::vector<std::string> lines{"<BODY>"};
  lines.insert(lines.end(), GetParam().tags.begin(), GetParam().tags.end());
  ChartRun r = RunChart(lines);
  ASSERT_NE(r.run.parser->ChartComponent(), nullptr);
  const auto texts = Texts(r.chart());
  for (const std::string& t : GetParam().texts) EXPECT_TRUE(Has(texts, t)) << t << ", case of line " << GetParam().line;
  for (const std::string& t : GetParam().absent) EXPECT_FALSE(Has(texts, t)) << t << ", case of line " << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartTagTable,
    ::testing::Values(
        // NDX relabels a point without adding a value
        TagCase{__LINE__,
                {"<CHART TYPE=LINE WIDTH=4 HEIGHT=3>", "<CHART VALUE=1 LEGEND=\"Jan\">", "<CHART VALUE=2 LEGEND=\"Feb\">",
                 "<CHART LEGEND=\"Q1\" NDX=1>", "</CHART>"},
                {"Q1", "Feb"},
                {"Jan"}},
        // YRANGE in the TYPE tag has no effect: automatic lines 0..4 in steps of 1
        TagCase{__LINE__,
                {"<CHART TYPE=LINE WIDTH=4 HEIGHT=3 YRANGE=2>", "<CHART VALUE=1>", "<CHART VALUE=4>", "</CHART>"},
                {"0", "1", "3", "4"},
                {}},
        // YRANGE in a later tag fixes the step
        TagCase{__LINE__,
                {"<CHART TYPE=LINE WIDTH=4 HEIGHT=3>", "<CHART YRANGE=2>", "<CHART VALUE=1>", "<CHART VALUE=4>",
                 "</CHART>"},
                {"0", "2", "4"},
                {"3"}},
        // YMAXRANGES: the automatic gap aims at that many steps
        TagCase{__LINE__,
                {"<CHART TYPE=LINE WIDTH=4 HEIGHT=3>", "<CHART YMAXRANGES=2>", "<CHART VALUE=1>",
                 "<CHART VALUE=4>", "</CHART>"},
                {"0", "2", "4"},
                {"3"}},
        // a value that is not a number counts 0; texts are expanded and cut at 70
        TagCase{__LINE__,
                {"<VAR REGION=North>", "<CHART TYPE=LINE WIDTH=4 HEIGHT=3 TITLE=\"Sales %REGION%\">",
                 "<CHART SERIE=\"S%REGION%\">", "<CHART VALUE=\"abc\" LEGEND=A>", "<CHART VALUE=\"1,200.50\" LEGEND=B>",
                 "</CHART>"},
                {"Sales North", "SNorth", "0", "1250"},
                {}},
        // a value before any SERIE opens series 1
        TagCase{__LINE__,
                {"<CHART TYPE=LINE WIDTH=4 HEIGHT=3>", "<CHART VALUE=5 LEGEND=X>", "</CHART>"},
                {"X", "5"},
                {"No values here!"}},
        // a pie without a positive value
        TagCase{__LINE__,
                {"<CHART TYPE=PIE WIDTH=4 HEIGHT=3>", "<CHART VALUE=0>", "<CHART VALUE=0>", "</CHART>"},
                {"No values here!"},
                {}}));

TEST(ChartTag, ValuesBeyond200PointsAreIgnored) {
  std::vector<std::string> lines{"<BODY>", "<CHART TYPE=LINE WIDTH=4 HEIGHT=3>"};
  for (int i = 1; i <= 205; ++i) lines.push_back("<CHART VALUE=" + std::to_string(i) + ">");
  lines.push_back("</CHART>");
  ChartRun r = RunChart(lines);
  EXPECT_EQ(r.chart().Data().PointCount(), 200);
  EXPECT_EQ(r.chart().Data().Value(1, 200), 200);
}

TEST(ChartTag, SeparateLegendIsASecondPictureOfTheSameSize) {
  ChartRun r = RunChart({"<BODY>", "<CHART TYPE=BAR TOP=1 LEFT=\"+1\" WIDTH=3 HEIGHT=2 TOPLEGEND=4 LEFTLEGEND=2>",
                    "<CHART SERIE=\"North\">", "<CHART VALUE=1>", "<CHART VALUE=2>", "<CHART SERIE=\"South\">",
                    "<CHART VALUE=3>", "<CHART VALUE=4>", "</CHART>"});
  ASSERT_EQ(r.po().Count("DrawGraphic"), 2);
  EXPECT_EQ(r.po().With("DrawGraphic")[0], "DrawGraphic(576x384, 1, 1, 3, 2)");
  EXPECT_EQ(r.po().With("DrawGraphic")[1], "DrawGraphic(576x384, 2, 4, 3, 2)");
  // The legend picture holds the swatches, the chart the bars; the chart's own layout
  // was made without a legend.
  const RgbBitmap& legend = r.po().pictures[1];
  EXPECT_GT(CountColor(legend, ToRgb(kLime)), 0);
  EXPECT_LT(CountColor(legend, ToRgb(kLime)), 30 * 30);
  EXPECT_TRUE(r.chart().ShowLegend);  // back on after the legend picture
  ZERIzaraZizaz copy = r.chart();
  EXPECT_TRUE(Has(Texts(copy, true), "North"));
  copy.ShowLegend = false;
  EXPECT_FALSE(Has(Texts(copy), "North"));
}

TEST(ChartTag, NegativeValuesForPieAndStackedAreRefusedWithAMessageAndDrawnAsBefore) {
  for (const char* type : {"PIE", "STACKED", "STACKEDBAR"}) {
    ChartRun r = RunChart({"<BODY>", std::string("<CHART TYPE=") + type + " WIDTH=2 HEIGHT=2>", "<CHART SERIE=a>",
                      "<CHART VALUE=3>", "<CHART VALUE=\"-1\">", "<CHART SERIE=b>", "<CHART VALUE=1>",
                      "<CHART VALUE=1>", "</CHART>"});
    EXPECT_EQ(r.po().messages, std::vector<std::string>{"Not supported for negative values."}) << type;
    EXPECT_EQ(r.chart().Kind(), ChartKind::Bar) << type;
    EXPECT_EQ(r.po().Count("DrawGraphic"), 1) << type;
  }
}

// A chart whose </CHART> never comes draws nothing, and says so, naming the line of its
// TYPE tag; so does one that a new chart replaces before it was drawn.
TEST(ChartTag, AMissingEndTagWarns) {
  ChartRun open = RunChart({"<BODY>", "<CHART TYPE=BAR WIDTH=2 HEIGHT=2>", "<CHART VALUE=1>", "text"});
  EXPECT_EQ(open.po().Count("DrawGraphic"), 0);
  ASSERT_EQ(open.po().messages.size(), 1u);
  EXPECT_NE(open.po().messages[0].find("Chart begun on line 2"), std::string::npos) << open.po().messages[0];
  EXPECT_NE(open.po().messages[0].find("has no </CHART>"), std::string::npos);

  ChartRun replaced = RunChart({"<BODY>", "<CHART TYPE=BAR WIDTH=2 HEIGHT=2>", "<CHART VALUE=1>",
                                "<CHART TYPE=PIE WIDTH=2 HEIGHT=2>", "<CHART VALUE=1>", "</CHART>"});
  EXPECT_EQ(replaced.po().Count("DrawGraphic"), 1);
  ASSERT_EQ(replaced.po().messages.size(), 1u);
  EXPECT_NE(replaced.po().messages[0].find("line 2"), std::string::npos);

  EXPECT_TRUE(RunChart(kFourQuarters).po().messages.empty());
}

TEST(ChartTag, RefusalsAlsoGoToTheLog) {
  test::ReportRun run = test::RunReport(
      {"<BODY>", "<CHART TYPE=PIE WIDTH=2 HEIGHT=2>", "<CHART VALUE=\"-3\">", "<CHART YRANGE=\"-1\">", "</CHART>"},
      [](TViewParser& parser, const std::filesystem::path& dir) {
        parser.LogEnabled = true;
        parser.LogFile = (dir / "talvern.log").string();
        parser.PrintObj().OnMessage = [](const std::string&) {};
      });
  std::ifstream in(run.dir / "talvern.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Not supported for negative values."), std::string::npos) << log;
  EXPECT_NE(log.find("YGap must be positive!"), std::string::npos) << log;
}

TEST(ChartTag, AFixedGapDoesNotCarryOverToTheNextChart) {
  ChartRun r = RunChart({"<BODY>", "<CHART TYPE=LINE WIDTH=2 HEIGHT=2>", "<CHART YRANGE=3 YMAXRANGES=2>",
                    "<CHART VALUE=10>", "</CHART>", "<CHART TYPE=LINE WIDTH=2 HEIGHT=2>", "<CHART VALUE=10>",
                    "</CHART>"});
  EXPECT_TRUE(r.chart().RecalcYGap);
  EXPECT_EQ(r.chart().YGapCount(), 5);
  EXPECT_EQ(r.chart().Scale(), (ChartScale{0, 10, 2, 5}));
}

TEST(ChartTag, EqualChartsShareOnePicture) {
  std::vector<std::string> lines{"<BODY>"};
  for (int i = 0; i < 3; ++i) {
    lines.insert(lines.end(), {"<CHART TYPE=PIE TOP=+0 WIDTH=2 HEIGHT=2>", "<CHART VALUE=1>", "<CHART VALUE=2>",
                               "</CHART>", "<NEWPAGE>"});
  }
  lines.insert(lines.end(), {"<CHART TYPE=PIE WIDTH=2 HEIGHT=2>", "<CHART VALUE=1>", "<CHART VALUE=3>", "</CHART>"});
  ChartRun r = RunChart(lines);
  EXPECT_EQ(r.po().Count("DrawGraphic"), 2);
  EXPECT_EQ(r.po().Count("DrawStoredImage(0, "), 2);
}

struct SizeCase {
  int line;
  const char* width;
  const char* height;
  const char* drawn;  // the logged DrawGraphic, "" for none
};

class HostileSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(HostileSizes, AreBounded) {
  ChartRun r = RunChart({"<PAGE SIZE=LETTER>", "<BODY>",
                    std::string("<CHART TYPE=BAR TOP=0 WIDTH=") + GetParam().width + " HEIGHT=" +
                        GetParam().height + " LEFT=\"+0\">",
                    "<CHART VALUE=1>", "</CHART>"});
  const auto drawn = r.po().With("DrawGraphic");
  if (std::string(GetParam().drawn).empty()) {
    EXPECT_TRUE(drawn.empty()) << "case of line " << GetParam().line;
  } else {
    ASSERT_EQ(drawn.size(), 1u) << "case of line " << GetParam().line;
    EXPECT_EQ(drawn[0], GetParam().drawn) << "case of line " << GetParam().line;
    EXPECT_LE(static_cast<long long>(r.po().pictures[0].width()) * r.po().pictures[0].height(),
              kChartPictureBudget);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSizes,
    ::testing::Values(SizeCase{__LINE__, "0", "3", ""}, SizeCase{__LINE__, "4", "\"-1\"", ""},
                      SizeCase{__LINE__, "abc", "3", ""},
                      // at 192 per inch up to the budget
                      SizeCase{__LINE__, "8", "10", "DrawGraphic(1536x1920, 0, 0, 8, 10)"},
                      // beyond it at 96
                      SizeCase{__LINE__, "15", "15", "DrawGraphic(1440x1440, 0, 0, 15, 15)"},
                      // beyond that clamped to the letter paper
                      SizeCase{__LINE__, "100000", "\"1e300\"", "DrawGraphic(816x1056, 0, 0, 8.5, 11)"}));

}  // namespace
}  // namespace talvern
