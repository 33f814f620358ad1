// Screenshots of the chart wizard's pages and of the chart window (run under xvfb-run):
// writes PNG files into the directory given as the only argument.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "markup/ViewParser.h"
#include "print/PrintDrv.h"
#include "viewer/gui/chart/ChartDialogs.h"
#include "viewer/gui/chart/GraphGen.h"
#include "viewer/gui/chart/GraphView.h"

using namespace talvern;

namespace {

// Runs pending events first, so the layout and painting left by the previous clicks are done
// before the grab. Prints the written path to standard output, or an error to standard error, and
// returns false on failure so the caller can still take the other shots.
bool Save(QWidget& widget, const QString& directory, const char* name) {
  QApplication::processEvents();
  const QString file = directory + QLatin1Char('/') + QLatin1String(name);
  if (!widget.grab().save(file)) {
    std::fprintf(stderr, "cannot write %s\n", file.toLocal8Bit().constData());
    return false;
  }
  std::printf("%s\n", file.toLocal8Bit().constData());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Exit status 2 means a wrong call, 1 a failed preparation or any failed shot.
  if (argc < 2) {
    std::fprintf(stderr, "usage: chart_screenshots DIRECTORY\n");
    return 2;
  }
  const QString directory = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(directory);
  const std::filesystem::path work = std::filesystem::path(argv[1]) / "report";
  std::filesystem::create_directories(work);
  {
    // Binary mode keeps the \r\n line ends exactly as written.
    std::ofstream report(work / "sales.txt", std::ios::binary);
    report << "<DEFCOL 1 LEFT=0 WIDTH=1.5 TITLE=\"Region\" 2 LEFT=1.6 WIDTH=0.8 TITLE=\"Q1\" 3 LEFT=2.5 WIDTH=0.8 "
              "TITLE=\"Q2\" 4 LEFT=3.4 WIDTH=0.8 TITLE=\"Q3\" 5 LEFT=4.3 WIDTH=0.8 TITLE=\"Q4\">\r\n<BODY>\r\n"
              "<COL 1>North<COL 2>120.5<COL 3>134.0<COL 4>128.2<COL 5>151.3\r\n"
              "<COL 1>South<COL 2>98.4<COL 3>102.7<COL 4>110.9<COL 5>125.0\r\n"
              "<COL 1>East<COL 2>143.1<COL 3>139.8<COL 4>147.6<COL 5>160.5\r\n"
              "<COL 1>West<COL 2>76.0<COL 3>88.3<COL 4>91.5<COL 5>99.2\r\n";
  }
  // The parser takes ownership of the print object; the reference po is kept so the job can be
  // started and ended around ProcessReport.
  auto printObject = std::make_unique<TMWPrintObject>();
  TMWPrintObject& po = *printObject;
  TViewParser parser(std::move(printObject));
  parser.ReportFile = (work / "sales.txt").string();
  parser.ProgramDir = work.string();
  po.StartJob();
  parser.ProcessReport();
  po.EndJob();

  QtChartDialogs dialogs;
  TFrmGraphGen wizard(parser, dialogs, work / "talvern.dat");
  if (!wizard.Prepare()) return 1;
  wizard.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("Sales 2026"));
  wizard.show();
  // Written as Save(...) && ok so that each shot is still taken after an earlier one failed.
  bool ok = Save(wizard, directory, "chart-wizard-general.png");
  wizard.findChild<QPushButton*>(QStringLiteral("btnNextGeneral"))->click();
  auto* series = wizard.findChild<QListWidget*>(QStringLiteral("lstSeries"));
  // Starts at 1: item 0 is left as the wizard set it, every later series is checked.
  for (int i = 1; i < series->count(); ++i) series->item(i)->setCheckState(Qt::Checked);
  ok = Save(wizard, directory, "chart-wizard-series.png") && ok;
  wizard.findChild<QPushButton*>(QStringLiteral("btnNextSeries"))->click();
  ok = Save(wizard, directory, "chart-wizard-ranges.png") && ok;

  ZERIzaraZizaz shown;
  // Replaced so the finished chart is copied into shown; the window below is then built on that
  // copy.
  wizard.ShowGraph = [&shown](const ZERIzaraZizaz& chart) { shown = chart; };
  wizard.findChild<QPushButton*>(QStringLiteral("btnNextRanges"))->click();
  TfrmGraphView view(shown, dialogs, work / "talvern.dat");
  view.resize(900, 560);
  view.show();
  ok = Save(view, directory, "chart-window-bar.png") && ok;
  view.findChild<QToolButton*>(QStringLiteral("SpeedButton10"))->click();
  ok = Save(view, directory, "chart-window-pie.png") && ok;
  return ok ? 0 : 1;
}
