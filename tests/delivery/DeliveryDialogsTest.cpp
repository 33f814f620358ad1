// The four delivery dialogs under the offscreen platform, driven by their component names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>

#include "markup/StoredObjects.h"
#include "markup/ViewParser.h"
#include "print/PrintDrv.h"
#include "tests/delivery/DeliveryTestSupport.h"
#include "viewer/gui/GuiWindows.h"
#include "viewer/gui/delivery/DeliveryButtons.h"
#include "viewer/gui/delivery/SendEmailForm.h"
#include "viewer/gui/delivery/SendWebForm.h"
#include "viewer/gui/delivery/WebRepLoginForm.h"
#include "viewer/gui/delivery/WebRepRepositoryForm.h"

namespace talvern {
namespace {

using namespace testing_support;

// The last argument 0 keeps a platform already named in the environment. The variable is set
// before EnsureApplication because Qt reads QT_QPA_PLATFORM only when the application object is
// constructed.
void EnsureOffscreen() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureApplication("talvern-delivery-test");
}

// Replaces the message boxes so that no test waits on a user. Each shown text is appended to
// messages in order, and tests compare that list exactly. Confirm always answers yes, and About
// shows nothing.
class RecordedBoxes final : public MessageBoxes {
 public:
  void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
  bool Confirm(QWidget*, const std::string&) override { return true; }
  void About(QWidget*) override {}
  std::vector<std::string> messages;
};

// Looks up a child widget by object name. When none is found, the test is marked failed with that
// name and nullptr is returned to the caller.
template <typename W>
W* Find(QWidget& window, const char* name) {
  W* widget = window.findChild<W*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

/// Accepts connections and never answers.
class SilentPort {
 public:
  // a{} leaves sin_port at 0, so bind gets a free loopback port from the kernel. Nothing ever
  // calls accept, so a client's connect completes in the backlog of 4 but no byte is ever sent
  // back.
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    // size must hold the buffer's length before getsockname fills in the bound address and the
    // port the kernel chose.
    socklen_t size = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
  }
  // Closing the listening socket drops any connection still waiting in its backlog.
  ~SilentPort() { ::close(fd_); }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Each test gets its own home from ViewerHome, plus a tmp folder that the dialogs' temporary files
// go into. settings_ is passed by reference to every dialog, so changes made after construction
// are seen by the dialogs that reread it.
class DeliveryDialogs : public ViewerHome {
 protected:
  void SetUp() override {
    ViewerHome::SetUp();
    EnsureOffscreen();
    fs::create_directories(Path("tmp"));
    // Tests check that Path("tmp") is empty after a send, which shows that attachments and
    // packages were removed.
    settings_.General.TempDir = Path("tmp").string() + "/";
    settings_.Email.From = "Reports <reports@talvern.test>";
  }
  void TearDown() override {
    // The server was started with its fixture, log and port files under Path(), so it is stopped
    // before the base teardown runs.
    server_.reset();
    ViewerHome::TearDown();
  }
  // Writes the JSON fixture and starts the web-reports server on it. Each key names a request and
  // gives its answer; an array gives answers in turn, as the repository test relies on. The WebRep
  // settings then point at the port the server reports.
  void Serve(const std::string& fixture) {
    WriteFile(Path("fixture.json"), fixture);
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{SourcePath("tests/infra/webreports-server.py").string(),
                                 "--fixture", Path("fixture.json").string(), "--log",
                                 Path("requests").string(), "--portfile", Path("port").string()},
        Path("port"), Path("web-server.out"));
    // ASSERT_TRUE in a void helper returns only from Serve, so the calling test goes on after a
    // failed start.
    ASSERT_TRUE(server_->Running());
    settings_.WebRep.Hostname = "127.0.0.1";
    settings_.WebRep.Port = std::to_string(server_->Port());
  }

  TalvernSettings settings_;
  RecordedBoxes boxes_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(DeliveryDialogs, SendEmailFieldsComeFromTheReportAndTheSettings) {
  // Home() is passed as the program directory.
  TfrmSendEmail dialog(settings_, Home().string(), boxes_);
  EXPECT_EQ(dialog.objectName(), "frmSendEmail");
  EXPECT_EQ(dialog.windowTitle(), "Send Report by email");
  DeliveryRecord record;
  record.txtEmailTo = "ann@talvern.test";
  record.txtEmailCC = "bob@talvern.test;cy@talvern.test";
  // The subject is 8-bit text in the report's code page; the line edit must show it decoded as
  // "été".
  record.txtEmailSubject = "Stock \xe9t\xe9";
  record.txtEmailComments = {"Line 1", "Line 2"};
  record.chkConfirm = true;
  dialog.SetForm(EmailFormFromReport(record, settings_.Email));
  dialog.PrepareShow();
  auto* from = Find<QLineEdit>(dialog, "txtEmailFrom");
  // The record has no sender, so From is taken from settings_.Email.From. The field stays
  // read-only.
  EXPECT_EQ(from->text(), "Reports <reports@talvern.test>");
  EXPECT_TRUE(from->isReadOnly());
  EXPECT_EQ(Find<QLineEdit>(dialog, "txtEmailTo")->text(), "ann@talvern.test");
  EXPECT_EQ(Find<QLineEdit>(dialog, "txtEmailCC")->text(), "bob@talvern.test;cy@talvern.test");
  EXPECT_EQ(Find<QLineEdit>(dialog, "txtEmailSubject")->text(), QString::fromUtf8("Stock été"));
  EXPECT_EQ(Find<QPlainTextEdit>(dialog, "txtEmailComments")->toPlainText(), "Line 1\nLine 2");
  auto* confirm = Find<QCheckBox>(dialog, "chkConfirm");
  EXPECT_TRUE(confirm->isChecked());
  EXPECT_EQ(confirm->text(), "Confirmation Receipt");
  EXPECT_EQ(Find<QPushButton>(dialog, "btnSend")->text(), "&Send");
  EXPECT_EQ(Find<QPushButton>(dialog, "btnClose")->text(), "&Close");
  EXPECT_TRUE(Find<QPlainTextEdit>(dialog, "DisplayMemo")->isReadOnly());
  // The fields as the core gets them, 8-bit text back in the report's code page.
  const EmailForm form = dialog.Form();
  EXPECT_EQ(form.txtEmailSubject, "Stock \xe9t\xe9");
  EXPECT_EQ(form.txtEmailComments, (std::vector<std::string>{"Line 1", "Line 2"}));

  // A sender in the report takes the place of the setting. SetForm updates the same widget object
  // in place, so the earlier pointer still reads the new text.
  record.txtEmailFrom = "Ann <ann@talvern.test>";
  dialog.SetForm(EmailFormFromReport(record, settings_.Email));
  EXPECT_EQ(from->text(), "Ann <ann@talvern.test>");
}

// The SMTP host is a SilentPort, so the connection opens but no greeting ever comes and SendReport
// keeps waiting.
TEST_F(DeliveryDialogs, SendEmailDisablesItsButtonsAndClosingCancelsTheSend) {
  const SilentPort silent;
  settings_.Email.Host = "127.0.0.1";
  settings_.Email.Port = std::to_string(silent.Port());
  TfrmSendEmail dialog(settings_, Home().string(), boxes_);
  DeliveryRecord record;
  record.txtEmailTo = "ann@talvern.test";
  record.txtEmailSubject = "Stock";
  dialog.SetForm(EmailFormFromReport(record, settings_.Email));
  // Hook that replaces the export. It writes a minimal PDF header as the attachment.
  dialog.ExportReport = [](const std::string& path) { WriteFile(path, "%PDF-1.4\n"); };
  dialog.show();
  auto* send = Find<QPushButton>(dialog, "btnSend");
  auto* close = Find<QPushButton>(dialog, "btnClose");
  bool sendEnabled = true, closeEnabled = true;
  // The timer fires from within SendReport's own event processing 200 ms in. It records the
  // buttons' state mid-send and then closes the dialog, which cancels the send.
  QTimer::singleShot(200, &dialog, [&] {
    sendEnabled = send->isEnabled();
    closeEnabled = close->isEnabled();
    dialog.close();
  });
  const auto start = std::chrono::steady_clock::now();
  dialog.SendReport();
  // Returning well under 10 s shows that the close ended the send, not a network timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(sendEnabled);
  EXPECT_FALSE(closeEnabled);
  ASSERT_TRUE(dialog.LastResult().has_value());
  EXPECT_FALSE(dialog.LastResult()->ok);
  EXPECT_EQ(dialog.LastResult()->message, "The Email not sent::cancelled");
  EXPECT_TRUE(dialog.Done());
  EXPECT_TRUE(fs::is_empty(Path("tmp"))) << "the attachment is removed";
  const QString log = Find<QPlainTextEdit>(dialog, "DisplayMemo")->toPlainText();
  EXPECT_TRUE(log.contains("Connecting to smtp server...")) << log.toStdString();
  EXPECT_FALSE(log.contains("Email sended!"));
}

TEST_F(DeliveryDialogs, ShowingTheEmailFormClearsItsLogAndFocusesTo) {
  settings_.Email.From = "";
  TfrmSendEmail dialog(settings_, Home().string(), boxes_);
  auto* log = Find<QPlainTextEdit>(dialog, "DisplayMemo");
  // The process log keeps its last 200 lines.
  for (int i = 1; i <= 250; ++i) log->appendPlainText(QString("line %1").arg(i));
  EXPECT_EQ(log->blockCount(), 200);
  EXPECT_TRUE(log->toPlainText().startsWith("line 51\n"));
  // From is changed after construction, so showing the form must reread the settings.
  settings_.Email.From = "Later <later@talvern.test>";
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(log->toPlainText().isEmpty());
  EXPECT_EQ(Find<QLineEdit>(dialog, "txtEmailFrom")->text(), "Later <later@talvern.test>");
  EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(dialog, "txtEmailTo"));
  EXPECT_TRUE(Find<QPushButton>(dialog, "btnSend")->isEnabled());
}

TEST_F(DeliveryDialogs, SendWebListsSectionsSelectsThePresetAndSends) {
  // Section lines have the form code|name; the combo box shows only the names.
  Serve("{\"LoadSections\": {\"body\": \"code=0\\r\\nA|Accounts\\r\\nB|Billing\\r\\n\"},"
        " \"UploadReport\": {\"body\": \"code=0\\r\\nStored as 42\\r\\n\"}}");
  TfrmSendWeb dialog(settings_, boxes_);
  EXPECT_EQ(dialog.windowTitle(), "Send to Web-reports");
  auto* sections = Find<QComboBox>(dialog, "cmbSecciones");
  auto* title = Find<QLineEdit>(dialog, "txtRepTitle");
  ASSERT_TRUE(dialog.Prepare("Sales", "", ""));
  ASSERT_EQ(sections->count(), 2);
  EXPECT_EQ(sections->itemText(1), "Billing");
  // Without a preset section, nothing is selected (index -1). Send then only reports the message,
  // which is compared verbatim.
  EXPECT_EQ(sections->currentIndex(), -1);
  EXPECT_EQ(title->text(), "Sales");
  dialog.Send();
  EXPECT_EQ(boxes_.messages, (std::vector<std::string>{"Section must bee selected"}));

  // The preset section "Billing" is selected by name, and the preset description replaces the
  // report title.
  ASSERT_TRUE(dialog.Prepare("Sales", "Billing", "MONTHLY SALES"));
  EXPECT_EQ(sections->currentText(), "Billing");
  EXPECT_EQ(title->text(), "MONTHLY SALES");
  dialog.SavePackage = [](const std::string& path) { WriteFile(path, "package"); };
  dialog.Send();
  ASSERT_TRUE(dialog.LastResult().has_value());
  EXPECT_TRUE(dialog.LastResult()->ok) << dialog.LastResult()->message;
  const QString log = Find<QPlainTextEdit>(dialog, "DisplayMemo")->toPlainText();
  EXPECT_TRUE(log.contains("Stored as 42")) << log.toStdString();
  EXPECT_TRUE(log.endsWith("Done..."));
  // After a successful upload, Send stays disabled while Close is enabled again.
  EXPECT_FALSE(Find<QPushButton>(dialog, "btnSend")->isEnabled()) << "Send stays disabled";
  EXPECT_TRUE(Find<QPushButton>(dialog, "btnClose")->isEnabled());
  EXPECT_TRUE(fs::is_empty(Path("tmp")));
}

// Hands out the queued answers in order and counts each one. Once the queue is empty it returns
// nullopt, which the dialogs take as a cancelled login.
class ScriptedLogin final : public LoginPrompt {
 public:
  std::optional<std::pair<std::string, std::string>> AskLogin(QWidget*) override {
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.erase(answers.begin());
    ++asked;
    return answer;
  }
  std::vector<std::pair<std::string, std::string>> answers;
  int asked = 0;
};

// A report host with a real parser but no viewer. OpenReport only counts its calls, so a test can
// see whether a download replaced the current report.
class NoHost final : public ReportHost {
 public:
  NoHost() : parser_(std::make_unique<TMWPrintObject>()) {}
  TViewParser& Engine() override { return parser_; }
  void OpenReport(const std::string&, const std::string&) override { ++opened; }
  void AddTempFile(const std::string&) override {}
  int opened = 0;

 private:
  TViewParser parser_;
};

TEST_F(DeliveryDialogs, RepositoryGridLoginAndReports) {
  // The first login answer is code 1002 and the second is 0, so StartSession must ask twice and
  // show one message.
  Serve("{\"LoadLogin\": [{\"body\": \"code=1002\\r\\n\"}, {\"body\": \"code=0\\r\\n\"}],"
        " \"LoadSections\": {\"body\": \"code=0\\r\\nA|Accounts\\r\\nB|Billing\\r\\n\"},"
        " \"LoadReports\": [{\"body\": \"code=0\\r\\n17|ann|13/12/2026\\r\\n18|bob|14/12/2026|09:00|Stock\\r\\n\"},"
        " {\"body\": \"code=1008\\r\\n\"}],"
        " \"LoadReport\": {\"body\": \"code=1009\\r\\n\"}}");
  ScriptedLogin login;
  login.answers = {{"ann", "bad"}, {"ann", "Zz"}};
  NoHost host;
  TfrmWebRepRepository dialog(settings_, boxes_, login, host);
  EXPECT_EQ(dialog.windowTitle(), "WebReports - Repository reports");
  auto* grid = Find<QTableWidget>(dialog, "grid1");
  ASSERT_EQ(grid->columnCount(), 5);
  const char* titles[] = {"Report", "Username", "Date", "Time", "Title"};
  const int widths[] = {136, 77, 81, 64, 376};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), titles[c]);
    EXPECT_EQ(grid->columnWidth(c), widths[c]);
  }
  // Before any session the grid still holds one row.
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(Find<QPushButton>(dialog, "btnLoad")->text(), "Load Report");

  dialog.StartSession();
  EXPECT_EQ(login.asked, 2);
  EXPECT_EQ(boxes_.messages, (std::vector<std::string>{"1002 - Bad Password"}));
  auto* sections = Find<QComboBox>(dialog, "cmbSecciones");
  ASSERT_EQ(sections->count(), 2);

  sections->setCurrentIndex(1);
  dialog.ChooseSection(1);
  // The first answer row has only three fields, so its Time and Title cells are empty strings.
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 0)->text(), "17");
  EXPECT_EQ(grid->item(0, 2)->text(), "13/12/2026");
  EXPECT_EQ(grid->item(0, 4)->text(), "");
  EXPECT_EQ(grid->item(1, 4)->text(), "Stock");

  grid->setCurrentCell(1, 0);
  dialog.LoadReport();
  EXPECT_EQ(boxes_.messages.back(), "1009 - Report not found");
  EXPECT_EQ(host.opened, 0) << "the current report stays";

  // The second LoadReports answer, code 1008, shows its message, empties the grid back to one row
  // and clears the section selection.
  dialog.ChooseSection(0);
  EXPECT_EQ(boxes_.messages.back(), "1008 - Section without Reports");
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(sections->currentIndex(), -1);
}

TEST_F(DeliveryDialogs, LoginDialogHidesThePasswordAndFocusesTheUserName) {
  TfrmWebRepLogin dialog;
  EXPECT_EQ(dialog.windowTitle(), "WebReports Login");
  auto* user = Find<QLineEdit>(dialog, "txtUsername");
  EXPECT_EQ(Find<QLineEdit>(dialog, "txtPassword")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Find<QPushButton>(dialog, "btnOK")->text(), "OK");
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.focusWidget(), user);
}

TEST_F(DeliveryDialogs, PreviewButtonsOpenTheDialogsOverTheRun) {
  Serve("{\"LoadSections\": {\"body\": \"code=0\\r\\nA|Accounts\\r\\nB|Billing\\r\\n\"}}");
  QWidget preview;
  for (const char* name : {"btnEmail", "btnWeb", "btnLoadWeb"}) {
    (new QPushButton(&preview))->setObjectName(name);
  }
  // The parser owns printObject through the unique_ptr; context.printObject only borrows it.
  TMWPrintObject* printObject = new TMWPrintObject();
  TViewParser parser{std::unique_ptr<TMWPrintObject>(printObject)};
  parser.Delivery.txtEmailTo = "ann@talvern.test";
  parser.Delivery.txtEmailSubject = "Stock";
  parser.Delivery.WebSection = "Billing";
  parser.Delivery.WebDescription = "MONTHLY SALES";
  parser.ReportTitle = "Sales";
  ScriptedLogin login;
  std::vector<std::string> opened;
  DeliveryButtonsContext context;
  context.parser = &parser;
  context.printObject = printObject;
  context.settings = &settings_;
  context.programDir = Home().string();
  context.boxes = &boxes_;
  context.login = &login;
  context.openReport = [&opened](const std::string& file, const std::string&,
                                 std::vector<std::string>) {
    opened.push_back(file);
    return true;
  };
  QWidget without;
  // The return value counts the buttons found by object name and wired up, so a widget with none
  // gives 0.
  EXPECT_EQ(AttachDeliveryButtons(without, context), 0);
  ASSERT_EQ(AttachDeliveryButtons(preview, context), 3);

  std::string to, section, title;
  // click() on a delivery button runs its dialog modally and returns only once it closes, so this
  // poll must be started first. Every 20 ms it checks for an active modal widget, then stops,
  // inspects it and closes it so click can return.
  const auto inspectAndClose = [&](const std::function<void(QWidget&)>& inspect) {
    // Waits for the dialog to be shown modally (the web dialog first loads its sections).
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, inspect] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) return;
      poll->stop();
      poll->deleteLater();
      inspect(*dialog);
      dialog->close();
    });
    poll->start();
  };
  inspectAndClose([&](QWidget& d) { to = Find<QLineEdit>(d, "txtEmailTo")->text().toStdString(); });
  preview.findChild<QPushButton*>("btnEmail")->click();
  EXPECT_EQ(to, "ann@talvern.test");

  inspectAndClose([&](QWidget& d) {
    section = Find<QComboBox>(d, "cmbSecciones")->currentText().toStdString();
    title = Find<QLineEdit>(d, "txtRepTitle")->text().toStdString();
  });
  preview.findChild<QPushButton*>("btnWeb")->click();
  EXPECT_EQ(section, "Billing");
  EXPECT_EQ(title, "MONTHLY SALES");

  // The repository asks for a login; cancelled, it closes by itself.
  preview.findChild<QPushButton*>("btnLoadWeb")->click();
  // login has no answers, so the first AskLogin returns nullopt. No report is opened and no
  // message is shown.
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(boxes_.messages.empty());
}

}  // namespace
}  // namespace talvern
