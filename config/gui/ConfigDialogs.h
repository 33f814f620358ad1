// The modal questions the configuration window asks, behind an interface so that tests
// answer them without a display.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace talvern {

/// Message boxes, the file, colour and font dialogs of TFormMainCfg.
class ConfigDialogs {
 public:
  virtual ~ConfigDialogs() = default;
  /// Shows a message with an OK button.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  /// Asks a warning question with Yes and No; true for Yes.
  virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
  /// A file chosen in a dialog titled title starting in startDir; nothing when cancelled.
  virtual std::optional<QString> ChooseFile(QWidget* parent, const QString& title,
                                            const QString& startDir) = 0;
  /// A directory chosen in a dialog titled title starting in startDir; nothing when cancelled.
  virtual std::optional<QString> ChooseDirectory(QWidget* parent, const QString& title,
                                                 const QString& startDir) = 0;
  /// A colour chosen in a colour dialog preset to initial; nothing when cancelled.
  virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) = 0;
  /// A fixed-pitch font chosen in a font dialog preset to initial; nothing when cancelled.
  virtual std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) = 0;
};

/// The real dialogs (QMessageBox, QFileDialog, QColorDialog, QFontDialog).
class QtConfigDialogs : public ConfigDialogs {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override;
  bool AskYesNo(QWidget* parent, const QString& text) override;
  std::optional<QString> ChooseFile(QWidget* parent, const QString& title,
                                    const QString& startDir) override;
  std::optional<QString> ChooseDirectory(QWidget* parent, const QString& title,
                                         const QString& startDir) override;
  std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override;
  std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override;
};

}  // namespace talvern
