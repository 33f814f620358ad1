// talvernpdf as a library: its command line parsed into options, and the run.
//
// Contract: ParsePdfConverterArguments is pure. PdfConverterJob::Run creates an empty
// "talvern.dat" in the program directory when it is missing, reads PDFcompress and
// PDFfonts from it, converts the report and deletes it when asked; it returns the exit
// status (0 success, 1 failure, with a message on err) and writes to out only for --help.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/cli/SwitchTable.h"

namespace talvern {

/// The command line of talvernpdf.
struct PdfConverterOptions {
  bool hasParameters = false;  ///< at least one parameter was given
  bool help = false;           ///< "--help" or "-h" was given
  bool completionBash = false;  ///< "--completion-bash" was given
  std::string reportFile;      ///< first parameter
  std::string outputValue;     ///< "/PDF" value as given
  std::string outputFile = ".pdf";  ///< "/PDF" value, ".pdf" appended without extension
  int fromPage = 0;            ///< "/FROMPAGE" value, 0 when missing or not a number
  int toPage = 0;              ///< "/TOPAGE" value, 0 when missing or not a number
  bool log = false;            ///< "/LOG"
  bool deleteReport = false;   ///< "/DEL" / "/NODEL", the last one wins
};

/// Reads the parameters (without the program name); switches are case-insensitive.
PdfConverterOptions ParsePdfConverterArguments(const std::vector<std::string>& parameters);

/// The switches of talvernpdf, in the order parameters are compared with them.
std::span<const Switch<PdfConverterOptions>> PdfConverterSwitches();

/// The text of "talvernpdf --help".
std::string PdfConverterHelp();

/// One run of talvernpdf.
class PdfConverterJob {
 public:
  PdfConverterJob(PdfConverterOptions options, std::string programDir)
      : options_(std::move(options)), programDir_(std::move(programDir)) {}
  /// Runs the conversion; returns the exit status.
  int Run(std::ostream& out, std::ostream& err) const;

 private:
  PdfConverterOptions options_;
  std::string programDir_;
};

}  // namespace talvern
