// What the chart window does, without the window: its kind buttons, the series number
// asked for a colour, saving the colour scheme and printing the chart.
//
// Contract:
// - SaveChartScheme writes the series colours the user changed in the window (those that
//   differ from the scheme the window was opened with) as scheme 1 of the settings file,
//   onto the file as it is at that moment, under the settings lock: colours and keys saved
//   meanwhile by another program stay, a series changed on both sides takes the window's
//   colour, and the file's mode is kept (it holds passwords). A read-only file is never
//   replaced. Throws SettingsFileError naming the file.
// - PrintChart lays the chart out again on a landscape letter page at the printer's
//   resolution and sends it as vector PDF through the viewer's CUPS path; throws
//   PrintError (CUPS) or CanvasError (the PDF file) with a message naming the cause.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "chart/ChartKind.h"
#include "common/settings/ColorSchemes.h"

namespace talvern {

class ZERIzaraZizaz;

/// A kind button of the chart window: its component name, hint (in words, for the user),
/// caption and kind.
struct ChartKindButton {
  const char* name;
  const char* hint;
  const char* caption;
  ChartKind kind;
};

/// The eight kind buttons in the window's order.
inline constexpr std::array<ChartKindButton, 8> kChartKindButtons{{
    {"SpeedButton3", "Bar chart", "Bar", ChartKind::Bar},
    {"SpeedButton8", "Bar chart with the average", "Bar + avg", ChartKind::BarAverage},
    {"SpeedButton4", "Line chart", "Line", ChartKind::Line},
    {"SpeedButton5", "Stacked bars to 100 %", "100 %", ChartKind::Stacked100},
    {"SpeedButton6", "Stacked bars", "Stacked", ChartKind::Stacked},
    {"SpeedButton10", "Pie chart of the first series", "Pie", ChartKind::Pie},
    {"SpeedButton12", "Marks only", "Marks", ChartKind::Mark},
    {"SpeedButton14", "Difference from the average", "Delta avg", ChartKind::DeltaAverage},
}};

/// The prompt and title of the series question, and its default answer.
inline constexpr const char* kSeriesPrompt = "Series to change (1-200)?";
inline constexpr const char* kSeriesPromptTitle = "Color for series";
inline constexpr const char* kSeriesPromptDefault = "1";

/// What the window says of a pie chart: which series its slices are ("Pie chart of the
/// first series: North").
std::string PieSeriesNote(const ZERIzaraZizaz& chart);

/// The series number typed into the question; nothing unless it is a whole number 1..200.
std::optional<int> ParseSeriesNumber(std::string_view text);

/// Writes the chart's colours that differ from `shown` as scheme 1 of the settings file.
void SaveChartScheme(const std::filesystem::path& settingsFile, const ColorScheme& shown,
                     const ZERIzaraZizaz& chart);

/// The chart as a one-page vector PDF: a landscape letter page at `dotsPerInch`, the chart
/// filling it within half-inch margins.
void WriteChartPdf(const ZERIzaraZizaz& chart, const std::string& pdfFile, int dotsPerInch);

/// Prints the chart on `printer` through CUPS (a PDF in `tempDir`, removed afterwards);
/// returns the job id.
int PrintChart(const ZERIzaraZizaz& chart, const std::string& printer, const std::filesystem::path& tempDir);

}  // namespace talvern
