// Printing from the preview and "/PRINT" on a private CUPS scheduler, with a scripted
// print dialog and with the real one: the chosen printer, pages, odd or even pages, order,
// collation, sides and copies reach the job under the report's title; a cancelled dialog
// prints nothing, and so does a cancel while printing.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "tests/gui/CupsScheduler.h"
#include "tests/gui/GuiTestSupport.h"
#include "viewer/ViewerJob.h"
#include "viewer/ViewerOptions.h"
#include "viewer/gui/PageSlot.h"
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

  /// Windows with the suite's own print dialog, which `fill` fills in when it shows.
  void UseRealDialog(std::function<void(QWidget&)> fill) {
    auto messages = std::make_unique<ScriptedMessages>();
    messages_ = messages.get();
    auto dialog = std::make_unique<QtPrintDialogRunner>(*messages_);
    dialog_ = nullptr;
    windows_ = std::make_unique<GuiWindows>(cups_, std::move(messages), std::move(dialog),
                                            UserRegistry(dir_ / "registry.ini"));
    fill_ = std::move(fill);
  }

  /// Records `pages` pages and shows them; `inPreview` runs inside the modal preview,
  /// which is closed afterwards.
  void ShowPreview(int pages, const std::function<void(TPreviewForm&)>& inPreview,
                   const std::string& title = "") {
    report_ = std::make_unique<RecordedReport>(dir_ / "report.txt", PagesReport(pages, "LETTER", title),
                                               &Windows().Host());
    report_->PrintObject().Title = report_->Parser().ReportTitle;
    Windows().Attach(report_->PrintObject());
    report_->PrintObject().ShowProgress = true;
    Windows().QtHost().OnPreviewShown = [this, inPreview](TPreviewForm& form) {
      if (fill_) {
        // The dialog shows modally once Print was clicked: fill it in from the event loop.
        QTimer::singleShot(0, [this] {
          if (QWidget* dialog = TopLevel("PrintDialog1")) fill_(*dialog);
        });
      }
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
  std::function<void(QWidget&)> fill_;
};

/// The PDF of job `id` in the queue's directory, waiting for it.
fs::path WaitForJobFile(const std::string& queue, int id) {
  const fs::path file = CupsScheduler::Instance().Output(queue) / ("job-" + std::to_string(id) + ".pdf");
  for (int i = 0; i < 200 && !fs::exists(file); ++i) QTest::qWait(50);
  return fs::exists(file) ? file : fs::path();
}

/// The line of jobs.tsv that the backend wrote for job `id`: id, user, title, copies, options.
std::string JobLine(const std::string& queue, int id) {
  std::ifstream tsv(CupsScheduler::Instance().Output(queue) / "jobs.tsv");
  std::string line;
  while (std::getline(tsv, line)) {
    if (line.starts_with(std::to_string(id) + "\t")) return line;
  }
  return {};
}

/// The "Page N" headings of a printed PDF in the order they come.
std::vector<int> PrintedPages(const fs::path& pdf) {
  std::vector<int> pages;
  const std::string text = PdfText(pdf);
  for (std::size_t at = text.find("Page "); at != std::string::npos; at = text.find("Page ", at + 5)) {
    pages.push_back(std::atoi(text.c_str() + at + 5));
  }
  return pages;
}

TEST_F(PreviewPrint, TheDialogsPrinterPagesAndCopiesReachTheJob) {
  Windows();
  dialog_->result = PrintDialogResult{"Office", 2, {false, 2, 3}, {}};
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

TEST_F(PreviewPrint, CancelWhilePrintingPrintsNothing) {
  Windows();
  dialog_->result = PrintDialogResult{"PDFOUT", 1, {true, 1, 6}, {}};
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
  int replaysBefore = 0, replaysAfter = 0;
  ShowPreview(6, [&](TPreviewForm& form) {
    replaysBefore = form.ReplayCount();
    QTest::mouseClick(form.findChild<QToolButton*>("btnPrint"), Qt::LeftButton);
    replaysAfter = form.ReplayCount();
    // The pages are still there to look at.
    const QImage page = form.Slot(1)->PaintBox()->Picture();
    int dark = 0;
    for (int y = 0; y < page.height(); y += 4) {
      for (int x = 0; x < page.width(); x += 4) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 20) << "the preview went blank after the cancel";
  });
  ASSERT_EQ(messages_->questions.size(), 1u);
  EXPECT_EQ(messages_->questions[0], "Abort printing?");
  EXPECT_TRUE(busy);
  EXPECT_TRUE(stayedOpen);
  EXPECT_GT(replaysAfter, replaysBefore);
  EXPECT_TRUE(report_->PrintObject().PrintCancelled());
  EXPECT_EQ(cups_.LastJobId(), 0);
  EXPECT_TRUE(CupsScheduler::Instance().WaitForJob("PDFOUT", 1.0).empty())
      << "a cancelled printout reached the printer";
}

TEST_F(PreviewPrint, TheDialogsPagesOrderSidesAndCopiesReachTheJob) {
  // What the user chose in the dialog, and the pages that must come out, in order.
  const struct {
    const char* name;
    const char* pages;  // empty: all pages
    int pageSet;        // 0 all, 1 odd, 2 even
    bool reverse;
    int sides;  // 0 off, 1 long edge, 2 short edge
    int copies;
    bool collate;
    std::vector<int> printed;
    std::vector<std::string> options;
  } cases[] = {
      {"pages 1 and 3", "1,3", 0, false, 0, 1, true, {1, 3}, {"page-ranges=1,3", "sides=one-sided"}},
      {"odd pages", "", 1, false, 0, 1, true, {1, 3}, {"page-set=odd"}},
      {"even pages from 2", "2-4", 2, false, 0, 1, true, {2, 4}, {"page-set=odd"}},
      {"reversed", "", 0, true, 0, 1, true, {4, 3, 2, 1}, {"outputorder=reverse"}},
      {"duplex", "", 0, false, 1, 1, true, {1, 2, 3, 4}, {"sides=two-sided-long-edge"}},
      {"collated copies", "2-3", 0, false, 0, 2, true, {2, 3, 2, 3}, {"\tcollate "}},
      {"uncollated copies", "2-3", 0, false, 0, 2, false, {2, 2, 3, 3}, {"nocollate"}},
      {"all of it", "1,3", 1, true, 1, 2, true, {3, 1, 3, 1},
       {"page-ranges=1,3", "page-set=odd", "outputorder=reverse", "sides=two-sided-long-edge"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseRealDialog([&c](QWidget& dialog) {
      Component<QComboBox>(&dialog, "cmbPrinter")->setCurrentText("Office");
      if (*c.pages != '\0') {
        Component<QRadioButton>(&dialog, "rbPages")->setChecked(true);
        Component<QLineEdit>(&dialog, "txtPages")->setText(c.pages);
      }
      Component<QComboBox>(&dialog, "cmbPageSet")->setCurrentIndex(c.pageSet);
      Component<QSpinBox>(&dialog, "spnCopies")->setValue(c.copies);
      Component<QCheckBox>(&dialog, "chkCollate")->setChecked(c.collate);
      Component<QCheckBox>(&dialog, "chkReverse")->setChecked(c.reverse);
      Component<QComboBox>(&dialog, "cmbSides")->setCurrentIndex(c.sides);
      Component<QPushButton>(&dialog, "btnOK")->click();
    });
    ShowPreview(4, [](TPreviewForm& form) {
      QTest::mouseClick(form.findChild<QToolButton*>("btnPrint"), Qt::LeftButton);
    }, "Quarterly Sales");
    ASSERT_TRUE(messages_->messages.empty()) << messages_->messages[0];
    const int id = cups_.LastJobId();
    ASSERT_GT(id, 0) << "nothing was printed";
    const fs::path job = WaitForJobFile("Office", id);
    ASSERT_FALSE(job.empty()) << "job " << id << " did not come out";
    EXPECT_EQ(PrintedPages(job), c.printed);
    const std::string line = JobLine("Office", id);
    EXPECT_NE(line.find("\tQuarterly Sales\t"), std::string::npos) << line;
    for (const std::string& option : c.options) {
      EXPECT_NE(line.find(option), std::string::npos) << option << " not in: " << line;
    }
    windows_.reset();
  }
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
    dialog->result = PrintDialogResult{"PDFOUT", 1, {false, 1, 2}, {}};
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
