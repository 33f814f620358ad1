/*
 * Turns the viewer's command-line parameters into ViewerOptions through one table of switches,
 * each paired with a setter that writes its field. ParseCommandLine hands the table to
 * ParseSlashSwitches. ViewerHelp builds the help text from the same table through SwitchInfos. The
 * table's order matters: the exact "/EXPORT-" formats come before the "/EXPORT-" rule entry, so a
 * known format sets its own type instead of None. The small helpers turn raw values into the
 * numbers and directories the setters store.
 */
#include "viewer/ViewerOptions.h"

#include "common/cli/ProgramDirectoryHelp.h"
#include "pdf/programs/ProgramArguments.h"

namespace talvern {

namespace {

/// A "/COPIES" count: not a number reads as 1.
int CopiesParameter(std::string_view text) {
  // PageNumberParameter gives 0 both for "0" and for text that is not a number, so the text itself
  // tells the two apart: "abc" gives 0 and becomes 1, "0" stays 0 and "3" stays 3.
  const int value = PageNumberParameter(text);
  return value == 0 && text != "0" ? 1 : value;
}

/// "/SEARCH" gets a trailing separator unless it has one; an empty value stays empty so
/// that a missing value never turns into the root directory.
std::string SearchDirectoryParameter(std::string_view text) {
  // "/tmp/pics" becomes "/tmp/pics/", while "/tmp/pics/" and "C:\pics\" are kept as they are; an
  // empty value is returned before a separator is added, since "" + "/" would name the root.
  if (text.empty() || text.back() == '/' || text.back() == '\\') return std::string(text);
  return std::string(text) + "/";
}

using A = const SwitchArgument&;
using O = ViewerOptions&;

/// An "/EXPORT-" switch: export mode with this kind (None for an unknown format).
template <ExportType kType>
void ExportAs(O o, A a) {
  // Every instantiation sets export mode, ExportType::None included, so an unknown format such as
  // "/EXPORT-XYZ out" still puts the run in export mode while naming no known format; the template
  // gives each kind a plain function that fits the table's action slot.
  o.exportMode = true;
  o.exportType = kType;
  o.exportFile = std::string(a.value);
}

// Any parameter beginning with "/EXPORT-" switches to export mode; the known formats come
// first so that they take their own entries.
constexpr Switch<ViewerOptions> kSwitches[] = {
    {{"/PRINT", SwitchMatch::Exact, "", ValueKind::None,
      "print after the print dialog, without the preview"},
     [](O o, A) { o.preview = false; }},
    {{"/PRINTDIRECT", SwitchMatch::Exact, "", ValueKind::None,
      "print on the chosen CUPS destination without the preview and without a dialog"},
     [](O o, A) {
       // "/PRINTDIRECT" clears both flags, while "/PRINT" clears only the preview, so the print
       // dialog stays on for "/PRINT".
       o.preview = false;
       o.printDialog = false;
     }},
    {{"/PRINTER", SwitchMatch::Exact, "NAME", ValueKind::Printer,
      "the CUPS destination to print on, compared ignoring case (default: the default "
      "destination)"},
     [](O o, A a) { o.printerName = std::string(a.value); }},
    {{"/PRN:", SwitchMatch::Attached, "NAME", ValueKind::Printer,
      "the same as /PRINTER NAME in one word; the name is taken as written"},
     [](O o, A a) { o.printerName = std::string(a.value); }},
    {{"/FROMPAGE", SwitchMatch::Exact, "N", ValueKind::Number,
      "first page printed or exported (not a number: from the first)"},
     [](O o, A a) { o.fromPage = PageNumberParameter(a.value); }},
    {{"/TOPAGE", SwitchMatch::Exact, "N", ValueKind::Number,
      "last page printed or exported (not a number: to the last)"},
     [](O o, A a) { o.toPage = PageNumberParameter(a.value); }},
    {{"/COPIES", SwitchMatch::Exact, "N", ValueKind::Number,
      "number of copies printed, in place of the report's own (not a number: 1)"},
     [](O o, A a) { o.copies = CopiesParameter(a.value); }},
    {{"/EXPORT-PDF", SwitchMatch::Exact, "FILE", ValueKind::File,
      "export the pages as a PDF file instead of showing or printing the report"},
     ExportAs<ExportType::PDF>},
    {{"/EXPORT-ASCII", SwitchMatch::Exact, "FILE", ValueKind::File,
      "export the report as delimited text"},
     ExportAs<ExportType::ASCII>},
    {{"/EXPORT-EXCEL", SwitchMatch::Exact, "FILE", ValueKind::File,
      "export the report as an Excel workbook"},
     ExportAs<ExportType::Excel>},
    {{"/EXPORT-SYLK", SwitchMatch::Exact, "FILE", ValueKind::File,
      "export the report as a SYLK spreadsheet"},
     ExportAs<ExportType::SYLK>},
    {{"/EXPORT-HTML", SwitchMatch::Exact, "FILE", ValueKind::File,
      "export the report as an HTML table"},
     ExportAs<ExportType::HTML>},
    {{"/EXPORT-BMP", SwitchMatch::Exact, "FILE", ValueKind::File,
      "export each page as a BMP picture"},
     ExportAs<ExportType::BMP>},
    {{"/EXPORT-JPG", SwitchMatch::Exact, "FILE", ValueKind::File,
      "export each page as a JPG picture"},
     ExportAs<ExportType::JPG>},
    {{"/EXPORT-", SwitchMatch::Rule, "FILE", ValueKind::File,
      "any other format: nothing is shown, printed or exported"},
     ExportAs<ExportType::None>},
    {{"/NOPROGRESS", SwitchMatch::Exact, "", ValueKind::None,
      "no progress display while the report is read and printed"},
     [](O o, A) { o.progress = false; }},
    {{"/LOG", SwitchMatch::Exact, "", ValueKind::None,
      "write the engine's debug log talvern.log in the program directory"},
     [](O o, A) { o.log = true; }},
    {{"/NODEL", SwitchMatch::Exact, "", ValueKind::None,
      "keep the report file (without /DEL or /NODEL the AutoDelete setting decides)"},
     [](O o, A) { o.deleteReport = false; }},
    {{"/DEL", SwitchMatch::Exact, "", ValueKind::None,
      "delete the report file after a good run; the last of /DEL and /NODEL counts"},
     [](O o, A) { o.deleteReport = true; }},
    {{"/SEARCH", SwitchMatch::Exact, "DIR", ValueKind::Directory,
      "directory searched first for pictures and included files"},
     [](O o, A a) { o.searchDir = SearchDirectoryParameter(a.value); }},
    {{"/ESCFILE", SwitchMatch::Exact, "FILE", ValueKind::File,
      "convert a plain print file with printer escape sequences through this "
      "escape-definition file"},
     [](O o, A a) { o.escFile = std::string(a.value); }},
    {{"/CRYPT", SwitchMatch::Exact, "", ValueKind::None,
      "accepted for the command lines of older versions; it has no effect"},
     nullptr},
    {{"/NOBUTTON", SwitchMatch::Exact, "CODES", ValueKind::Text,
      "hide preview buttons, one character each: 1 search, 2 chart, 3 e-mail, 4 web "
      "reports, 5 text, 6 Excel, 7 HTML, 8 PDF, 9 BMP, A JPG, B print"},
     [](O o, A a) { o.hiddenButtons = std::string(a.value); }},
    {{"/EMAIL", SwitchMatch::Exact, "", ValueKind::None,
      "send the report as PDF to the recipients of its EMAIL tag, without a window; the "
      "tag must name TO and SUBJECT"},
     [](O o, A) { o.emailSend = true; }},
    {{"/SHOWEMAIL", SwitchMatch::Exact, "", ValueKind::None,
      "open the e-mail dialog with the report instead of the preview (needs a display)"},
     [](O o, A) { o.emailShow = true; }},
    {{"/LOGEMAIL", SwitchMatch::Exact, "FILE", ValueKind::File,
      "the e-mail log (default qevemail.log in the program directory)"},
     [](O o, A a) { o.emailLogFile = std::string(a.value); }},
    {{"/WEBREPORTS", SwitchMatch::Exact, "", ValueKind::None,
      "upload the report to the web-reports section its WEBREPORTS tag names"},
     [](O o, A) { o.webReportsSend = true; }},
    {{"/SAVEPACKAGE", SwitchMatch::Exact, "FILE", ValueKind::File,
      "write the report with its pictures and included files into a report package "
      "(.pdv), and nothing else"},
     [](O o, A a) { o.savePackageFile = std::string(a.value); }},
    {{"--help", SwitchMatch::Exact, "", ValueKind::None, "show this help and end"},
     [](O o, A) { o.help = true; }},
    {{"-h", SwitchMatch::Exact, "", ValueKind::None, "the same as --help"},
     [](O o, A) { o.help = true; }},
    {{"--completion-bash", SwitchMatch::Exact, "", ValueKind::None,
      "print the bash completion script of talvern, made from this list, and end"},
     [](O o, A) { o.completionBash = true; }},
};

// The first part of the help text, placed above the heading and the list of switches.
constexpr std::string_view kIntro =
    "Usage: talvern REPORT [SWITCH]...\n"
    "Shows a report file, or a report package (.pdv) opened as its report, in the preview\n"
    "window, or prints, exports, mails or uploads it without a window.\n";

// The closing part of the help text, placed after the switch list and followed by the
// program-directory help.
constexpr std::string_view kOutro =
    "Without /PRINT, /PRINTDIRECT, /EMAIL, /WEBREPORTS, /SAVEPACKAGE or an /EXPORT- switch\n"
    "the report is shown in the preview window, which needs a display. A value that\n"
    "happens to spell a switch acts as that switch too.\n"
    "A PDF export to a FIFO or a device is written straight, without a temporary file:\n"
    "  talvern report.txt /EXPORT-PDF /dev/stdout /NOPROGRESS | lp\n";

}  // namespace

// The span points into the constexpr array, which has static storage, so callers may keep it for
// the whole run.
std::span<const Switch<ViewerOptions>> ViewerSwitches() { return kSwitches; }

// Intro, switch heading and outro (joined to the program-directory help by a blank line) frame the
// entries that SwitchInfos derives from the same table the parser uses, so the help cannot list a
// switch the parser lacks.
std::string ViewerHelp() {
  return SwitchHelp({kIntro, "Switches (in any letter case; a value is the next word):",
                     std::string(kOutro) + "\n" + std::string(kProgramDirectoryHelp)},
                    SwitchInfos(ViewerSwitches()));
}

ViewerOptions ParseCommandLine(const std::vector<std::string>& parameters) {
  // With no parameters the result is all defaults, with hasParameters false and an empty
  // reportFile.
  ViewerOptions options;
  options.hasParameters = !parameters.empty();
  if (parameters.empty()) return options;
  // The first parameter is stored as the report file before parsing, and firstExamined still lets
  // a first parameter that is a whole switch name act as that switch.
  options.reportFile = parameters.front();
  // Absolute paths begin with "/" here: the report file and a switch's value are matched
  // against whole switch names only, never by prefix, so that a queue under "/export-x" or
  // "/prn:x" cannot turn a print into an export or choose a printer.
  ParseSlashSwitches(ViewerSwitches(), parameters, {.firstExamined = true}, options);
  // Options that no switch touched keep their member defaults, for example copies -1 and
  // deleteReport unset.
  return options;
}

}  // namespace talvern
