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

#include <deque>

#include "common/settings/IniFile.h"
#include "common/ui/TTamIdioma.h"
#include "common/ui/qt/QtComponent.h"
#include "config/gui/ConfigDialogs.h"
#include "config/gui/TFormMainCfg.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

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
  bool AskYesNo(QWidget*, const QString& text) override {
    questions.push_back(text.toStdString());
    return yes;
  }
  std::optional<QString> ChooseFile(QWidget*, const QString&, const QString&) override { return file; }
  std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return color; }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return font; }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  bool yes = true;
  std::optional<QString> file;
  std::optional<QColor> color;
  std::optional<QFont> font;
};

class ConfigWindow : public ::testing::Test {
 protected:
  ConfigWindow() : app(App()), model(dir.path(), dir / "autostart"), registry(dir / "registry.ini") {}

  void Open() {
    form = std::make_unique<TFormMainCfg>(model, dialogs, std::vector<std::string>{"office", "pdf"},
                                          registry);
    form->FormShow();
  }
  template <typename T>
  T* W(const char* name) {
    auto* widget = qobject_cast<T*>(FindComponentIgnoringCase(form.get(), QString::fromLatin1(name)));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Type(const char* name, const char* text) { W<QLineEdit>(name)->setText(QString::fromUtf8(text)); }
  void Click(const char* name) { W<QPushButton>(name)->click(); }
  std::string Stored(const char* file, const char* section, const char* key) {
    return IniFile(dir / file).ReadString(section, key, "<missing>");
  }

  QApplication& app;
  TempDir dir;
  ConfigModel model;
  UserRegistry registry;
  FakeDialogs dialogs;
  std::unique_ptr<TFormMainCfg> form;
};

TEST_F(ConfigWindow, FilledControlsAreWrittenByOk) {
  WriteBytes(dir / "english.lng", "");
  WriteBytes(dir / "spanish.lng", "");
  Open();
  EXPECT_EQ(form->windowTitle(), "TALVERN Print Suite - Configuration");
  W<QComboBox>("cmbIdioma")->setCurrentText("spanish.lng");
  Type("txtExportDir", "/srv/out");
  Type("txtTempDirV", "/tmp/tv");
  W<QCheckBox>("chkAutoDelete")->setChecked(true);
  W<QCheckBox>("chkPDFcompress")->setChecked(true);
  W<QComboBox>("cmbPDFfonts")->setCurrentIndex(2);
  W<QPlainTextEdit>("txtTalvernDef")->setPlainText("<FONT NAME=\"Arial\">");
  Type("txtMailHostV", "mail.example.com");
  Type("txtMailPortV", "2525");
  Click("btnMailDefPortV");
  Type("txtMailPassV", "pw");
  W<QComboBox>("cmbMailAuthV")->setCurrentIndex(2);
  Click("btnWebrepPort");
  Type("txtServerFTP", "ftp.example.com");
  Click("btnDefPortFTP");
  Type("txtUserFTP", "anna");
  Type("txtTImeoutFTP", "abc");
  Type("txtSpoolTimeFTP", "0");
  W<QComboBox>("cmbConTypeFTP")->setCurrentIndex(4);
  Type("txtSpoolTimeWIN", "45");
  W<QCheckBox>("chkAutorunWIN")->setChecked(true);
  Click("btnOK");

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
      {"talvern.dat", "General", "ShowRules", "0"},
      {"talvern.dat", "General", "PDFcompress", "1"},
      {"talvern.dat", "General", "PDFfonts", "2"},
      {"talvern.dat", "General", "Skin", "Default"},
      {"talvern.dat", "Email", "Host", "mail.example.com"},
      {"talvern.dat", "Email", "Port", "smtp"},
      {"talvern.dat", "Email", "Auth", "2"},
      {"talvern.dat", "Email", "Password", "pw"},
      {"talvern.dat", "WebRep", "Port", "8081"},
      {"netspooler.dat", "General", "FtpServer", "ftp.example.com"},
      {"netspooler.dat", "General", "FtpPort", "21"},
      {"netspooler.dat", "General", "FtpTimeOut", "30"},
      {"netspooler.dat", "General", "FtpSpoolTime", "20"},
      {"netspooler.dat", "General", "ConnectionType", "4"},
      {"dirspooler.dat", "General", "SpoolTime", "45"},
      {"dirspooler.dat", "General", "Autorun", "1"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Stored(row.file, row.section, row.key), row.expected)
        << row.file << " [" << row.section << "] " << row.key;
  }
  EXPECT_EQ(ReadBytes(dir / "TALVERN.DEF"), "<FONT NAME=\"Arial\">");
  EXPECT_TRUE(AutostartEntries(dir / "autostart").Read(kWinSpoolerAutorunName).has_value());
  EXPECT_EQ(registry.ReadString(kTalvernRegistryKey, "Path"), dir.path().string());
}

TEST_F(ConfigWindow, ConnectionTypesEnableExactlyTheirFields) {
  Open();
  const char* socks[] = {"txtSocksServerFTP", "txtSocksPortFTP", "txtSocksUserFTP",
                         "txtSocksPasswordFTP"};
  auto* type = W<QComboBox>("cmbConTypeFTP");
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
  EXPECT_EQ(W<QComboBox>("cmbPDFfonts")->currentIndex(), -1) << "an index out of range selects nothing";
  Type("txtMailHostV", "changed");
  Click("btnCancel");
  EXPECT_EQ(ReadBytes(dir / "talvern.dat"), talvern);
  EXPECT_FALSE(std::filesystem::exists(dir / "netspooler.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "TALVERN.DEF"));
  EXPECT_EQ(registry.ReadString(kTalvernRegistryKey, "Path"), dir.path().string());
}

TEST_F(ConfigWindow, ALanguageOrSkinThatIsNotInItsListIsWrittenEmpty) {
  WriteBytes(dir / "ENGLISH.LNG", "");
  WriteBytes(dir / "talvern.dat", "[General]\r\nLanguage=english.lng\r\nSkin=gone.skn\r\n");
  Open();
  // Found ignoring case, as the file look-ups find it; the missing skin selects nothing.
  EXPECT_EQ(W<QComboBox>("cmbIdioma")->currentText(), "ENGLISH.LNG");
  EXPECT_EQ(W<QComboBox>("cmbSkin")->currentIndex(), -1);
  Click("btnOK");
  EXPECT_EQ(Stored("talvern.dat", "General", "Language"), "ENGLISH.LNG");
  EXPECT_EQ(Stored("talvern.dat", "General", "Skin"), "");
}

TEST_F(ConfigWindow, ChartColourPickedForSeries17IsStoredByName) {
  Open();
  auto* grid = W<QTableWidget>("GridColor");
  EXPECT_EQ(grid->item(16, 0)->text(), "Series 17");
  dialogs.color = QColor(0, 0, 255);
  emit grid->cellClicked(16, 1);
  EXPECT_EQ(grid->item(16, 1)->text(), "clBlue");
  Click("btnOK");
  EXPECT_EQ(Stored("talvern.dat", "Scheme1", "17"), "clBlue");
}

TEST_F(ConfigWindow, CancellingTheExportDirectoryDialogKeepsTheField) {
  Open();
  Type("txtExportDir", "/keep");
  dialogs.file.reset();
  Click("btnBrowTalvern");
  EXPECT_EQ(W<QLineEdit>("txtExportDir")->text(), "/keep");
  dialogs.file = QString::fromStdString((dir / "out" / "report.txt").string());
  Click("btnBrowTalvern");
  EXPECT_EQ(W<QLineEdit>("txtExportDir")->text().toStdString(), (dir / "out").string());
}

TEST_F(ConfigWindow, QueuesAreAddedSavedAndDeletedAtOnce) {
  std::filesystem::create_directories(dir / "spooldrv");
  WriteBytes(dir / "spooldrv" / "EPSON.esc", "");
  Open();
  auto* list = W<QListWidget>("lstQueuesWIN");
  EXPECT_TRUE(list->isEnabled());
  EXPECT_FALSE(W<QLineEdit>("txtQueueNameWIN")->isEnabled());
  Click("btnAddQueueWIN");
  EXPECT_FALSE(list->isEnabled());
  Click("btnSaveQueueWIN");
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Necessary section name"});
  Type("txtQueueNameWIN", "Sales");
  Type("txtDirQueueWIN", "/srv/in/sales");
  W<QComboBox>("cmbPrinterWIN")->setCurrentText("pdf");
  auto* esc = W<QComboBox>("cmbEscFileWIN");
  EXPECT_EQ(esc->itemText(0), "none");
  esc->setCurrentText("EPSON");
  Click("btnSaveQueueWIN");
  EXPECT_TRUE(list->isEnabled());
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(Stored("dirspooler.dat", "QUEUE_Sales", "Printer"), "pdf");
  EXPECT_EQ(Stored("dirspooler.dat", "QUEUE_Sales", "EscFile"), "EPSON");
  list->setCurrentRow(0);
  dialogs.yes = true;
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
  EXPECT_EQ(W<QComboBox>("cmbPrinterWIN")->currentIndex(), -1);
  EXPECT_EQ(W<QComboBox>("cmbEscFileWIN")->currentText(), "none");
  Click("btnModifyQueueWIN");
  Click("btnSaveQueueWIN");
  EXPECT_EQ(Stored("dirspooler.dat", "QUEUE_Stock", "Printer"), "");
  EXPECT_EQ(Stored("dirspooler.dat", "QUEUE_Stock", "EscFile"), "none");
  EXPECT_EQ(list->count(), 1);
}

TEST_F(ConfigWindow, EscapeDefinitionsAreCreatedEditedAndClosed) {
  Open();
  auto* files = W<QComboBox>("cmbEscFile");
  EXPECT_FALSE(W<QPushButton>("btnCloseEsc")->isEnabled());
  Click("btnNewEsc");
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
  Click("btnFont");
  Click("btnSaveEsc");
  EXPECT_EQ(W<QListWidget>("lstEscapes")->count(), 1);
  const auto path = dir / "spooldrv" / "LASER.esc";
  EXPECT_EQ(IniFile(path).ReadString("ESC_BoldItalic", "FontBold", ""), "1");
  EXPECT_EQ(IniFile(path).ReadString("ESC_BoldItalic", "FontItalic", ""), "1");
  EXPECT_EQ(IniFile(path).ReadString("ESC_BoldItalic", "FontSize", ""), "12");
  EXPECT_EQ(IniFile(path).ReadString("ESC_BoldItalic", "Escape", ""), "\\x027(s3B");
  W<QTableWidget>("GridOptions")->item(0, 1)->setText("66");
  W<QComboBox>("cmbOrientation")->setCurrentText("LANDSCAPE");
  Click("btnCloseEsc");
  EXPECT_EQ(IniFile(path).ReadString("General", "Report_File_lines", ""), "66");
  EXPECT_EQ(IniFile(path).ReadString("General", "Default_Orientation", ""), "LANDSCAPE");
  EXPECT_EQ(IniFile(path).ReadString("General", "Report_Data_lines", "?"), "");
  EXPECT_TRUE(W<QPushButton>("btnOpenEsc")->isEnabled());
  EXPECT_EQ(W<QListWidget>("lstEscapes")->count(), 0);
}

TEST_F(ConfigWindow, TheChosenLanguageTranslatesTheWindow) {
  WriteBytes(dir / "spanish.lng",
             "[Translations]\nFormMainCfg.Caption=Configuraci\xF3n\nFormMainCfg.btnOK.Caption=&Aceptar\n"
             "FormMainCfg.chkAutoDelete.Caption=Borrar ficheros\n");
  WriteBytes(dir / "talvern.dat", "[General]\nLanguage=SPANISH.LNG\n");
  Open();
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Configuraci\xC3\xB3n"));
  EXPECT_EQ(W<QPushButton>("btnOK")->text(), "&Aceptar");
  EXPECT_EQ(W<QCheckBox>("chkAutoDelete")->text(), "Borrar ficheros");
  EXPECT_EQ(W<QTabWidget>("PageControl1")->currentIndex(), 0);
}

TEST_F(ConfigWindow, EveryEntryOfTheShippedEnglishFileReachesAControl) {
  Open();
  const std::filesystem::path file =
      std::filesystem::path(TALVERN_SOURCE_DIR) / "config" / "lang" / "suiteconfig.english.lng";
  const UiFileSection entries(file, "Translations");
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
  EXPECT_EQ(applied, entries.Entries().size());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(W<QTabWidget>("PageControlFTP")->tabText(1), "FTP Server");
}

}  // namespace
}  // namespace talvern
