// One conversion of a report file into a PDF file with the markup engine and the PDF print
// object: the part talvernpdf and talverncgi share.
//
// Contract: never throws. Everything that goes wrong is written to err as one line that
// starts with the program name and names the file at fault; the outcome tells the caller
// whether the run succeeded. A report file that does not exist (or is no regular file)
// still gives a PDF file of one empty page, but counts as a failure; so does a run from
// which the engine left something out (an unreadable included file, a bound of the
// limits reached): the rest of the report is written all the same. An output file that
// is the report file itself is refused before anything is written.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "common/settings/ResourceLimits.h"
#include "pdf/PdfPrintObject.h"

namespace talvern {

class TViewParser;

/// What to convert, where to, and how.
struct ReportConversion {
  std::string programName;   ///< prefix of every message
  std::string programDir;    ///< program directory (defaults file, log)
  std::string reportFile;    ///< the report to convert
  std::string outputFile;    ///< the PDF file to write
  PdfPrintSettings settings; ///< PDFcompress and PDFfonts
  int fromPage = 0;          ///< first report page written, 0 from the first
  int toPage = 0;            ///< last report page written, 0 to the last
  bool log = false;          ///< the engine writes talvern.log (an old one is removed)
  bool autoDelete = false;   ///< the engine's delete flag before the run
  ResourceLimits limits;     ///< bounds of the run ([Limits] of talvern.dat)
  /// The host's own set-up of the engine, called once before the report runs (an escape
  /// converter on OnEscLinea, for one); none by default.
  std::function<void(TViewParser&)> prepareEngine;
};

/// How a conversion ended.
struct ConversionOutcome {
  bool succeeded = false;    ///< PDF written from an existing report
  bool autoDelete = false;   ///< the engine's delete flag after the run (SET may change it)
};

/// Runs the report through the engine into the PDF file.
ConversionOutcome RunReportConversion(const ReportConversion& request, std::ostream& err);

}  // namespace talvern
