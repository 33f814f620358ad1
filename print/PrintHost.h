// What the recording print object needs from the program around it: the preview window,
// the printer, the print dialog, the progress form and the cancel question. The print
// layer has no windows; the viewer implements these hooks with its Qt windows and CUPS.
//
// Contract:
// - Every hook has a headless default: no preview window, no printer, the print dialog
//   accepts the range it was given, no progress display, a cancel is never confirmed.
//   A print object without a host records its pages and keeps them for the exporters.
// - A PrintTarget is one printer document: the print object begins it, replays the pages
//   onto its canvas, asks for a new sheet between pages and ends it. The canvas may be a
//   different object after NewPage.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/values/PaperSizes.h"
#include "common/values/ValueReaders.h"
#include "print/Canvas.h"
#include "print/PrintObject.h"
#include "print/PrintPages.h"

namespace talvern {

class TMWPrintObject;

/// A printer document being printed.
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  /// Begins the document under a title given to the spooler.
  virtual void BeginDocument(const std::string& title) = 0;
  /// The canvas of the current sheet.
  virtual Canvas& PageCanvas() = 0;
  /// Ends the current sheet and begins the next one.
  virtual void NewPage() = 0;
  /// Ends the document; the sheets already begun are printed.
  virtual void EndDocument() = 0;
};

/// What the print dialog asks of the printer beyond the pages the print object draws; the
/// print server applies them to the document as sent (its pages numbered from 1).
struct PrinterOptions {
  /// Pages of the document to print ("1,3-4"); empty: all.
  std::string pageRanges;
  /// "odd" or "even" pages of those; empty: all.
  std::string pageSet;
  /// Copies kept together (1,2,3,1,2,3) rather than sheet by sheet (1,1,2,2,3,3).
  bool collate = true;
  /// Last page first.
  bool reverse = false;
  /// "one-sided", "two-sided-long-edge" or "two-sided-short-edge"; empty: the printer's own.
  std::string sides;
  /// Grey instead of colour.
  bool monochrome = false;
};

/// The job settings a printer is opened with.
struct PrintDocumentInfo {
  PaperSizes paper = PaperSizes::PAPER_LETTER;
  PaperDimensions paperInches;  // portrait width and height
  Orientation orientation = Orientation::Portrait;
  int copies = 1;
  std::string printerName;  // empty: the default printer
  PrinterOptions options;
};

/// How the progress form is shown.
struct ProgressDisplay {
  std::string title;
  int maximum = 100;
  bool showCancel = false;
  Color panelColor = 0;
  Color titleColor = 0;
  bool ownColors = false;  // printing keeps the form's own colours
};

class PrintHost {
 public:
  virtual ~PrintHost() = default;

  /// Shows the recorded pages starting at the zoom entry; returns when the window is
  /// closed, or at once when it was already visible and only starts again at page 1.
  virtual void ShowPreview(TMWPrintObject& /*printObject*/, Percentages /*startPercent*/) {}
  /// True while the preview window exists (shown, or kept for a printed job).
  virtual bool PreviewExists() const { return false; }
  /// Tells the preview window that there are no pages.
  virtual void PreviewNoPages() {}

  /// Opens the printer for a document; null when no printer is installed.
  virtual std::unique_ptr<PrintTarget> OpenPrinter(const PrintDocumentInfo& /*info*/) {
    return nullptr;
  }
  /// The print dialog; nothing when cancelled.
  virtual std::optional<PrintDialogChoice> RunPrintDialog(const PrintDialogRequest& request) {
    return PrintDialogChoice{false, request.fromPage, request.toPage};
  }

  /// Shows the progress form with the bar at 0.
  virtual void ShowProgress(const ProgressDisplay& /*display*/) {}
  /// Moves the progress bar.
  virtual void SetProgress(int /*position*/) {}
  /// Closes the progress form.
  virtual void HideProgress() {}
  /// Asks a Yes/No question ("Abort printing?"); true for Yes.
  virtual bool Confirm(const std::string& /*question*/) { return false; }
  /// Processes pending window messages; a Cancel click is serviced here.
  virtual void ProcessEvents() {}
};

}  // namespace talvern
