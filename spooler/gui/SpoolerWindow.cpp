/*
 * Builds the spooler window around a SpoolerEngine, with its buttons, log memo, status panels and
 * tray menu. Timer1 starts each poll on a worker thread and is stopped while the poll runs. The
 * thread hands back to FinishPoll through the event loop, and FinishPoll rearms the timer while
 * wanted_ still holds. Log lines also reach the memo through queued calls. SpoolerWindowRules
 * decides the button states and what closing does. closeEvent asks, hides or shuts down: it stops
 * the timer, asks a running poll to stop, joins the thread and stops the engine.
 */
#include "spooler/gui/SpoolerWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <iostream>

#include "common/settings/IniFile.h"
#include "common/settings/TalvernSettings.h"
#include "common/ui/TTamIdioma.h"
#include "common/ui/qt/ApplicationIcon.h"
#include "common/ui/qt/QtComponent.h"
#include "common/ui/qt/QtTranslation.h"
#include "spooler/WindowlessRun.h"

namespace talvern {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QPushButton* AddButton(QVBoxLayout* layout, QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  layout->addWidget(button);
  return button;
}

QLabel* AddPanel(QStatusBar* bar, const char* name, int width) {
  auto* label = new QLabel(bar);
  label->setObjectName(name);
  label->setMinimumWidth(width);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  bar->addWidget(label);
  return label;
}

}  // namespace

SpoolerWindow::SpoolerWindow(SpoolerKind kind, const std::string& programDir,
                             const std::string& viewerDir, std::unique_ptr<SpoolerDialogs> dialogs,
                             QWidget* parent)
    : QMainWindow(parent), kind_(kind), programDir_(programDir), dialogs_(std::move(dialogs)) {
  const bool net = kind == SpoolerKind::Net;
  setObjectName(net ? "TMenuPrinFTP" : "TMenuPrinWIN");
  SetTalvernClass(this, net ? "TMenuPrinFTP" : "TMenuPrinWIN");
  setWindowTitle(net ? "Marwenda Spooler FTP Version" : "Marwenda Spooler WIN Version");
  setWindowIcon(ApplicationIcon());

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  auto* panel = new QFrame(central);
  panel->setObjectName("PanelLeft");
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFixedWidth(120);
  auto* buttons = new QVBoxLayout(panel);
  btnConnect_ = AddButton(buttons, panel, "btnConnect", net ? "&Connect" : "&Start");
  btnDisconnect_ = AddButton(buttons, panel, "btnDisconnect", net ? "&Disconnect" : "S&top");
  btnSystray_ = AddButton(buttons, panel, "btnSystray", "&Hide");
  btnAbout_ = AddButton(buttons, panel, "btnAbout", "&About");
  buttons->addStretch();
  btnQuit_ = AddButton(buttons, panel, "btnQuit", "&Quit");
  DisplayMemo_ = new QPlainTextEdit(central);
  DisplayMemo_->setObjectName("DisplayMemo");
  DisplayMemo_->setReadOnly(true);
  // The memo keeps at most SpoolLog::kMaxLines lines, and older lines drop off the top as new ones
  // come.
  DisplayMemo_->setMaximumBlockCount(static_cast<int>(SpoolLog::kMaxLines));
  DisplayMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  row->addWidget(panel);
  row->addWidget(DisplayMemo_, 1);
  setCentralWidget(central);

  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  panel0_ = AddPanel(bar, "StatusPanel0", 100);
  panel1_ = AddPanel(bar, "StatusPanel1", 100);
  // The third panel stays empty and is not kept.
  AddPanel(bar, "StatusPanel2", 50);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  connect(Timer1_, &QTimer::timeout, this, &SpoolerWindow::Timer1Timer);
  connect(btnConnect_, &QPushButton::clicked, this, &SpoolerWindow::btnConnectClick);
  connect(btnDisconnect_, &QPushButton::clicked, this, &SpoolerWindow::btnDisconnectClick);
  connect(btnSystray_, &QPushButton::clicked, this, &SpoolerWindow::btnSystrayClick);
  connect(btnAbout_, &QPushButton::clicked, this, &SpoolerWindow::btnAboutClick);
  connect(btnQuit_, &QPushButton::clicked, this, &SpoolerWindow::btnQuitClick);
  resize(640, 380);

  // Right click on the tray icon: show the window, start or stop spooling, quit.
  TrayMenu_ = new QMenu(this);
  TrayMenu_->setObjectName("TrayMenu");
  // The translation of a menu shown for the first time must not outlast what the buttons say.
  connect(TrayMenu_, &QMenu::aboutToShow, this, &SpoolerWindow::UpdateState);
  QAction* show = TrayMenu_->addAction("&Show");
  show->setObjectName("mnuShow");
  connect(show, &QAction::triggered, this, &SpoolerWindow::ShowTranslated);
  // This text is only a first one; UpdateState sets it to what a click would do.
  mnuStartStop_ = TrayMenu_->addAction(btnConnect_->text());
  mnuStartStop_->setObjectName("mnuStartStop");
  connect(mnuStartStop_, &QAction::triggered, this, [this] {
    // wanted_ counts too, so while netspooler is logging in again the entry stops the retries.
    if (engine_->Running() || wanted_) {
      btnDisconnectClick();
    } else {
      btnConnectClick();
    }
  });
  TrayMenu_->addSeparator();
  mnuQuit_ = TrayMenu_->addAction("&Quit");
  mnuQuit_->setObjectName("mnuQuit");
  connect(mnuQuit_, &QAction::triggered, this, &SpoolerWindow::btnQuitClick);

  // Lines may come from the poll's thread: they reach the memo through the event loop.
  log_.SetSink([this](const std::string& line) {
    // The line is copied into a QString in the caller's thread, and AddLogLine runs later on the
    // window's thread.
    QMetaObject::invokeMethod(this, [this, text = Q(line)] { AddLogLine(text); },
                              Qt::QueuedConnection);
  });
  // The engine is created after the sink is set, so any line it logs from the start reaches the
  // memo.
  engine_ = std::make_unique<SpoolerEngine>(kind, programDir, log_, viewerDir);
  rules_ = SpoolerWindowRules(engine_->Settings().AllowQuit, engine_->Settings().AllowStop);
  UpdateState();
}

SpoolerWindow::~SpoolerWindow() {
  // A running poll is asked to stop after its current file. The join is needed because destroying
  // a joinable std::thread ends the program.
  if (worker_.joinable()) engine_->RequestStop();
  JoinWorker();
}

void SpoolerWindow::StartUp() {
  const bool net = kind_ == SpoolerKind::Net;
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    rmTrayIcon1_ = new QSystemTrayIcon(windowIcon(), this);
    rmTrayIcon1_->setObjectName("rmTrayIcon1");
    rmTrayIcon1_->setToolTip(net ? "Talvern Spooler - FTP 1.50" : "Talvern Spooler - WIN 1.50");
    rmTrayIcon1_->setContextMenu(TrayMenu_);
    connect(rmTrayIcon1_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
                ShowTranslated();
            });
    rmTrayIcon1_->show();
  }
  // Without a tray a hidden window could never be reached again.
  if (!engine_->Settings().Systray || rmTrayIcon1_ == nullptr) ShowTranslated();
  // With ConnectStart, spooling starts as if Start / Connect had been pressed.
  if (engine_->Settings().ConnectStart) btnConnectClick();
}

void SpoolerWindow::ShowTranslated() {
  try {
    const TalvernSettings settings =
        ReadTalvernSettings(IniFile(TalvernSettingsPath(programDir_)));
    // Each time it shows: the language may have been changed since in suiteconfig.
    ApplyWindowLook(this, WindowLookOf(programDir_, settings.General, false));
    TTamIdioma lang = MessageTranslator(programDir_, settings.General);
    closeText_ = Q(lang.TranslateMessage("Close Spooler"));
  } catch (const std::exception& e) {
    // A settings failure is logged, and the window still shows, untranslated.
    log_.Add(std::string("Cannot translate the window: ") + e.what());
  }
  showNormal();
  raise();
  activateWindow();
}

void SpoolerWindow::AddLogLine(const QString& line) {
  DisplayMemo_->appendPlainText(line);
  // Keeps the newest line in view.
  DisplayMemo_->verticalScrollBar()->setValue(DisplayMemo_->verticalScrollBar()->maximum());
}

void SpoolerWindow::UpdateState() {
  const bool running = engine_->Running();
  // Spooling that was started counts as on while netspooler tries to log in again.
  const bool on = running || wanted_;
  // Start also waits for PollRunning() to turn false, so a Stop during a poll does not allow a new
  // start until that poll ends.
  btnConnect_->setEnabled(rules_.ConnectEnabled(on) && !PollRunning());
  btnDisconnect_->setEnabled(rules_.DisconnectEnabled(on));
  btnQuit_->setEnabled(rules_.QuitEnabled());
  // The menu's Start/Stop says what it would do, and does only what the buttons may.
  mnuStartStop_->setText(on ? btnDisconnect_->text() : btnConnect_->text());
  mnuStartStop_->setEnabled(on ? btnDisconnect_->isEnabled() : btnConnect_->isEnabled());
  mnuQuit_->setEnabled(btnQuit_->isEnabled());
  panel0_->setText(Q(engine_->RunningStatus()));
  // A netspooler that wants to spool but is not running shows Connecting, just as a running poll
  // does.
  const bool reconnecting = kind_ == SpoolerKind::Net && wanted_ && !running;
  panel1_->setText(PollRunning() || reconnecting ? "Connecting" : "");
}

void SpoolerWindow::btnConnectClick() {
  try {
    // A click while spooling is already running does nothing.
    if (engine_->Running()) return;
    wanted_ = true;
    engine_->Start();
    // netspooler keeps ticking while the login fails, so that it connects when it can.
    if (engine_->Running() || kind_ == SpoolerKind::Net) {
      // The interval is in seconds, so 30 gives a 30000 ms timer. The first poll comes after one
      // interval.
      Timer1_->start(engine_->PollIntervalSeconds() * 1000);
    } else {
      // A dirspooler that could not start is not kept as wanted, so no timer runs.
      wanted_ = false;
    }
  } catch (const std::exception& e) {
    log_.Add(e.what());
  }
  UpdateState();
}

void SpoolerWindow::btnDisconnectClick() {
  wanted_ = false;
  Timer1_->stop();
  try {
    // FinishPoll later sees wanted_ false and stops the engine; calling Stop here would overlap
    // the poll thread.
    if (PollRunning()) {
      engine_->RequestStop();  // the poll ends after the current file
    } else {
      engine_->Stop();
    }
  } catch (const std::exception& e) {
    log_.Add(e.what());
  }
  UpdateState();
}

void SpoolerWindow::btnSystrayClick() {
  if (rmTrayIcon1_ != nullptr) {
    // The window is hidden only when the tray icon can bring it back; otherwise it is minimized.
    hide();
  } else {
    showMinimized();
  }
}

void SpoolerWindow::btnAboutClick() {
  const bool net = kind_ == SpoolerKind::Net;
  dialogs_->About(this, "About",
                  QString(net ? "Talvern Spooler - FTP 1.50" : "Talvern Spooler - WIN 1.50") +
                      "\n\nHands the reports arriving in its queues to the viewer talvern.");
}

void SpoolerWindow::btnQuitClick() {
  // OnQuit marks a quit request only with AllowQuit, which makes closeEvent ask "Close Spooler"
  // before shutting down.
  rules_.OnQuit();
  close();
}

void SpoolerWindow::Timer1Timer() {
  // A tick while the last poll still runs changes nothing.
  if (PollRunning()) return;
  JoinWorker();
  // The timer is stopped so ticks do not pile up while the poll runs. FinishPoll rearms it when
  // spooling is still wanted.
  Timer1_->stop();
  // Cleared before the thread starts. The thread sets it once Poll has returned or failed.
  pollDone_.store(false);
  panel1_->setText("Connecting");
  worker_ = std::thread([this] {
    try {
      engine_->Poll();
    } catch (const std::exception& e) {
      // Caught inside the thread, since an exception leaving a std::thread ends the program.
      log_.Add(std::string("Poll failed: ") + e.what());
    }
    pollDone_.store(true);
    // FinishPoll runs on the window's thread, queued behind any log lines the poll posted.
    QMetaObject::invokeMethod(this, [this] { FinishPoll(); }, Qt::QueuedConnection);
  });
}

void SpoolerWindow::FinishPoll() {
  // The thread has already queued this call, so the join only waits for the thread to return.
  JoinWorker();
  // If Stop was pressed during the poll, the engine is stopped now. A dirspooler that stopped
  // running during the poll is no longer wanted, so its timer is not rearmed.
  if (!wanted_) {
    engine_->Stop();
  } else if (!engine_->Running() && kind_ == SpoolerKind::Dir) {
    wanted_ = false;
  }
  if (wanted_) Timer1_->start(engine_->PollIntervalSeconds() * 1000);
  UpdateState();
  // Signals observers that a poll has ended.
  emit PollFinished();
}

void SpoolerWindow::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

void SpoolerWindow::CloseBox() {
  if (rules_.OnCloseBox() == SpoolerWindowRules::CloseBoxAction::Hide) {
    hide();
    return;
  }
  // Marks this close as coming from CloseBox, so closeEvent does not apply the close-box rule a
  // second time.
  closeFromBox_ = true;
  close();
  closeFromBox_ = false;
}

void SpoolerWindow::closeEvent(QCloseEvent* event) {
  // A spontaneous close comes from the window system, such as the title bar's close box, and is
  // handled like CloseBox: without AllowQuit the window only hides.
  if (event->spontaneous() && !closeFromBox_ &&
      rules_.OnCloseBox() == SpoolerWindowRules::CloseBoxAction::Hide) {
    hide();
    event->ignore();
    return;
  }
  switch (rules_.OnCloseQuery()) {
    case SpoolerWindowRules::CloseDecision::Refuse:
      event->ignore();
      return;
    case SpoolerWindowRules::CloseDecision::Ask:
      if (!dialogs_->ConfirmYesNo(this, closeText_)) {
        // A No withdraws the quit request, so a later session-end close is allowed at once.
        rules_.ClearQuitRequest();
        event->ignore();
        return;
      }
      break;
    case SpoolerWindowRules::CloseDecision::Allow:
      break;
  }
  // Shutdown order: no new ticks, nothing wanted, a running poll asked to stop after its current
  // file, its thread joined, and only then the engine stopped, so Stop never overlaps Poll.
  Timer1_->stop();
  wanted_ = false;
  if (PollRunning()) engine_->RequestStop();
  JoinWorker();
  engine_->Stop();
  event->accept();
  // Needed because quitting on the last closed window is turned off in RunSpoolerWindow.
  QApplication::quit();
}

void SpoolerWindow::changeEvent(QEvent* event) {
  // Activating the window withdraws an earlier quit request.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) rules_.ClearQuitRequest();
  QMainWindow::changeEvent(event);
}

TMenuPrinWIN::TMenuPrinWIN(const std::string& programDir, const std::string& viewerDir,
                           std::unique_ptr<SpoolerDialogs> dialogs)
    : SpoolerWindow(SpoolerKind::Dir, programDir, viewerDir, std::move(dialogs)) {}

TMenuPrinFTP::TMenuPrinFTP(const std::string& programDir, const std::string& viewerDir,
                           std::unique_ptr<SpoolerDialogs> dialogs)
    : SpoolerWindow(SpoolerKind::Net, programDir, viewerDir, std::move(dialogs)) {}

int RunSpoolerWindow(SpoolerKind kind, const std::string& programDir,
                     const std::string& viewerDir, int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // the tray icon keeps the spooler alive
  try {
    // The other windows of the spooler (its dialogs) in the interface language too.
    const TalvernSettings settings = ReadTalvernSettings(IniFile(TalvernSettingsPath(programDir)));
    InstallWindowTranslation(WindowLookOf(programDir, settings.General, false));
  } catch (const std::exception& e) {
    // A settings failure only leaves the dialogs untranslated; the spooler still starts.
    std::cerr << SpoolerProgramName(kind) << ": the windows stay in English: " << e.what() << '\n';
  }
  std::unique_ptr<SpoolerWindow> window;
  if (kind == SpoolerKind::Net) {
    window = std::make_unique<TMenuPrinFTP>(programDir, viewerDir, std::make_unique<QtSpoolerDialogs>());
  } else {
    window = std::make_unique<TMenuPrinWIN>(programDir, viewerDir, std::make_unique<QtSpoolerDialogs>());
  }
  // StartUp comes after construction: it sets up the tray, shows the window and may start
  // spooling.
  window->StartUp();
  return QApplication::exec();
}

}  // namespace talvern
