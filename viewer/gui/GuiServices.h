// The dialogs the windows open that tests replace: message boxes and the print dialog.
// The windows call them through these interfaces only; the Qt implementations are the
// defaults, a test hands its scripted ones to QtPrintHost.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/TTamIdioma.h"
#include "print/PrintPages.h"
#include "viewer/preview/PrintJobChoice.h"

namespace talvern {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  /// An information message with an OK button.
  virtual void ShowMessage(QWidget* parent, const std::string& text) = 0;
  /// An error message with an OK button (the error icon); a message by default.
  virtual void ShowError(QWidget* parent, const std::string& text) { ShowMessage(parent, text); }
  /// A question with Yes and No; true for Yes.
  virtual bool Confirm(QWidget* parent, const std::string& question) = 0;
  /// The about box.
  virtual void About(QWidget* parent) = 0;
};

/// Message boxes in the interface language: every text goes through section Messages of
/// the language file first ("The Email not sent::detail" has its known part translated),
/// so that no window needs to look its messages up itself.
class TranslatedMessageBoxes final : public MessageBoxes {
 public:
  explicit TranslatedMessageBoxes(std::unique_ptr<MessageBoxes> shown) : shown_(std::move(shown)) {}
  /// The language of the messages from now on (before: shown as written).
  void SetLanguage(TTamIdioma language) { language_ = std::move(language); }

  void ShowMessage(QWidget* parent, const std::string& text) override;
  void ShowError(QWidget* parent, const std::string& text) override;
  bool Confirm(QWidget* parent, const std::string& question) override;
  void About(QWidget* parent) override { shown_->About(parent); }

 private:
  std::unique_ptr<MessageBoxes> shown_;
  TTamIdioma language_;
};

/// What the print dialog opens with.
struct PrintDialogSetup {
  /// The printers to choose from and the one preselected (empty: the default).
  std::vector<std::string> printers;
  std::string printer;
  int copies = 1;
  PrintDialogRequest range;
};

/// What the user chose.
struct PrintDialogResult {
  std::string printer;
  int copies = 1;
  /// The pages the print object draws: from the first to the last page asked for.
  PrintDialogChoice range;
  /// The page list within them, odd or even, collation, order, sides and colour.
  PrintDialogJob job;
};

class PrintDialogRunner {
 public:
  virtual ~PrintDialogRunner() = default;
  /// Shows the dialog; nothing when it is cancelled.
  virtual std::optional<PrintDialogResult> Run(QWidget* parent, const PrintDialogSetup& setup) = 0;
};

/// Qt's message boxes, centred on the window they belong to.
class QtMessageBoxes final : public MessageBoxes {
 public:
  void ShowMessage(QWidget* parent, const std::string& text) override;
  void ShowError(QWidget* parent, const std::string& text) override;
  bool Confirm(QWidget* parent, const std::string& question) override;
  void About(QWidget* parent) override;
};

/// The print dialog of the suite (TPrintDialogForm); its page-list errors go through
/// `messages`.
class QtPrintDialogRunner final : public PrintDialogRunner {
 public:
  explicit QtPrintDialogRunner(MessageBoxes& messages) : messages_(messages) {}
  std::optional<PrintDialogResult> Run(QWidget* parent, const PrintDialogSetup& setup) override;

 private:
  MessageBoxes& messages_;
};

}  // namespace talvern
