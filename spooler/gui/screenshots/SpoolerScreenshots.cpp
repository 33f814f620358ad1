// Pictures of the two spooler windows after some work, for the documentation:
//   spooler_screenshots OUTPUT_DIR   (on a real X display, e.g. under xvfb-run)
// dirspooler.png: started, two reports printed (by /bin/true standing in for the viewer);
// netspooler.png: connecting to a server that does not answer.
#include <QApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "spooler/gui/SpoolerWindow.h"

namespace fs = std::filesystem;
using namespace talvern;

namespace {

// Answers every confirmation with no and shows nothing for About, so no modal dialog can block the
// unattended run.
struct NoDialogs : SpoolerDialogs {
  bool ConfirmYesNo(QWidget*, const QString&) override { return false; }
  void About(QWidget*, const QString&, const QString&) override {}
};

// Runs a nested event loop for ms milliseconds, so that work queued on the event loop, such as log
// lines on their way to DisplayMemo, reaches the window before it is grabbed.
void Settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Writes the file and then sets its modification time one minute back from now, so the report is
// already older than a fresh write when the spooler looks at it.
void WriteOld(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  fs::last_write_time(path, old);
}

// Renders the widget into a pixmap and saves it, with the format taken from the file's extension;
// the outcome is printed and returned.
bool Save(QWidget& window, const fs::path& file) {
  const bool ok = window.grab().save(QString::fromStdString(file.string()));
  std::cout << file.string() << (ok ? " written" : " NOT written") << '\n';
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Without this, destroying the first window at the end of its block could end the application
  // before the second window is built.
  QApplication::setQuitOnLastWindowClosed(false);
  const fs::path out = argc > 1 ? argv[1] : "screenshots";
  fs::create_directories(out);
  // The process id keeps simultaneous runs from sharing one work directory.
  const fs::path work = fs::temp_directory_path() / ("spooler-shots-" + std::to_string(::getpid()));
  fs::create_directories(work / "home");
  fs::create_directories(work / "spool" / "invoices");
  // The home directory doubles as the viewer directory at 198 and 210, where a program named
  // talvern runs /bin/true, which exits successfully at once.
  fs::create_symlink("/bin/true", work / "home" / "talvern");
  // One queue watching the invoices directory, polled every SpoolTime=1.
  std::ofstream(work / "home" / "dirspooler.dat")
      << "[General]\nSpoolTime=1\n[QUEUE_Invoices]\nName=Invoices\nDirSpool="
      << (work / "spool" / "invoices").string() << "\nPrinter=Office_Laser\nEscFile=none\n";
  // The FTP queue points at port 1 of the loopback with a two-second timeout, which leaves the
  // window in its connecting state for the picture.
  std::ofstream(work / "home" / "netspooler.dat")
      << "[General]\nFtpSpoolTime=5\nFtpServer=127.0.0.1\nFtpPort=1\nFtpTimeOut=2\n"
         "[QUEUE_Remote]\nName=Remote\nDirSpool=reports\nPrinter=Office_Laser\n";
  WriteOld(work / "spool" / "invoices" / "invoice-4711.txt", "Invoice 4711\n");
  WriteOld(work / "spool" / "invoices" / "statement-march.txt", "Statement\n");

  // Save is evaluated before ok in each "Save(...) && ok", so the second picture is still written
  // when the first one fails.
  bool ok = true;
  {
    TMenuPrinWIN window((work / "home").string(), (work / "home").string(),
                        std::make_unique<NoDialogs>());
    window.ShowTranslated();
    window.btnConnectClick();
    // The spy exists before the poll starts, so a PollFinished emitted quickly is not missed;
    // Timer1Timer is called directly instead of waiting for Timer1.
    QSignalSpy finished(&window, &SpoolerWindow::PollFinished);
    window.Timer1Timer();
    // The result of wait is not checked: after ten seconds the picture is taken anyway.
    finished.wait(10000);
    Settle(300);
    ok = Save(window, out / "dirspooler.png") && ok;
    window.btnDisconnectClick();
  }
  {
    TMenuPrinFTP window((work / "home").string(), (work / "home").string(),
                        std::make_unique<NoDialogs>());
    window.ShowTranslated();
    window.btnConnectClick();
    Settle(300);
    ok = Save(window, out / "netspooler.png") && ok;
    window.btnDisconnectClick();
  }
  // Removes the symlink itself, not /bin/true.
  fs::remove_all(work);
  return ok ? 0 : 1;
}
