// The unattended delivery switches of the viewer: "/EMAIL" sends the report as PDF,
// "/WEBREPORTS" uploads its package, each without a window. The flows' progress goes to
// standard error, and the exit status tells whether the delivery was made.
//
// Contract: both are called after the report has been processed with the job not ended;
// they finish the recording and discard the pages whatever happens. They return 0 when
// the delivery was made, 1 with the reason on `err` when not (the caller then keeps the
// report file).
#pragma once

#include <ostream>
#include <string>

namespace talvern {

class TViewParser;
class TMWPrintObject;
struct TalvernSettings;

/// What the delivery switches need of the run.
struct CommandLineDeliveryRun {
  std::string reportFile;
  std::string programDir;
  /// "/LOGEMAIL" name.
  std::string emailLogFile;
  /// The progress display is on: the process log goes to standard error too.
  bool verbose = true;
};

/// "/EMAIL" with recipient and subject filled.
int RunCommandLineEmail(TViewParser& parser, TMWPrintObject& printObject,
                        const TalvernSettings& settings, const CommandLineDeliveryRun& run,
                        std::ostream& err);

/// "/WEBREPORTS" with section and description filled.
int RunCommandLineWebReports(TViewParser& parser, TMWPrintObject& printObject,
                             const TalvernSettings& settings, const CommandLineDeliveryRun& run,
                             std::ostream& err);

}  // namespace talvern
