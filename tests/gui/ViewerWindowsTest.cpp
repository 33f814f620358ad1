// A whole talvern run with its windows, in-process under the offscreen platform: the
// caption, a paper change that runs the report again, a re-run cancelled from the
// progress form, reports opened from the preview; and the built talvern without a
// reachable display.
#include <sys/wait.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "tests/gui/CupsScheduler.h"
#include "tests/gui/GuiTestSupport.h"
#include "viewer/ViewerJob.h"
#include "viewer/ViewerOptions.h"
#include "viewer/gui/PageSlot.h"
#include "viewer/gui/PreviewForm.h"
#include "viewer/gui/dialogs/DialogServices.h"
#include "viewer/printing/CupsPrintHost.h"

namespace talvern {
namespace {

using namespace gui_testing;

/// Message boxes handed to windows that a run destroys, recording into boxes that stay.
class ForwardedMessages final : public MessageBoxes {
 public:
  // Holds only a reference, so the target boxes must outlive this object; the fixture's boxes_
  // member does.
  explicit ForwardedMessages(ScriptedMessages& to) : to_(to) {}
  void ShowMessage(QWidget* parent, const std::string& text) override { to_.ShowMessage(parent, text); }
  bool Confirm(QWidget* parent, const std::string& question) override { return to_.Confirm(parent, question); }
  void About(QWidget* parent) override { to_.About(parent); }

 private:
  ScriptedMessages& to_;
};

// messages_ and windows_ are set only when the job builds its windows, so they stay null when a
// run ends before that.
class ViewerWithWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);  // no printer: nothing is asked of CUPS
    EnsureOffscreenApplication();
  }

  /// Runs talvern on `markup` with the scripted windows; `inPreview` runs inside the
  /// modal preview, which is closed afterwards.
  int Run(const std::string& markup, const std::function<void(TPreviewForm&)>& inPreview,
          std::vector<std::string> switches = {}) {
    const fs::path report = dir_ / "report.txt";
    WriteText(report, markup);
    // The report path goes first, ahead of any switches such as /DEL.
    switches.insert(switches.begin(), report.string());
    ViewerJob job(ParseCommandLine(switches), dir_.Path().string());
    // The display probe is replaced so that the run goes on under the offscreen platform. The real
    // probe refuses offscreen, as the test of the built program shows.
    job.Display = [] { return DisplayProbeResult{true, "QT_QPA_PLATFORM=offscreen", ""}; };
    job.Windows = [this, inPreview](CupsPrintHost& printers) -> std::unique_ptr<ViewerWindows> {
      // The boxes outlive the run's windows, so that a test reads them afterwards.
      messages_ = &boxes_;
      // GuiWindows owns the forwarding boxes and the scripted print dialog. The registry file
      // lives in the test directory.
      auto windows = std::make_unique<GuiWindows>(printers, std::make_unique<ForwardedMessages>(boxes_),
                                                  std::make_unique<ScriptedPrintDialog>(),
                                                  UserRegistry(dir_ / "registry.ini"));
      // A raw pointer into the object handed to the job; it is only used from inside the preview
      // hook, while the run lasts.
      windows_ = windows.get();
      // Closing the form after the test's code ends the modal preview, which lets job.Run return.
      windows->QtHost().OnPreviewShown = [inPreview](TPreviewForm& form) {
        inPreview(form);
        form.close();
      };
      return windows;
    };
    std::ostringstream err;
    // Whatever the job writes to its error stream is kept in err_, to explain a failed status.
    const int status = job.Run(err);
    err_ = err.str();
    return status;
  }

  TempDir dir_;
  ScriptedMessages boxes_;
  ScriptedMessages* messages_ = nullptr;
  GuiWindows* windows_ = nullptr;
  std::string err_;
};

TEST_F(ViewerWithWindows, TheCaptionCarriesTheReportTitle) {
  QString caption;
  EXPECT_EQ(Run(PagesReport(2, "LETTER", "December invoices"),
                [&caption](TPreviewForm& form) { caption = form.windowTitle(); }),
            0)
      << err_;
  EXPECT_EQ(caption, "TALVERN - December invoices");
  // The second run rewrites the same report path, with a report that has no title, and reuses the
  // fixture.
  Run(PagesReport(1), [&caption](TPreviewForm& form) { caption = form.windowTitle(); });
  EXPECT_EQ(caption, "TALVERN - Print Preview");
}

TEST_F(ViewerWithWindows, AnotherPaperRunsTheReportAgain) {
  int widthBefore = 0, widthAfter = 0, pageAfter = 0;
  QString paperAfter;
  EXPECT_EQ(Run(PagesReport(4),
                [&](TPreviewForm& form) {
                  // The width is in pixels: Letter's 8.5 inches at 96 pixels per inch give 816.
                  widthBefore = form.PageSize().width;
                  // End moves to the last page first, so pageAfter shows that the re-run went back
                  // to page 1.
                  QTest::keyClick(&form, Qt::Key_End);
                  // Emitting activated imitates a user's choice; a programmatic setCurrentIndex
                  // would not emit activated.
                  emit form.findChild<QComboBox*>("cmbPageSize")->activated(2);  // A4
                  widthAfter = form.PageSize().width;
                  pageAfter = form.CurrentPage();
                  paperAfter = form.findChild<QComboBox*>("cmbPageSize")->currentText();
                }),
            0)
      << err_;
  EXPECT_EQ(widthBefore, 816);  // Letter
  EXPECT_EQ(widthAfter, 797);   // A4 of the paper table (8.3 inches) at 96 pixels per inch
  EXPECT_EQ(pageAfter, 1);
  EXPECT_EQ(paperAfter, "A4");
}

TEST_F(ViewerWithWindows, ARerunCancelledFromTheProgressFormShowsWhatWasRecorded) {
  bool busyWhileAsked = false;
  int pageAfter = -1;
  int slotPage = -1;
  int totalAfter = -1;
  EXPECT_EQ(Run(PagesReport(40),
                [&](TPreviewForm& form) {
                  // The confirmation that Cancel asks for is answered yes, so the re-run really
                  // stops.
                  messages_->answerYes = true;
                  // Cancel is clicked once the progress form of the re-run shows.
                  QTimer::singleShot(0, [&] {
                    // The timers only fire once the re-run processes events. The inner shot defers
                    // the click by one more pass, so that it lands while the progress form is up.
                    QTimer::singleShot(0, [&] {
                      busyWhileAsked = form.Busy();
                      // If no top-level PrintBarForm is found, nothing is clicked, and the check
                      // on questions below reports it.
                      if (QWidget* bar = TopLevel("PrintBarForm")) {
                        QTest::mouseClick(bar->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
                      }
                    });
                  });
                  emit form.findChild<QComboBox*>("cmbPageSize")->activated(1);  // Legal
                  pageAfter = form.CurrentPage();
                  slotPage = form.Slot(1)->Page();
                  // A preview the host still holds after the cancel counts as 1.
                  totalAfter = windows_->QtHost().Preview() != nullptr ? 1 : 0;
                }),
            0)
      << err_;
  // A question is recorded when Cancel asks for confirmation, so an empty list means the cancel
  // never happened.
  ASSERT_FALSE(messages_->questions.empty()) << "the re-run was never cancelled";
  EXPECT_TRUE(busyWhileAsked);  // the preview took no input during the re-run
  EXPECT_EQ(pageAfter, 1);      // not page 0 of a half-built store
  EXPECT_EQ(slotPage, 1);
  EXPECT_EQ(totalAfter, 1);
}

TEST_F(ViewerWithWindows, FilesOfAnOpenedReportStayUntilTheNextOneIsOpened) {
  const fs::path second = dir_ / "second.txt";
  const fs::path third = dir_ / "third.txt";
  WriteText(second, PagesReport(2, "LETTER", "Second"));
  WriteText(third, PagesReport(3, "LETTER", "Third"));
  // The two files stand for files extracted with a report. Passed to OpenReport, they belong to
  // the report opened with them.
  const fs::path extractedA = dir_ / "a.png";
  const fs::path extractedB = dir_ / "b.png";
  WriteText(extractedA, "x");
  WriteText(extractedB, "y");
  bool aAfterPaperChange = false, aAfterThird = true, bAfterThird = false;
  int pagesOfSecond = 0;
  EXPECT_EQ(Run(PagesReport(1),
                [&](TPreviewForm& form) {
                  const ViewerCommands& commands = windows_->Commands();
                  ASSERT_TRUE(commands.OpenReport(second.string(), dir_.Path().string(),
                                                  {extractedA.string()}));
                  // The preview shows the second report: its last page is page 2.
                  QTest::keyClick(&form, Qt::Key_End);
                  pagesOfSecond = form.CurrentPage();
                  // A paper change runs the second report again without opening another one, so
                  // a.png must survive it.
                  emit form.findChild<QComboBox*>("cmbPageSize")->activated(2);
                  aAfterPaperChange = fs::exists(extractedA);
                  // Opening the third report removes the second report's files: a.png goes, and
                  // b.png stays with the third.
                  ASSERT_TRUE(commands.OpenReport(third.string(), dir_.Path().string(),
                                                  {extractedB.string()}));
                  aAfterThird = fs::exists(extractedA);
                  bAfterThird = fs::exists(extractedB);
                  // A report that does not exist makes OpenReport return false.
                  EXPECT_FALSE(commands.OpenReport((dir_ / "missing.txt").string(), "", {}));
                }),
            0)
      << err_;
  EXPECT_EQ(pagesOfSecond, 2);
  EXPECT_TRUE(aAfterPaperChange);
  EXPECT_FALSE(aAfterThird);
  EXPECT_TRUE(bAfterThird);
  EXPECT_FALSE(fs::exists(extractedB));  // the run has ended
}

TEST(TalvernProgram, AnUnreachableDisplayEndsWithAMessageAndKeepsTheReport) {
  TempDir dir;
  const fs::path report = dir / "report.txt";
  WriteText(report, PagesReport(1));
  // The built program runs as a child process. TALVERN_BINARY_DIR has to be defined when the test
  // is compiled.
  const std::string program = std::string(TALVERN_BINARY_DIR) + "/viewer/talvern";
  // An invisible platform counts as no display: a modal preview there would never end.
  for (const char* display :
       {"DISPLAY=:77", "DISPLAY=nosuchhost.invalid:0", "QT_QPA_PLATFORM=offscreen"}) {
    // Unsetting WAYLAND_DISPLAY and QT_QPA_PLATFORM leaves the one display setting of each pass in
    // charge. TALVERN_HOME points at the test directory, and 2>&1 sends the error stream into the
    // pipe.
    const std::string command = "cd '" + dir.Path().string() +
                                "' && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TALVERN_HOME='" +
                                dir.Path().string() + "' " + display + " '" + program +
                                "' report.txt /DEL 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // pclose returns the child's wait status, which WIFEXITED and WEXITSTATUS decode.
    const int raw = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(raw)) << display << ": ended by a signal; " << output;
    EXPECT_EQ(WEXITSTATUS(raw), 1) << display;
    EXPECT_NE(output.find("the preview window needs a display"), std::string::npos) << output;
    // The message repeats the setting it tried, e.g. "DISPLAY=:77 cannot be reached".
    EXPECT_NE(output.find(std::string(display) + " cannot be reached"), std::string::npos) << output;
    // Although /DEL was given, a run that reached no display leaves the report in place.
    EXPECT_TRUE(fs::exists(report)) << display;
  }
}

/// File dialogs that answer the report dialog as told.
class ReportChooser final : public DialogServices {
 public:
  // Only the report dialog answers; every other dialog here declines.
  std::optional<std::string> ChooseSaveFile(QWidget*, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseReportFile(QWidget*, const std::string&) override {
    // Counted so that the test can check the report dialog was shown exactly once.
    ++asked;
    return answer;
  }
  void OpenFile(const std::string&) override {}
  std::optional<PrintFont> ChooseFont(QWidget*, const PrintFont&) override { return std::nullopt; }
  std::optional<Color> ChooseColor(QWidget*, Color) override { return std::nullopt; }

  std::optional<std::string> answer;
  int asked = 0;
};

// With no report on the command line, the job asks once. An answer is shown under its title, and
// with no answer no preview appears; both cases still end with status 0.
TEST_F(ViewerWithWindows, WithoutAReportItAsksForOne) {
  const fs::path report = dir_ / "chosen.txt";
  WriteText(report, PagesReport(2, "LETTER", "Chosen report"));
  for (const bool choose : {true, false}) {
    ReportChooser chooser;
    if (choose) chooser.answer = report.string();
    QString caption;
    ViewerJob job(ParseCommandLine({}), dir_.Path().string());
    job.Display = [] { return DisplayProbeResult{true, "QT_QPA_PLATFORM=offscreen", ""}; };
    job.Windows = [&](CupsPrintHost& printers) -> std::unique_ptr<ViewerWindows> {
      auto windows = std::make_unique<GuiWindows>(printers, std::make_unique<ScriptedMessages>(),
                                                  std::make_unique<ScriptedPrintDialog>(),
                                                  UserRegistry(dir_ / "registry.ini"));
      // The chooser is handed by reference and lives in the loop body, so it outlasts job.Run.
      windows->SetDialogServices(chooser);
      windows->QtHost().OnPreviewShown = [&caption](TPreviewForm& form) {
        caption = form.windowTitle();
        form.close();
      };
      return windows;
    };
    std::ostringstream err;
    EXPECT_EQ(job.Run(err), 0) << err.str();
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(caption, choose ? "TALVERN - Chosen report" : "");
  }
}

TEST_F(ViewerWithWindows, AMissingReportIsNamedInAMessage) {
  bool shown = false;
  const fs::path missing = dir_ / "nosuch.txt";
  ViewerJob job(ParseCommandLine({missing.string()}), dir_.Path().string());
  job.Display = [] { return DisplayProbeResult{true, "QT_QPA_PLATFORM=offscreen", ""}; };
  // The forwarding boxes write into boxes_, so the message can be read after the run's windows are
  // gone.
  ScriptedMessages* messages = &boxes_;
  job.Windows = [&](CupsPrintHost& printers) -> std::unique_ptr<ViewerWindows> {
    auto windows = std::make_unique<GuiWindows>(printers, std::make_unique<ForwardedMessages>(boxes_),
                                                std::make_unique<ScriptedPrintDialog>(),
                                                UserRegistry(dir_ / "registry.ini"));
    windows->QtHost().OnPreviewShown = [&shown](TPreviewForm& form) {
      shown = true;
      form.close();
    };
    return windows;
  };
  std::ostringstream err;
  // A missing report ends with status 1 before any preview opens.
  EXPECT_EQ(job.Run(err), 1);
  EXPECT_FALSE(shown) << "an empty page was shown";
  ASSERT_NE(messages, nullptr);
  ASSERT_EQ(messages->messages.size(), 1u);
  // The message carries the report's full path.
  EXPECT_NE(messages->messages[0].find(missing.string()), std::string::npos) << messages->messages[0];
}

TEST_F(ViewerWithWindows, CancelWhilePreparingShowsNothingAndKeepsTheReport) {
  bool previewShown = false;
  bool cancelShown = false;
  // The progress form lets events through as soon as it shows: Cancel is clicked then. (A
  // PAGE tag would start the job afresh; this report has none.)
  QTimer::singleShot(0, [&] {
    // Queued before Run, this shot fires at the first event-loop pass, which the comment above
    // places at the moment the progress form shows.
    if (QWidget* bar = TopLevel("PrintBarForm")) {
      auto* cancel = bar->findChild<QPushButton*>("btnCancel");
      cancelShown = cancel->isVisible();
      QTest::mouseClick(cancel, Qt::LeftButton);
    }
  });
  // 2000 lines of plain body text with CRLF line ends and no PAGE tag.
  std::string markup = "<FONT NAME=\"Arial\" SIZE=12>\r\n<BODY>\r\n";
  for (int line = 0; line < 2000; ++line) markup += "Line " + std::to_string(line) + "\r\n";
  // /DEL is given, yet the last check shows that a cancelled run keeps the report.
  const int status = Run(markup, [&](TPreviewForm&) { previewShown = true; }, {"/DEL"});
  EXPECT_EQ(status, 0) << err_;
  EXPECT_TRUE(cancelShown);
  ASSERT_NE(messages_, nullptr);
  EXPECT_EQ(messages_->questions, std::vector<std::string>{"Abort printing?"});
  EXPECT_FALSE(previewShown);
  EXPECT_TRUE(fs::exists(dir_ / "report.txt")) << "a cancelled report was deleted";
}

}  // namespace
}  // namespace talvern
