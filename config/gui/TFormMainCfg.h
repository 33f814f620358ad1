// The configuration tool's window: five tabs over ConfigModel, the queue panels and the
// escape-definition editor. The window only maps controls (named after the system's
// components) to the model; files are read and written by the model and the stores.
//
// Contract:
// - FormShow() loads every file and fills the controls, translates the window with the
//   language chosen in the language list, and selects the first tab. showEvent calls it
//   the first time the window shows; tests may call it directly.
// - "&Ok" copies the controls into the model and saves it; a value the model refuses is
//   shown in a message and the window stays open. "&Cancel" and Escape write nothing.
// - Whichever way the window closes, the tool directory is recorded in the registry.
// - Message boxes and the file, colour and font dialogs go through ConfigDialogs. No
//   exception leaves a handler.
#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/UserRegistry.h"
#include "config/ConfigModel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace talvern {

class ConfigDialogs;
class EscFontsPage;
class QueuePanel;

/// The main window of suiteconfig.
class TFormMainCfg : public QDialog {
 public:
  /// The window over model; printers are the installed printers, registry receives Path.
  TFormMainCfg(ConfigModel& model, ConfigDialogs& dialogs, std::vector<std::string> printers,
               UserRegistry& registry, QWidget* parent = nullptr);

  /// Reads the files into the controls, translates, selects the first tab.
  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QWidget* BuildTalvernTab();
  QWidget* BuildMailTab();
  QWidget* BuildFtpTab();
  QWidget* BuildWinTab();
  void FillControls();
  void ReadControls();
  void Translate();
  void UpdateConnectionFields();
  void BrowseExportDir();
  void PickChartColor(int row, int column);
  void SetChartColor(int row, Color color);
  void OkClick();

  ConfigModel& model_;
  ConfigDialogs& dialogs_;
  std::vector<std::string> printers_;
  UserRegistry& registry_;
  bool shown_ = false;
  std::vector<Color> chartColors_;

  QTabWidget* pages_;
  // Talvern, General
  QComboBox* cmbIdioma_;
  QLineEdit* txtExportDir_;
  QLineEdit* txtTempDirV_;
  QComboBox* cmbSkin_;
  QCheckBox* chkAutoDelete_;
  QCheckBox* chkShowRules_;
  QCheckBox* chkAllowEmail_;
  QCheckBox* chkAllowWeb_;
  QCheckBox* chkSmallButtons_;
  QCheckBox* chkHandTool_;
  QCheckBox* chkMultipage_;
  QCheckBox* chkPDFcompress_;
  QComboBox* cmbPDFfonts_;
  // Talvern, Defaults
  QTableWidget* gridColor_;
  QPlainTextEdit* txtTalvernDef_;
  // Email / WebReports
  QLineEdit* txtMailHostV_;
  QLineEdit* txtMailPortV_;
  QLineEdit* txtMailFromV_;
  QComboBox* cmbMailAuthV_;
  QLineEdit* txtMailUserV_;
  QLineEdit* txtMailPassV_;
  QCheckBox* chkUseSSL_;
  QComboBox* cmbSslType_;
  QCheckBox* chkMailLog_;
  QLineEdit* txtWRepHostname_;
  QLineEdit* txtWRepPort_;
  QLineEdit* txtWRepUsername_;
  QLineEdit* txtWRepPassword_;
  // Spool-FTP
  QTabWidget* ftpPages_;
  QLineEdit* txtTempDirFTP_;
  QLineEdit* txtFilterFTP_;
  QCheckBox* chkSysTrayFTP_;
  QCheckBox* chkConnectStartFTP_;
  QCheckBox* chkAllowStopFTP_;
  QCheckBox* chkAutorunFTP_;
  QCheckBox* chkAllowQuitFTP_;
  QCheckBox* chkOnlyPreviewFTP_;
  QLineEdit* txtServerFTP_;
  QLineEdit* txtPortFTP_;
  QLineEdit* txtUserFTP_;
  QLineEdit* txtPasswordFTP_;
  QLineEdit* txtTImeoutFTP_;
  QLineEdit* txtSpoolTimeFTP_;
  QCheckBox* chkAutodeleteFTP_;
  QComboBox* cmbConTypeFTP_;
  QLineEdit* txtProxyServerFTP_;
  QLineEdit* txtSocksServerFTP_;
  QLineEdit* txtSocksPortFTP_;
  QLineEdit* txtSocksUserFTP_;
  QLineEdit* txtSocksPasswordFTP_;
  QueuePanel* queuesFtp_;
  // Spool-WIN
  QTabWidget* winPages_;
  QLineEdit* txtSpoolTimeWIN_;
  QCheckBox* chkSystrayWIN_;
  QCheckBox* chkConnectStartWIN_;
  QCheckBox* chkAllowStopWIN_;
  QCheckBox* chkAutorunWIN_;
  QCheckBox* chkAllowQuitWIN_;
  QCheckBox* chkAutoDeleteWIN_;
  QCheckBox* chkOnlyPreviewWIN_;
  QueuePanel* queuesWin_;
  // escFonts
  EscFontsPage* escFonts_;
};

}  // namespace talvern
