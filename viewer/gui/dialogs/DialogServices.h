// The platform dialogs and desktop calls that the preview's dialogs use, behind one small
// interface so that tests replace them: the save-file dialog, the font and colour dialogs
// and opening a file with the desktop's associated program.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "common/values/Colors.h"
#include "print/PrintFont.h"

class QWidget;

namespace talvern {

class DialogServices {
 public:
  virtual ~DialogServices() = default;
  /// The save dialog ("File Name to Export", all files) opened in `directory`; nothing when
  /// it is cancelled.
  virtual std::optional<std::string> ChooseSaveFile(QWidget* parent, const std::string& title,
                                                    const std::string& directory) = 0;
  /// The open dialog for a report or a report package, in `directory`; nothing when it is
  /// cancelled.
  virtual std::optional<std::string> ChooseReportFile(QWidget* parent, const std::string& directory) = 0;
  /// Opens a written file with the desktop's program for it.
  virtual void OpenFile(const std::string& file) = 0;
  /// The font dialog (name, size, style); nothing when cancelled.
  virtual std::optional<PrintFont> ChooseFont(QWidget* parent, const PrintFont& font) = 0;
  /// The colour dialog; nothing when cancelled.
  virtual std::optional<Color> ChooseColor(QWidget* parent, Color color) = 0;
};

/// QFileDialog, QDesktopServices, QFontDialog and QColorDialog.
class QtDialogServices final : public DialogServices {
 public:
  std::optional<std::string> ChooseSaveFile(QWidget* parent, const std::string& title,
                                            const std::string& directory) override;
  std::optional<std::string> ChooseReportFile(QWidget* parent, const std::string& directory) override;
  void OpenFile(const std::string& file) override;
  std::optional<PrintFont> ChooseFont(QWidget* parent, const PrintFont& font) override;
  std::optional<Color> ChooseColor(QWidget* parent, Color color) override;
};

/// Looks up the translation of a run-time message; the identity when no language applies.
using MessageTranslation = std::function<std::string(const std::string&)>;

/// A report text (Windows-1252) for a widget, and back.
QString FromReportText(const std::string& text);
std::string ToReportText(const QString& text);

}  // namespace talvern
