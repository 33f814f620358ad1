// What the viewer's run needs from its windows, without knowing the toolkit: a print host
// with the preview, print dialog and progress form, the preview's start-up settings and
// caption, and the operations the preview calls back (run the report again, open another).
//
// Contract:
// - The run creates the windows (through a ViewerWindowsFactory) only after it has made
//   sure that a display answers, then Attach()es its print object before StartJob.
// - PreparePreview comes after StartJob and before the report is processed; the caption
//   is set when the report has been processed.
// - The commands stay valid for as long as the windows live.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "print/PrintHost.h"
#include "viewer/exports/ExportDispatch.h"

namespace talvern {

class TMWPrintObject;
class TViewParser;
class CupsPrintHost;
struct TalvernSettings;

/// The preview's start-up settings (talvern.dat and "/NOBUTTON").
struct PreviewSetup {
  /// Buttons hidden: those "/NOBUTTON" names and those not in this build.
  std::set<std::string> hiddenButtons;
  bool allowEmail = false;
  bool allowWeb = false;
  bool smallButtons = false;
  bool handTool = false;
  bool multiPage = false;
};

/// Operations of the run that the preview calls.
struct ViewerCommands {
  /// Runs the report again (after the paper was changed).
  std::function<void()> RerunReport;
  /// Opens another report file with its picture directory; `extractedFiles` are files
  /// unpacked for it, removed when another report is opened or the run ends.
  std::function<bool(const std::string& file, const std::string& pictureDir,
                     std::vector<std::string> extractedFiles)>
      OpenReport;
  /// Writes an export of the report as it stands and keeps the pages (the export dialog).
  std::function<void(ExportType kind, const std::string& file, const ExportOptions& options,
                     const std::function<void(int)>& progress)>
      Export;
  /// The run's settings (export directory, language, skin); null without them.
  const TalvernSettings* Settings = nullptr;
  /// The run's engine, whose report the chart wizard and the delivery dialogs read; null
  /// without one.
  TViewParser* Parser = nullptr;
  /// The e-mail log named by "/LOGEMAIL" (empty: the default log).
  std::string EmailLogFile;
  /// Where the language file and the Skins folder are looked for.
  std::string ProgramDir;
};

class ViewerWindows {
 public:
  virtual ~ViewerWindows() = default;
  /// The print host that shows the windows and prints.
  virtual PrintHost& Host() = 0;
  /// The print object whose progress and pages the windows show.
  virtual void Attach(TMWPrintObject& printObject) = 0;
  /// Hands the preview its settings and the run's operations.
  virtual void PreparePreview(const PreviewSetup& setup, ViewerCommands commands) = 0;
  /// Caption of the preview window when the report set a title ("TALVERN - " and the
  /// title, Windows-1252 like the report); without one the preview shows "TALVERN - " and
  /// its translated caption.
  virtual void SetPreviewCaption(const std::string& caption) = 0;
  /// The last print dialog was cancelled (nothing was printed, by the user's choice).
  virtual bool PrintDialogCancelled() const = 0;
  /// talvern started without a report: asks for a report or a report package to open,
  /// starting in `directory`; nothing when the user cancels or these windows cannot ask.
  virtual std::optional<std::string> ChooseReportFile(const std::string& /*directory*/) {
    return std::nullopt;
  }
  /// Tells the user of an error that ends the run (a report that cannot be read).
  virtual void ShowError(const std::string& /*text*/) {}
  /// "/SHOWEMAIL": shows the e-mail form for the recorded report until the user has sent
  /// or closed it; false when these windows have no such form.
  virtual bool ShowEmailForm(TViewParser& /*parser*/, TMWPrintObject& /*printObject*/,
                             const TalvernSettings& /*settings*/,
                             const std::string& /*emailLogFile*/) {
    return false;
  }
};

/// Makes the windows of a run; `printers` prints on CUPS and records printing failures.
using ViewerWindowsFactory = std::function<std::unique_ptr<ViewerWindows>(CupsPrintHost& printers)>;

}  // namespace talvern
