// The spooler window under the offscreen platform, driven by its component names: start
// and stop, a poll with the log line, status texts, the log bound, translation, and the
// close and quit rules with a fake message box.
#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "spooler/gui/SpoolerWindow.h"
#include "tests/spooler/SpoolTestSupport.h"

namespace talvern {
namespace {

using namespace spool_testing;

// Stands in for the message box: it records each question text and each About title in one shared
// vector, and answers every yes/no question with answer, which defaults to no.
struct FakeDialogs : SpoolerDialogs {
  bool answer = false;
  // Points at the fixture's asked_, which outlives every window of a test; the window owns the
  // FakeDialogs through the unique_ptr handed to it.
  std::vector<QString>* asked;
  explicit FakeDialogs(std::vector<QString>* record) : asked(record) {}
  bool ConfirmYesNo(QWidget*, const QString& text) override {
    asked->push_back(text);
    return answer;
  }
  void About(QWidget*, const QString& title, const QString&) override { asked->push_back(title); }
};

class SpoolerWindowTest : public SpoolHome {
 protected:
  // Runs once per suite, before any window exists. The offscreen platform has to be set before
  // QApplication is built, and argc and argv are static because QApplication keeps referring to
  // them.
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "spooler_window_tests";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: a QApplication destroyed among the static
    // destructors takes Qt's own process-wide state down in the wrong order.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    // Closing or hiding the last window must not make the application quit, since later tests
    // build new windows.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  // Each test gets an empty queue directory and the fake viewer, so a poll never starts the real
  // viewer.
  void SetUp() override {
    SpoolHome::SetUp();
    queue_ = root_ / "queue";
    fs::create_directories(queue_);
    InstallFakeViewer();
  }
  // SpoolTime=1 comes first so that general can add more keys. Each call rewrites the settings
  // file, so a second window in one test reads the newer settings.
  std::unique_ptr<TMenuPrinWIN> MakeWindow(const std::string& general, bool answer = false) {
    WriteSettings(SpoolerKind::Dir, "SpoolTime=1\n" + general,
                  {{"", "Main", queue_.string(), "P", "none"}});
    auto dialogs = std::make_unique<FakeDialogs>(&asked_);
    dialogs->answer = answer;
    auto window = std::make_unique<TMenuPrinWIN>(home_.string(), home_.string(), std::move(dialogs));
    window->ShowTranslated();
    return window;
  }
  template <typename T>
  static T* Find(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static QString Memo(QWidget& window) {
    return Find<QPlainTextEdit>(window, "DisplayMemo")->toPlainText();
  }
  fs::path queue_;
  std::vector<QString> asked_;
};

TEST_F(SpoolerWindowTest, StartPollAndStopShowInButtonsStatusAndLog) {
  auto window = MakeWindow("");
  auto* start = Find<QPushButton>(*window, "btnConnect");
  auto* stop = Find<QPushButton>(*window, "btnDisconnect");
  auto* connected = Find<QLabel>(*window, "StatusPanel0");
  EXPECT_EQ(window->windowTitle(), "Marwenda Spooler WIN Version");
  EXPECT_EQ(start->text(), "&Start");
  EXPECT_FALSE(stop->isEnabled());

  // processEvents lets the click's updates reach the buttons, the status panel and the log before
  // they are checked.
  QTest::mouseClick(start, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(start->isEnabled());
  EXPECT_TRUE(stop->isEnabled());
  EXPECT_EQ(connected->text(), "Connected");
  EXPECT_TRUE(Memo(*window).contains("] Spooler connected"));

  // The old time makes the report complete, so the next poll picks it up.
  WriteOldFile(queue_ / "r.txt", "x");
  // The spy is attached before the timer handler runs, so the signal cannot be missed. The poll
  // finishes later: right after Timer1Timer returns, StatusPanel1 still reads Connecting.
  QSignalSpy finished(window.get(), &SpoolerWindow::PollFinished);
  window->Timer1Timer();
  EXPECT_EQ(Find<QLabel>(*window, "StatusPanel1")->text(), "Connecting");
  // wait runs an event loop for up to 10 s until PollFinished arrives.
  ASSERT_TRUE(finished.wait(10000));
  QApplication::processEvents();
  EXPECT_TRUE(Memo(*window).contains("Printing file " + QString::fromStdString((queue_ / "r.txt").string())));
  EXPECT_EQ(Find<QLabel>(*window, "StatusPanel1")->text(), "");

  QTest::mouseClick(stop, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_EQ(connected->text(), "");
  EXPECT_TRUE(Memo(*window).contains("] Spooler disconnected"));
}

// With AllowStop=0 the stop button stays disabled even while the engine runs. The engine itself
// can still be stopped directly.
TEST_F(SpoolerWindowTest, StopDisabledWithoutAllowStopAndLogKeeps301Lines) {
  auto window = MakeWindow("AllowStop=0\n");
  QTest::mouseClick(Find<QPushButton>(*window, "btnConnect"), Qt::LeftButton);
  EXPECT_FALSE(Find<QPushButton>(*window, "btnDisconnect")->isEnabled());
  auto* memo = Find<QPlainTextEdit>(*window, "DisplayMemo");
  EXPECT_TRUE(memo->isReadOnly());
  // Every start and stop logs a line: 400 lines in all.
  window->Engine().Stop();
  for (int i = 0; i < 200; ++i) {
    window->Engine().Start();
    window->Engine().Stop();
  }
  QApplication::processEvents();
  EXPECT_EQ(memo->blockCount(), 301);
  EXPECT_TRUE(memo->toPlainText().endsWith("] Spooler disconnected"));
}

TEST_F(SpoolerWindowTest, WithoutAllowQuitTheCloseBoxHidesAndQuitIsDisabled) {
  auto window = MakeWindow("AllowQuit=0\n");
  EXPECT_FALSE(Find<QPushButton>(*window, "btnQuit")->isEnabled());
  // With AllowQuit=0 the close box only hides the window and asks no question.
  window->CloseBox();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(asked_.empty());
  // The system can still end it: a close without a quit request is allowed.
  window->ShowTranslated();
  // close() returns true when the close event was accepted.
  EXPECT_TRUE(window->close());
}

// This window answers no: the question is asked once, the window stays visible and no quit request
// is left pending.
TEST_F(SpoolerWindowTest, QuitAsksCloseSpoolerAndOnlyYesCloses) {
  auto window = MakeWindow("", false);
  QTest::mouseClick(Find<QPushButton>(*window, "btnQuit"), Qt::LeftButton);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "Close Spooler");
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->Rules().QuitRequested());

  // A second window answers yes. asked_ is cleared after it is built, so only the close box's
  // single question counts, and that window then closes.
  auto yes = MakeWindow("", true);
  asked_.clear();
  yes->CloseBox();
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_FALSE(yes->isVisible());
}

TEST_F(SpoolerWindowTest, TheTrayMenuShowsStartsStopsAndQuits) {
  // Answers yes, so the menu's final quit closes the window.
  auto window = MakeWindow("", true);
  auto* menu = Find<QMenu>(*window, "TrayMenu");
  auto* show = Find<QAction>(*window, "mnuShow");
  auto* startStop = Find<QAction>(*window, "mnuStartStop");
  auto* quit = Find<QAction>(*window, "mnuQuit");
  ASSERT_TRUE(menu && show && startStop && quit);
  // Show has to be the first entry of the tray menu.
  EXPECT_EQ(menu->actions().front(), show);
  EXPECT_FALSE(window->windowIcon().isNull());
  window->hide();
  show->trigger();
  EXPECT_TRUE(window->isVisible());
  // The start/stop entry's text follows the engine: &Start while stopped, S&top while running.
  EXPECT_EQ(startStop->text(), "&Start");
  startStop->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(window->Engine().Running());
  EXPECT_EQ(startStop->text(), "S&top");
  startStop->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(window->Engine().Running());
  quit->trigger();
  // The quit entry asked exactly one question, and the yes answer closed the window.
  EXPECT_EQ(asked_, std::vector<QString>{"Close Spooler"});
  EXPECT_FALSE(window->isVisible());
  // Without AllowQuit the menu cannot quit either.
  auto kept = MakeWindow("AllowQuit=0\n");
  EXPECT_FALSE(Find<QAction>(*kept, "mnuQuit")->isEnabled());
}

TEST_F(SpoolerWindowTest, WithoutATrayTheWindowShowsEvenWithSystray) {
  // The offscreen platform has no tray.
  WriteSettings(SpoolerKind::Dir, "Systray=1\nConnectStart=1\n", {{"", "Main", queue_.string(), "P", ""}});
  TMenuPrinWIN window(home_.string(), home_.string(), std::make_unique<FakeDialogs>(&asked_));
  window.StartUp();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.findChild<QObject*>("rmTrayIcon1"), nullptr);
  EXPECT_TRUE(window.Engine().Running());  // ConnectStart
  // Stops the engine that ConnectStart started before the window is destroyed.
  window.btnDisconnectClick();
}

TEST_F(SpoolerWindowTest, TheLanguageFileTranslatesTheWindowAndTheQuestion) {
  // Language in talvern.dat names the language file in the program directory. Translations keys
  // are form, component and property joined by dots; Messages maps the English question to its
  // translation.
  std::ofstream(home_ / "talvern.dat") << "[General]\nLanguage=deutsch.lng\n";
  std::ofstream(home_ / "deutsch.lng")
      << "[Translations]\nTMenuPrinWIN.btnConnect.Caption=&Beginnen\n"
         "TMenuPrinWIN.btnQuit.Caption=&Beenden\n[Messages]\nClose Spooler=Spooler beenden?\n";
  auto window = MakeWindow("");
  EXPECT_EQ(Find<QPushButton>(*window, "btnConnect")->text(), "&Beginnen");
  QTest::mouseClick(Find<QPushButton>(*window, "btnQuit"), Qt::LeftButton);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "Spooler beenden?");
}

}  // namespace
}  // namespace talvern
