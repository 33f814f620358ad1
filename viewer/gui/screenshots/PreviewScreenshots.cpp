// preview_screenshots: pictures of the preview window (also at 700 pixels and fitted to
// its width), the progress form, the print dialog and the application icon, taken on a
// real X display (run it under xvfb-run; with QT_SCALE_FACTOR=2 for a HiDPI screen). Records the sample invoice
// report, shows the windows, saves PNGs into the directory given and fails when one of
// them is blank.
//
// usage: preview_screenshots OUTPUT_DIR [REPORT]
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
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
#include "common/ui/qt/ApplicationIcon.h"
#include "viewer/gui/PrintDialogForm.h"
#include "viewer/gui/screenshots/ScreenshotFile.h"
#include "viewer/preview/DisplayProbe.h"

namespace {

namespace fs = std::filesystem;
using namespace talvern;

// Each picture goes through SaveScreenshot, which first lets the window system draw and then
// reports a blank or unwritable picture as false under this program's name.
bool Save(QWidget& widget, const fs::path& file) { return SaveScreenshot("preview_screenshots", widget, file); }

// These message boxes never open a window: a message goes to standard error, Confirm always
// answers false and About does nothing, so no form waits on a dialog during the run.
class QuietMessages final : public MessageBoxes {
 public:
  void ShowMessage(QWidget*, const std::string& text) override { std::cerr << text << '\n'; }
  bool Confirm(QWidget*, const std::string&) override { return false; }
  void About(QWidget*) override {}
};

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 is for a wrong command line; 1 is for no display, too few recorded pages or any
  // failed picture.
  if (argc < 2) {
    std::cerr << "usage: preview_screenshots OUTPUT_DIR [REPORT]\n";
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path report = argc > 2 ? fs::path(argv[2]) : fs::path(TALVERN_SOURCE_DIR) / "examples/invoices.txt";
  // The display is probed before any Qt object exists, so without a reachable display the run ends
  // with status 1 and no application is started.
  const DisplayProbeResult display = ProbeDisplay();
  if (!display.reachable) {
    std::cerr << "preview_screenshots: no display (" << display.display << ": " << display.reason
              << "); run it under xvfb-run -a\n";
    return 1;
  }
  fs::create_directories(out);
  EnsureApplication(argv[0]);

  // The report is recorded on a measuring canvas of 816 by 1056. The reference is taken before the
  // move because `recording` is empty once the parser has it.
  auto recording = std::make_unique<TMWPrintObject>(CairoCanvas::CreateMeasuring(816, 1056), nullptr);
  TMWPrintObject& printObject = *recording;
  TViewParser parser(std::move(recording));
  parser.ReportFile = report.string();
  parser.SearchDir = report.parent_path().string() + "/";
  // The order matters: the job is started, the report is interpreted, and then recording is
  // finished before pages are counted.
  printObject.ShowProgress = false;
  printObject.StartJob();
  parser.ProcessReport();
  printObject.FinishRecording();
  // At least two pages are needed, because the multipage picture goes to page 2.
  if (printObject.TotalPages() < 2) {
    std::cerr << "preview_screenshots: \"" << report.string() << "\" recorded "
              << printObject.TotalPages() << " page(s)\n";
    return 1;
  }

  QuietMessages messages;
  bool ok = true;
  {
    // The form's settings go to registry.ini in the output directory.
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
    // The page-width picture also marks pages 1 and 2 as search hits; these are cleared again
    // before the multipage picture.
    zoom->setCurrentIndex(kPageWidthEntry);
    form.SetSearchHits({1, 2});
    ok &= Save(form, out / "preview-page-width.png");
    // At 700 pixels wide the whole-page entry is chosen.
    form.resize(700, 600);
    zoom->setCurrentIndex(kWholePageEntry);
    ok &= Save(form, out / "preview-700.png");
    form.resize(1100, 820);
    form.SetSearchHits({});
    zoom->setCurrentIndex(0);
    form.findChild<QToolButton*>("btnMultiPage")->click();
    form.GoToPage(2);
    ok &= Save(form, out / "preview-multipage.png");
    // Each window lives in its own block, so it is destroyed before the next one is shown.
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
    PrintDialogSetup setup;
    setup.printers = {"Office", "PDFOUT"};
    setup.printer = "Office";
    setup.copies = 2;
    setup.range = {1, printObject.TotalPages(), 1, 3, true};
    TPrintDialogForm dialog(setup, messages);
    dialog.show();
    ok &= Save(dialog, out / "print-dialog.png");
    // The dialog is closed by rejecting it, so no print setting is taken from it.
    dialog.reject();
  }
  {
    QLabel icon;
    icon.setPixmap(ApplicationIcon().pixmap(128, 128));
    icon.setStyleSheet(QStringLiteral("background: white"));
    icon.show();
    ok &= Save(icon, out / "icon.png");
  }
  // `ok` collects every Save, so all pictures are still attempted after one fails.
  return ok ? 0 : 1;
}
