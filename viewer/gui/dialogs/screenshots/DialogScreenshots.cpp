// dialog_screenshots: pictures of the preview's dialogs (export, text search, watermark,
// page command listing) and of the preview in Spanish with the shipped skin, taken on a
// real X display (run it under xvfb-run). Records the sample invoice report, saves PNGs
// into the directory given and fails when one of them is blank.
//
// usage: dialog_screenshots OUTPUT_DIR [REPORT]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "common/settings/TalvernSettings.h"
#include "common/ui/ViewerSkinProperties.h"
#include "common/ui/qt/QtTranslation.h"
#include "markup/ViewParser.h"
#include "print/CairoCanvas.h"
#include "print/PrintDrv.h"
#include "viewer/gui/GuiServices.h"
#include "viewer/gui/GuiWindows.h"
#include "viewer/gui/PreviewForm.h"
#include "viewer/gui/dialogs/DebugForm.h"
#include "viewer/gui/dialogs/ExportForm.h"
#include "viewer/gui/dialogs/PreviewDialogs.h"
#include "viewer/gui/dialogs/SearchForm.h"
#include "viewer/gui/dialogs/WatermarkForm.h"
#include "viewer/gui/screenshots/ScreenshotFile.h"

namespace {

namespace fs = std::filesystem;
using namespace talvern;

// Shows the widget first so it is laid out and painted before SaveScreenshot captures it. The
// result is that call's result.
bool Save(QWidget& widget, const fs::path& file) {
  widget.show();
  return SaveScreenshot("dialog_screenshots", widget, file);
}

// Keeps the run from stopping on a dialog: messages go to stderr, every Confirm answers yes and
// About does nothing.
class NoMessages final : public MessageBoxes {
 public:
  void ShowMessage(QWidget*, const std::string& text) override { std::cerr << text << "\n"; }
  bool Confirm(QWidget*, const std::string&) override { return true; }
  void About(QWidget*) override {}
};

}  // namespace

// Returns 2 for wrong usage, 1 when any picture failed to save and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: dialog_screenshots OUTPUT_DIR [REPORT]\n";
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path source = TALVERN_SOURCE_DIR;
  // Without a REPORT argument, the invoice example under the source tree given by
  // TALVERN_SOURCE_DIR is used.
  const fs::path report = argc > 2 ? fs::path(argv[2]) : source / "examples" / "invoices.txt";
  fs::create_directories(out);
  // A QApplication must exist before any widget is made below.
  EnsureApplication("dialog_screenshots");

  auto recording = std::make_unique<TMWPrintObject>(CairoCanvas::CreateMeasuring(816, 1056), nullptr);
  // The reference is taken before the move, because the unique_ptr is empty afterwards.
  TMWPrintObject& printObject = *recording;
  TViewParser parser(std::move(recording));
  parser.ReportFile = report.string();
  printObject.ShowProgress = false;
  printObject.Transparent = true;
  // Start the job, process the report into it and finish recording, in that order, before the
  // preview reads the pages.
  printObject.StartJob();
  parser.ProcessReport();
  printObject.FinishRecording();

  NoMessages messages;
  TalvernSettings settings;
  TPreviewForm preview(printObject, messages, UserRegistry(out / "registry.ini"));
  // services and translate are left empty, so AttachPreviewDialogs supplies the program's services
  // and the identity translation.
  PreviewDialogContext context;
  context.printObject = &printObject;
  context.exportCall = [&](ExportType kind, const std::string& file, const ExportOptions& options,
                           const std::function<void(int)>& progress) {
    RunExport(parser, printObject, settings, kind, file, options, progress);
  };
  context.messages = &messages;
  QDialog* opened = nullptr;
  // Records the dialog instead of running it, so a click returns at once with the dialog already
  // prepared and still open for capture.
  context.runModal = [&opened](QDialog& dialog) { opened = &dialog; };
  AttachPreviewDialogs(preview, context);
  preview.Open(P2_Sixty);
  preview.resize(1100, 700);
  SettleWindows();

  bool ok = true;
  // opened is reset first, so a handler that opens nothing gives null and that picture is skipped.
  auto click = [&](const char* button) {
    opened = nullptr;
    preview.findChild<QToolButton*>(button)->click();
    return opened;
  };
  if (QDialog* dialog = click("btnExportASCII")) {
    ok &= Save(*dialog, out / "dialog-export-text.png");
    dialog->hide();
  }
  if (QDialog* dialog = click("btnExportPDF")) {
    ok &= Save(*dialog, out / "dialog-export-pdf.png");
    dialog->hide();
  }
  if (QDialog* dialog = click("btnSearch")) {
    // Set after the click, because the click's Prepare resets the search fields.
    dialog->findChild<QLineEdit*>("txtSearch")->setText("Total");
    dialog->findChild<QCheckBox*>("chkMarkText")->setChecked(true);
    ok &= Save(*dialog, out / "dialog-search.png");
    dialog->hide();
  }
  if (QDialog* dialog = click("btnWatermark")) {
    dialog->findChild<QLineEdit*>("txtText")->setText("DRAFT");
    ok &= Save(*dialog, out / "dialog-watermark.png");
    dialog->hide();
  }
  // The listing opens without runModal, so it is found afterwards as a TfrmDebug child of the
  // preview.
  preview.findChild<QToolButton*>("btnDebug")->click();
  if (auto* listing = preview.findChild<TfrmDebug*>()) {
    ok &= Save(*listing, out / "dialog-listing.png");
    // Closing frees the listing, so it is not used again.
    listing->close();
  }

  // The preview in Spanish with the shipped skin, its second tab showing.
  GeneralSettings general;
  general.Language = "spanish.lng";
  general.Skin = "Ocean.skn";
  // The language and skin are applied to the whole application, then the preview is refreshed
  // before it is captured.
  TranslateApplication((source / "lang").string(), general);
  ApplySkinToApplication(source.string(), general, ViewerSkinProperties());
  preview.Refresh();
  ok &= Save(preview, out / "preview-spanish.png");
  // Index 1 of the preview's page control shows the second tab for the next picture.
  preview.findChild<QTabWidget*>("xpPageControl1")->setCurrentIndex(1);
  ok &= Save(preview, out / "preview-spanish-exports.png");
  // This dialog was built when the dialogs were attached, so it shows what the language and skin
  // passes did to a window that was already open.
  if (QDialog* dialog = click("btnExportHTML")) {
    ok &= Save(*dialog, out / "dialog-export-spanish.png");
    dialog->hide();
  }
  preview.findChild<QTabWidget*>("xpPageControl1")->setCurrentIndex(0);
  return ok ? 0 : 1;
}
