// Printing from the preview and "/PRINT" on a private CUPS scheduler, with a scripted
// print dialog: the chosen printer, pages and copies reach the job; a cancelled dialog
// prints nothing; a cancel while printing keeps the pages already sent.
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "tests/gui/CupsScheduler.h"
#include "tests/gui/GuiTestSupport.h"
#include "viewer/ViewerJob.h"
#include "viewer/ViewerOptions.h"
#include "viewer/gui/PreviewForm.h"
#include "viewer/printing/CupsPrintHost.h"

namespace talvern {
namespace {

using namespace gui_testing;

class PreviewPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CupsScheduler::Instance().Running()) GTEST_SKIP() << CupsScheduler::Instance().Problem();
    ::setenv("CUPS_SERVER", CupsScheduler::Instance().Server().c_str(), 1);
    EnsureOffscreenApplication();
  }

  /// Windows printing on the scheduler with the scripted services.
  GuiWindows& Windows() {
    if (!windows_) {
      auto messages = std::make_unique<ScriptedMessages>();
      auto dialog = std::make_unique<ScriptedPrintDialog>();
      messages_ = messages.get();
      dialog_ = dialog.get();
      windows_ = std::make_unique<GuiWindows>(cups_, std::move(messages), std::move(dialog),
                                              UserRegistry(dir_ / "registry.ini"));
    }
    return *windows_;
  }

  /// Records `pages` pages and shows them; `inPreview` runs inside the modal preview,
  /// which is closed afterwards.
  void ShowPreview(int pages, const std::function<void(TPreviewForm&)>& inPreview) {
    report_ = std::make_unique<RecordedReport>(dir_ / "report.txt", PagesReport(pages),
                                               &Windows().Host());
    Windows().Attach(report_->PrintObject());
    report_->PrintObject().ShowProgress = true;
    Windows().QtHost().OnPreviewShown = [inPreview](TPreviewForm& form) {
      inPreview(form);
      form.close();
    };
    report_->PrintObject().ShowPreview();
  }

  TempDir dir_;
  CupsPrintHost cups_{""};
  std::unique_ptr<GuiWindows> windows_;
  ScriptedMessages* messages_ = nullptr;
  ScriptedPrintDialog* dialog_ = nullptr;
  std::unique_ptr<RecordedReport> report_;
};

TEST_F(PreviewPrint, TheDialogsPrinterPagesAndCopiesReachTheJob) {
  Windows();
  dialog_->result = PrintDialogResult{"Office", 2, {false, 2, 3}};
  bool printEnabled = false;
  ShowPreview(5, [&printEnabled](TPreviewForm& form) {
    auto* print = form.findChild<QToolButton*>("btnPrint");
    printEnabled = print->isEnabled();
    QTest::mouseClick(print, Qt::LeftButton);
  });
  ASSERT_TRUE(printEnabled);
  ASSERT_EQ(dialog_->setups.size(), 1u);
  EXPECT_EQ(dialog_->setups[0].range.maxPage, 5);
  EXPECT_FALSE(dialog_->setups[0].printers.empty());
  const fs::path job = CupsScheduler::Instance().WaitForJob("Office");
  ASSERT_FALSE(job.empty()) << "no job on the chosen printer";
  const std::string text = PdfText(job);
  EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 3"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 4"), std::string::npos) << text;
  const std::string tsv = ShellOutput("cat '" + (CupsScheduler::Instance().Output("Office") / "jobs.tsv").string() + "'");
  // Two copies: either the filter made them (four pages) or the backend was asked for two.
  const bool twoCopies = PdfPages(job) == 4 || tsv.find("\t2\t") != std::string::npos;
  EXPECT_TRUE(twoCopies) << "pages " << PdfPages(job) << "; " << tsv;
  // Nothing on the other printer.
  EXPECT_TRUE(CupsScheduler::Instance().WaitForJob("PDFOUT", 0.2).empty());
}

TEST_F(PreviewPrint, ACancelledDialogPrintsNothing) {
  Windows();
  dialog_->result.reset();
  ShowPreview(3, [](TPreviewForm& form) {
    QTest::mouseClick(form.findChild<QToolButton*>("btnPrint"), Qt::LeftButton);
  });
  EXPECT_EQ(dialog_->setups.size(), 1u);
  EXPECT_TRUE(Windows().PrintDialogCancelled());
  EXPECT_EQ(cups_.LastJobId(), 0);
  EXPECT_TRUE(CupsScheduler::Instance().WaitForJob("PDFOUT", 1.0).empty());
}

TEST_F(PreviewPrint, CancelWhilePrintingKeepsThePagesSent) {
  Windows();
  dialog_->result = PrintDialogResult{"PDFOUT", 1, {true, 1, 6}};
  messages_->answerYes = true;
  bool busy = false, stayedOpen = false;
  dialog_->onRun = [this, &busy, &stayedOpen] {
    // The progress form lets events through when it shows and after each page: Cancel
    // is clicked after the first page. The preview takes no input meanwhile and refuses
    // to close.
    QTimer::singleShot(0, [this, &busy, &stayedOpen] {
      QTimer::singleShot(0, [this, &busy, &stayedOpen] {
        if (TPreviewForm* form = Windows().QtHost().Preview()) {
          busy = form->Busy();
          form->close();
          stayedOpen = form->isVisible();
        }
        if (QWidget* bar = TopLevel("PrintBarForm")) {
          QTest::mouseClick(bar->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        }
      });
    });
  };
  ShowPreview(6, [](TPreviewForm& form) {
    QTest::mouseClick(form.findChild<QToolButton*>("btnPrint"), Qt::LeftButton);
  });
  ASSERT_EQ(messages_->questions.size(), 1u);
  EXPECT_EQ(messages_->questions[0], "Abort printing?");
  EXPECT_TRUE(busy);
  EXPECT_TRUE(stayedOpen);
  const fs::path job = CupsScheduler::Instance().WaitForJob("PDFOUT");
  ASSERT_FALSE(job.empty()) << "the pages sent before the cancel were not printed";
  const int pages = PdfPages(job);
  EXPECT_GE(pages, 1);
  EXPECT_LT(pages, 6);
  EXPECT_NE(PdfText(job).find("Page 1"), std::string::npos);
}

TEST_F(PreviewPrint, PrintShowsTheDialogAndProgressWithoutAPreview) {
  const fs::path report = dir_ / "report.txt";
  WriteText(report, PagesReport(3));
  ViewerJob job(ParseCommandLine({report.string(), "/PRINT", "/NODEL"}), dir_.Path().string());
  job.Display = [] { return DisplayProbeResult{true, "QT_QPA_PLATFORM=offscreen", ""}; };
  GuiWindows* made = nullptr;
  bool previewDuringDialog = true;
  bool progressShown = false;
  job.Windows = [&](CupsPrintHost& printers) -> std::unique_ptr<ViewerWindows> {
    auto dialog = std::make_unique<ScriptedPrintDialog>();
    dialog->result = PrintDialogResult{"PDFOUT", 1, {false, 1, 2}};
    dialog->onRun = [&] {
      previewDuringDialog = made->QtHost().Preview() != nullptr;
      QTimer::singleShot(0, [&] { progressShown = TopLevel("PrintBarForm") != nullptr; });
    };
    auto windows = std::make_unique<GuiWindows>(printers, std::make_unique<ScriptedMessages>(),
                                                std::move(dialog),
                                                UserRegistry(dir_ / "registry.ini"));
    made = windows.get();
    return windows;
  };
  std::ostringstream err;
  EXPECT_EQ(job.Run(err), 0) << err.str();
  EXPECT_FALSE(previewDuringDialog);
  EXPECT_TRUE(progressShown);
  const fs::path printed = CupsScheduler::Instance().WaitForJob("PDFOUT");
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(PdfPages(printed), 2);
}

TEST(PreviewWithoutPrinter, ThePrintButtonIsDisabled) {
  ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);  // no scheduler answers there
  EnsureOffscreenApplication();
  TempDir dir;
  CupsPrintHost cups("");
  GuiWindows windows(cups, std::make_unique<ScriptedMessages>(),
                     std::make_unique<ScriptedPrintDialog>(), UserRegistry(dir / "registry.ini"));
  RecordedReport report(dir / "report.txt", PagesReport(2), &windows.Host());
  bool enabled = true;
  windows.QtHost().OnPreviewShown = [&enabled](TPreviewForm& form) {
    enabled = form.findChild<QToolButton*>("btnPrint")->isEnabled();
    form.close();
  };
  report.PrintObject().ShowPreview();
  EXPECT_FALSE(enabled);
}

}  // namespace
}  // namespace talvern
