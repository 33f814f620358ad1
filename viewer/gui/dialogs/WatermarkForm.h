// TfrmWatermark: puts a watermark text on the pages of the previewed report, with a small
// sample page drawn by WatermarkSample while the settings change.
//
// Contract:
// - Prepare() is "showing": a watermark of the print object (from the report or an
//   earlier OK) is loaded into the fields; without one the fields keep their values.
// - The colour button beside "Font" chooses the font's colour (the platform font dialog
//   has none). Both go through DialogServices.
// - OK calls SetWatermark on the print object and redraws the preview; Cancel changes
//   nothing. Nothing leaves a Qt handler.
#pragma once

#include <QDialog>
#include <functional>

#include "print/PrintDrv.h"
#include "viewer/gui/GuiServices.h"
#include "viewer/gui/dialogs/DialogServices.h"
#include "viewer/watermark/WatermarkSample.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace talvern {

class TfrmWatermark final : public QDialog {
  Q_OBJECT

 public:
  TfrmWatermark(TMWPrintObject& printObject, MessageBoxes& messages, DialogServices& services,
                std::function<void()> redraw, QWidget* parent = nullptr);

  void Prepare();
  /// The OK button.
  void Apply();
  /// What the fields hold, as the sample draws it.
  WatermarkSampleSettings Settings() const;
  const PrintFont& ChosenFont() const { return font_; }
  /// The sample as shown.
  QImage SampleImage() const;

 private:
  void DrawSample();
  void Guard(const std::function<void()>& handler);

  TMWPrintObject& printObject_;
  MessageBoxes& messages_;
  DialogServices& services_;
  std::function<void()> redraw_;
  PrintFont font_;

  QLabel* sample_ = nullptr;
  QLineEdit* text_ = nullptr;
  QComboBox* direction_ = nullptr;
  QSlider* transparency_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* range_ = nullptr;
  QLineEdit* rangeText_ = nullptr;
};

}  // namespace talvern
