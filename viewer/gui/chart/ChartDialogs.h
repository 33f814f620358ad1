// The dialogs the chart windows open, behind an interface that tests replace: message
// boxes, the input box, the colour and font dialogs and the printer choice.
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <utility>

#include "common/values/ValueReaders.h"

namespace talvern {

class ChartDialogs {
 public:
  virtual ~ChartDialogs() = default;
  /// A message with an OK button.
  virtual void ShowMessage(QWidget* parent, const std::string& text) = 0;
  /// An input box; nothing when cancelled.
  virtual std::optional<std::string> AskText(QWidget* parent, const std::string& title,
                                             const std::string& prompt, const std::string& initial) = 0;
  /// The colour dialog opened on `initial`; nothing when cancelled.
  virtual std::optional<Color> ChooseColor(QWidget* parent, Color initial) = 0;
  /// The font dialog preset with a name and size; nothing when cancelled.
  virtual std::optional<std::pair<std::string, int>> ChooseFont(QWidget* parent, const std::string& name,
                                                                int size) = 0;
  /// The printer to print on; nothing when there is none or the user cancels.
  virtual std::optional<std::string> ChoosePrinter(QWidget* parent) = 0;
};

/// Qt's dialogs; the printer is the system's default CUPS printer.
class QtChartDialogs final : public ChartDialogs {
 public:
  void ShowMessage(QWidget* parent, const std::string& text) override;
  std::optional<std::string> AskText(QWidget* parent, const std::string& title, const std::string& prompt,
                                     const std::string& initial) override;
  std::optional<Color> ChooseColor(QWidget* parent, Color initial) override;
  std::optional<std::pair<std::string, int>> ChooseFont(QWidget* parent, const std::string& name,
                                                        int size) override;
  std::optional<std::string> ChoosePrinter(QWidget* parent) override;
};

}  // namespace talvern
