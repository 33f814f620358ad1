// TFrmGraphGen, the chart wizard ("Graph Generator"): three pages (title; legend column
// and data columns; rows of the data grid), then the chart window over the chosen rows.
// A thin shell over viewer/chartwizard/ChartWizard.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>

#include "chart/ZERIzaraZizaz.h"
#include "viewer/chartwizard/ChartWizard.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace talvern {

class ChartDialogs;
class TViewParser;

class TFrmGraphGen final : public QDialog {
 public:
  /// The wizard over a report the engine has run; `settingsFile` holds the colour schemes.
  TFrmGraphGen(TViewParser& parser, ChartDialogs& dialogs, std::filesystem::path settingsFile,
               QWidget* parent = nullptr);

  /// FormShow: false (after the message) when the report has no columns.
  bool Prepare();
  /// Shows the chart window for the filled chart; the default opens TfrmGraphView
  /// maximised and modal. Tests replace it.
  std::function<void(const ZERIzaraZizaz&)> ShowGraph;

  const ChartGrid& Grid() const { return grid_; }

 private:
  /// The Back, Next and Cancel row of a page; returns Next.
  QPushButton* NextButton(QWidget* page, const char* name);
  void NextFromGeneral();
  void NextFromSeries();
  void NextFromRanges();

  TViewParser& parser_;
  ChartDialogs& dialogs_;
  std::filesystem::path settingsFile_;
  std::vector<WizardColumn> offered_;
  ChartGrid grid_;
  QTabWidget* pages_ = nullptr;
  QLineEdit* title_ = nullptr;
  QComboBox* legend_ = nullptr;
  QListWidget* series_ = nullptr;
  QTableWidget* gridData_ = nullptr;
};

/// Opens the wizard over the report modally (what the preview's btnGraph does).
void ShowGraphGenerator(TViewParser& parser, ChartDialogs& dialogs, const std::filesystem::path& settingsFile,
                        QWidget* parent);

/// Connects the window's button named "btnGraph" (the preview's) to ShowGraphGenerator;
/// false when the window has no such button. The engine and the dialogs must outlive it.
bool AttachGraphButton(QWidget& window, TViewParser& parser, ChartDialogs& dialogs,
                       const std::filesystem::path& settingsFile);

}  // namespace talvern
