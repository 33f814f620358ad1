// The command with which a spooler starts the viewer for one report: the program
// "talvern" in the viewer's directory and an argument vector, never a shell line, so
// that a report path with blanks, quotes or shell syntax arrives as one argument and runs
// nothing.
//
// Arguments, in order: the report file; when printing "/NOPROGRESS", "/PRINTDIRECT",
// "/PRINTER" and the printer name; "/SEARCH" and the search directory; and "/ESCFILE" with
// the definition file when the queue names one that exists.
#pragma once

#include <string>
#include <vector>

#include "common/settings/EscDefinitionFile.h"
#include "common/settings/SpoolSettings.h"

namespace talvern {

/// A program and its arguments (without the program name).
struct ViewerCommand {
  std::string program;
  std::vector<std::string> arguments;
};

/// The viewer a spooler starts: "talvern" of the program directory when one is there (an
/// executable file, as in a suite kept in one directory), otherwise the one installed
/// beside the spooler's own executable (an installed suite keeps only settings in its
/// program directory). An empty executableDir leaves the program directory's.
std::string LocateViewer(const std::string& programDir, const std::string& executableDir);

/// The viewer command for a report: print on the queue's printer, or preview. The program
/// is viewerProgram; escape definitions are looked up in spoolerDir.
ViewerCommand BuildViewerCommand(const std::string& viewerProgram, const std::string& spoolerDir,
                                 const std::string& reportFile, const std::string& searchDir,
                                 const SpoolQueue& queue, bool onlyPreview);

}  // namespace talvern
