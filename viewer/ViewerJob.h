// One run of the viewer `talvern`: read the settings, interpret the report into recorded
// pages, then print, export or deliver them, and clean up.
//
// Contract:
// - main() parses the command line (ViewerOptions.h) and calls Run; tests call Run too.
//   Run returns the exit status: 0 when the asked output was made (or nothing was asked),
//   1 with a message on `err` when it failed or cannot be made here.
// - This build has no windows: a run whose output needs one (the preview, the print
//   dialog of "/PRINT", the e-mail form of "/SHOWEMAIL") ends with a message saying so;
//   without a display (neither DISPLAY nor WAYLAND_DISPLAY set) the message says that a
//   display is missing. "/EMAIL" and "/WEBREPORTS" deliver without a window; a delivery
//   that fails exits 1 with the reason on `err` and keeps the report file.
// - "/PRINTDIRECT" prints on a CUPS destination; "/EXPORT-..." writes the export file.
// - The windows (preview, print dialog, progress form) come from `Windows`, which
//   talvern's main() sets; a run makes them only after a display has answered
//   (DisplayProbe.h). A run that still needs a window once its report is processed (the
//   preview, the print dialog of "/PRINT"; the report may turn to direct printing) and
//   found no display ends with a message naming the display and exit status 1, keeping
//   the report; other runs go on without a progress window.
//   A cancelled print dialog prints nothing and keeps the report file (exit status 0).
// - While the preview is open it may run the report again (another paper) or open
//   another report (ViewerCommands); files unpacked for an opened report stay until
//   another report is opened or the run ends.
// - The report file is deleted at the end when the reader's AutoDelete is on (setting,
//   "/DEL", "/NODEL", or the report itself), but only when the output succeeded, so a
//   failed run never loses the report. TempFiles are removed at the end of every run.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "viewer/ViewerOptions.h"
#include "viewer/exports/ExportDispatch.h"
#include "viewer/exports/PdfExportStream.h"
#include "viewer/preview/DisplayProbe.h"
#include "viewer/preview/ViewerWindows.h"

namespace talvern {

class TViewParser;
class TMWPrintObject;
class CupsPrintHost;
struct TalvernSettings;

/// True when a window could be shown: DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool HasDisplay();

class ViewerJob {
 public:
  ViewerJob(ViewerOptions options, std::string programDir)
      : options_(std::move(options)), programDir_(std::move(programDir)) {}

  /// Runs the start-up sequence and the output; returns the exit status.
  int Run(std::ostream& err);

  /// Files and directories made during the run (reports unpacked from downloads); each
  /// is removed at the end of the run, a file when it is one, else a directory.
  std::vector<std::string> TempFiles;

  /// Makes the windows of a run; unset in a build without windows.
  ViewerWindowsFactory Windows;
  /// Tells whether the windows can be shown (tests of the windows replace it).
  std::function<DisplayProbeResult()> Display = ProbeDisplay;

 private:
  int FinishReport(TViewParser& parser, TMWPrintObject& printObject, CupsPrintHost& host,
                   const TalvernSettings& settings, std::ostream& err);
  int PrintDirect(TMWPrintObject& printObject, CupsPrintHost& host, std::ostream& err);
  int Unavailable(const std::string& output, bool needsWindow, std::ostream& err) const;
  void CleanUp(const TViewParser& parser, bool outputMade, std::ostream& err);
  bool NeedsWindow() const;
  int NoDisplay(const char* window, const DisplayProbeResult& display, std::ostream& err) const;
  void PreparePreview(TViewParser& parser, TMWPrintObject& printObject,
                      const TalvernSettings& settings);
  void RerunReport(TViewParser& parser, TMWPrintObject& printObject);
  /// Records the report once more from its start, for an export without a stream.
  void RecordAgain(TViewParser& parser, TMWPrintObject& printObject);
  CommandLineExport ExportRequest() const;
  bool OpenReport(TViewParser& parser, TMWPrintObject& printObject, const std::string& file,
                  const std::string& pictureDir, std::vector<std::string> extractedFiles);
  void RemoveOpenedFiles();

  ViewerOptions options_;
  std::string programDir_;
  ViewerWindows* windows_ = nullptr;      // the run's windows; null without a display
  std::optional<DisplayProbeResult> missingDisplay_;  // the display that did not answer
  bool printCancelled_ = false;           // the print dialog was cancelled
  std::vector<std::string> openedFiles_;  // unpacked for the report opened last
  std::unique_ptr<PdfExportStream> stream_;  // the export written while the report is recorded
};

}  // namespace talvern
