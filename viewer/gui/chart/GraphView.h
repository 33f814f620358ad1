// TfrmGraphView, the chart window ("Graph View", opened maximised): the chart component
// drawn at the window's size, and buttons for the kinds, transposing, colours, the header
// font, printing, copying and saving the colour scheme. A thin shell over the component
// and viewer/chartwizard/ChartWindowCore.
#pragma once

#include <QDialog>
#include <QImage>
#include <filesystem>

#include "chart/ZERIzaraZizaz.h"

class QLabel;
class QToolButton;

namespace talvern {

class ChartDialogs;

/// The widget the chart is drawn on, redrawn at its size whenever it is painted.
class ChartPanel final : public QWidget {
 public:
  ChartPanel(ZERIzaraZizaz& chart, QWidget* parent);
  /// The chart as drawn at the panel's current size.
  QImage Picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ZERIzaraZizaz& chart_;
};

class TfrmGraphView final : public QDialog {
 public:
  /// The window over `chart` (it keeps a copy); `settingsFile` receives saved schemes.
  TfrmGraphView(const ZERIzaraZizaz& chart, ChartDialogs& dialogs, std::filesystem::path settingsFile,
                QWidget* parent = nullptr);

  ZERIzaraZizaz& Chart() { return chart_; }
  ChartPanel& Panel() { return *panel_; }

 private:
  void ShowPieNote();
  QToolButton* Button(const char* name, const char* hint, const char* caption);
  /// Runs a button's action: no exception leaves a Qt handler, a failure becomes a message.
  void Guarded(const std::function<void()>& action);
  void SetKind(ChartKind kind);
  void ChangeSeriesColor();
  void ChangeHeaderFont();
  void CopyToClipboard();
  void Print();
  void SaveScheme();

  ZERIzaraZizaz chart_;
  // The scheme as last read or saved: a save writes only the colours changed since.
  ColorScheme shownScheme_;
  ChartDialogs& dialogs_;
  std::filesystem::path settingsFile_;
  ChartPanel* panel_ = nullptr;
  QLabel* pieNote_ = nullptr;
};

}  // namespace talvern
