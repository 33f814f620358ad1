// The windows of a talvern run: the QApplication (created only when a window may be
// needed), the Qt print host and the services it uses. talvern's main() hands
// MakeViewerWindowsFactory to the run; tests build GuiWindows with scripted services.
#pragma once

#include <memory>
#include <string>

#include "viewer/gui/GuiServices.h"
#include "viewer/gui/QtPrintHost.h"
#include "viewer/gui/chart/ChartDialogs.h"
#include "viewer/gui/dialogs/DialogServices.h"
#include "viewer/gui/delivery/WebRepLoginForm.h"
#include "viewer/preview/ViewerWindows.h"

namespace talvern {

/// Creates the process's QApplication if there is none, with only the program name as
/// its arguments (no report parameter is ever taken as a Qt option). The caller has made
/// sure that a display answers.
void EnsureApplication(const std::string& programName);

class GuiWindows final : public ViewerWindows {
 public:
  /// Windows printing through `printers`, with the given services (the Qt ones when null)
  /// and the placement kept in `registry`.
  GuiWindows(PrintHost& printers, std::unique_ptr<MessageBoxes> messages,
             std::unique_ptr<PrintDialogRunner> printDialog, UserRegistry registry);

  PrintHost& Host() override { return host_; }
  void Attach(TMWPrintObject& printObject) override { host_.Attach(printObject); }
  void PreparePreview(const PreviewSetup& setup, ViewerCommands commands) override;
  void SetPreviewCaption(const std::string& caption) override { host_.SetCaption(caption); }
  bool PrintDialogCancelled() const override { return host_.PrintDialogCancelled(); }
  std::optional<std::string> ChooseReportFile(const std::string& directory) override;
  void ShowError(const std::string& text) override { messages_->ShowError(nullptr, text); }
  /// The file dialogs used (tests script them); the program's by default.
  void SetDialogServices(DialogServices& services) { services_ = &services; }
  bool ShowEmailForm(TViewParser& parser, TMWPrintObject& printObject,
                     const TalvernSettings& settings, const std::string& emailLogFile) override;

  QtPrintHost& QtHost() { return host_; }
  /// The run's operations the preview's dialogs call (open another report).
  const ViewerCommands& Commands() const { return commands_; }

 private:
  // Every message box of the run, in the interface language.
  std::unique_ptr<TranslatedMessageBoxes> messages_;
  std::unique_ptr<PrintDialogRunner> printDialog_;
  QtPrintHost host_;
  DialogServices* services_;
  ViewerCommands commands_;
  QtChartDialogs chartDialogs_;
  QtLoginPrompt login_;
};

/// The factory talvern's main() gives the run: the Qt windows with Qt's dialogs and the
/// user's registry.
ViewerWindowsFactory MakeViewerWindowsFactory(std::string programName);

}  // namespace talvern
