// The command line of the viewer `talvern`, parsed into run options. Its switches are
// declared once, in ViewerSwitches(); the parser, --help and the completion come from it.
//
// Contract:
// - ParseCommandLine is pure: it reads the parameters (without the program name) and never
//   touches printers, files or settings. Parameter 1 is the report file.
// - Every parameter, the first included, is compared in capitals with the switches; a
//   switch that takes a value takes the following parameter, which is examined as a switch
//   in its own right too. A parameter that names an existing path (or a file in an existing
//   directory other than the root) is a path and never a switch, since absolute paths start
//   with "/" here. The report file and a switch's value are compared with whole switch
//   names only, never with the prefixes "/EXPORT-" and "/PRN:", so that a path such as
//   "/export-x/r.txt" that does not exist (yet) cannot turn a print into an export.
// - Values that are not numbers read as 0 for the page range and 1 for the copies; a value
//   missing at the end of the line is empty.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/cli/SwitchTable.h"

namespace talvern {

/// Export kinds in the numbering of the export dialog; None for "/EXPORT-" with an unknown
/// format (export mode without output).
enum class ExportType : int {
  None = -1,
  ASCII = 0,
  Excel = 1,
  PDF = 2,
  BMP = 3,
  JPG = 4,
  HTML = 5,
  SYLK = 6
};

/// Everything the viewer's command line can ask for.
struct ViewerOptions {
  /// At least one parameter was given (without any the program ends at once).
  bool hasParameters = false;
  /// Parameter 1.
  std::string reportFile;
  /// Show the preview window ("/PRINT" and "/PRINTDIRECT" turn it off).
  bool preview = true;
  /// Show the print dialog before printing ("/PRINTDIRECT" turns it off).
  bool printDialog = true;
  /// Progress display while recording and printing ("/NOPROGRESS" turns it off).
  bool progress = true;
  /// A switch beginning with "/EXPORT-" was given.
  bool exportMode = false;
  /// The export kind of that switch.
  ExportType exportType = ExportType::None;
  /// The parameter after the "/EXPORT-" switch.
  std::string exportFile;
  /// "/LOG": write the reader's debug log.
  bool log = false;
  /// "/PRINTER" value or the name after "/PRN:" as written.
  std::string printerName;
  /// "/FROMPAGE" and "/TOPAGE" (0: not given or not a number).
  int fromPage = 0;
  int toPage = 0;
  /// "/COPIES" (-1: not given).
  int copies = -1;
  /// "/SEARCH" directory with a trailing separator (empty when not given).
  std::string searchDir;
  /// "/ESCFILE": escape-definition file.
  std::string escFile;
  /// "/NOBUTTON" codes: each character hides one preview button.
  std::string hiddenButtons;
  /// "/EMAIL", "/SHOWEMAIL", "/WEBREPORTS".
  bool emailSend = false;
  bool emailShow = false;
  bool webReportsSend = false;
  /// "/LOGEMAIL" file.
  std::string emailLogFile;
  /// "/DEL" (true) or "/NODEL" (false), the last one given; unset: the AutoDelete setting.
  std::optional<bool> deleteReport;
  /// "/SAVEPACKAGE": write the report's package to this file instead of any other output.
  std::string savePackageFile;
  /// "--help" or "-h": print the help and do nothing else.
  bool help = false;
  /// "--completion-bash": print the bash completion script and do nothing else.
  bool completionBash = false;
};

/// The viewer's switches, in the order parameters are compared with them.
std::span<const Switch<ViewerOptions>> ViewerSwitches();

/// The text of "talvern --help".
std::string ViewerHelp();

/// Reads the viewer's parameters (without the program name).
ViewerOptions ParseCommandLine(const std::vector<std::string>& parameters);

}  // namespace talvern
