/*
 * Does the chart window's work apart from the window: the pie-chart caption, reading the typed
 * series number, saving changed colours, and drawing the chart as a PDF page. PrintChart joins the
 * last two: it writes a landscape PDF at the printer's resolution into a file named by the process
 * id, submits it as a CUPS job, and removes the file through a local guard whether submission
 * returns or throws.
 */
#include "viewer/chartwizard/ChartWindowCore.h"

#include <unistd.h>

#include <charconv>
#include <system_error>

#include "chart/ZERIzaraZizaz.h"
#include "common/settings/ColorSchemes.h"
#include "common/settings/IniFile.h"
#include "common/values/PaperSizes.h"
#include "markup/TagText.h"
#include "print/CairoCanvas.h"
#include "viewer/printing/CupsJob.h"

namespace talvern {
namespace {

// The scheme slot that SaveChartScheme writes the window's colours into.
constexpr int kWindowScheme = 1;
constexpr double kPrintMargin = 0.5;  // inches around the chart on paper

}  // namespace

std::string PieSeriesNote(const ZERIzaraZizaz& chart) {
  const std::string& name = chart.Data().Name(1);
  // Without a name for series 1 the caption ends after "series", with no colon.
  return name.empty() ? "Pie chart of the first series" : "Pie chart of the first series: " + name;
}

std::optional<int> ParseSeriesNumber(std::string_view text) {
  const std::string_view trimmed = TrimView(text);
  int number = 0;
  // Trimming comes first, so " 12 " reads as 12; "12a" stops parsing early and is refused, and an
  // empty text is refused as well.
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
  if (error != std::errc() || end != trimmed.data() + trimmed.size() || trimmed.empty()) return std::nullopt;
  if (number < 1 || number > kMaxChartIndex) return std::nullopt;
  return number;
}

void SaveChartScheme(const std::filesystem::path& settingsFile, const ColorScheme& shown,
                     const ZERIzaraZizaz& chart) {
  IniFile settings(settingsFile);
  // Nothing changed: the file is not touched at all.
  if (WriteChangedColors(settings, kWindowScheme, shown, chart.Scheme()) == 0) return;
  settings.Save();
}

void WriteChartPdf(const ZERIzaraZizaz& chart, const std::string& pdfFile, int dotsPerInch) {
  const PaperDimensions letter = ViewerPaperDimensions(PaperSizes::PAPER_LETTER);
  // Landscape: the long side across.
  const int width = static_cast<int>(letter.height * dotsPerInch);
  const int height = static_cast<int>(letter.width * dotsPerInch);
  const int margin = static_cast<int>(kPrintMargin * dotsPerInch);
  auto canvas = CairoCanvas::CreatePdf(pdfFile, PageGeometry::Whole(width, height, dotsPerInch, dotsPerInch));
  // The chart is laid out on a copy, so the caller's chart keeps its own resolution and size.
  ZERIzaraZizaz page = chart;
  page.SetResolution(dotsPerInch);
  page.SetSize(width - 2 * margin, height - 2 * margin);
  PaintDisplayList(page.Layout(*canvas), *canvas, margin, margin);
  canvas->Finish();
}

int PrintChart(const ZERIzaraZizaz& chart, const std::string& printer, const std::filesystem::path& tempDir) {
  // The process id in the name keeps two viewers printing at once from writing the same file.
  const std::filesystem::path pdf = tempDir / ("talvern-chart-" + std::to_string(::getpid()) + ".pdf");
  // The guard's destructor runs on return and on an exception from WriteChartPdf or SubmitPdfJob;
  // a failed removal is ignored.
  struct Remove {
    std::filesystem::path path;
    ~Remove() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } removeAfterwards{pdf};
  WriteChartPdf(chart, pdf.string(), PrinterResolution(printer));
  CupsJobRequest job;
  job.printer = printer;
  // A chart without a title is sent as a job titled "Graph".
  job.title = chart.Data().Title().empty() ? "Graph" : chart.Data().Title();
  job.pdfFile = pdf.string();
  job.paperKind = PaperSizes::PAPER_LETTER;
  job.paper = ViewerPaperDimensions(PaperSizes::PAPER_LETTER);
  job.landscape = true;
  return SubmitPdfJob(job);
}

}  // namespace talvern
