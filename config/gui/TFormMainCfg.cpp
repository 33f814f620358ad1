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

namespace talvern {
namespace {

// A page of a tab widget with a form layout, named and captioned.
QFormLayout* AddFormPage(QTabWidget* tabs, const char* name, const char* caption) {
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

void SelectIndex(QComboBox* combo, int stored) { combo->setCurrentIndex(ListIndex(stored, combo->count())); }

// Position of a file name in a list, ignoring case as the file look-ups do.
int FindFileEntry(QComboBox* combo, const std::string& name) {
  return combo->findText(Qs(name), Qt::MatchFixedString);
}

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

  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });  // Escape rejects too
  // Choosing a top tab always selects its first sub-tab.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (auto* inner = qobject_cast<QTabWidget*>(pages_->widget(index))) {
      inner->setCurrentIndex(0);
    }
  });
  resize(680, 520);
}

QWidget* TFormMainCfg::BuildTalvernTab() {
  auto* tabs = Named<QTabWidget>(nullptr, "PageControlTalvern");
  QFormLayout* general = AddFormPage(tabs, "tabGeneralV", "General");
  cmbIdioma_ = AddList(general, "cmbIdioma", "Language", {});
  QPushButton* browse = nullptr;
  txtExportDir_ = AddEditWithButton(general, "txtExportDir", "Export Directory", "btnBrowTalvern",
                                    "...", &browse);
  txtTempDirV_ = AddEdit(general, "txtTempDirV", "Temp Directory");
  cmbSkin_ = AddList(general, "cmbSkin", "Skin", {});
  chkAutoDelete_ = AddCheck(general, "chkAutoDelete", "Auto-delete files");
  chkShowRules_ = AddCheck(general, "chkShowRules", "Show Rules on Page");
  chkAllowEmail_ = AddCheck(general, "chkAllowEmail", "Allow Send to Email");
  chkAllowWeb_ = AddCheck(general, "chkAllowWeb", "Allow Send to Web Reports");
  chkSmallButtons_ = AddCheck(general, "chkSmallButtons", "Show Small Buttons");
  chkHandTool_ = AddCheck(general, "chkHandTool", "Start on Hand Tool");
  chkMultipage_ = AddCheck(general, "chkMultipage", "Start on Multipage mode");
  chkPDFcompress_ = AddCheck(general, "chkPDFcompress", "PDF Compression");
  cmbPDFfonts_ = AddList(general, "cmbPDFfonts", "PDF Fonts", kPdfFontChoices);
  connect(browse, &QPushButton::clicked, this, [this] { BrowseExportDir(); });

  auto* defaults = Named<QWidget>(tabs, "tabDefaults");
  auto* colorsBox = Named<QGroupBox>(defaults, "grpChartColors");
  colorsBox->setTitle(QStringLiteral("Chart Colors"));
  gridColor_ = Named<QTableWidget>(colorsBox, "GridColor");
  gridColor_->setColumnCount(2);
  gridColor_->setRowCount(static_cast<int>(kSchemeSeriesCount));
  gridColor_->setHorizontalHeaderLabels({QStringLiteral("Series #"), QStringLiteral("Color")});
  gridColor_->verticalHeader()->hide();
  gridColor_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridColor_->horizontalHeader()->setStretchLastSection(true);
  gridColor_->setColumnWidth(0, 90);
  for (int row = 0; row < gridColor_->rowCount(); ++row) {
    gridColor_->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Series %1").arg(row + 1)));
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
  return tabs;
}

QWidget* TFormMainCfg::BuildMailTab() {
  auto* page = Named<QWidget>(nullptr, "tabMail");
  auto* mailBox = Named<QGroupBox>(page, "grpEmail");
  mailBox->setTitle(QStringLiteral("Email"));
  auto* mail = new QFormLayout(mailBox);
  txtMailHostV_ = AddEdit(mail, "txtMailHostV", "SMTP Host");
  QPushButton* defPort = nullptr;
  txtMailPortV_ = AddEditWithButton(mail, "txtMailPortV", "SMTP Port", "btnMailDefPortV", "Default",
                                    &defPort);
  txtMailFromV_ = AddEdit(mail, "txtMailFromV", "From Email");
  cmbMailAuthV_ = AddList(mail, "cmbMailAuthV", "Authentication", kMailAuthChoices);
  txtMailUserV_ = AddEdit(mail, "txtMailUserV", "Auth Username");
  txtMailPassV_ = AddEdit(mail, "txtMailPassV", "Auth Password", true);
  chkUseSSL_ = AddCheck(mail, "chkUseSSL", "Use SSL");
  cmbSslType_ = AddList(mail, "cmbSslType", "Type", kSslTypeChoices);
  chkMailLog_ = AddCheck(mail, "chkMailLog", "Save Logs");
  connect(defPort, &QPushButton::clicked, this, [this] { txtMailPortV_->setText(QStringLiteral("smtp")); });

  auto* webBox = Named<QGroupBox>(page, "grpWebReports");
  webBox->setTitle(QStringLiteral("WebReports"));
  auto* web = new QFormLayout(webBox);
  txtWRepHostname_ = AddEdit(web, "txtWRepHostname", "Hostname");
  QPushButton* webPort = nullptr;
  txtWRepPort_ = AddEditWithButton(web, "txtWRepPort", "Reports IP Port", "btnWebrepPort", "Default",
                                   &webPort);
  txtWRepUsername_ = AddEdit(web, "txtWRepUsername", "Username");
  txtWRepPassword_ = AddEdit(web, "txtWRepPassword", "Password", true);
  connect(webPort, &QPushButton::clicked, this, [this] { txtWRepPort_->setText(QStringLiteral("8081")); });

  auto* layout = new QHBoxLayout(page);
  layout->addWidget(mailBox, 1);
  layout->addWidget(webBox, 1, Qt::AlignTop);
  return page;
}

QWidget* TFormMainCfg::BuildFtpTab() {
  ftpPages_ = Named<QTabWidget>(nullptr, "PageControlFTP");
  QFormLayout* general = AddFormPage(ftpPages_, "tabGeneralFTP", "General");
  txtTempDirFTP_ = AddEdit(general, "txtTempDirFTP", "Temporary file Dir");
  txtFilterFTP_ = AddEdit(general, "txtFilterFTP", "extension Filter");
  chkSysTrayFTP_ = AddCheck(general, "chkSysTrayFTP", "Put in systray when start");
  chkConnectStartFTP_ = AddCheck(general, "chkConnectStartFTP", "Connect on start spooler");
  chkAllowStopFTP_ = AddCheck(general, "chkAllowStopFTP", "Allow Stop spooler");
  chkAutorunFTP_ = AddCheck(general, "chkAutorunFTP", "Autorun on windows start");
  chkAllowQuitFTP_ = AddCheck(general, "chkAllowQuitFTP", "Allow quit and download spooler");
  chkOnlyPreviewFTP_ = AddCheck(general, "chkOnlyPreviewFTP", "Only Preview report");

  QFormLayout* server = AddFormPage(ftpPages_, "tabServerFTP", "FTP Server");
  txtServerFTP_ = AddEdit(server, "txtServerFTP", "FTP Server");
  QPushButton* defPort = nullptr;
  txtPortFTP_ = AddEditWithButton(server, "txtPortFTP", "Port", "btnDefPortFTP", "Default", &defPort);
  txtUserFTP_ = AddEdit(server, "txtUserFTP", "Username");
  txtPasswordFTP_ = AddEdit(server, "txtPasswordFTP", "Password", true);
  txtTImeoutFTP_ = AddEdit(server, "txtTImeoutFTP", "Timeout (secs)");
  txtSpoolTimeFTP_ = AddEdit(server, "txtSpoolTimeFTP", "Spooler Timer (secs)");
  chkAutodeleteFTP_ = AddCheck(server, "chkAutodeleteFTP", "Autodelete files after printted");
  connect(defPort, &QPushButton::clicked, this, [this] { txtPortFTP_->setText(QStringLiteral("21")); });

  QFormLayout* connection = AddFormPage(ftpPages_, "tabConnectionFTP", "Connection");
  cmbConTypeFTP_ = AddList(connection, "cmbConTypeFTP", "Connection Type", kConnectionTypeChoices);
  txtProxyServerFTP_ = AddEdit(connection, "txtProxyServerFTP", "Proxy Server");
  txtSocksServerFTP_ = AddEdit(connection, "txtSocksServerFTP", "Server");
  txtSocksPortFTP_ = AddEdit(connection, "txtSocksPortFTP", "Port");
  txtSocksUserFTP_ = AddEdit(connection, "txtSocksUserFTP", "Username");
  txtSocksPasswordFTP_ = AddEdit(connection, "txtSocksPasswordFTP", "Password", true);
  connect(cmbConTypeFTP_, &QComboBox::currentIndexChanged, this, [this] { UpdateConnectionFields(); });
  connect(ftpPages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (ftpPages_->widget(index)->objectName() == QStringLiteral("tabConnectionFTP")) {
      UpdateConnectionFields();
    }
  });

  queuesFtp_ = new QueuePanel("FTP", model_.ToolDir() / std::string(kNetSpoolerSettingsName),
                              dialogs_, ftpPages_);
  queuesFtp_->setObjectName(QStringLiteral("tabQueuesFTP"));
  ftpPages_->addTab(queuesFtp_, QStringLiteral("Queues"));
  return ftpPages_;
}

QWidget* TFormMainCfg::BuildWinTab() {
  winPages_ = Named<QTabWidget>(nullptr, "PageControlWIN");
  QFormLayout* general = AddFormPage(winPages_, "tabGeneralWIN", "General");
  txtSpoolTimeWIN_ = AddEdit(general, "txtSpoolTimeWIN", "Spooler Timer (secs)");
  chkSystrayWIN_ = AddCheck(general, "chkSystrayWIN", "Put in systray when start");
  chkConnectStartWIN_ = AddCheck(general, "chkConnectStartWIN", "Start spool when start application");
  chkAllowStopWIN_ = AddCheck(general, "chkAllowStopWIN", "Allow Stop spooler");
  chkAutorunWIN_ = AddCheck(general, "chkAutorunWIN", "Autorun on windows start");
  chkAllowQuitWIN_ = AddCheck(general, "chkAllowQuitWIN", "Allow quit and download spooler");
  chkAutoDeleteWIN_ = AddCheck(general, "chkAutoDeleteWIN", "Autodelete files after printted");
  chkOnlyPreviewWIN_ = AddCheck(general, "chkOnlyPreviewWIN", "Only Preview report");
  queuesWin_ = new QueuePanel("WIN", model_.ToolDir() / std::string(kDirSpoolerSettingsName),
                              dialogs_, winPages_);
  queuesWin_->setObjectName(QStringLiteral("tabQueuesWIN"));
  winPages_->addTab(queuesWin_, QStringLiteral("Queues"));
  return winPages_;
}

void TFormMainCfg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_) FormShow();
}

void TFormMainCfg::FormShow() {
  shown_ = true;
  try {
    model_.Load();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
  }
  FillControls();
  queuesFtp_->Fill(printers_, model_.EscNames);
  queuesWin_->Fill(printers_, model_.EscNames);
  escFonts_->Fill(model_.EscNames);
  Translate();
  pages_->setCurrentIndex(0);
  static_cast<QTabWidget*>(pages_->widget(0))->setCurrentIndex(0);
}

void TFormMainCfg::FillControls() {
  const GeneralSettings& g = model_.Talvern.General;
  cmbIdioma_->clear();
  for (const std::string& lang : model_.Languages) cmbIdioma_->addItem(Qs(lang));
  cmbIdioma_->setCurrentIndex(FindFileEntry(cmbIdioma_, g.Language));
  txtExportDir_->setText(Qs(g.ExportDir));
  txtTempDirV_->setText(Qs(g.TempDir));
  cmbSkin_->clear();
  for (const std::string& skin : model_.Skins) cmbSkin_->addItem(Qs(skin));
  cmbSkin_->setCurrentIndex(FindFileEntry(cmbSkin_, g.Skin));
  chkAutoDelete_->setChecked(g.AutoDelete);
  chkShowRules_->setChecked(g.ShowRules);
  chkAllowEmail_->setChecked(g.AllowEmail);
  chkAllowWeb_->setChecked(g.AllowWeb);
  chkSmallButtons_->setChecked(g.SmallButtons);
  chkHandTool_->setChecked(g.HandTool);
  chkMultipage_->setChecked(g.MultiPage);
  chkPDFcompress_->setChecked(g.PDFcompress);
  SelectIndex(cmbPDFfonts_, g.PDFfonts);
  for (int row = 0; row < static_cast<int>(kSchemeSeriesCount); ++row) {
    SetChartColor(row, model_.ChartColors[static_cast<std::size_t>(row)]);
  }
  txtTalvernDef_->setPlainText(Qs(model_.TalvernDef));

  const EmailSettings& e = model_.Talvern.Email;
  txtMailHostV_->setText(Qs(e.Host));
  txtMailPortV_->setText(Qs(e.Port));
  txtMailFromV_->setText(Qs(e.From));
  SelectIndex(cmbMailAuthV_, e.Auth);
  txtMailUserV_->setText(Qs(e.Username));
  txtMailPassV_->setText(Qs(e.Password));
  chkUseSSL_->setChecked(e.UseSSL);
  SelectIndex(cmbSslType_, e.SSLType);
  chkMailLog_->setChecked(e.SaveLog);
  const WebRepSettings& w = model_.Talvern.WebRep;
  txtWRepHostname_->setText(Qs(w.Hostname));
  txtWRepPort_->setText(Qs(w.Port));
  txtWRepUsername_->setText(Qs(w.Username));
  txtWRepPassword_->setText(Qs(w.Password));

  const SpoolerSettings& n = model_.Net;
  txtTempDirFTP_->setText(Qs(n.TempDir));
  txtFilterFTP_->setText(Qs(n.Filter));
  chkSysTrayFTP_->setChecked(n.Systray);
  chkConnectStartFTP_->setChecked(n.ConnectStart);
  chkAllowStopFTP_->setChecked(n.AllowStop);
  chkAutorunFTP_->setChecked(n.Autorun);
  chkAllowQuitFTP_->setChecked(n.AllowQuit);
  chkOnlyPreviewFTP_->setChecked(n.OnlyPreview);
  txtServerFTP_->setText(Qs(n.FtpServer));
  txtPortFTP_->setText(Qs(n.FtpPort));
  txtUserFTP_->setText(Qs(n.FtpUser));
  txtPasswordFTP_->setText(Qs(n.FtpPassword));
  txtTImeoutFTP_->setText(QString::number(n.FtpTimeOut));
  txtSpoolTimeFTP_->setText(QString::number(n.SpoolTime));
  chkAutodeleteFTP_->setChecked(n.AutoDelete);
  SelectIndex(cmbConTypeFTP_, n.ConnectionType);
  txtProxyServerFTP_->setText(Qs(n.ProxyServer));
  txtSocksServerFTP_->setText(Qs(n.SocksServer));
  txtSocksPortFTP_->setText(Qs(n.SocksPort));
  txtSocksUserFTP_->setText(Qs(n.SocksUser));
  txtSocksPasswordFTP_->setText(Qs(n.SocksPassword));
  UpdateConnectionFields();

  const SpoolerSettings& d = model_.Dir;
  txtSpoolTimeWIN_->setText(QString::number(d.SpoolTime));
  chkSystrayWIN_->setChecked(d.Systray);
  chkConnectStartWIN_->setChecked(d.ConnectStart);
  chkAllowStopWIN_->setChecked(d.AllowStop);
  chkAutorunWIN_->setChecked(d.Autorun);
  chkAllowQuitWIN_->setChecked(d.AllowQuit);
  chkAutoDeleteWIN_->setChecked(d.AutoDelete);
  chkOnlyPreviewWIN_->setChecked(d.OnlyPreview);
}

void TFormMainCfg::ReadControls() {
  GeneralSettings& g = model_.Talvern.General;
  // An entry that is not in its list leaves no selection, which is stored as empty.
  g.Language = Std(cmbIdioma_->currentIndex() >= 0 ? cmbIdioma_->currentText() : QString());
  g.ExportDir = Std(txtExportDir_->text());
  g.TempDir = WithTrailingSeparator(Std(txtTempDirV_->text()));
  txtTempDirV_->setText(Qs(g.TempDir));  // the field shows the completed value
  g.Skin = Std(cmbSkin_->currentIndex() >= 0 ? cmbSkin_->currentText() : QString());
  g.AutoDelete = chkAutoDelete_->isChecked();
  g.ShowRules = chkShowRules_->isChecked();
  g.AllowEmail = chkAllowEmail_->isChecked();
  g.AllowWeb = chkAllowWeb_->isChecked();
  g.SmallButtons = chkSmallButtons_->isChecked();
  g.HandTool = chkHandTool_->isChecked();
  g.MultiPage = chkMultipage_->isChecked();
  g.PDFcompress = chkPDFcompress_->isChecked();
  g.PDFfonts = cmbPDFfonts_->currentIndex();
  for (std::size_t i = 0; i < kSchemeSeriesCount; ++i) model_.ChartColors[i] = chartColors_[i];
  model_.TalvernDef = Std(txtTalvernDef_->toPlainText());

  EmailSettings& e = model_.Talvern.Email;
  e.Host = Std(txtMailHostV_->text());
  e.Port = Std(txtMailPortV_->text());
  e.From = Std(txtMailFromV_->text());
  e.Auth = cmbMailAuthV_->currentIndex();
  e.Username = Std(txtMailUserV_->text());
  e.Password = Std(txtMailPassV_->text());
  e.UseSSL = chkUseSSL_->isChecked();
  e.SSLType = cmbSslType_->currentIndex();
  e.SaveLog = chkMailLog_->isChecked();
  WebRepSettings& w = model_.Talvern.WebRep;
  w.Hostname = Std(txtWRepHostname_->text());
  w.Port = Std(txtWRepPort_->text());
  w.Username = Std(txtWRepUsername_->text());
  w.Password = Std(txtWRepPassword_->text());

  SpoolerSettings& n = model_.Net;
  n.TempDir = WithTrailingSeparator(Std(txtTempDirFTP_->text()));
  txtTempDirFTP_->setText(Qs(n.TempDir));
  n.Filter = Std(txtFilterFTP_->text());
  n.Systray = chkSysTrayFTP_->isChecked();
  n.ConnectStart = chkConnectStartFTP_->isChecked();
  n.AllowStop = chkAllowStopFTP_->isChecked();
  n.Autorun = chkAutorunFTP_->isChecked();
  n.AllowQuit = chkAllowQuitFTP_->isChecked();
  n.OnlyPreview = chkOnlyPreviewFTP_->isChecked();
  n.FtpServer = Std(txtServerFTP_->text());
  n.FtpPort = Std(txtPortFTP_->text());
  n.FtpUser = Std(txtUserFTP_->text());
  n.FtpPassword = Std(txtPasswordFTP_->text());
  n.FtpTimeOut = SecondsOrFallback(Std(txtTImeoutFTP_->text()), kFtpTimeOutFallback);
  n.SpoolTime = SecondsOrFallback(Std(txtSpoolTimeFTP_->text()), kSpoolTimeFallback);
  n.AutoDelete = chkAutodeleteFTP_->isChecked();
  n.ConnectionType = cmbConTypeFTP_->currentIndex();
  n.ProxyServer = Std(txtProxyServerFTP_->text());
  n.SocksServer = Std(txtSocksServerFTP_->text());
  n.SocksPort = Std(txtSocksPortFTP_->text());
  n.SocksUser = Std(txtSocksUserFTP_->text());
  n.SocksPassword = Std(txtSocksPasswordFTP_->text());

  SpoolerSettings& d = model_.Dir;
  d.SpoolTime = SecondsOrFallback(Std(txtSpoolTimeWIN_->text()), kSpoolTimeFallback);
  d.Systray = chkSystrayWIN_->isChecked();
  d.ConnectStart = chkConnectStartWIN_->isChecked();
  d.AllowStop = chkAllowStopWIN_->isChecked();
  d.Autorun = chkAutorunWIN_->isChecked();
  d.AllowQuit = chkAllowQuitWIN_->isChecked();
  d.AutoDelete = chkAutoDeleteWIN_->isChecked();
  d.OnlyPreview = chkOnlyPreviewWIN_->isChecked();
}

void TFormMainCfg::Translate() {
  const std::string language = cmbIdioma_->currentIndex() >= 0
                                   ? Std(cmbIdioma_->currentText())
                                   : model_.Talvern.General.Language;
  if (language.empty()) return;
  QtComponent form(this);
  TTamIdioma lang;
  lang.LanguageFile = model_.ToolDir() / language;
  lang.ObjStart = &form;
  lang.Translate();
}

void TFormMainCfg::UpdateConnectionFields() {
  const std::initializer_list<QLineEdit*> socks = {txtSocksServerFTP_, txtSocksPortFTP_,
                                                   txtSocksUserFTP_, txtSocksPasswordFTP_};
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
  if (file) txtExportDir_->setText(QFileInfo(*file).absolutePath());
}

void TFormMainCfg::SetChartColor(int row, Color color) {
  chartColors_[static_cast<std::size_t>(row)] = color;
  QTableWidgetItem* cell = gridColor_->item(row, 1);
  cell->setText(Qs(ColorToSchemeText(color)));
  cell->setBackground(ToQColor(color));
  const QColor shown = ToQColor(color);
  cell->setForeground(shown.lightness() < 128 ? Qt::white : Qt::black);
}

void TFormMainCfg::PickChartColor(int row, int column) {
  if (column != 1 || row < 0) return;
  const auto color = dialogs_.ChooseColor(this, ToQColor(chartColors_[static_cast<std::size_t>(row)]));
  if (color) SetChartColor(row, FromQColor(*color));
}

void TFormMainCfg::OkClick() {
  try {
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
    model_.RecordToolPath(registry_);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
  }
  QDialog::done(result);
}

}  // namespace talvern
