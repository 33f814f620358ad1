// Screenshots of every tab and sub-tab of the configuration window, over a program
// directory with languages, skins, queues and an escape definition. Run under xvfb-run;
// writes "suiteconfig-<tab>.png" into the directory given as the only argument.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "common/ui/qt/QtComponent.h"
#include "config/EscDefinitionFile.h"
#include "config/QueueStore.h"
#include "config/gui/ConfigDialogs.h"
#include "config/gui/TFormMainCfg.h"

namespace fs = std::filesystem;
using namespace talvern;

namespace {

// Parent directories are created first, so nested paths such as Skins/blue.skn need one call.
// Binary mode writes the "\r\n" line ends exactly as given.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Builds the program directory the form reads: two languages, a skin, filled-in tool and FTP
// settings, a defaults file, an escape file "laser" with two entries, and queues in both spooler
// files.
void Prepare(const fs::path& home) {
  Write(home / "english.lng", "");
  Write(home / "spanish.lng", "");
  Write(home / "Skins" / "blue.skn", "");
  Write(home / "talvern.dat",
        "[General]\r\nLanguage=english.lng\r\nExportDir=/srv/reports/out\r\nTempDir=/var/tmp/talvern/\r\n"
        "Skin=blue.skn\r\nAllowEmail=1\r\nPDFcompress=1\r\nPDFfonts=2\r\n"
        "[Email]\r\nHost=mail.example.com\r\nPort=587\r\nFrom=reports@example.com\r\nAuth=2\r\n"
        "Username=reports\r\nPassword=secret\r\nUseSSL=1\r\nSSLType=2\r\n"
        "[WebRep]\r\nHostname=reports.example.com\r\nPort=8081\r\nUsername=anna\r\n");
  Write(home / "TALVERN.DEF", "<PAGE SIZE=LETTER ORIENTATION=PORTRAIT>\r\n<MARGIN TOP=0.5 LEFT=0.5>\r\n"
                              "<FONT NAME=\"Courier New\" SIZE=9>\r\n");
  Write(home / "netspooler.dat",
        "[General]\r\nFtpServer=ftp.example.com\r\nFtpPort=21\r\nConnectionType=4\r\n"
        "SocksServer=proxy.example.com\r\nSocksPort=1080\r\n");
  EscDefinitionFile esc(home, "laser");
  // The options are file lines, data lines, orientation and page size, the order that
  // EscDefinitionFile's ReadOptions returns them in.
  esc.WriteOptions({"66", "60", "PORTRAIT", "LETTER"});
  esc.Save({"BOLD", "\\x027(s3B", "Courier New", 10, true, false, false});
  esc.Save({"COMPRESSED", "\\x027(s16.67H", "Courier New", 7, false, false, false});
  QueueStore(home / "dirspooler.dat").Save({"", "Invoices", "/srv/spool/invoices", "office", "laser"});
  QueueStore(home / "dirspooler.dat").Save({"", "Sales", "/srv/spool/sales", "pdf", "none"});
  QueueStore(home / "netspooler.dat").Save({"", "Remote", "reports/out/", "office", "none"});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: config_screenshots <output directory>\n";
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  const fs::path home = out / "home";
  // Leftovers from an earlier run are removed, so only the prepared files show in the shots.
  fs::remove_all(home);
  Prepare(home);

  // The QApplication must exist before the form is created.
  QApplication app(argc, argv);
  ConfigModel model(home, out / "autostart");
  QtConfigDialogs dialogs;
  UserRegistry registry(out / "registry.ini");
  TFormMainCfg form(model, dialogs, {"office", "pdf"}, registry);
  form.resize(760, 540);
  form.show();
  // Lets the form lay out and paint once before the first grab.
  QApplication::processEvents();

  auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
  int written = 0;
  for (int top = 0; top < pages->count(); ++top) {
    pages->setCurrentIndex(top);
    auto* inner = qobject_cast<QTabWidget*>(pages->widget(top));
    // A top tab without an inner QTabWidget counts as one page, so every top tab gives at least
    // one screenshot.
    const int subCount = inner != nullptr ? inner->count() : 1;
    for (int sub = 0; sub < subCount; ++sub) {
      if (inner != nullptr) inner->setCurrentIndex(sub);
      if (pages->widget(top)->objectName() == QStringLiteral("tabEscFonts")) {
        // Show an open file with an entry selected.
        form.findChild<QComboBox*>(QStringLiteral("cmbEscFile"))->setCurrentText(QStringLiteral("laser"));
        // The open button is looked up ignoring case, unlike the other controls found by exact
        // object name.
        qobject_cast<QPushButton*>(FindComponentIgnoringCase(&form, u"btnOpenEsc"))->click();
        form.findChild<QListWidget*>(QStringLiteral("lstEscapes"))->setCurrentRow(0);
      }
      // findChild searches the whole form, and each queue list is selected only when it is found.
      if (auto* queues = form.findChild<QListWidget*>(QStringLiteral("lstQueuesWIN"))) queues->setCurrentRow(0);
      if (auto* queues = form.findChild<QListWidget*>(QStringLiteral("lstQueuesFTP"))) queues->setCurrentRow(0);
      // Events are processed again so that tab switches and selections are painted before the
      // grab.
      QApplication::processEvents();
      QString name = pages->tabText(top);
      if (inner != nullptr) name += QStringLiteral("-") + inner->tabText(sub);
      // The name is lower-cased, and each run of other characters becomes one '-'. For example, "A
      // & B" becomes "a-b".
      name = name.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
      const QString file = QString::fromStdString((out / "suiteconfig-").string()) + name + ".png";
      // A failed write ends the run with exit code 1, while a wrong argument count returns 2.
      if (!form.grab().save(file)) {
        std::cerr << "cannot write " << file.toStdString() << '\n';
        return 1;
      }
      ++written;
    }
  }
  std::cout << written << " screenshots in " << out.string() << '\n';
  return 0;
}
