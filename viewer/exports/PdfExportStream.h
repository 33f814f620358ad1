// PdfExportStream: the viewer's unattended PDF export written while the report is
// recorded. Each page goes into the PDF as soon as its recording is complete and is let go
// at once, so that a long report is neither held in memory nor moved to the page file and
// read back before its first page is written.
//
// Contract:
// - Streams() is the one place that decides whether an export may be written this way: a
//   PDF export in a font mode other than pictures of pages, of a report that can be read
//   again (a regular file), to a target written through a temporary file (nothing reaches
//   the target before the file is complete).
// - A page is written early only with what it would be written with at the end. The
//   report's page total is known only at its end: from the first page that prints it
//   ("Page N of M") on, pages stay recorded and Finish writes them, exactly as the export
//   without a stream writes every page.
// - What a page reads from the report as a whole (the paper, the watermark, the
//   page-number format and its "of" word, the font the pages begin in) is taken from the
//   print object when the first page is written, and Finish compares it with the
//   report's at its end. When they differ (a report that changes its watermark or its
//   page-number format after pages were written, or starts its job again), Finish writes
//   nothing and returns false: the caller records the report again and exports it
//   without a stream. Either way the file holds the same bytes as the export without a
//   stream.
// - Failures while pages are written are kept and thrown by Finish as ExportError naming
//   the file; until Finish completes the document, no file appears under its name.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/settings/TalvernSettings.h"
#include "print/PrintDrv.h"
#include "viewer/ViewerOptions.h"
#include "viewer/exports/PdfExport.h"

namespace talvern {

class PdfExportStream {
 public:
  /// Whether an export of `type` with these settings, of the report read from
  /// `reportFile`, into `exportFile` (completed) is written while the report is recorded.
  static bool Streams(ExportType type, const GeneralSettings& settings,
                      const std::string& reportFile, const std::string& exportFile);

  /// Writes the pages fromPage.. (up to toPage; 0: the last) of the report the print
  /// object records from now on into fileName.
  PdfExportStream(TMWPrintObject& printObject, const GeneralSettings& settings,
                  std::string fileName, int fromPage, int toPage);
  ~PdfExportStream();
  PdfExportStream(const PdfExportStream&) = delete;
  PdfExportStream& operator=(const PdfExportStream&) = delete;

  /// After FinishRecording: writes the pages still recorded up to toPage (the range's
  /// last page, checked by the caller) and completes the file; progress receives
  /// percentages of those pages. False when the pages written early no longer stand for
  /// the report (see the contract): nothing is written then.
  bool Finish(int toPage, const std::function<void(int)>& progress);

 private:
  /// What pages read from the report as a whole.
  struct ReportFacts {
    PaperSizes paper = PaperSizes::PAPER_LETTER;
    double paperWidth = 0;
    double paperHeight = 0;
    Orientation orientation = Orientation::Portrait;
    TMWPrintObject::TWaterMark watermark;
  };
  /// What the texts of page numbers read from it.
  struct PageNumberFacts {
    std::string format;
    bool showTotal = false;
    std::string ofWord;
    bool operator==(const PageNumberFacts&) const = default;
  };
  ReportFacts FactsNow();
  PageNumberFacts PageNumbersNow() const;
  static bool Same(const ReportFacts& a, const ReportFacts& b);
  /// Writes and lets go of the complete pages up to `last` while they may be written.
  void PagesComplete(int last);
  /// Writes page `number` now, or tells why it must wait.
  enum class Step { Written, Wait, Diverged };
  Step WriteEarly(const TMWPageList& page, int number);
  /// Whether the pages written early show what they would show written at the end.
  bool Stands();

  TMWPrintObject& printObject_;
  TexpPDFfile exporter_;
  PdfFontMode fontMode_;
  int fromPage_;
  int toPage_;
  std::uint64_t generation_;  // the page store the pages come from
  int next_ = 1;              // the first page not yet written or let go
  int streamed_ = 0;
  bool waiting_ = false;   // pages stay recorded from next_ on
  bool diverged_ = false;  // the report changed what written pages show
  std::optional<std::string> error_;
  ReportFacts facts_;                       // as the first page was written
  std::optional<PageNumberFacts> numbers_;  // as the first page number was written
  PrintFont initialFont_;                   // the font the pages began in
};

}  // namespace talvern
