// talverncgi as a library: its command line parsed into options, and the run.
//
// Contract: ParseCgiReportArguments is pure. CgiReportJob::Run reads PDFcompress and
// PDFfonts from "talvern.dat" in the program directory (a missing file gives the defaults
// and is not created) and converts the report. During a conversion nothing is written to
// out, so a web server's caller can deliver the file itself; messages go to err. Returns
// the exit status: 0 success, 1 failure.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/cli/SwitchTable.h"

namespace talvern {

/// The command line of talverncgi.
struct CgiReportOptions {
  bool hasParameters = false;       ///< at least one parameter was given
  bool help = false;                ///< "--help" or "-h" was given
  bool completionBash = false;      ///< "--completion-bash" was given
  std::string reportFile;           ///< first parameter
  std::string outputValue;          ///< value after exactly "/PDF", as given
  std::string outputFile = ".pdf";  ///< value after exactly "/PDF"
  bool log = false;                 ///< "/LOG"
};

/// Reads the parameters (without the program name); switches are case-insensitive.
CgiReportOptions ParseCgiReportArguments(const std::vector<std::string>& parameters);

/// The six lines printed when no parameter is given (and at the head of --help).
extern const char* const kCgiReportUsage;

/// The switches of talverncgi, in the order parameters are compared with them.
std::span<const Switch<CgiReportOptions>> CgiReportSwitches();

/// The text of "talverncgi --help": the six lines and the switches.
std::string CgiReportHelp();

/// One run of talverncgi.
class CgiReportJob {
 public:
  CgiReportJob(CgiReportOptions options, std::string programDir)
      : options_(std::move(options)), programDir_(std::move(programDir)) {}
  /// Runs the conversion, or prints the usage; returns the exit status.
  int Run(std::ostream& out, std::ostream& err) const;

 private:
  CgiReportOptions options_;
  std::string programDir_;
};

}  // namespace talvern
