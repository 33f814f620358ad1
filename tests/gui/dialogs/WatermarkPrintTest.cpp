// A watermark set in the preview's dialog reaches a printout: pages 1-5 of a 12-page report
// printed on a private CUPS scheduler carry it, the others do not.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "tests/gui/CupsScheduler.h"
#include "tests/gui/GuiTestSupport.h"
#include "viewer/gui/PreviewForm.h"
#include "viewer/gui/dialogs/PreviewDialogs.h"
#include "viewer/gui/dialogs/WatermarkForm.h"
#include "viewer/printing/CupsPrintHost.h"

namespace talvern {
namespace {

using namespace gui_testing;

// Declines every chooser by returning nullopt and does nothing on OpenFile, so the watermark
// dialog can open no further window.
class NoDialogServices final : public DialogServices {
 public:
  std::optional<std::string> ChooseSaveFile(QWidget*, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseReportFile(QWidget*, const std::string&) override { return std::nullopt; }
  void OpenFile(const std::string&) override {}
  std::optional<PrintFont> ChooseFont(QWidget*, const PrintFont&) override { return std::nullopt; }
  std::optional<Color> ChooseColor(QWidget*, Color) override { return std::nullopt; }
};

TEST(WatermarkPrint, ARangeSetInTheDialogMarksOnlyThosePagesOfAPrintout) {
  // The test is skipped, with the scheduler's own reason, when the private CUPS scheduler is not
  // running.
  if (!CupsScheduler::Instance().Running()) GTEST_SKIP() << CupsScheduler::Instance().Problem();
  ::setenv("CUPS_SERVER", CupsScheduler::Instance().Server().c_str(), 1);
  EnsureOffscreenApplication();
  TempDir dir;
  CupsPrintHost cups("");
  auto messages = std::make_unique<ScriptedMessages>();
  auto printDialog = std::make_unique<ScriptedPrintDialog>();
  // The raw pointer is kept before the message boxes are moved into the windows, so the messages
  // shown can be checked afterwards.
  ScriptedMessages* shown = messages.get();
  // The scripted print answer names the queue PDFOUT, the same name WaitForJob waits on below.
  printDialog->result = PrintDialogResult{"PDFOUT", 1, {true, 1, 12}};
  GuiWindows windows(cups, std::move(messages), std::move(printDialog),
                     UserRegistry(dir / "registry.ini"));
  RecordedReport report(dir / "report.txt", PagesReport(12), &windows.Host());
  windows.Attach(report.PrintObject());
  report.PrintObject().ShowProgress = false;
  NoDialogServices services;
  windows.QtHost().OnPreviewShown = [&](TPreviewForm& form) {
    PreviewDialogContext context;
    context.printObject = &report.PrintObject();
    context.messages = shown;
    context.services = &services;
    QDialog* opened = nullptr;
    // runModal is replaced so the dialog is only shown and recorded, and the call returns at once.
    // The lines below can then fill in the dialog and click OK.
    context.runModal = [&opened](QDialog& dialog) {
      dialog.show();
      opened = &dialog;
    };
    AttachPreviewDialogs(form, context);
    form.findChild<QToolButton*>("btnWatermark")->click();
    ASSERT_NE(opened, nullptr);
    opened->findChild<QLineEdit*>("txtText")->setText("WMARKTEXT");
    opened->findChild<QComboBox*>("cmbDirection")->setCurrentIndex(0);
    opened->findChild<QSlider*>("tbTransparency")->setValue(0);
    opened->findChild<QRadioButton*>("rbRange")->click();
    opened->findChild<QLineEdit*>("txtRange")->setText("1-5");
    opened->findChild<QPushButton*>("btnOK")->click();
    // Print is clicked while the preview is still open and the watermark has just been set. The
    // form is closed afterwards so ShowPreview can return.
    QTest::mouseClick(form.findChild<QToolButton*>("btnPrint"), Qt::LeftButton);
    form.close();
  };
  // The OnPreviewShown callback above runs inside this call, once the preview form appears.
  report.PrintObject().ShowPreview();
  EXPECT_TRUE(shown->messages.empty());
  const fs::path job = CupsScheduler::Instance().WaitForJob("PDFOUT");
  ASSERT_FALSE(job.empty()) << "nothing was printed";
  ASSERT_EQ(PdfPages(job), 12);
  for (int page = 1; page <= 12; ++page) {
    // pdftotext with -f and -l equal extracts one page, and "-" writes it to standard output.
    const std::string text = ShellOutput("pdftotext -f " + std::to_string(page) + " -l " +
                                         std::to_string(page) + " '" + job.string() + "' -");
    EXPECT_NE(text.find("Page " + std::to_string(page)), std::string::npos) << page << ": " << text;
    // WMARKTEXT must appear on a page exactly when the page number is 5 or less.
    EXPECT_EQ(text.find("WMARKTEXT") != std::string::npos, page <= 5) << page << ": " << text;
  }
}

}  // namespace
}  // namespace talvern
