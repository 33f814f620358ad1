// The configuration window under the offscreen platform, driven by component names.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <map>

#include "common/settings/IniFile.h"
#include "common/ui/TTamIdioma.h"
#include "common/ui/qt/QtComponent.h"
#include "config/gui/ConfigDialogs.h"
#include "config/gui/TFormMainCfg.h"
#include "tests/common/settings/SettingsFixtures.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Creates one QApplication for the whole test binary on first call and hands back the same one
// afterwards. The platform variable has to be set before the application is built, so that every
// window is drawn offscreen. argc and argv are static because the application keeps referring to
// them for as long as it exists.
QApplication& App() {
  static int argc = 1;
  static char name[] = "config_gui_tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// Answers the window's questions from queues the test fills; records the messages.
class FakeDialogs : public ConfigDialogs {
 public:
  void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text.toStdString()); }
  // Every question is recorded, and each one gets the same answer, taken from yes.
  bool AskYesNo(QWidget*, const QString& text) override {
    questions.push_back(text.toStdString());
    return yes;
  }
  std::optional<QString> ChooseFile(QWidget*, const QString&, const QString&) override { return file; }
  std::optional<QString> ChooseDirectory(QWidget*, const QString&, const QString&) override { return directory; }
  std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return color; }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return font; }

  // Every text passed to ShowMessage, in order. Tests expect this to stay empty when an Ok should
  // succeed, and expect exactly one entry when a save is refused.
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  // Defaults to true, so a question the test does not expect is answered with yes.
  bool yes = true;
  std::optional<QString> file;
  std::optional<QString> directory;
  std::optional<QColor> color;
  std::optional<QFont> font;
};

class ConfigWindow : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, not the order of this list. dir is declared
  // before model and registry, so its path already exists when both are handed it.
  ConfigWindow() : app(App()), model(dir.path(), dir / "autostart"), registry(dir / "registry.ini") {}

  // The two names passed here are the printers the window offers. A stored printer outside this
  // list shows no selection, as the queue test for a printer that is not installed checks. Calling
  // Open again after form.reset() builds a fresh window, and FormShow fills its controls from
  // whatever the files then hold.
  void Open() {
    form = std::make_unique<TFormMainCfg>(model, dialogs, std::vector<std::string>{"office", "pdf"},
                                          registry);
    form->FormShow();
  }
  // Looks the control up ignoring case, so a name spelled with odd capitals such as txtTImeoutFTP
  // still matches. A miss, or a control of another type, is reported with the name that was asked
  // for.
  template <typename T>
  T* W(const char* name) {
    auto* widget = qobject_cast<T*>(FindComponentIgnoringCase(form.get(), QString::fromLatin1(name)));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Type(const char* name, const char* text) { W<QLineEdit>(name)->setText(QString::fromUtf8(text)); }
  void Click(const char* name) { W<QPushButton>(name)->click(); }
  // The "<missing>" default tells a key that was never written apart from one written with an
  // empty value.
  std::string Stored(const char* file, const char* section, const char* key) {
    return IniFile(dir / file).ReadString(section, key, "<missing>");
  }

  QApplication& app;
  TempDir dir;
  ConfigModel model;
  UserRegistry registry;
  FakeDialogs dialogs;
  // Declared last, so it is destroyed first, before the dialogs, model and registry it was built
  // with.
  std::unique_ptr<TFormMainCfg> form;
};

TEST_F(ConfigWindow, FilledControlsAreWrittenByOk) {
  WriteBytes(dir / "english.lng", "");
  WriteBytes(dir / "spanish.lng", "");
  Open();
  EXPECT_EQ(form->windowTitle(), "TALVERN Print Suite - Configuration");
  W<QComboBox>("cmbIdioma")->setCurrentText("spanish.lng");
  // The export directory is written exactly as typed, while the temporary directory further down
  // gains a trailing separator ("/tmp/tv" becomes "/tmp/tv/").
  Type("txtExportDir", "/srv/out");
  Type("txtTempDirV", "/tmp/tv");
  W<QCheckBox>("chkAutoDelete")->setChecked(true);
  W<QCheckBox>("chkPDFcompress")->setChecked(true);
  W<QComboBox>("cmbPDFfonts")->setCurrentIndex(2);
  W<QPlainTextEdit>("txtTalvernDef")->setPlainText("<FONT NAME=\"Arial\">");
  Type("txtMailHostV", "mail.example.com");
  Type("txtMailPortV", "2525");
  // After 2525 is typed, Default puts the port back to its former value. The key therefore counts
  // as unchanged and stays absent.
  Click("btnMailDefPortV");
  Type("txtMailPassV", "pw");
  W<QComboBox>("cmbMailAuthV")->setCurrentIndex(2);
  // The web report Default button leaves 8081 in its field, and Ok writes that value.
  Click("btnWebrepPort");
  Type("txtServerFTP", "ftp.example.com");
  Click("btnDefPortFTP");
  Type("txtUserFTP", "anna");
  // "abc" is not a number, so the timeout is stored as the fallback of 30.
  Type("txtTImeoutFTP", "abc");
  Type("txtSpoolTimeFTP", "0");
  W<QComboBox>("cmbConTypeFTP")->setCurrentIndex(4);
  Type("txtSpoolTimeWIN", "45");
  // Checking this box makes Ok add the spooler's autostart entry, which is checked near the end of
  // this test.
  W<QCheckBox>("chkAutorunWIN")->setChecked(true);
  Click("btnOK");

  // gtest evaluates the streamed text only when the check fails, so front() is reached only when
  // there is at least one message.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  const struct {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
  } rows[] = {
      {"talvern.dat", "General", "Language", "spanish.lng"},
      {"talvern.dat", "General", "ExportDir", "/srv/out"},
      {"talvern.dat", "General", "TempDir", "/tmp/tv/"},
      {"talvern.dat", "General", "AutoDelete", "1"},
      {"talvern.dat", "General", "ShowRules", "<missing>"},  // only changed keys are written
      {"talvern.dat", "General", "PDFcompress", "1"},
      {"talvern.dat", "General", "PDFfonts", "2"},
      {"talvern.dat", "General", "Skin", "<missing>"},
      {"talvern.dat", "Email", "Host", "mail.example.com"},
      {"talvern.dat", "Email", "Port", "<missing>"},  // typed, then set back by "Default"
      {"talvern.dat", "Email", "Auth", "2"},
      {"talvern.dat", "Email", "Password", "pw"},
      {"talvern.dat", "WebRep", "Port", "8081"},
      {"netspooler.dat", "General", "FtpServer", "ftp.example.com"},
      {"netspooler.dat", "General", "FtpPort", "21"},
      {"netspooler.dat", "General", "FtpTimeOut", "30"},
      {"netspooler.dat", "General", "FtpSpoolTime", "<missing>"},  // 0 falls back to 20, as shown
      {"netspooler.dat", "General", "ConnectionType", "4"},
      {"dirspooler.dat", "General", "SpoolTime", "45"},
      {"dirspooler.dat", "General", "Autorun", "1"},
  };
  // A row's file, section and key appear in the failure text, so a mismatch names the exact
  // setting.
  for (const auto& row : rows) {
    EXPECT_EQ(Stored(row.file, row.section, row.key), row.expected)
        << row.file << " [" << row.section << "] " << row.key;
  }
  // The free-text definitions box is written as a separate file holding its raw text, not as an
  // ini key.
  EXPECT_EQ(ReadBytes(dir / "TALVERN.DEF"), "<FONT NAME=\"Arial\">");
  EXPECT_TRUE(AutostartEntries(dir / "autostart").Read(kWinSpoolerAutorunName).has_value());
  // The settings directory is recorded in the registry under Path.
  EXPECT_EQ(registry.ReadString(kTalvernRegistryKey, "Path"), dir.path().string());
}

TEST_F(ConfigWindow, ConnectionTypesEnableExactlyTheirFields) {
  Open();
  const char* socks[] = {"txtSocksServerFTP", "txtSocksPortFTP", "txtSocksUserFTP",
                         "txtSocksPasswordFTP"};
  auto* type = W<QComboBox>("cmbConTypeFTP");
  // Index 4 enables all four SOCKS fields and disables the proxy server field. Index 1 reverses
  // this, and index 0 disables both groups.
  type->setCurrentIndex(4);  // Sockets 5
  for (const char* name : socks) EXPECT_TRUE(W<QLineEdit>(name)->isEnabled()) << name;
  EXPECT_FALSE(W<QLineEdit>("txtProxyServerFTP")->isEnabled());
  type->setCurrentIndex(1);  // Proxy
  for (const char* name : socks) EXPECT_FALSE(W<QLineEdit>(name)->isEnabled()) << name;
  EXPECT_TRUE(W<QLineEdit>("txtProxyServerFTP")->isEnabled());
  type->setCurrentIndex(0);  // FTP Direct
  EXPECT_FALSE(W<QLineEdit>("txtProxyServerFTP")->isEnabled());
  for (const char* name : socks) EXPECT_FALSE(W<QLineEdit>(name)->isEnabled()) << name;
  EXPECT_EQ(W<QLineEdit>("txtPasswordFTP")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(W<QLineEdit>("txtSocksPasswordFTP")->echoMode(), QLineEdit::Password);
}

TEST_F(ConfigWindow, CancelWritesNothingButRecordsThePath) {
  const std::string talvern = "[General]\r\nLanguage=english.lng\r\nPDFfonts=9\r\n";
  WriteBytes(dir / "talvern.dat", talvern);
  Open();
  // The stored PDFfonts value of 9 is beyond the list, so the combo selects no entry at all rather
  // than clamping to the last one.
  EXPECT_EQ(W<QComboBox>("cmbPDFfonts")->currentIndex(), -1) << "an index out of range selects nothing";
  Type("txtMailHostV", "changed");
  Click("btnCancel");
  // Cancel discards the edited mail host. The file keeps its bytes, and neither netspooler.dat nor
  // TALVERN.DEF is created.
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), talvern);
  EXPECT_FALSE(std::filesystem::exists(dir / "netspooler.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "TALVERN.DEF"));
  // The registry path is still written, even though the user cancelled.
  EXPECT_EQ(registry.ReadString(kTalvernRegistryKey, "Path"), dir.path().string());
}

TEST_F(ConfigWindow, ALanguageOrSkinThatIsNotInItsListIsKeptUnlessChanged) {
  WriteBytes(dir / "ENGLISH.LNG", "");
  WriteBytes(dir / "talvern.dat", "[General]\r\nLanguage=english.lng\r\nSkin=gone.skn\r\nPDFfonts=9\r\n");
  Open();
  // Found ignoring case, as the file look-ups find it; the missing skin selects nothing.
  EXPECT_EQ(W<QComboBox>("cmbIdioma")->currentText(), "ENGLISH.LNG");
  // gone.skn is not among the listed skins, so the combo shows index -1.
  EXPECT_EQ(W<QComboBox>("cmbSkin")->currentIndex(), -1);
  Click("btnOK");
  // Shown as no selection but not changed by the user: the stored values stay.
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), "[General]\r\nLanguage=english.lng\r\nSkin=gone.skn\r\nPDFfonts=9\r\n");
}

TEST_F(ConfigWindow, ChartColourPickedForSeries17IsStoredByName) {
  Open();
  auto* grid = W<QTableWidget>("GridColor");
  // Rows are counted from zero, so row 16 carries the label "Series 17".
  EXPECT_EQ(grid->item(16, 0)->text(), "Series 17");
  dialogs.color = QColor(0, 0, 255);
  // Clicking the colour column opens the chooser, which here returns pure blue from the fake.
  emit grid->cellClicked(16, 1);
  // A swatch and a word, not the stored spelling.
  EXPECT_EQ(grid->item(16, 1)->text(), "Blue");
  EXPECT_FALSE(grid->item(16, 1)->icon().isNull());
  Click("btnOK");
  // The colour is stored in section Scheme1 under the series number "17", spelled with the "cl"
  // prefix.
  EXPECT_EQ(Stored("talvern.dat", "Scheme1", "17"), "clBlue");
}

TEST_F(ConfigWindow, CancellingTheExportDirectoryDialogKeepsTheField) {
  Open();
  Type("txtExportDir", "/keep");
  // With no file chosen, the browse button must leave the typed text alone.
  dialogs.file.reset();
  Click("btnBrowTalvern");
  EXPECT_EQ(W<QLineEdit>("txtExportDir")->text(), "/keep");
  dialogs.file = QString::fromStdString((dir / "out" / "report.txt").string());
  Click("btnBrowTalvern");
  // The field takes the directory that holds the chosen file, not the file itself.
  EXPECT_EQ(W<QLineEdit>("txtExportDir")->text().toStdString(), (dir / "out").string());
}

TEST_F(ConfigWindow, QueuesAreAddedSavedAndDeletedAtOnce) {
  std::filesystem::create_directories(dir / "spooldrv");
  WriteBytes(dir / "spooldrv" / "EPSON.esc", "");
  Open();
  auto* list = W<QListWidget>("lstQueuesWIN");
  EXPECT_TRUE(list->isEnabled());
  EXPECT_FALSE(W<QLineEdit>("txtQueueNameWIN")->isEnabled());
  // While a queue is being added, the list is disabled so that no other entry can be selected.
  Click("btnAddQueueWIN");
  EXPECT_FALSE(list->isEnabled());
  Click("btnSaveQueueWIN");
  // Saving with an empty name shows a single message, and the editor stays open.
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Necessary section name"});
  Type("txtQueueNameWIN", "Sales");
  Type("txtDirQueueWIN", "/srv/in/sales");
  W<QComboBox>("cmbPrinterWIN")->setCurrentText("pdf");
  auto* esc = W<QComboBox>("cmbEscFileWIN");
  // The escape list starts with "none", followed by each file in spooldrv without its ".esc"
  // extension.
  EXPECT_EQ(esc->itemText(0), "none");
  esc->setCurrentText("EPSON");
  Click("btnSaveQueueWIN");
  EXPECT_TRUE(list->isEnabled());
  ASSERT_EQ(list->count(), 1);
  // Each queue becomes a section named QUEUE_ plus the queue name, written the moment Save is
  // clicked rather than on Ok.
  EXPECT_EQ(Stored("dirspooler.dat", "QUEUE_Sales", "Printer"), "pdf");
  EXPECT_EQ(Stored("dirspooler.dat", "QUEUE_Sales", "EscFile"), "EPSON");
  list->setCurrentRow(0);
  dialogs.yes = true;
  // The question names the queue. Answering yes removes both the list entry and the ini section
  // straight away.
  Click("btnDeleteQueueWIN");
  EXPECT_EQ(dialogs.questions.back(), "Do you want delete queue: Sales");
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(IniFile(dir / "dirspooler.dat").SectionExists("QUEUE_Sales"));
}

TEST_F(ConfigWindow, AQueueWhosePrinterIsNotInstalledIsSavedWithoutOne) {
  WriteBytes(dir / "dirspooler.dat",
             "[QUEUE_Stock]\r\nName=Stock\r\nDirSpool=/srv/stock\r\nPrinter=warehouse\r\nEscFile=none\r\n");
  Open();
  auto* list = W<QListWidget>("lstQueuesWIN");
  ASSERT_EQ(list->count(), 1);
  list->setCurrentRow(0);
  EXPECT_EQ(W<QLineEdit>("txtDirQueueWIN")->text(), "/srv/stock");
  // "warehouse" is not one of the printers given to the window, so the combo shows no selection.
  EXPECT_EQ(W<QComboBox>("cmbPrinterWIN")->currentIndex(), -1);
  EXPECT_EQ(W<QComboBox>("cmbEscFileWIN")->currentText(), "none");
  Click("btnModifyQueueWIN");
  Click("btnSaveQueueWIN");
  // Saved without a selection, the key holds an empty value, which is distinct from "<missing>".
  EXPECT_EQ(Stored("dirspooler.dat", "QUEUE_Stock", "Printer"), "");
  EXPECT_EQ(Stored("dirspooler.dat", "QUEUE_Stock", "EscFile"), "none");
  EXPECT_EQ(list->count(), 1);
}

TEST_F(ConfigWindow, EscapeDefinitionsAreCreatedEditedAndClosed) {
  Open();
  auto* files = W<QComboBox>("cmbEscFile");
  // The close button stays disabled until a definition file has been opened.
  EXPECT_FALSE(W<QPushButton>("btnCloseEsc")->isEnabled());
  Click("btnNewEsc");
  // The new file's name is typed into the editable combo. Opening it creates spooldrv/LASER.esc.
  files->setEditText("LASER");
  Click("btnOpenEsc");
  EXPECT_TRUE(W<QPushButton>("btnCloseEsc")->isEnabled());
  EXPECT_FALSE(W<QPushButton>("btnOpenEsc")->isEnabled());
  Click("btnAddEsc");
  Type("txtEscName", "BoldItalic");
  Type("txtEscape", "\\x027(s3B");
  QFont font(QStringLiteral("Courier New"), 12);
  font.setBold(true);
  font.setItalic(true);
  dialogs.font = font;
  // The chosen font's bold, italic and size flags go into the escape's section as 1, 1 and 12.
  Click("btnFont");
  Click("btnSaveEsc");
  EXPECT_EQ(W<QListWidget>("lstEscapes")->count(), 1);
  const auto path = dir / "spooldrv" / "LASER.esc";
  // Each escape is saved in a section named ESC_ plus its name.
  EXPECT_EQ(IniFile(path).ReadString("ESC_BoldItalic", "FontBold", ""), "1");
  EXPECT_EQ(IniFile(path).ReadString("ESC_BoldItalic", "FontItalic", ""), "1");
  EXPECT_EQ(IniFile(path).ReadString("ESC_BoldItalic", "FontSize", ""), "12");
  EXPECT_EQ(IniFile(path).ReadString("ESC_BoldItalic", "Escape", ""), "\\x027(s3B");
  // Row 0, column 1 of the options grid is the value stored as Report_File_lines.
  W<QTableWidget>("GridOptions")->item(0, 1)->setText("66");
  W<QComboBox>("cmbOrientation")->setCurrentText("LANDSCAPE");
  Click("btnCloseEsc");
  EXPECT_EQ(IniFile(path).ReadString("General", "Report_File_lines", ""), "66");
  EXPECT_EQ(IniFile(path).ReadString("General", "Default_Orientation", ""), "LANDSCAPE");
  // The "?" default shows that Report_Data_lines is written with an empty value rather than left
  // out.
  EXPECT_EQ(IniFile(path).ReadString("General", "Report_Data_lines", "?"), "");
  EXPECT_TRUE(W<QPushButton>("btnOpenEsc")->isEnabled());
  // Closing the file writes the options, clears the escape list and enables Open again.
  EXPECT_EQ(W<QListWidget>("lstEscapes")->count(), 0);
}

TEST_F(ConfigWindow, TheChosenLanguageTranslatesTheWindow) {
  WriteBytes(dir / "spanish.lng",
             "[Translations]\nFormMainCfg.Caption=Configuraci\xF3n\nFormMainCfg.btnOK.Caption=&Aceptar\n"
             "FormMainCfg.chkAutoDelete.Caption=Borrar ficheros\n");
  // The stored name differs in case from the file on disk and is still found.
  WriteBytes(dir / "talvern.dat", "[General]\nLanguage=SPANISH.LNG\n");
  Open();
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Configuraci\xC3\xB3n"));
  EXPECT_EQ(W<QPushButton>("btnOK")->text(), "&Aceptar");
  EXPECT_EQ(W<QCheckBox>("chkAutoDelete")->text(), "Borrar ficheros");
  // After translation the window opens on its first tab.
  EXPECT_EQ(W<QTabWidget>("PageControl1")->currentIndex(), 0);
}

// Translates a live window with the language file that ships with the sources. The warning sink
// collects any entry that matches no control, and OnTranslate counts the entries that were
// applied.
TEST_F(ConfigWindow, EveryEntryOfTheShippedEnglishFileReachesAControl) {
  Open();
  const std::filesystem::path file =
      std::filesystem::path(TALVERN_SOURCE_DIR) / "config" / "lang" / "suiteconfig.english.lng";
  const UiFileSection entries(file, "Translations");
  // More than 50 entries guards against the section being read as empty, which would make the
  // equal counts below pass without proving anything.
  ASSERT_GT(entries.Entries().size(), 50u);
  std::vector<std::string> warnings;
  std::size_t applied = 0;
  QtComponent root(form.get());
  TTamIdioma lang;
  lang.LanguageFile = file;
  lang.ObjStart = &root;
  lang.SetWarningSink([&](const std::string& line) { warnings.push_back(line); });
  lang.OnTranslate = [&](UiComponent&, std::string_view, const std::string&, std::string&) { ++applied; };
  lang.Translate();
  // Every entry has been applied, and none produced a warning.
  EXPECT_EQ(applied, entries.Entries().size());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(W<QTabWidget>("PageControlFTP")->tabText(1), "FTP Server");
}

// Changes the control of every key of a table to another value and records the text the
// key must then hold in its file.
template <typename Root>
void ChangeEveryControl(QWidget* form, SettingsTable<Root> table, std::map<std::string, std::string>& expected) {
  // A key's identifier is "section/key". Its control is found by the exact widget name held in the
  // table.
  for (const SettingKey<Root>& key : table) {
    const std::string id = std::string(key.section) + "/" + std::string(key.key);
    QObject* control = form->findChild<QObject*>(QString::fromLatin1(key.widget.data(), key.widget.size()));
    ASSERT_NE(control, nullptr) << key.widget;
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
      // Flipping the box always changes it, whatever its starting state.
      box->setChecked(!box->isChecked());
      expected[id] = box->isChecked() ? "1" : "0";
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      // At least two items are required so that moving one step along really changes the
      // selection. Index 1 of 2 wraps to 0.
      ASSERT_GT(combo->count(), 1) << key.widget;
      combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
      // A field reached through an int accessor is stored as the combo's index, and any other
      // field as the shown text.
      const bool byIndex = std::holds_alternative<int& (*)(Root&)>(key.field);
      expected[id] = byIndex ? std::to_string(combo->currentIndex()) : combo->currentText().toStdString();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      // Numeric fields get "31", and text fields get their current text plus "x", which always
      // differs from what was there.
      const bool number = !std::holds_alternative<std::string& (*)(Root&)>(key.field);
      const std::string typed = number ? "31" : edit->text().toStdString() + "x";
      edit->setText(QString::fromStdString(typed));
      // Directory keys gain a trailing "/", and scrambled keys are expected in their scrambled
      // form.
      std::string stored = key.kind == SettingKind::Directory ? typed + "/" : typed;
      expected[id] = key.scrambled ? ScrambleCredential(stored) : stored;
    } else {
      // Any control of another type is reported as a failure, but the loop carries on with the
      // remaining keys.
      ADD_FAILURE() << key.widget << " is no control the window can fill";
    }
  }
}

// at() throws for a key that ChangeEveryControl never recorded, so both calls must be given the
// same table.
template <typename Root>
void ExpectStored(const std::filesystem::path& file, SettingsTable<Root> table,
                  const std::map<std::string, std::string>& expected) {
  const IniFile ini(file);
  for (const SettingKey<Root>& key : table) {
    EXPECT_EQ(ini.ReadString(key.section, key.key, "<missing>"),
              expected.at(std::string(key.section) + "/" + std::string(key.key)))
        << file.filename() << " [" << key.section << "] " << key.key;
  }
}

TEST_F(ConfigWindow, EveryKeyOfEveryFileIsShownAndSavedByItsControl) {
  WriteBytes(dir / "english.lng", "");
  WriteBytes(dir / "spanish.lng", "");
  std::filesystem::create_directories(dir / "Skins");
  WriteBytes(dir / "Skins" / "blue.skn", "");
  WriteBytes(dir / "talvern.dat", test::EveryTalvernKey());
  WriteBytes(dir / "netspooler.dat", test::EveryNetSpoolerKey());
  WriteBytes(dir / "dirspooler.dat", test::EveryDirSpoolerKey());
  Open();
  // Shown and confirmed unchanged: not a byte moves.
  EXPECT_EQ(model.Talvern, ReadTalvernSettings(IniFile(dir / "talvern.dat")));
  EXPECT_EQ(W<QLineEdit>("txtMaxVariables")->text(), "77");
  EXPECT_EQ(W<QLineEdit>("txtWRepProxy")->text(), "proxy.example.org:3128");
  EXPECT_FALSE(W<QCheckBox>("chkVerifyCert")->isChecked());
  EXPECT_EQ(W<QLineEdit>("txtUserFTP")->text(), "anna");
  // An Ok after nothing was changed must leave all three files byte for byte as they were.
  Click("btnOK");
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), test::EveryTalvernKey());
  EXPECT_EQ(ReadBytes(dir / "netspooler.dat"), test::EveryNetSpoolerKey());
  EXPECT_EQ(ReadBytes(dir / "dirspooler.dat"), test::EveryDirSpoolerKey());

  // Every control changed: every key is written with what the control then shows.
  form.reset();
  // A fresh window reads the files just checked, so each control starts from the fixture's values.
  Open();
  std::map<std::string, std::string> talvern, net, winSpool;
  ChangeEveryControl(form.get(), TalvernSettingsKeys(), talvern);
  ChangeEveryControl(form.get(), SpoolerSettingsKeys(SpoolerKind::Net), net);
  ChangeEveryControl(form.get(), SpoolerSettingsKeys(SpoolerKind::Dir), winSpool);
  Click("btnOK");
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  ExpectStored(dir / "talvern.dat", TalvernSettingsKeys(), talvern);
  ExpectStored(dir / "netspooler.dat", SpoolerSettingsKeys(SpoolerKind::Net), net);
  ExpectStored(dir / "dirspooler.dat", SpoolerSettingsKeys(SpoolerKind::Dir), winSpool);
}

TEST_F(ConfigWindow, Windows1252ValuesAreShownDecodedAndKeptByteForByte) {
  const std::string before =
      "[General]\r\nExportDir=C:\\Exportaci\xF3n\r\nTempDir=C:\\Temp\\Se\xF1or\\\r\nAllowEmail=0\r\n"
      "[Email]\r\nFrom=Jos\xE9 <jose@example.com>\r\nPassword=contrase\xF1" "a\x80\r\n";
  WriteBytes(dir / "talvern.dat", before);
  Open();
  EXPECT_EQ(W<QLineEdit>("txtExportDir")->text(), QString::fromUtf8("C:\\Exportaci\xC3\xB3n"));
  EXPECT_EQ(W<QLineEdit>("txtMailPassV")->text(), QString::fromUtf8("contrase\xC3\xB1" "a\xE2\x82\xAC"));
  W<QCheckBox>("chkAllowEmail")->setChecked(true);
  Click("btnOK");
  std::string expected = before;
  // 12 is the length of "AllowEmail=0", so exactly that line is turned into "AllowEmail=1" and
  // every other byte is expected unchanged.
  expected.replace(expected.find("AllowEmail=0"), 12, "AllowEmail=1");
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), expected) << "an unrelated Ok keeps every other byte";

  // A changed value is written in Windows-1252.
  form.reset();
  Open();
  // The UTF-8 input is written back as single Windows-1252 bytes, as the expected value below
  // shows.
  Type("txtMailFromV", "Ren\xC3\xA9" "e \xE2\x82\xAC <renee@example.com>");
  Click("btnOK");
  EXPECT_EQ(Stored("talvern.dat", "Email", "From"), "Ren\xE9" "e \x80 <renee@example.com>");

  // A character that Windows-1252 lacks is refused: message, window open, nothing written.
  form.reset();
  Open();
  const std::string saved = ReadBytes(dir / "talvern.dat");
  // This UTF-8 character has no Windows-1252 byte.
  Type("txtMailFromV", "\xE4\xB8\xAD <zhong@example.com>");
  // This second change must not be written either, because a refused Ok saves nothing at all.
  W<QCheckBox>("chkAllowWeb")->setChecked(true);
  Click("btnOK");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The message names the field's label and the encoding.
  EXPECT_NE(dialogs.messages[0].find("From Email"), std::string::npos) << dialogs.messages[0];
  EXPECT_NE(dialogs.messages[0].find("Windows-1252"), std::string::npos) << dialogs.messages[0];
  EXPECT_NE(form->result(), QDialog::Accepted);
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), saved);
}

TEST_F(ConfigWindow, TwoWindowsKeepEachOthersChanges) {
  WriteBytes(dir / "talvern.dat", "[Email]\r\nHost=old\r\n");
  Open();
  // A second window on the same directory, with its own model and no printers.
  ConfigModel otherModel(dir.path(), dir / "autostart");
  FakeDialogs otherDialogs;
  TFormMainCfg other(otherModel, otherDialogs, {}, registry);
  other.FormShow();
  Type("txtMailHostV", "mail.example.com");
  other.findChild<QLineEdit*>(QStringLiteral("txtWRepHostname"))->setText(QStringLiteral("web.example.com"));
  other.findChild<QCheckBox*>(QStringLiteral("chkAutorunWIN"))->setChecked(true);
  // Each Ok writes only the keys its window changed. The second Ok adds WebRep without undoing the
  // first window's mail host.
  Click("btnOK");
  other.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  ASSERT_TRUE(otherDialogs.messages.empty()) << otherDialogs.messages.front();
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"),
            "[Email]\r\nHost=mail.example.com\r\n[WebRep]\r\nHostname=web.example.com\r\n");
  EXPECT_EQ(Stored("dirspooler.dat", "General", "Autorun"), "1");
}

TEST_F(ConfigWindow, AReadOnlySettingsFileIsNamedAndTheWindowStaysOpen) {
  const std::string before = "[General]\r\nAllowEmail=0\r\n";
  WriteBytes(dir / "talvern.dat", before);
  ::chmod((dir / "talvern.dat").c_str(), 0444);
  Open();
  W<QCheckBox>("chkAllowEmail")->setChecked(true);
  // The change to dirspooler.dat must be dropped as well. After a failed write, no file is written
  // at all.
  W<QCheckBox>("chkSystrayWIN")->setChecked(true);
  Click("btnOK");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The message names the file that could not be written.
  EXPECT_NE(dialogs.messages[0].find((dir / "talvern.dat").string()), std::string::npos) << dialogs.messages[0];
  EXPECT_NE(form->result(), QDialog::Accepted);
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "dirspooler.dat")) << "nothing is written";
  struct stat st {};
  ASSERT_EQ(::stat((dir / "talvern.dat").c_str(), &st), 0);
  // The file keeps its 0444 permissions after the failed attempt.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(ConfigWindow, ALimitThatIsNotAPositiveNumberIsRefusedByName) {
  Open();
  Type("txtMaxPages", "lots");
  Click("btnOK");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The refusal names the field by its label, and no settings file is created.
  EXPECT_NE(dialogs.messages[0].find("Most pages"), std::string::npos) << dialogs.messages[0];
  EXPECT_FALSE(std::filesystem::exists(dir / "talvern.dat"));
  Type("txtMaxPages", "2500");
  Click("btnOK");
  // Once the value is valid, it is written under Limits/MaxPages.
  EXPECT_EQ(Stored("talvern.dat", "Limits", "MaxPages"), "2500");
}

TEST_F(ConfigWindow, ListsAndTheColourGridShowWordsAndTheirLabelsWhole) {
  Open();
  auto* auth = W<QComboBox>("cmbMailAuthV");
  EXPECT_EQ(auth->itemText(0), "None");
  EXPECT_EQ(auth->itemText(6), "Automatic");
  EXPECT_EQ(W<QLineEdit>("txtMailPassV")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(W<QLineEdit>("txtWRepPassword")->echoMode(), QLineEdit::Password);
  form->resize(720, 540);
  // The window is given a size and shown, and events are processed so that layout sets real column
  // widths before they are measured.
  form->show();
  W<QTabWidget>("PageControlTalvern")->setCurrentIndex(1);
  QApplication::processEvents();
  auto* grid = W<QTableWidget>("GridColor");
  EXPECT_EQ(grid->item(199, 0)->text(), "Series 200");
  // "Series 200" is the longest label, so column 0 must be at least as wide as that text.
  const int needed = grid->fontMetrics().horizontalAdvance(grid->item(199, 0)->text());
  EXPECT_GE(grid->columnWidth(0), needed) << "row labels are not cut";
  // Rows 0, 16 and 199, the first, a middle and the last, each show a swatch and a name, never
  // text beginning with "$".
  for (int row : {0, 16, 199}) {
    EXPECT_FALSE(grid->item(row, 1)->icon().isNull()) << row;
    EXPECT_FALSE(grid->item(row, 1)->text().startsWith(QLatin1Char('$'))) << row;
  }
}

TEST_F(ConfigWindow, AQueueDirectoryThatCannotServeIsQuestionedAndCanBeBrowsed) {
  Open();
  Click("btnAddQueueWIN");
  Type("txtQueueNameWIN", "Sales");
  Type("txtDirQueueWIN", (dir / "missing").c_str());
  // Answering no to any question keeps the editor open without saving.
  dialogs.yes = false;
  Click("btnSaveQueueWIN");
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_NE(dialogs.questions[0].find("does not exist"), std::string::npos) << dialogs.questions[0];
  EXPECT_FALSE(std::filesystem::exists(dir / "dirspooler.dat")) << "No keeps editing";

  std::filesystem::create_directories(dir / "locked");
  ::chmod((dir / "locked").c_str(), 0555);
  Type("txtDirQueueWIN", (dir / "locked").c_str());
  Click("btnSaveQueueWIN");
  ASSERT_EQ(dialogs.questions.size(), 2u);
  EXPECT_NE(dialogs.questions[1].find("not writable"), std::string::npos) << dialogs.questions[1];

  std::filesystem::create_directories(dir / "in");
  dialogs.directory = QString::fromStdString((dir / "in").string());
  // The chooser's directory is copied into the field as it is.
  Click("btnBrowDirQueueWIN");
  EXPECT_EQ(W<QLineEdit>("txtDirQueueWIN")->text().toStdString(), (dir / "in").string());
  Click("btnSaveQueueWIN");
  EXPECT_EQ(dialogs.questions.size(), 2u) << "a writable directory asks nothing";
  EXPECT_EQ(Stored("dirspooler.dat", "QUEUE_Sales", "DirSpool"), (dir / "in").string());
  // The FTP queue page has no button for browsing directories.
  EXPECT_EQ(FindComponentIgnoringCase(form.get(), u"btnBrowDirQueueFTP"), nullptr)
      << "the FTP spooler's directories are on the server";
}

}  // namespace
}  // namespace talvern
