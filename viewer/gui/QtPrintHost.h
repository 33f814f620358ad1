// The print host of talvern with windows: the preview window, Qt's print dialog, the
// progress form, confirmations and event pumping, over the CUPS host that prints.
//
// Contract:
// - Needs a QApplication. The preview is created when the pages are first shown and
//   destroyed when it is closed; ShowPreview returns then (it is modal). While it is
//   visible, ShowPreview only refreshes it.
// - The print dialog only chooses printer, pages and copies. The print object asks for
//   the printer before it runs the dialog, so OpenPrinter returns a document that opens
//   the CUPS printer when it begins, with what the dialog chose (ChosenPrinterTarget).
//   When no printer is installed OpenPrinter returns null, as the CUPS host does.
// - ProcessEvents and the progress updates let Qt process pending events at most once
//   every kPumpInterval.
// - Message boxes and the print dialog go through the services given, which tests script.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/settings/UserRegistry.h"
#include "print/PrintHost.h"
#include "viewer/gui/GuiServices.h"
#include "viewer/preview/ChosenPrinterTarget.h"
#include "viewer/preview/EventPump.h"
#include "viewer/preview/ViewerWindows.h"

class QWidget;

namespace talvern {

class TPreviewForm;
class TPrintBarForm;

class QtPrintHost final : public PrintHost {
 public:
  /// `printers` opens the printers; `registry` keeps the window placement.
  QtPrintHost(PrintHost& printers, MessageBoxes& messages, PrintDialogRunner& printDialog,
              UserRegistry registry);
  ~QtPrintHost() override;
  QtPrintHost(const QtPrintHost&) = delete;
  QtPrintHost& operator=(const QtPrintHost&) = delete;

  /// The print object whose Cancel the progress form reports.
  void Attach(TMWPrintObject& printObject) { printObject_ = &printObject; }
  /// The preview's settings and caption.
  void SetSetup(const PreviewSetup& setup) { setup_ = setup; }
  void SetCaption(const std::string& caption);
  /// Called with the preview each time it has been opened, inside its modal loop (tests
  /// and the screenshot program drive the window from here).
  std::function<void(TPreviewForm&)> OnPreviewShown;
  /// Called with the preview when it has been created, before it is shown (the dialogs
  /// are hooked to its buttons, the language and skin applied).
  std::function<void(TPreviewForm&)> OnPreviewCreated;
  /// Translates the run-time messages the windows show (the progress titles); none: English.
  std::function<std::string(const std::string&)> TranslateMessage;

  /// The preview window while it exists.
  TPreviewForm* Preview() const { return preview_.get(); }
  /// The progress form while it shows.
  TPrintBarForm* ProgressForm() const { return progress_; }
  /// The last print dialog was cancelled.
  bool PrintDialogCancelled() const { return dialogCancelled_; }
  /// A printer is installed (printing can be offered).
  static bool PrinterInstalled();

  // ----- PrintHost ----------------------------------------------------------------------
  void ShowPreview(TMWPrintObject& printObject, Percentages startPercent) override;
  bool PreviewExists() const override { return preview_ != nullptr; }
  void PreviewNoPages() override;
  std::unique_ptr<PrintTarget> OpenPrinter(const PrintDocumentInfo& info) override;
  std::optional<PrintDialogChoice> RunPrintDialog(const PrintDialogRequest& request) override;
  void ShowProgress(const ProgressDisplay& display) override;
  void SetProgress(int position) override;
  void HideProgress() override;
  bool Confirm(const std::string& question) override;
  void ProcessEvents() override;

 private:
  QWidget* DialogParent() const;

  PrintHost& printers_;
  MessageBoxes& messages_;
  PrintDialogRunner& printDialog_;
  UserRegistry registry_;
  TMWPrintObject* printObject_ = nullptr;
  PreviewSetup setup_;
  std::string caption_;
  std::unique_ptr<TPreviewForm> preview_;
  TPrintBarForm* progress_ = nullptr;
  PumpThrottle pump_;
  // What the job asked for and what the dialog chose.
  PrintDocumentInfo jobInfo_;
  std::optional<PrinterChoice> chosen_;
  bool dialogCancelled_ = false;
};

}  // namespace talvern
