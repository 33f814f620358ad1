// The spooler's main window: a thin Qt shell over SpoolerEngine.
//
// Components (objectName): PanelLeft with btnConnect, btnDisconnect, btnSystray, btnAbout
// and btnQuit; the read-only log DisplayMemo (at most 301 lines); StatusBar1 with the
// panels StatusPanel0 ("Connected"), StatusPanel1 ("Connecting") and StatusPanel2; the
// timer Timer1; the tray icon rmTrayIcon1 (only where the desktop has a tray).
//
// Contract:
// - A poll runs on a worker thread so that the window stays responsive while the viewer
//   prints; ticks that arrive meanwhile return at once. Log lines reach DisplayMemo through
//   the event loop. Stop while a poll runs stops after the current file.
// - No exception leaves a Qt handler: failures become log lines.
// - Show() translates the window with the language file named by talvern.dat.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <atomic>
#include <memory>
#include <thread>

#include "spooler/SpoolLog.h"
#include "spooler/SpoolerEngine.h"
#include "spooler/WindowRules.h"
#include "spooler/gui/SpoolerDialogs.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace talvern {

class SpoolerWindow : public QMainWindow {
  Q_OBJECT

 public:
  SpoolerWindow(SpoolerKind kind, const std::string& programDir, const std::string& viewerDir,
                std::unique_ptr<SpoolerDialogs> dialogs, QWidget* parent = nullptr);
  ~SpoolerWindow() override;

  /// Start-up steps: tray icon, the window shown unless Systray asks for the tray only (or
  /// shown anyway when there is no tray), ConnectStart.
  void StartUp();
  /// Translates the window's texts and shows it.
  void ShowTranslated();

  SpoolerEngine& Engine() { return *engine_; }
  const SpoolerWindowRules& Rules() const { return rules_; }
  /// True while a poll runs on the worker thread.
  bool PollRunning() const { return worker_.joinable() && !pollDone_.load(); }

 public slots:
  void btnConnectClick();
  void btnDisconnectClick();
  void btnSystrayClick();
  void btnAboutClick();
  void btnQuitClick();
  void Timer1Timer();
  /// What the close box does (called by closeEvent for a close the user asked for).
  void CloseBox();

 signals:
  /// A poll ended (tests wait for it).
  void PollFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void AddLogLine(const QString& line);
  void UpdateState();
  void FinishPoll();
  void JoinWorker();

  SpoolerKind kind_;
  std::string programDir_;
  std::unique_ptr<SpoolerDialogs> dialogs_;
  SpoolLog log_;
  std::unique_ptr<SpoolerEngine> engine_;
  SpoolerWindowRules rules_{true, true};
  bool wanted_ = false;  // spooling was started and not stopped by the user
  bool closeFromBox_ = false;
  QString closeText_ = "Close Spooler";

  QPushButton* btnConnect_ = nullptr;
  QPushButton* btnDisconnect_ = nullptr;
  QPushButton* btnSystray_ = nullptr;
  QPushButton* btnAbout_ = nullptr;
  QPushButton* btnQuit_ = nullptr;
  QPlainTextEdit* DisplayMemo_ = nullptr;
  QLabel* panel0_ = nullptr;
  QLabel* panel1_ = nullptr;
  QTimer* Timer1_ = nullptr;
  QSystemTrayIcon* rmTrayIcon1_ = nullptr;
  // The tray icon's menu (also where the desktop has no tray, for the tests).
  QMenu* TrayMenu_ = nullptr;
  QAction* mnuStartStop_ = nullptr;
  QAction* mnuQuit_ = nullptr;

  std::thread worker_;
  std::atomic<bool> pollDone_{true};
};

/// The window of dirspooler.
class TMenuPrinWIN : public SpoolerWindow {
 public:
  TMenuPrinWIN(const std::string& programDir, const std::string& viewerDir,
               std::unique_ptr<SpoolerDialogs> dialogs);
};

/// The window of netspooler.
class TMenuPrinFTP : public SpoolerWindow {
 public:
  TMenuPrinFTP(const std::string& programDir, const std::string& viewerDir,
               std::unique_ptr<SpoolerDialogs> dialogs);
};

/// Runs the spooler with its window until it quits; returns the exit status.
int RunSpoolerWindow(SpoolerKind kind, const std::string& programDir,
                     const std::string& viewerDir, int argc, char** argv);

}  // namespace talvern
