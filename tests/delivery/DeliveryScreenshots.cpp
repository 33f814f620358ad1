// Screenshots of the four delivery dialogs with sample content. Run under xvfb-run;
// writes "delivery-<dialog>.png" into the directory given as the only argument.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <filesystem>
#include <iostream>
#include <memory>

#include "markup/StoredObjects.h"
#include "markup/ViewParser.h"
#include "print/PrintDrv.h"
#include "viewer/gui/delivery/SendEmailForm.h"
#include "viewer/gui/delivery/SendWebForm.h"
#include "viewer/gui/delivery/WebRepLoginForm.h"
#include "viewer/gui/delivery/WebRepRepositoryForm.h"

namespace fs = std::filesystem;
using namespace talvern;

namespace {

// Stands in for the message-box hooks: messages and the About box show nothing, and every
// confirmation answers yes, so no modal dialog stops the capture run.
class SilentBoxes final : public MessageBoxes {
 public:
  void ShowMessage(QWidget*, const std::string&) override {}
  bool Confirm(QWidget*, const std::string&) override { return true; }
  void About(QWidget*) override {}
};

// Always answers the login prompt with an empty optional, meaning no user name and password are
// given.
class NoLogin final : public LoginPrompt {
 public:
  std::optional<std::pair<std::string, std::string>> AskLogin(QWidget*) override { return {}; }
};

// A report host whose file and report callbacks do nothing; its parser is built on a fresh
// TMWPrintObject so that Engine() has a parser to hand back.
class NoHost final : public ReportHost {
 public:
  NoHost() : parser_(std::make_unique<TMWPrintObject>()) {}
  TViewParser& Engine() override { return parser_; }
  void OpenReport(const std::string&, const std::string&) override {}
  void AddTempFile(const std::string&) override {}

 private:
  TViewParser parser_;
};

// Shows the window and pumps the event loop five times so layout and painting finish before the
// grab. It then writes the rendering to the file and prints the path, with " NOT SAVED" added when
// writing fails. The window is hidden afterwards so the next dialog is captured on its own.
// Returns whether the file was written.
bool Grab(QWidget& window, const fs::path& file) {
  window.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const bool saved = window.grab().save(QString::fromStdString(file.string()));
  std::cout << file.string() << (saved ? "" : " NOT SAVED") << '\n';
  window.hide();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  // The output directory is the only argument; a wrong argument count exits with 2, apart from the
  // 1 that reports a failed save.
  if (argc != 2) {
    std::cerr << "usage: delivery_screenshots DIR\n";
    return 2;
  }
  QApplication app(argc, argv);
  const fs::path dir = argv[1];
  // create_directories makes any missing parents and leaves an existing directory as it is.
  fs::create_directories(dir);
  TalvernSettings settings;
  settings.Email.From = "Reports <reports@example.com>";
  SilentBoxes boxes;
  bool ok = true;

  TfrmSendEmail email(settings, "/opt/talvern", boxes);
  DeliveryRecord record;
  record.txtEmailTo = "ann@example.com;bob@example.com";
  record.txtEmailCC = "sales@example.com";
  record.txtEmailSubject = "Monthly stock list";
  record.txtEmailComments = {"Good morning,", "the stock list of December is attached."};
  record.chkConfirm = true;
  // The record carries a report's e-mail fields; EmailFormFromReport merges it with the e-mail
  // settings into what the form shows.
  email.SetForm(EmailFormFromReport(record, settings.Email));
  // Widgets are looked up by object name and filled directly, because no send takes place; the
  // lines only imitate the log of one.
  auto* log = email.findChild<QPlainTextEdit*>("DisplayMemo");
  for (const char* line : {"Exporting report...", "Connecting to smtp server...",
                           "Sending email, step: 0 Error=0", "Sending email, step: 10 Error=0",
                           "Sending email, step: 11 Error=0", "Sending email, step: 2 Error=0",
                           "Sending email, step: 4 Error=0", "Sending email, step: 5 Error=0",
                           "Sending email, step: 6 Error=0", "Email sended!"}) {
    log->appendPlainText(line);
  }
  // ok is combined with &=, so every dialog is still captured after a failed save and the exit
  // status reports any failure.
  ok &= Grab(email, dir / "delivery-email.png");

  TfrmSendWeb web(settings, boxes);
  // Nothing loads sections in this run, so the combo box is filled by hand and index 1 picks
  // "Billing".
  auto* sections = web.findChild<QComboBox*>("cmbSecciones");
  sections->addItems({"Accounts", "Billing", "Stock"});
  sections->setCurrentIndex(1);
  web.findChild<QLineEdit*>("txtRepTitle")->setText("MONTHLY SALES");
  auto* webLog = web.findChild<QPlainTextEdit*>("DisplayMemo");
  for (const char* line : {"Loading Sections...", "Exporting report...", "Sending report...",
                           "code=0", "Report stored as 42", "Done..."}) {
    webLog->appendPlainText(line);
  }
  ok &= Grab(web, dir / "delivery-web.png");

  NoLogin login;
  NoHost host;
  // The repository form gets the prompt that gives no login and the host that does nothing, so it
  // cannot reach a server.
  TfrmWebRepRepository repository(settings, boxes, login, host);
  auto* repositorySections = repository.findChild<QComboBox*>("cmbSecciones");
  repositorySections->addItems({"Accounts", "Billing"});
  repositorySections->setCurrentIndex(1);
  // Shown first: showing resets the grid to its empty row.
  repository.show();
  // Lets the show take effect before the grid is filled, since showing empties the grid.
  QApplication::processEvents();
  auto* grid = repository.findChild<QTableWidget*>("grid1");
  const char* rows[][5] = {{"17", "ann", "13/12/2026", "10:15", "Monthly sales"},
                           {"18", "bob", "14/12/2026", "09:00", "Stock by warehouse"},
                           {"19", "ann", "14/12/2026", "11:30", "Open invoices"}};
  // The row count is set before the items are placed; the table takes ownership of each new
  // QTableWidgetItem.
  grid->setRowCount(3);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 5; ++c) grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  }
  // Selecting the first row makes the capture show a highlighted entry.
  grid->selectRow(0);
  // Grabbed before its login timer fires: the window as it looks with a section listed.
  ok &= Grab(repository, dir / "delivery-repository.png");

  TfrmWebRepLogin loginDialog;
  loginDialog.findChild<QLineEdit*>("txtUsername")->setText("ann");
  loginDialog.findChild<QLineEdit*>("txtPassword")->setText("secret");
  ok &= Grab(loginDialog, dir / "delivery-login.png");
  // Exit status 0 only when all four images were saved.
  return ok ? 0 : 1;
}
