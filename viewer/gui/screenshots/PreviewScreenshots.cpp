// preview_screenshots: pictures of the preview window, the progress form and the print
// dialog, taken on a real X display (run it under xvfb-run). Records the sample invoice
// report, shows the windows, saves PNGs into the directory given and fails when one of
// them is blank.
//
// usage: preview_screenshots OUTPUT_DIR [REPORT]
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "markup/ViewParser.h"
#include "print/CairoCanvas.h"
#include "print/PrintDrv.h"
#include "viewer/gui/GuiServices.h"
#include "viewer/gui/GuiWindows.h"
#include "viewer/gui/PreviewForm.h"
#include "viewer/gui/PrintBarForm.h"
#include "viewer/gui/PrintDialogMapping.h"
#include "viewer/gui/screenshots/ScreenshotFile.h"
#include "viewer/preview/DisplayProbe.h"

namespace {

namespace fs = std::filesystem;
using namespace talvern;

bool Save(QWidget& widget, const fs::path& file) { return SaveScreenshot("preview_screenshots", widget, file); }

class QuietMessages final : public MessageBoxes {
 public:
  void ShowMessage(QWidget*, const std::string& text) override { std::cerr << text << '\n'; }
  bool Confirm(QWidget*, const std::string&) override { return false; }
  void About(QWidget*) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: preview_screenshots OUTPUT_DIR [REPORT]\n";
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path report = argc > 2 ? fs::path(argv[2]) : fs::path(TALVERN_SOURCE_DIR) / "examples/invoices.txt";
  const DisplayProbeResult display = ProbeDisplay();
  if (!display.reachable) {
    std::cerr << "preview_screenshots: no display (" << display.display << ": " << display.reason
              << "); run it under xvfb-run -a\n";
    return 1;
  }
  fs::create_directories(out);
  EnsureApplication(argv[0]);

  auto recording = std::make_unique<TMWPrintObject>(CairoCanvas::CreateMeasuring(816, 1056), nullptr);
  TMWPrintObject& printObject = *recording;
  TViewParser parser(std::move(recording));
  parser.ReportFile = report.string();
  parser.SearchDir = report.parent_path().string() + "/";
  printObject.ShowProgress = false;
  printObject.StartJob();
  parser.ProcessReport();
  printObject.FinishRecording();
  if (printObject.TotalPages() < 2) {
    std::cerr << "preview_screenshots: \"" << report.string() << "\" recorded "
              << printObject.TotalPages() << " page(s)\n";
    return 1;
  }

  QuietMessages messages;
  bool ok = true;
  {
    TPreviewForm form(printObject, messages, UserRegistry(out / "registry.ini"));
    form.SetPrinterInstalled(true);
    form.setWindowTitle(QString::fromStdString(
        "TALVERN - " + (parser.ReportTitle.empty() ? std::string("Print Preview") : parser.ReportTitle)));
    form.Open(P6_Full);
    form.showNormal();
    form.resize(1100, 820);
    auto* zoom = form.findChild<QComboBox*>("cmbZoom");
    ok &= Save(form, out / "preview-100.png");
    zoom->setCurrentIndex(0);  // "60 %"
    ok &= Save(form, out / "preview-60.png");
    zoom->setCurrentIndex(8);  // "300 %"
    ok &= Save(form, out / "preview-300.png");
    zoom->setCurrentIndex(0);
    form.findChild<QToolButton*>("btnMultiPage")->click();
    form.GoToPage(2);
    ok &= Save(form, out / "preview-multipage.png");
    form.close();
  }
  {
    TPrintBarForm progress;
    ProgressDisplay shown;
    shown.title = "Printing Report...";
    shown.showCancel = true;
    shown.ownColors = true;
    progress.Setup(shown);
    progress.SetPosition(40);
    progress.show();
    ok &= Save(progress, out / "progress.png");
  }
  {
    QPrinter printer;
    PrintDialogSetup setup;
    setup.copies = 2;
    setup.range = {1, printObject.TotalPages(), 2, 3, true};
    PreparePrinterForDialog(printer, setup);
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, printObject.TotalPages());
    dialog.show();
    ok &= Save(dialog, out / "print-dialog.png");
    dialog.reject();
  }
  return ok ? 0 : 1;
}
