// The configuration tool's window: five tabs over ConfigModel, the queue panels and the
// escape-definition editor. The window only builds the controls (named after the system's
// components); the settings tables say which control edits which key, and SettingWidgets
// fills and collects them; files are read and written by the model and the stores.
//
// Contract:
// - FormShow() loads every file and fills the controls, translates the window with the
//   language chosen in the language list, and selects the first tab. What the controls
//   show then is what "&Ok" compares with: only values the user changed are written.
//   showEvent calls it the first time the window shows; tests may call it directly.
// - "&Ok" copies the controls into the model and saves it; a value the model refuses (a
//   character outside Windows-1252, a read-only file) is shown in a message naming it and
//   the window stays open with nothing written. "&Cancel" and Escape write nothing.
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
#include "common/ui/TTamIdioma.h"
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
  QWidget* BuildLimitsPage();
  QWidget* BuildMailTab();
  QWidget* BuildFtpTab();
  QWidget* BuildWinTab();
  void FillControls();
  void ReadControls();
  void Translate();
  std::string Word(const char* english);
  void UpdateConnectionFields();
  void BrowseExportDir();
  void BrowseCAFile();
  void PickChartColor(int row, int column);
  void SetChartColor(int row, Color color);
  void OkClick();

  ConfigModel& model_;
  ConfigDialogs& dialogs_;
  std::vector<std::string> printers_;
  UserRegistry& registry_;
  bool shown_ = false;
  std::vector<Color> chartColors_;
  TTamIdioma lang_;

  QTabWidget* pages_;
  QComboBox* cmbIdioma_;
  QLineEdit* txtExportDir_;
  QComboBox* cmbSkin_;
  QTableWidget* gridColor_;
  QPlainTextEdit* txtTalvernDef_;
  QLineEdit* txtCAFile_;
  QTabWidget* ftpPages_;
  QComboBox* cmbConTypeFTP_;
  QLineEdit* txtProxyServerFTP_;
  QLineEdit* txtSocksServerFTP_;
  QLineEdit* txtSocksPortFTP_;
  QLineEdit* txtSocksUserFTP_;
  QLineEdit* txtSocksPasswordFTP_;
  QueuePanel* queuesFtp_;
  QTabWidget* winPages_;
  QueuePanel* queuesWin_;
  EscFontsPage* escFonts_;
};

}  // namespace talvern
