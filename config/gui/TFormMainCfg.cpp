/*
 * Builds the configuration dialog: top tabs for Talvern settings, mail and WebReports, the FTP
 * spooler, the directory spooler and ESC fonts. Controls carry the object names that the settings
 * key tables give, so FillSettings and CollectSettings reach them with no code written for each
 * key. On the first show, FormShow loads the model, fills every control, translates the window and
 * reads the controls back as the baseline. Ok collects the controls into the model and saves it,
 * and an error keeps the dialog open. Chart colours live in chartColors_, which the grid mirrors.
 * done records the tool path on every close.
 */
#include "config/gui/TFormMainCfg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/settings/ProgramFiles.h"
#include "common/settings/SettingsFileError.h"
#include "common/ui/TTamIdioma.h"
#include "common/ui/UiValues.h"
#include "common/ui/qt/QtComponent.h"
#include "config/ConfigValues.h"
#include "config/gui/ConfigDialogs.h"
#include "config/gui/EscFontsPage.h"
#include "config/gui/NamedWidgets.h"
#include "config/gui/QueuePanel.h"
#include "config/gui/SettingWidgets.h"

namespace talvern {
namespace {

// A page of a tab widget with a form layout, named and captioned.
QFormLayout* AddFormPage(QTabWidget* tabs, const char* name, const char* caption) {
  // The page is created as a child of the tab widget; addTab then takes it as a page.
  auto* page = Named<QWidget>(tabs, name);
  auto* form = new QFormLayout(page);
  tabs->addTab(page, QString::fromLatin1(caption));
  return form;
}

// An edit with a button beside it ("...", "Default") as one row of a form.
QLineEdit* AddEditWithButton(QFormLayout* form, const char* name, const char* caption,
                             const char* buttonName, const char* buttonCaption,
                             QPushButton** button) {
  QWidget* parent = form->parentWidget();
  // The edit and the button share the form's page as parent; the label is named "lbl" plus the
  // edit's name so CaptionOf finds it.
  auto* edit = Named<QLineEdit>(parent, name);
  *button = MakeButton(parent, buttonName, buttonCaption);
  auto* row = new QHBoxLayout;
  row->addWidget(edit, 1);
  row->addWidget(*button);
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
  form->addRow(label, row);
  return edit;
}

// A small square of the colour with a dark frame, shown before the colour's word.
QIcon Swatch(const QColor& color) {
  QPixmap pixmap(14, 14);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.setPen(QColor(64, 64, 64));
  // Drawing to width - 1 keeps the one-pixel frame inside the pixmap: for 14 by 14 it covers
  // pixels 0 to 13.
  painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
  return QIcon(pixmap);
}

// The words of the chart colours and the grid's row label, translated as messages.
constexpr const char* kSeriesWord = "Series";

}  // namespace

TFormMainCfg::TFormMainCfg(ConfigModel& model, ConfigDialogs& dialogs,
                           std::vector<std::string> printers, UserRegistry& registry,
                           QWidget* parent)
    : QDialog(parent),
      model_(model),
      dialogs_(dialogs),
      printers_(std::move(printers)),
      registry_(registry),
      chartColors_(kSchemeSeriesCount, 0) {
  setObjectName(QStringLiteral("FormMainCfg"));
  SetTalvernClass(this, "TFormMainCfg");
  setWindowTitle(QStringLiteral("TALVERN Print Suite - Configuration"));

  pages_ = Named<QTabWidget>(this, "PageControl1");
  pages_->addTab(BuildTalvernTab(), QStringLiteral("Talvern"));
  pages_->addTab(BuildMailTab(), QStringLiteral("Email / WebReports"));
  pages_->addTab(BuildFtpTab(), QStringLiteral("Spool-FTP"));
  pages_->addTab(BuildWinTab(), QStringLiteral("Spool-WIN"));
  // The ESC fonts page works on the model's tool directory.
  escFonts_ = new EscFontsPage(model_.ToolDir(), dialogs_, pages_);
  escFonts_->setObjectName(QStringLiteral("tabEscFonts"));
  pages_->addTab(escFonts_, QStringLiteral("escFonts"));

  auto* ok = MakeButton(this, "btnOK", "&Ok");
  auto* cancel = MakeButton(this, "btnCancel", "&Cancel");
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addLayout(buttons);

  // Masking finds edits by name, so it must follow the building of every tab that holds them.
  MaskPasswords(this, TalvernSettingsKeys());
  MaskPasswords(this, SpoolerSettingsKeys(SpoolerKind::Net));

  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });  // Escape rejects too
  // Choosing a top tab always selects its first sub-tab.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    // Pages that are not tab widgets are left alone.
    if (auto* inner = qobject_cast<QTabWidget*>(pages_->widget(index))) {
      inner->setCurrentIndex(0);
    }
  });
  resize(760, 540);
}

QWidget* TFormMainCfg::BuildTalvernTab() {
  // The tab widget is built without a parent; addTab in the constructor puts it under pages_.
  auto* tabs = Named<QTabWidget>(nullptr, "PageControlTalvern");
  QFormLayout* general = AddFormPage(tabs, "tabGeneralV", "General");
  cmbIdioma_ = AddList(general, "cmbIdioma", "Language", {});
  QPushButton* browse = nullptr;
  txtExportDir_ = AddEditWithButton(general, "txtExportDir", "Export Directory", "btnBrowTalvern",
                                    "...", &browse);
  // Controls with no member pointer are reached only by name, through the key tables.
  AddEdit(general, "txtTempDirV", "Temp Directory");
  cmbSkin_ = AddList(general, "cmbSkin", "Skin", {});
  AddCheck(general, "chkAutoDelete", "Auto-delete files");
  AddCheck(general, "chkShowRules", "Show Rules on Page");
  AddCheck(general, "chkAllowEmail", "Allow Send to Email");
  AddCheck(general, "chkAllowWeb", "Allow Send to Web Reports");
  AddCheck(general, "chkSmallButtons", "Show Small Buttons");
  AddCheck(general, "chkHandTool", "Start on Hand Tool");
  AddCheck(general, "chkMultipage", "Start on Multipage mode");
  AddCheck(general, "chkPDFcompress", "PDF Compression");
  AddList(general, "cmbPDFfonts", "PDF Fonts", kPdfFontChoices);
  connect(browse, &QPushButton::clicked, this, [this] { BrowseExportDir(); });

  auto* defaults = Named<QWidget>(tabs, "tabDefaults");
  auto* colorsBox = Named<QGroupBox>(defaults, "grpChartColors");
  colorsBox->setTitle(QStringLiteral("Chart Colors"));
  gridColor_ = Named<QTableWidget>(colorsBox, "GridColor");
  gridColor_->setColumnCount(2);
  // One grid row for each chart series.
  gridColor_->setRowCount(static_cast<int>(kSchemeSeriesCount));
  gridColor_->setHorizontalHeaderLabels({QStringLiteral("Series #"), QStringLiteral("Color")});
  gridColor_->verticalHeader()->hide();
  // Cells cannot be edited in place; a colour changes only through cellClicked and PickChartColor.
  gridColor_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The label column fits its longest label ("Series 200", translated); the colour
  // column takes the rest, with room for a swatch and a word.
  gridColor_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  gridColor_->horizontalHeader()->setStretchLastSection(true);
  gridColor_->setMinimumWidth(240);
  // Both cells of every row are created here, so item(row, column) in Translate and SetChartColor
  // always finds one.
  for (int row = 0; row < gridColor_->rowCount(); ++row) {
    gridColor_->setItem(row, 0, new QTableWidgetItem);
    gridColor_->setItem(row, 1, new QTableWidgetItem);
  }
  (new QVBoxLayout(colorsBox))->addWidget(gridColor_);
  connect(gridColor_, &QTableWidget::cellClicked, this,
          [this](int row, int column) { PickChartColor(row, column); });
  auto* defBox = Named<QGroupBox>(defaults, "grpTalvernDefaults");
  defBox->setTitle(QStringLiteral("Talvern Defaults"));
  txtTalvernDef_ = Named<QPlainTextEdit>(defBox, "txtTalvernDef");
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::Monospace);
  txtTalvernDef_->setFont(fixed);
  txtTalvernDef_->setLineWrapMode(QPlainTextEdit::NoWrap);
  (new QVBoxLayout(defBox))->addWidget(txtTalvernDef_);
  auto* defaultsLayout = new QHBoxLayout(defaults);
  defaultsLayout->addWidget(colorsBox, 1);
  defaultsLayout->addWidget(defBox, 2);
  tabs->addTab(defaults, QStringLiteral("Defaults"));
  tabs->addTab(BuildLimitsPage(), QStringLiteral("Limits"));
  return tabs;
}

QWidget* TFormMainCfg::BuildLimitsPage() {
  auto* page = Named<QWidget>(nullptr, "tabLimits");
  auto* box = Named<QGroupBox>(page, "grpLimits");
  box->setTitle(QStringLiteral("Limits of one report run"));
  auto* form = new QFormLayout(box);
  AddEdit(form, "txtMaxPicturePixels", "Largest picture (pixels)");
  AddEdit(form, "txtMaxPages", "Most pages");
  AddEdit(form, "txtMaxLineBytes", "Longest report line (bytes)");
  AddEdit(form, "txtMaxBlockBytes", "Largest band, group or memo (bytes)");
  AddEdit(form, "txtMaxIncludedLines", "Most included lines");
  AddEdit(form, "txtMaxBandLines", "Most band lines for one line");
  AddEdit(form, "txtMaxVariables", "Most variables");
  AddEdit(form, "txtMaxReportBytes", "Largest print job of the CUPS filter (bytes)");
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(box);
  layout->addStretch(1);
  return page;
}

QWidget* TFormMainCfg::BuildMailTab() {
  auto* page = Named<QWidget>(nullptr, "tabMail");
  auto* mailBox = Named<QGroupBox>(page, "grpEmail");
  mailBox->setTitle(QStringLiteral("Email"));
  auto* mail = new QFormLayout(mailBox);
  AddEdit(mail, "txtMailHostV", "SMTP Host");
  QPushButton* defPort = nullptr;
  QLineEdit* port = AddEditWithButton(mail, "txtMailPortV", "SMTP Port", "btnMailDefPortV", "Default",
                                      &defPort);
  AddEdit(mail, "txtMailFromV", "From Email");
  AddList(mail, "cmbMailAuthV", "Authentication", kMailAuthChoices);
  AddEdit(mail, "txtMailUserV", "Auth Username");
  AddEdit(mail, "txtMailPassV", "Auth Password");
  AddCheck(mail, "chkUseSSL", "Use SSL");
  AddList(mail, "cmbSslType", "Type", kSslTypeChoices);
  AddCheck(mail, "chkVerifyCert", "Verify the server's certificate");
  QPushButton* browseCA = nullptr;
  txtCAFile_ = AddEditWithButton(mail, "txtCAFile", "Trusted certificates (PEM)", "btnBrowCAFile", "...",
                                 &browseCA);
  AddCheck(mail, "chkMailLog", "Save Logs");
  // The Default button writes the service name "smtp" rather than a number.
  connect(defPort, &QPushButton::clicked, this, [port] { port->setText(QStringLiteral("smtp")); });
  connect(browseCA, &QPushButton::clicked, this, [this] { BrowseCAFile(); });

  auto* webBox = Named<QGroupBox>(page, "grpWebReports");
  webBox->setTitle(QStringLiteral("WebReports"));
  auto* web = new QFormLayout(webBox);
  AddEdit(web, "txtWRepHostname", "Hostname");
  QPushButton* webPort = nullptr;
  QLineEdit* reportsPort = AddEditWithButton(web, "txtWRepPort", "Reports IP Port", "btnWebrepPort",
                                             "Default", &webPort);
  AddEdit(web, "txtWRepUsername", "Username");
  AddEdit(web, "txtWRepPassword", "Password");
  AddEdit(web, "txtWRepProxy", "HTTP Proxy (host:port)");
  AddEdit(web, "txtWRepScramble", "Scramble alphabet");
  connect(webPort, &QPushButton::clicked, this, [reportsPort] { reportsPort->setText(QStringLiteral("8081")); });

  auto* layout = new QHBoxLayout(page);
  layout->addWidget(mailBox, 1);
  layout->addWidget(webBox, 1, Qt::AlignTop);
  return page;
}

QWidget* TFormMainCfg::BuildFtpTab() {
  ftpPages_ = Named<QTabWidget>(nullptr, "PageControlFTP");
  QFormLayout* general = AddFormPage(ftpPages_, "tabGeneralFTP", "General");
  AddEdit(general, "txtTempDirFTP", "Temporary file Dir");
  AddEdit(general, "txtFilterFTP", "extension Filter");
  AddCheck(general, "chkSysTrayFTP", "Put in systray when start");
  AddCheck(general, "chkConnectStartFTP", "Connect on start spooler");
  AddCheck(general, "chkAllowStopFTP", "Allow Stop spooler");
  AddCheck(general, "chkAutorunFTP", "Autorun on windows start");
  AddCheck(general, "chkAllowQuitFTP", "Allow quit and download spooler");
  AddCheck(general, "chkOnlyPreviewFTP", "Only Preview report");
  AddEdit(general, "txtViewerTimeoutFTP", "Stop a hanging viewer after (minutes, 0: never)");

  QFormLayout* server = AddFormPage(ftpPages_, "tabServerFTP", "FTP Server");
  AddEdit(server, "txtServerFTP", "FTP Server");
  QPushButton* defPort = nullptr;
  QLineEdit* port = AddEditWithButton(server, "txtPortFTP", "Port", "btnDefPortFTP", "Default", &defPort);
  AddEdit(server, "txtUserFTP", "Username");
  AddEdit(server, "txtPasswordFTP", "Password");
  AddEdit(server, "txtTImeoutFTP", "Timeout (secs)");
  AddEdit(server, "txtSpoolTimeFTP", "Spooler Timer (secs)");
  AddCheck(server, "chkAutodeleteFTP", "Autodelete files after printted");
  connect(defPort, &QPushButton::clicked, this, [port] { port->setText(QStringLiteral("21")); });

  QFormLayout* connection = AddFormPage(ftpPages_, "tabConnectionFTP", "Connection");
  cmbConTypeFTP_ = AddList(connection, "cmbConTypeFTP", "Connection Type", kConnectionTypeChoices);
  txtProxyServerFTP_ = AddEdit(connection, "txtProxyServerFTP", "Proxy Server");
  txtSocksServerFTP_ = AddEdit(connection, "txtSocksServerFTP", "Server");
  txtSocksPortFTP_ = AddEdit(connection, "txtSocksPortFTP", "Port");
  txtSocksUserFTP_ = AddEdit(connection, "txtSocksUserFTP", "Username");
  txtSocksPasswordFTP_ = AddEdit(connection, "txtSocksPasswordFTP", "Password");
  // Changing the connection type enables the fields that type uses.
  connect(cmbConTypeFTP_, &QComboBox::currentIndexChanged, this, [this] { UpdateConnectionFields(); });
  connect(ftpPages_, &QTabWidget::currentChanged, this, [this](int index) {
    // The fields are also refreshed whenever the Connection page is shown, which moves the focus
    // to its enabled field.
    if (ftpPages_->widget(index)->objectName() == QStringLiteral("tabConnectionFTP")) {
      UpdateConnectionFields();
    }
  });

  // The FTP spooler's queue directories are on the server: nothing to check or browse here.
  queuesFtp_ = new QueuePanel("FTP", model_.ToolDir() / std::string(kNetSpoolerSettingsName),
                              QueuePanel::Directories::Remote, dialogs_, ftpPages_);
  queuesFtp_->setObjectName(QStringLiteral("tabQueuesFTP"));
  ftpPages_->addTab(queuesFtp_, QStringLiteral("Queues"));
  return ftpPages_;
}

QWidget* TFormMainCfg::BuildWinTab() {
  winPages_ = Named<QTabWidget>(nullptr, "PageControlWIN");
  QFormLayout* general = AddFormPage(winPages_, "tabGeneralWIN", "General");
  AddEdit(general, "txtSpoolTimeWIN", "Spooler Timer (secs)");
  AddCheck(general, "chkSystrayWIN", "Put in systray when start");
  AddCheck(general, "chkConnectStartWIN", "Start spool when start application");
  AddCheck(general, "chkAllowStopWIN", "Allow Stop spooler");
  AddCheck(general, "chkAutorunWIN", "Autorun on windows start");
  AddCheck(general, "chkAllowQuitWIN", "Allow quit and download spooler");
  AddCheck(general, "chkAutoDeleteWIN", "Autodelete files after printted");
  AddCheck(general, "chkOnlyPreviewWIN", "Only Preview report");
  AddEdit(general, "txtViewerTimeoutWIN", "Stop a hanging viewer after (minutes, 0: never)");
  // Directory spooler queues are on this machine, so their panel checks and browses directories.
  queuesWin_ = new QueuePanel("WIN", model_.ToolDir() / std::string(kDirSpoolerSettingsName),
                              QueuePanel::Directories::Local, dialogs_, winPages_);
  queuesWin_->setObjectName(QStringLiteral("tabQueuesWIN"));
  winPages_->addTab(queuesWin_, QStringLiteral("Queues"));
  return winPages_;
}

void TFormMainCfg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // shown_ makes only the first show load and fill the window; showing it again keeps the user's
  // edits.
  if (!shown_) FormShow();
}

void TFormMainCfg::FormShow() {
  shown_ = true;
  try {
    // A failed load is reported, and filling goes on with whatever the model holds.
    model_.Load();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
  }
  FillControls();
  // Both queue panels get the same printer list and the model's ESC names.
  queuesFtp_->Fill(printers_, model_.EscNames);
  queuesWin_->Fill(printers_, model_.EscNames);
  escFonts_->Fill(model_.EscNames);
  // Translate reads the language from cmbIdioma_, so it must follow FillControls.
  Translate();
  try {
    // What the controls show is what "&Ok" compares with: a value that the controls cannot
    // show as stored (an index out of range, a language not in the list) is kept unless
    // the user changes it.
    ReadControls();
    model_.KeepAsShown();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
  }
  pages_->setCurrentIndex(0);
  // The first page is the Talvern tab, built as a QTabWidget, so the cast holds.
  static_cast<QTabWidget*>(pages_->widget(0))->setCurrentIndex(0);
}

void TFormMainCfg::FillControls() {
  // The language and skin lists are filled before FillSettings, so their combo boxes can select
  // the stored texts.
  cmbIdioma_->clear();
  for (const std::string& lang : model_.Languages) cmbIdioma_->addItem(Qs(lang));
  cmbSkin_->clear();
  for (const std::string& skin : model_.Skins) cmbSkin_->addItem(Qs(skin));
  FillSettings(this, TalvernSettingsKeys(), model_.Talvern);
  FillSettings(this, SpoolerSettingsKeys(SpoolerKind::Net), model_.Net);
  FillSettings(this, SpoolerSettingsKeys(SpoolerKind::Dir), model_.Dir);
  for (int row = 0; row < static_cast<int>(kSchemeSeriesCount); ++row) {
    // SetChartColor updates both chartColors_ and the grid cell.
    SetChartColor(row, model_.ChartColors[static_cast<std::size_t>(row)]);
  }
  txtTalvernDef_->setPlainText(Qs(model_.TalvernDef));
  // Sets the connection fields' enabled state for the type just shown.
  UpdateConnectionFields();
}

void TFormMainCfg::ReadControls() {
  // A ConfigError thrown by a later table leaves the earlier tables already written into the
  // model.
  CollectSettings(this, TalvernSettingsKeys(), model_.Talvern);
  CollectSettings(this, SpoolerSettingsKeys(SpoolerKind::Net), model_.Net);
  CollectSettings(this, SpoolerSettingsKeys(SpoolerKind::Dir), model_.Dir);
  for (std::size_t i = 0; i < kSchemeSeriesCount; ++i) model_.ChartColors[i] = chartColors_[i];
  model_.TalvernDef = Std(txtTalvernDef_->toPlainText());
}

void TFormMainCfg::Translate() {
  // The language is the selected entry, or the stored one when nothing is selected; an empty name
  // skips the translation of the controls.
  const std::string language = cmbIdioma_->currentIndex() >= 0
                                   ? Std(cmbIdioma_->currentText())
                                   : model_.Talvern.General.Language;
  if (!language.empty()) {
    QtComponent form(this);
    lang_.LanguageFile = model_.ToolDir() / language;
    // ObjStart points at a local QtComponent and is reset to null before that object goes out of
    // scope.
    lang_.ObjStart = &form;
    lang_.Translate();
    lang_.ObjStart = nullptr;
  }
  // The grid's words are run-time texts: translated as messages.
  const QString series = QString::fromStdString(Word(kSeriesWord));
  for (int row = 0; row < gridColor_->rowCount(); ++row) {
    // For example, row 0 reads "Series 1".
    gridColor_->item(row, 0)->setText(series + QStringLiteral(" %1").arg(row + 1));
    // Redrawing each colour cell translates its colour word again.
    SetChartColor(row, chartColors_[static_cast<std::size_t>(row)]);
  }
}

std::string TFormMainCfg::Word(const char* english) {
  return lang_.TranslateMessage(english);
}

void TFormMainCfg::UpdateConnectionFields() {
  const std::initializer_list<QLineEdit*> socks = {txtSocksServerFTP_, txtSocksPortFTP_,
                                                   txtSocksUserFTP_, txtSocksPasswordFTP_};
  // Every field is disabled first; then FtpProxy enables the proxy server, and any index from
  // Socks4 up enables the four SOCKS fields. Other types, including -1, leave all of them
  // disabled.
  txtProxyServerFTP_->setEnabled(false);
  for (QLineEdit* edit : socks) edit->setEnabled(false);
  const int type = cmbConTypeFTP_->currentIndex();
  if (type == static_cast<int>(FtpConnectionType::FtpProxy)) {
    txtProxyServerFTP_->setEnabled(true);
    txtProxyServerFTP_->setFocus();
  } else if (type >= static_cast<int>(FtpConnectionType::Socks4)) {
    for (QLineEdit* edit : socks) edit->setEnabled(true);
    txtSocksServerFTP_->setFocus();
  }
}

void TFormMainCfg::BrowseExportDir() {
  const auto file = dialogs_.ChooseFile(this, QStringLiteral("Set Export Dir"), txtExportDir_->text());
  // Only the chosen file's folder is kept, e.g. "/a/b/c.txt" gives "/a/b".
  if (file) txtExportDir_->setText(QFileInfo(*file).absolutePath());
}

void TFormMainCfg::BrowseCAFile() {
  const auto file = dialogs_.ChooseFile(this, QStringLiteral("Trusted certificates (PEM)"), txtCAFile_->text());
  if (file) txtCAFile_->setText(*file);
}

void TFormMainCfg::SetChartColor(int row, Color color) {
  chartColors_[static_cast<std::size_t>(row)] = color;
  QTableWidgetItem* cell = gridColor_->item(row, 1);
  const QColor shown = ToQColor(color);
  cell->setIcon(Swatch(shown));
  cell->setText(QString::fromStdString(Word(std::string(ColorWord(color)).c_str())));
  // The tooltip shows the colour in upper-case hex, e.g. "#FF0000".
  cell->setToolTip(shown.name(QColor::HexRgb).toUpper());
}

void TFormMainCfg::PickChartColor(int row, int column) {
  // Only the colour column opens the picker, and a cancelled picker leaves the colour unchanged.
  if (column != 1 || row < 0) return;
  const auto color = dialogs_.ChooseColor(this, ToQColor(chartColors_[static_cast<std::size_t>(row)]));
  if (color) SetChartColor(row, FromQColor(*color));
}

void TFormMainCfg::OkClick() {
  try {
    // On any error the message is shown and the dialog stays open.
    ReadControls();
    model_.Save();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
    return;
  }
  accept();
}

void TFormMainCfg::done(int result) {
  try {
    // done runs on both accept and reject, so the tool path is recorded either way; an error is
    // shown but does not stop the close.
    model_.RecordToolPath(registry_);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
  }
  QDialog::done(result);
}

}  // namespace talvern
