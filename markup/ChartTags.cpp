// CHART tags build a chart in the chart component; /CHART draws it where it stands as a
// 24-bit picture (and a second one for a separate legend) through DrawGraphic, the same
// way in both print objects. Charts of equal data, kind and size drawn one after another
// share one picture: the print object places the one it holds again.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "chart/ChartPicture.h"
#include "chart/ZERIzaraZizaz.h"
#include "common/settings/ColorSchemes.h"
#include "common/settings/IniFile.h"
#include "common/settings/ProgramFiles.h"
#include "common/settings/SettingsFileError.h"
#include "markup/TagText.h"
#include "markup/ViewParser.h"

namespace talvern {
namespace {

// The scheme the chart window uses and saves.
constexpr int kReportScheme = 1;
constexpr int kDefaultGapCount = 5;

// A length whose first character may be "+".
struct PlusLength {
  bool plus = false;
  double value = 0;
};

PlusLength ReadPlusLength(const std::string& text, ReportUnits units) {
  const std::string trimmed = TrimText(text);
  if (!trimmed.empty() && trimmed.front() == '+') {
    return {true, ParseLength(std::string_view(trimmed).substr(1), true, units)};
  }
  return {false, ParseLength(trimmed, true, units)};
}

// What decides a chart's picture: equal keys give equal pictures.
struct PictureKey {
  ChartData data;
  ChartKind kind;
  bool showLegend;
  bool legendOnly;
  int gapCount;
  bool recalcGap;
  double gap;
  std::string fontName;
  int fontSize;
  ChartPictureSize size;
  bool operator==(const PictureKey& o) const {
    return data == o.data && kind == o.kind && showLegend == o.showLegend &&
           legendOnly == o.legendOnly && gapCount == o.gapCount && recalcGap == o.recalcGap &&
           gap == o.gap && fontName == o.fontName && fontSize == o.fontSize &&
           size.width == o.size.width && size.height == o.size.height &&
           size.pixelsPerInch == o.size.pixelsPerInch;
  }
};

// A picture the print object holds, with the number it gave it.
struct HeldPicture {
  PictureKey key;
  int number = -1;
};

}  // namespace

/// The chart state of the reader: the component and what the tags have built so far.
struct ChartTagState {
  ZERIzaraZizaz Chart;
  double ChartTop = 0, ChartLeft = 0;     // inches
  double ChartWidth = 0, ChartHeight = 0;  // inches, of the chart being built
  std::string ChartType;
  int YRange = 0, YMaxRanges = 0;
  int SeriesCount = 0, PointCount = 0;
  /// The report line of the TYPE tag of a chart not yet drawn; 0 when none is open.
  std::size_t OpenLine = 0;
  std::optional<HeldPicture> lastChart, lastLegend;
};

void ChartTagStateDeleter::operator()(ChartTagState* state) const { delete state; }

ChartTagState& TViewParser::ChartState() {
  if (!chart_) {
    chart_.reset(new ChartTagState);
    ZERIzaraZizaz& chart = chart_->Chart;
    chart.OnMessage = [this](const std::string& text) { ChartMessage(text); };
    chart.SetResolution(kChartPixelsPerInch);
    try {
      const IniFile settings(std::filesystem::path(ProgramDir) / kSettingsFileName);
      chart.SetScheme(ReadColorScheme(settings, kReportScheme));
    } catch (const SettingsFileError& error) {
      WriteLog(error.what());  // an unreadable settings file leaves the built-in colours
    }
  }
  return *chart_;
}

const ZERIzaraZizaz* TViewParser::ChartComponent() const { return chart_ ? &chart_->Chart : nullptr; }

void TViewParser::ChartMessage(const std::string& text) {
  // A message box of the chart component: unattended, so the log and the host hear it.
  WriteLog(text);
  if (printObject_->OnMessage) {
    printObject_->OnMessage(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

void TViewParser::ChartTag() {
  ChartTagState& st = ChartState();
  ZERIzaraZizaz& chart = st.Chart;
  PrintObject& po = *printObject_;
  std::optional<std::string> type, title, serie, value, legend, top, left;
  double width = 0, height = 0;
  int ndx = 0;
  TokenCursor = 1;
  do {
    const std::string token = NextToken();
    if (token == "TYPE") {
      type = TrimText(UpperText(NextValue()));
    } else if (token == "TOP") {
      top = NextValue();
    } else if (token == "LEFT") {
      left = NextValue();
    } else if (token == "WIDTH") {
      width = ParseLength(NextValue(), true, Units);
    } else if (token == "HEIGHT") {
      height = ParseLength(NextValue(), true, Units);
    } else if (token == "TITLE") {
      title = NextValue();
    } else if (token == "SERIE") {
      serie = NextValue();
    } else if (token == "VALUE") {
      value = NextValue();
    } else if (token == "LEGEND") {
      legend = NextValue();
    } else if (token == "NDX") {
      ndx = TruncToInt(ParseLength(NextValue()));
    } else if (token == "SHOWLEGEND") {
      chart.ShowLegend = ParseBool(NextValue());
    } else if (token == "TOPLEGEND") {
      TopLegend = ParseLength(NextValue(), true, Units);
    } else if (token == "LEFTLEGEND") {
      LeftLegend = ParseLength(NextValue(), true, Units);
    } else if (token == "YRANGE") {
      st.YRange = TruncToInt(ParseLength(NextValue()));
    } else if (token == "YMAXRANGES") {
      st.YMaxRanges = TruncToInt(ParseLength(NextValue()));
    }
  } while (!CurrentToken().empty());

  if (top) {
    const PlusLength t = ReadPlusLength(*top, Units);
    st.ChartTop = t.plus ? po.GetY() + t.value : t.value;
  }
  if (left) {
    const PlusLength l = ReadPlusLength(*left, Units);
    st.ChartLeft = l.plus ? l.value : ObjectMargin() + l.value;
  }
  if (type) {
    if (st.OpenLine != 0) WarnUndrawnChart(st.OpenLine);
    st.OpenLine = reportLine_ != 0 ? reportLine_ : 1;
    st.ChartType = *type;
    chart.ClearData();
    st.SeriesCount = st.PointCount = 0;
    st.YRange = st.YMaxRanges = 0;
    // A fixed gap or gap count of the previous chart does not carry over to this one.
    chart.RecalcYGap = true;
    chart.SetYGapCount(kDefaultGapCount);
    st.ChartWidth = width;
    st.ChartHeight = height;
    // A new chart without a place of its own goes to the current line at the object margin.
    if (!top) st.ChartTop = po.GetY();
    if (!left) st.ChartLeft = ObjectMargin();
  }
  if (title) chart.Data().SetTitle(ExpandText(*title));
  if (serie) {
    st.SeriesCount = std::min(st.SeriesCount + 1, kMaxChartIndex + 1);
    chart.Data().SetName(st.SeriesCount, ExpandText(*serie));
    st.PointCount = 0;
  }
  if (value) {
    if (st.SeriesCount == 0) st.SeriesCount = 1;
    st.PointCount = std::min(st.PointCount + 1, kMaxChartIndex + 1);
    chart.Data().SetValue(st.SeriesCount, st.PointCount,
                          ParseNumber(TrimText(ExpandText(*value)), Separators_).value);
    if (legend) chart.Data().SetLabel(st.PointCount, ConvertOemChars(ExpandText(*legend)));
  } else if (legend && ndx > 0) {
    chart.Data().SetLabel(ndx, ConvertOemChars(ExpandText(*legend)));
  }
}

void TViewParser::WarnUndrawnChart(std::size_t line) {
  Note("Chart begun on line " + std::to_string(line) + " of report \"" + ReportFile +
       "\" has no </CHART>; it is not drawn");
}

void TViewParser::EndOfCharts() {
  if (chart_ && chart_->OpenLine != 0) WarnUndrawnChart(chart_->OpenLine);
  if (chart_) chart_->OpenLine = 0;
}

void TViewParser::EndChartTag() {
  ChartTagState& st = ChartState();
  st.OpenLine = 0;
  ZERIzaraZizaz& chart = st.Chart;
  PrintObject& po = *printObject_;

  if (chart.Data().SeriesCount() == 1 && st.ChartType == "BAR") {
    chart.Transpose();  // each point a bar of its own, its label in the legend
  }
  const std::string type = ExpandText(st.ChartType);
  if (type == "BAR") {
    chart.SetKind(ChartKind::Bar);
  } else if (type == "PIE") {
    chart.SetKind(ChartKind::Pie);
  } else if (type == "LINE") {
    chart.SetKind(ChartKind::Line);
  } else if (type == "STACKEDBAR" || type == "STACKED") {
    chart.SetKind(ChartKind::Stacked);
  }
  const bool separateLegend = TopLegend != 0 || LeftLegend != 0;
  if (separateLegend) chart.ShowLegend = false;
  if (st.YMaxRanges != 0) chart.SetYGapCount(st.YMaxRanges);
  if (st.YRange != 0 && chart.SetYGap(st.YRange)) chart.RecalcYGap = false;

  const bool landscape = po.GetOrientation() == Orientation::Landscape;
  const double paperWidth = landscape ? po.PaperHeight() : po.PaperWidth();
  const double paperHeight = landscape ? po.PaperWidth() : po.PaperHeight();
  const ChartPictureSize size = FitChartPicture(st.ChartWidth, st.ChartHeight, paperWidth, paperHeight);
  if (size.Empty()) return;  // a chart of no width or height draws nothing
  chart.SetSize(size.width, size.height);
  chart.SetResolution(size.pixelsPerInch);

  // Draws the chart (or its legend) at x, y: the picture the print object holds when the
  // last one drawn was the same, else a new one.
  auto place = [&](std::optional<HeldPicture>& held, bool legendOnly, double x, double y) {
    PictureKey key{chart.Data(), chart.Kind(), chart.ShowLegend, legendOnly, chart.YGapCount(),
                   chart.RecalcYGap, chart.YGap(), chart.HeaderFontName(), chart.HeaderFontSize(),
                   size};
    // The print object tells whether it still holds the picture: it lets go of its
    // pictures when the job is started again (a PAGE tag).
    if (held && held->key == key && held->number >= 0 &&
        po.DrawStoredImage(held->number, x, y, size.WidthInches(), size.HeightInches())) {
      return;
    }
    const RgbBitmap picture = legendOnly ? chart.RenderLegend() : chart.Render();
    po.DrawGraphic(picture, x, y, size.WidthInches(), size.HeightInches());
    held = HeldPicture{std::move(key), po.LastImageNumber()};
  };
  place(st.lastChart, false, st.ChartLeft, st.ChartTop);
  if (separateLegend) {
    chart.ShowLegend = true;
    place(st.lastLegend, true, LeftLegend, TopLegend);
  }
}

}  // namespace talvern
