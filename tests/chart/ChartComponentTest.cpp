// The chart component on its own: data model, scale, kinds and their refusals, the
// display list (texts and places) and the painted pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chart/ChartColors.h"
#include "chart/ZERIzaraZizaz.h"
#include "print/CairoCanvas.h"
#include "tests/chart/ChartPixels.h"

namespace talvern {
namespace {

using test::ColorColumns;
using test::ColumnExtent;
using test::CountColor;
using test::MiddleColumn;
using test::ToRgb;

// Colours as DefaultSeriesColor gives them for series 1 to 4; the pixel tests pass them through
// ToRgb before comparing with the bitmap.
constexpr Color kLime = 0x00FF00, kBlue = 0xFF0000, kRed = 0x0000FF, kGreen = 0x008000;
// Colour of the scale lines, counted among the Box items in ScaleLinesAtEveryStepOfAFixedGap.
constexpr Color kGrid = 0xC0C0C0;

// Collects the texts of the Text items in list order.
std::vector<std::string> Texts(const DisplayList& list) {
  std::vector<std::string> texts;
  for (const ChartItem& item : list) {
    if (item.type == ChartItem::Type::Text) texts.push_back(item.Text);
  }
  return texts;
}

// Needs an exact match of a whole text.
bool HasText(const DisplayList& list, const std::string& text) {
  const auto texts = Texts(list);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Lays the chart out on an image canvas of the chart's own size at 96 dpi, which supplies the text
// measurements.
DisplayList LayOut(const ZERIzaraZizaz& chart) {
  auto canvas = CairoCanvas::CreateImage(chart.Width(), chart.Height(), 96, 96);
  return chart.Layout(*canvas);
}

// A chart with messages collected instead of printed.
struct Fixture {
  // Refusal messages are collected so that tests can compare them; every chart starts at 400 ×
  // 300.
  Fixture() {
    chart.OnMessage = [this](const std::string& m) { messages.push_back(m); };
    chart.SetSize(400, 300);
  }
  void Series(int s, const std::vector<double>& values) {
    // Point numbers start at 1, so values[0] goes to point 1.
    for (std::size_t p = 0; p < values.size(); ++p) chart.Data().SetValue(s, static_cast<int>(p) + 1, values[p]);
  }
  ZERIzaraZizaz chart;
  std::vector<std::string> messages;
};

// ----- data model ----------------------------------------------------------------------

TEST(ChartData, IndexesOutsideOneTo200AreIgnored) {
  // Indexes are valid from 1 to 200. Setting (200, 200) grows both counts to 200, and a point
  // never set reads as 0.
  ChartData data;
  data.SetValue(0, 1, 5);
  data.SetValue(1, 201, 5);
  data.SetValue(201, 1, 5);
  data.SetValue(-3, -3, 5);
  EXPECT_EQ(data.SeriesCount(), 0);
  EXPECT_EQ(data.PointCount(), 0);
  data.SetValue(200, 200, 7);
  EXPECT_EQ(data.SeriesCount(), 200);
  EXPECT_EQ(data.PointCount(), 200);
  EXPECT_EQ(data.Value(200, 200), 7);
  EXPECT_EQ(data.Value(1, 1), 0);
  data.SetName(201, "x");
  data.SetLabel(0, "x");
  EXPECT_EQ(data.Name(201), "");
  EXPECT_EQ(data.Label(0), "");
}

TEST(ChartData, TextsKeepSeventyCharacters) {
  ChartData data;
  // 90 characters are cut to 70 in each of the four texts.
  const std::string longText(90, 'a');
  data.SetTitle(longText);
  data.SetName(3, longText);
  data.SetLabel(4, longText);
  data.SetXAxisHeader(longText);
  EXPECT_EQ(data.Title().size(), 70u);
  EXPECT_EQ(data.Name(3).size(), 70u);
  EXPECT_EQ(data.Label(4).size(), 70u);
  EXPECT_EQ(data.XAxisHeader().size(), 70u);
}

TEST(ChartData, GrowingKeepsEarlierValuesAndNotFiniteIsZero) {
  ChartData data;
  data.SetValue(1, 1, 1);
  data.SetValue(1, 2, 2);
  data.SetValue(3, 5, 9);
  // An infinite value is stored as 0.
  data.SetValue(2, 1, std::numeric_limits<double>::infinity());
  EXPECT_EQ(data.Value(1, 1), 1);
  EXPECT_EQ(data.Value(1, 2), 2);
  EXPECT_EQ(data.Value(3, 5), 9);
  EXPECT_EQ(data.Value(2, 1), 0);
  EXPECT_EQ(data.SeriesCount(), 3);
  EXPECT_EQ(data.PointCount(), 5);
}

TEST(ChartData, TransposeExchangesValuesNamesAndLabels) {
  ChartData data;
  data.SetValue(1, 1, 1);
  data.SetValue(1, 2, 2);
  data.SetValue(1, 3, 3);
  data.SetName(1, "2024");
  data.SetLabel(2, "Feb");
  // One series of three points becomes three series of one point, with series names and point
  // labels swapped.
  data.Transpose();
  EXPECT_EQ(data.SeriesCount(), 3);
  EXPECT_EQ(data.PointCount(), 1);
  EXPECT_EQ(data.Value(2, 1), 2);
  EXPECT_EQ(data.Value(3, 1), 3);
  EXPECT_EQ(data.Name(2), "Feb");
  EXPECT_EQ(data.Label(1), "2024");
  data.Clear();
  // Clear returns the data to the default-constructed state.
  EXPECT_EQ(data, ChartData{});
}

// ----- scale -----------------------------------------------------------------------------

struct ScaleCase {
  // Filled with __LINE__, so a failure names the case's own line.
  int line;
  double low, high;
  int count;
  double gap;
  // Read as Min, Max, Gap, Steps, each case keeps Max = Min + Steps × Gap, e.g. −40 + 6 × 20 = 80.
  ChartScale expected;
};

class ScaleTable : public ::testing::TestWithParam<ScaleCase> {};

// A gap of 0 asks for an automatic gap, and count is the wanted number of steps.
TEST_P(ScaleTable, Computes) {
  const ScaleCase& c = GetParam();
  const ChartScale s = ComputeScale(c.low, c.high, c.count, c.gap);
  EXPECT_DOUBLE_EQ(s.Min, c.expected.Min) << "case of line " << c.line;
  EXPECT_DOUBLE_EQ(s.Max, c.expected.Max) << "case of line " << c.line;
  EXPECT_DOUBLE_EQ(s.Gap, c.expected.Gap) << "case of line " << c.line;
  EXPECT_EQ(s.Steps, c.expected.Steps) << "case of line " << c.line;
}

// Worked cases: −30..70 with count 5 gets gap 20, so −40..80 in 6 steps; 0..1 with count 29 gets
// gap 0.05 in 20 steps. A fixed gap of 1 over 0..100 needs 100 steps, so it becomes 4 (25 steps; 3
// would need 34). A gap of 0.5 over 0..1000 becomes 34.5, since 34 would need 30 steps and 29 ×
// 34.5 = 1000.5. The 0.1 case's Max is 3 × 0.1 in doubles.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleTable,
    ::testing::Values(
        // automatic: a round gap, zero always included
        ScaleCase{__LINE__, 1, 4, 5, 0, {0, 4, 1, 4}},
        ScaleCase{__LINE__, 0, 120, 5, 0, {0, 125, 25, 5}},
        ScaleCase{__LINE__, -30, 70, 5, 0, {-40, 80, 20, 6}},
        ScaleCase{__LINE__, 5, 5, 5, 0, {0, 5, 1, 5}},            // all equal
        ScaleCase{__LINE__, 0, 0, 5, 0, {0, 1, 0.2, 5}},          // all zero
        ScaleCase{__LINE__, -5, -5, 5, 0, {-5, 0, 1, 5}},         // all equal, negative
        ScaleCase{__LINE__, 0, 1, 29, 0, {0, 1, 0.05, 20}},
        // fixed gap
        ScaleCase{__LINE__, 0, 4, 5, 1, {0, 4, 1, 4}},
        ScaleCase{__LINE__, 0, 0.3, 5, 0.1, {0, 0.30000000000000004, 0.1, 3}},
        ScaleCase{__LINE__, 0, 95, 5, 10, {0, 100, 10, 10}},
        // a tiny fixed gap: the fewest multiples that fit 29 steps
        ScaleCase{__LINE__, 0, 100, 5, 1, {0, 100, 4, 25}},
        ScaleCase{__LINE__, 0, 1000, 5, 0.5, {0, 1000.5, 34.5, 29}},
        // not finite
        ScaleCase{__LINE__, 0, std::numeric_limits<double>::infinity(), 5, 0, {0, 1, 1, 1}}));

// Every gap from 1e-300 to 1e9 is combined with every high from 0 to 1e300, and low = −high / 3;
// even high 0 must give at least one step and Min below Max.
TEST(ChartScale, NeverMoreThan29StepsNorFewerThanOne) {
  for (double gap : {1e-300, 1e-9, 0.001, 0.3, 7.0, 1e9}) {
    for (double high : {0.0, 1e-6, 1.0, 99.0, 1e12, 1e300}) {
      const ChartScale s = ComputeScale(-high / 3, high, 5, gap);
      EXPECT_GE(s.Steps, 1) << gap << " " << high;
      EXPECT_LE(s.Steps, kMaxGapCount) << gap << " " << high;
      EXPECT_LT(s.Min, s.Max);
    }
  }
}

// The gap sets the decimals: gap 0.05 gives two, so −0.0 prints as "0.00" without a sign.
TEST(ChartScale, LabelsCarryTheDecimalsTheGapNeeds) {
  EXPECT_EQ(FormatScaleValue(25, 25), "25");
  EXPECT_EQ(FormatScaleValue(2.5, 2.5), "2.5");
  EXPECT_EQ(FormatScaleValue(0.2, 0.2), "0.2");
  EXPECT_EQ(FormatScaleValue(-0.0, 0.05), "0.00");
  EXPECT_EQ(FormatScaleValue(1000000, 250000), "1000000");
}

// Values of ten million and more read as a mantissa and a power of ten, with the digits
// that tell neighbouring lines apart, rather than thirty digits.
TEST(ChartScale, HugeValuesHaveCompactLabels) {
  // From ten million up a label is a mantissa and a power of ten. 1.0E26 keeps its ".0" because
  // its neighbour 1.2E26 needs a decimal, while 4E25 needs none; 9000000, below ten million, stays
  // plain.
  EXPECT_EQ(FormatScaleValue(1e26, 2e25), "1.0E26");
  EXPECT_EQ(FormatScaleValue(1.2e26, 2e25), "1.2E26");
  EXPECT_EQ(FormatScaleValue(4e25, 2e25), "4E25");
  EXPECT_EQ(FormatScaleValue(-5e7, 2.5e7), "-5.0E7");
  EXPECT_EQ(FormatScaleValue(7.5e7, 2.5e7), "7.5E7");
  EXPECT_EQ(FormatScaleValue(0, 2e25), "0");
  EXPECT_EQ(FormatScaleValue(9000000, 1000000), "9000000");
  Fixture f;
  // With values 1e26 and 3e25 every scale label is distinct (no equal neighbours after sorting),
  // at most seven characters long, and present on the display list.
  f.Series(1, {1e26, 3e25});
  const ChartScale scale = f.chart.Scale();
  std::vector<std::string> labels;
  for (int i = 0; i <= scale.Steps; ++i) {
    labels.push_back(FormatScaleValue(scale.Min + i * scale.Gap, scale.Gap));
  }
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(std::adjacent_find(labels.begin(), labels.end()), labels.end());
  const DisplayList list = LayOut(f.chart);
  for (const std::string& label : labels) {
    EXPECT_LE(label.size(), 7u) << label;
    EXPECT_TRUE(HasText(list, label)) << label;
  }
}

// ----- colours ---------------------------------------------------------------------------

TEST(ChartColors, BuiltInColoursAndSchemeOverride) {
  // Series 1 to 15 have fixed colours, and every series from 16 on gets 0x888888.
  const std::vector<Color> expected{kLime,    kBlue,    kRed,     kGreen,   0x000080,
                                    0x008080, 0xC0C0C0, 0x808000, 0x000000, 0xFFFF00,
                                    0x800000, 0x800080, 0x808080, 0x00FFFF, 0xFF00FF};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(DefaultSeriesColor(static_cast<int>(i) + 1), expected[i]) << "series " << i + 1;
  }
  EXPECT_EQ(DefaultSeriesColor(16), 0x888888u);
  EXPECT_EQ(DefaultSeriesColor(200), 0x888888u);
  // A value-initialised scheme entry gives the default colour; scheme[1] is the entry of series 2.
  ColorScheme scheme{};
  scheme[1] = 0x123456;
  EXPECT_EQ(SchemeSeriesColor(scheme, 2), 0x123456u);
  EXPECT_EQ(SchemeSeriesColor(scheme, 1), kLime);
}

// ----- refusals and messages ---------------------------------------------------------------

struct RefusalCase {
  ChartKind kind;
  bool refused;
};

class NegativeValues : public ::testing::TestWithParam<RefusalCase> {};

// With a negative value, Stacked100, Stacked and Pie make SetKind return false, keep the previous
// kind Line and report one message; the other kinds are accepted silently.
TEST_P(NegativeValues, StackedAndPieRefuseAndKeepTheKind) {
  Fixture f;
  f.chart.SetKind(ChartKind::Line);
  f.Series(1, {3, -1, 2});
  EXPECT_EQ(f.chart.SetKind(GetParam().kind), !GetParam().refused);
  EXPECT_EQ(f.chart.Kind(), GetParam().refused ? ChartKind::Line : GetParam().kind);
  EXPECT_EQ(f.messages, GetParam().refused ? std::vector<std::string>{"Not supported for negative values."}
                                           : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Kinds, NegativeValues,
                         ::testing::Values(RefusalCase{ChartKind::Bar, false}, RefusalCase{ChartKind::BarAverage, false},
                                           RefusalCase{ChartKind::Line, false}, RefusalCase{ChartKind::Stacked100, true},
                                           RefusalCase{ChartKind::Stacked, true}, RefusalCase{ChartKind::Pie, true},
                                           RefusalCase{ChartKind::Mark, false},
                                           RefusalCase{ChartKind::DeltaAverage, false}));

TEST(ChartMessages, GapCountAndGapOutsideTheirRangesAreRefused) {
  Fixture f;
  // 0 and 30 are refused and 29 is accepted, as are only positive gaps; each of the four refusals
  // adds one message.
  EXPECT_FALSE(f.chart.SetYGapCount(0));
  EXPECT_FALSE(f.chart.SetYGapCount(30));
  EXPECT_TRUE(f.chart.SetYGapCount(29));
  EXPECT_EQ(f.chart.YGapCount(), 29);
  EXPECT_FALSE(f.chart.SetYGap(0));
  EXPECT_FALSE(f.chart.SetYGap(-2));
  EXPECT_TRUE(f.chart.SetYGap(0.5));
  EXPECT_EQ(f.chart.YGap(), 0.5);
  EXPECT_EQ(f.messages, (std::vector<std::string>{"YGapCount must be between 0 and 30",
                                                  "YGapCount must be between 0 and 30",
                                                  "YGap must be positive!", "YGap must be positive!"}));
}

// ----- the display list ----------------------------------------------------------------------

TEST(ChartLayout, TitleLabelsLegendAndScaleAreOnTheList) {
  // With a maximum of 4 the automatic scale runs 0..4 with gap 1, which is why "0", "1" and "4"
  // are on the list. Y grows downward, so the title's smaller Y puts it above the scale.
  Fixture f;
  f.chart.Data().SetTitle("Sales");
  f.Series(1, {1, 2, 3, 4});
  f.Series(2, {2, 2, 2, 2});
  f.chart.Data().SetName(1, "2024");
  f.chart.Data().SetName(2, "2025");
  for (int p = 1; p <= 4; ++p) f.chart.Data().SetLabel(p, "Q" + std::to_string(p));
  const DisplayList list = LayOut(f.chart);
  for (const char* text : {"Sales", "Q1", "Q2", "Q3", "Q4", "2024", "2025", "0", "1", "4"}) {
    EXPECT_TRUE(HasText(list, text)) << text;
  }
  // Title on top, scale left of the labels' slots, legend on the right.
  const auto find = [&](const std::string& t) {
    return *std::find_if(list.begin(), list.end(), [&](const ChartItem& i) { return i.Text == t; });
  };
  EXPECT_LT(find("Sales").Y1, find("4").Y1);
  EXPECT_LT(find("0").X1, find("Q1").X1);
  EXPECT_GT(find("2024").X1, find("Q4").X1);
  EXPECT_GT(find("Q1").Y1, find("4").Y1);
}

// A title wider than the picture is set smaller and, when that is not enough, broken over
// two lines: every word is on the picture and no text reaches past its edges.
TEST(ChartLayout, ALongTitleShrinksOrWrapsWithinThePicture) {
  // The second title cannot fit even when smaller and must wrap. Each text, measured in its own
  // font, must start at x ≥ 0 and end by 300, and the bold texts joined with spaces must give back
  // the whole title.
  for (const char* title : {"Quarterly sales of every region and office",
                            "Quarterly sales of every region, office and sales representative 2024"}) {
    SCOPED_TRACE(title);
    Fixture f;
    f.chart.SetSize(300, 220);
    f.chart.Data().SetTitle(title);
    f.Series(1, {1, 2, 3});
    const DisplayList list = LayOut(f.chart);
    auto canvas = CairoCanvas::CreateImage(300, 220, 96, 96);
    std::string shown;
    for (const ChartItem& item : list) {
      if (item.type != ChartItem::Type::Text) continue;
      canvas->SetFont(item.Font);
      EXPECT_GE(item.X1, 0) << item.Text;
      EXPECT_LE(item.X1 + canvas->TextExtent(item.Text).width, 300) << item.Text;
      if (item.Font.bold) shown += (shown.empty() ? "" : " ") + item.Text;
    }
    EXPECT_EQ(shown, title);
  }
}

// A legend with more entries than fit ends with "+ N more", N the entries left out.
TEST(ChartLayout, ALegendThatDoesNotFitCountsTheRest) {
  // Thirty named series in a picture 160 high: the legend lists what fits, and the count text says
  // 30 minus that.
  Fixture f;
  f.chart.SetSize(400, 160);
  f.chart.ShowLegend = true;
  for (int s = 1; s <= 30; ++s) {
    f.Series(s, {static_cast<double>(s)});
    f.chart.Data().SetName(s, "Series " + std::to_string(s));
  }
  const DisplayList list = LayOut(f.chart);
  int listed = 0;
  std::string more;
  for (const ChartItem& item : list) {
    if (item.type != ChartItem::Type::Text) continue;
    if (item.Text.rfind("Series ", 0) == 0) ++listed;
    if (item.Text.rfind("+ ", 0) == 0) more = item.Text;
    EXPECT_LE(item.Y1, 160) << item.Text;
  }
  ASSERT_GT(listed, 0);
  EXPECT_EQ(more, "+ " + std::to_string(30 - listed) + " more");
  // All entries that fit: no count.
  Fixture few;
  few.chart.ShowLegend = true;
  few.Series(1, {1});
  few.Series(2, {2});
  for (const std::string& text : Texts(LayOut(few.chart))) EXPECT_NE(text.rfind("+ ", 0), 0u) << text;
}

// Both no data at all and a pie whose values sum to 0 show the message; one nonzero value is
// enough to draw the pie.
TEST(ChartLayout, NoDataAndZeroPieSayNoValuesHere) {
  Fixture empty;
  EXPECT_TRUE(HasText(LayOut(empty.chart), "No values here!"));
  Fixture zeroPie;
  zeroPie.Series(1, {0, 0, 0});
  ASSERT_TRUE(zeroPie.chart.SetKind(ChartKind::Pie));
  EXPECT_TRUE(HasText(LayOut(zeroPie.chart), "No values here!"));
  Fixture pie;
  pie.Series(1, {0, 3});
  ASSERT_TRUE(pie.chart.SetKind(ChartKind::Pie));
  EXPECT_FALSE(HasText(LayOut(pie.chart), "No values here!"));
}

// Point 1 is 0 in both series, so a Stacked100 column sums to 0; every item of every kind must
// still stay within ±300, the picture's height.
TEST(ChartLayout, ZeroColumnOf100PercentAndAllEqualDataLayOutWithoutFault) {
  for (ChartKind kind : {ChartKind::Bar, ChartKind::BarAverage, ChartKind::Line, ChartKind::Stacked100,
                         ChartKind::Stacked, ChartKind::Pie, ChartKind::Mark, ChartKind::DeltaAverage}) {
    Fixture f;
    f.Series(1, {0, 5, 5});
    f.Series(2, {0, 5, 5});
    ASSERT_TRUE(f.chart.SetKind(kind));
    const DisplayList list = LayOut(f.chart);
    for (const ChartItem& item : list) {
      EXPECT_LE(std::abs(item.Y1), 300) << static_cast<int>(kind);
      EXPECT_LE(std::abs(item.Y2), 300) << static_cast<int>(kind);
    }
  }
}

// With RecalcYGap off the gap stays 0.5, so 0..4 has 9 scale lines.
TEST(ChartLayout, ScaleLinesAtEveryStepOfAFixedGap) {
  Fixture f;
  f.Series(1, {1, 2, 3, 4});
  f.chart.RecalcYGap = false;
  ASSERT_TRUE(f.chart.SetYGap(0.5));
  const DisplayList list = LayOut(f.chart);
  const long gridLines = std::count_if(list.begin(), list.end(), [](const ChartItem& i) {
    return i.type == ChartItem::Type::Box && i.color == kGrid;
  });
  EXPECT_EQ(gridLines, 9);  // 0, 0.5 .. 4
  EXPECT_TRUE(HasText(list, "3.5"));
}

// LayoutLegend holds the series name "North" but not the point label "Jan"; with ShowLegend off
// the name is missing from the main layout.
TEST(ChartLayout, SeparateLegendHoldsOnlyTheLegend) {
  Fixture f;
  f.Series(1, {1, 2});
  f.chart.Data().SetName(1, "North");
  f.chart.Data().SetLabel(1, "Jan");
  auto canvas = CairoCanvas::CreateImage(400, 300, 96, 96);
  const DisplayList legend = f.chart.LayoutLegend(*canvas);
  EXPECT_EQ(Texts(legend), std::vector<std::string>{"North"});
  f.chart.ShowLegend = false;
  EXPECT_FALSE(HasText(LayOut(f.chart), "North"));
}

// ----- pixels ---------------------------------------------------------------------------------

TEST(ChartPixels, SingleSeriesBarsTransposedHaveFourColoursAndProportionalHeights) {
  // After Transpose, the four points of one series become four series of one bar each, coloured
  // lime, blue, red and green. Their heights must be 1 : 2 : 3 : 4 within 2 %, and they must stand
  // left to right in series order.
  Fixture f;
  f.chart.SetSize(800, 600);
  f.chart.SetResolution(192);
  f.chart.ShowLegend = false;
  f.Series(1, {1, 2, 3, 4});
  f.chart.Transpose();
  const RgbBitmap picture = f.chart.Render();
  ASSERT_EQ(picture.width(), 800);
  ASSERT_EQ(picture.height(), 600);
  std::vector<int> heights;
  for (Color c : {kLime, kBlue, kRed, kGreen}) {
    const int x = MiddleColumn(picture, ToRgb(c));
    ASSERT_GE(x, 0) << std::hex << c;
    heights.push_back(ColumnExtent(picture, x, ToRgb(c)).Size());
  }
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(heights[i] / double(heights[3]), (i + 1) / 4.0, 0.02) << i;
  // Left to right in series order.
  EXPECT_LT(MiddleColumn(picture, ToRgb(kLime)), MiddleColumn(picture, ToRgb(kBlue)));
  EXPECT_LT(MiddleColumn(picture, ToRgb(kRed)), MiddleColumn(picture, ToRgb(kGreen)));
}

// Rows grow downward, so blue.last + 1 == lime.first puts series 2 directly on top of series 1;
// lime, value 2, is twice as tall as blue, value 1.
TEST(ChartPixels, StackedPutsSeriesOneAtTheBottom) {
  Fixture f;
  f.chart.ShowLegend = false;
  f.Series(1, {2});
  f.Series(2, {1});
  ASSERT_TRUE(f.chart.SetKind(ChartKind::Stacked));
  const RgbBitmap picture = f.chart.Render();
  const int x = MiddleColumn(picture, ToRgb(kLime));
  const auto lime = ColumnExtent(picture, x, ToRgb(kLime));
  const auto blue = ColumnExtent(picture, x, ToRgb(kBlue));
  ASSERT_GT(lime.Size(), 0);
  ASSERT_GT(blue.Size(), 0);
  EXPECT_EQ(blue.last + 1, lime.first);
  EXPECT_NEAR(lime.Size() / double(blue.Size()), 2.0, 0.05);
}

// Slices cover 1/6, 2/6 and 3/6 of the painted area within 2 % of each share. Drawn clockwise from
// twelve o'clock, lime's leftmost column lies no more than 2 pixels left of red's rightmost one.
TEST(ChartPixels, PieAreasFollowTheValuesAndStartAtTwelveClockwise) {
  Fixture f;
  f.chart.SetSize(600, 600);
  f.chart.ShowLegend = false;
  f.Series(1, {1, 2, 3});
  ASSERT_TRUE(f.chart.SetKind(ChartKind::Pie));
  const RgbBitmap picture = f.chart.Render();
  const double a = CountColor(picture, ToRgb(kLime));
  const double b = CountColor(picture, ToRgb(kBlue));
  const double c = CountColor(picture, ToRgb(kRed));
  const double total = a + b + c;
  EXPECT_NEAR(a / total, 1 / 6.0, 0.02 / 6);
  EXPECT_NEAR(b / total, 2 / 6.0, 0.02 * 2 / 6);
  EXPECT_NEAR(c / total, 3 / 6.0, 0.02 * 3 / 6);
  // The first slice lies right of 12 o'clock, the last one left of it.
  const auto lime = ColorColumns(picture, ToRgb(kLime));
  const auto red = ColorColumns(picture, ToRgb(kRed));
  EXPECT_GE(lime.first, red.last - 2);
}

// A centre is taken at the first column of each lime run. Values 1 and 4 define one unit as a
// third of their distance; value 3 must lie two units and value 2 one unit above value 1, within a
// pixel.
TEST(ChartPixels, MarksLieAffineInTheValues) {
  Fixture f;
  f.chart.ShowLegend = false;
  f.Series(1, {1, 3, 2, 4});
  ASSERT_TRUE(f.chart.SetKind(ChartKind::Mark));
  const RgbBitmap picture = f.chart.Render();
  std::vector<double> centres;  // mark centres, top to bottom, left to right
  for (int x = 0; x < picture.width(); ++x) {
    const auto e = ColumnExtent(picture, x, ToRgb(kLime));
    if (e.Size() > 0 && (x == 0 || ColumnExtent(picture, x - 1, ToRgb(kLime)).Size() == 0)) {
      centres.push_back((e.first + e.last) / 2.0);
    }
  }
  ASSERT_EQ(centres.size(), 4u);
  const double unit = (centres[0] - centres[3]) / 3;  // value 1 to value 4
  EXPECT_NEAR(centres[0] - centres[1], 2 * unit, 1.0);
  EXPECT_NEAR(centres[0] - centres[2], 1 * unit, 1.0);
}

// Series 1 must show more than 50 lime pixels in every kind.
TEST(ChartPixels, EveryKindPaintsWithinThePicture) {
  for (ChartKind kind : {ChartKind::Bar, ChartKind::BarAverage, ChartKind::Line, ChartKind::Stacked100,
                         ChartKind::Stacked, ChartKind::Pie, ChartKind::Mark, ChartKind::DeltaAverage}) {
    Fixture f;
    f.Series(1, {1, 4, 2});
    f.Series(2, {3, 1, 2});
    ASSERT_TRUE(f.chart.SetKind(kind));
    const RgbBitmap picture = f.chart.Render();
    EXPECT_GT(CountColor(picture, ToRgb(kLime)), 50) << static_cast<int>(kind);
  }
}

// A width or height below 1, or 100000 × 100000, gives an empty bitmap.
TEST(ChartPixels, SizesBelowOneOrBeyondTheLimitGiveNoPicture) {
  Fixture f;
  f.chart.SetSize(0, 100);
  EXPECT_TRUE(f.chart.Render().empty());
  f.chart.SetSize(100, -1);
  EXPECT_TRUE(f.chart.Render().empty());
  f.chart.SetSize(100000, 100000);
  EXPECT_TRUE(f.chart.Render().empty());
}

}  // namespace
}  // namespace talvern
