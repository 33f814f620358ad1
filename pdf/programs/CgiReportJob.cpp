/*
 * Builds the talverncgi command line and run. A table of switches maps each recognised parameter
 * onto CgiReportOptions; the same table yields the help text and the bash completion script.
 * ParseCgiReportArguments takes the first parameter as the report and lets ParseSlashSwitches fill
 * in the rest. CgiReportJob::Run prints help, completion or usage, or reads settings and resource
 * limits from the program directory and hands a ReportConversion to RunReportConversion, mapping
 * its result onto exit status 0 or 1.
 */
#include "pdf/programs/CgiReportJob.h"

#include <exception>

#include "common/cli/ProgramDirectoryHelp.h"
#include "common/settings/IniFile.h"
#include "common/settings/ResourceLimits.h"
#include "common/settings/TalvernSettings.h"
#include "pdf/programs/ProgramArguments.h"
#include "pdf/programs/ReportConversion.h"

namespace talvern {

const char* const kCgiReportUsage =
    "\n"
    "talverncgi - especial program for be called since webserver\n"
    "             for build your own cgi reports\n"
    "\n"
    "Format:\n"
    "        talverncgi report.txt /pdf report.pdf\n";

namespace {

using A = const SwitchArgument&;
using O = CgiReportOptions&;

// Parameters are compared with these entries in this order, and the help text and completion
// script list them in the same order.
constexpr Switch<CgiReportOptions> kSwitches[] = {
    // Only the exact switch counts here, not every parameter beginning with "/PDF".
    {{"/PDF", SwitchMatch::Exact, "FILE", ValueKind::File,
      "the PDF file to write; .pdf is appended when FILE has no extension (default: .pdf "
      "in the current directory)"},
     [](O o, A a) { o.outputValue = std::string(a.value); }},
    {{"/LOG", SwitchMatch::Exact, "", ValueKind::None,
      "write the engine's run log talvern.log in the program directory (the previous one "
      "is deleted)"},
     [](O o, A) { o.log = true; }},
    {{"--help", SwitchMatch::Exact, "", ValueKind::None, "show this help and end"},
     [](O o, A) { o.help = true; }},
    {{"-h", SwitchMatch::Exact, "", ValueKind::None, "the same as --help"},
     [](O o, A) { o.help = true; }},
    {{"--completion-bash", SwitchMatch::Exact, "", ValueKind::None,
      "print the bash completion script of talverncgi, made from this list, and end"},
     [](O o, A) { o.completionBash = true; }},
};

constexpr std::string_view kOutro =
    "Nothing is written to standard output during a conversion: the caller delivers the\n"
    "PDF file itself. Messages go to standard error; the exit status is 0 when the PDF\n"
    "was written.\n";

}  // namespace

std::span<const Switch<CgiReportOptions>> CgiReportSwitches() { return kSwitches; }

// The help is the usage, the switch heading with one entry per switch, then the outro followed by
// the program directory text.
std::string CgiReportHelp() {
  return SwitchHelp({kCgiReportUsage, "Switches (in any letter case; a value is the next word):",
                     std::string(kOutro) + "\n" + std::string(kProgramDirectoryHelp)},
                    SwitchInfos(CgiReportSwitches()));
}

CgiReportOptions ParseCgiReportArguments(const std::vector<std::string>& parameters) {
  CgiReportOptions options;
  // With no parameters nothing more is parsed, and Run then prints the usage.
  options.hasParameters = !parameters.empty();
  if (parameters.empty()) return options;
  options.reportFile = parameters.front();
  // Default settings: prefixesOnValues stays off, unlike talvernpdf, so a value is never taken as
  // a switch.
  ParseSlashSwitches(CgiReportSwitches(), parameters, {}, options);
  // PdfOutputName turns the /PDF value into the output name; the switch text says .pdf is appended
  // when the name has no extension.
  options.outputFile = PdfOutputName(options.outputValue);
  return options;
}

int CgiReportJob::Run(std::ostream& out, std::ostream& err) const {
  // Help is checked before completion, and both before the missing-parameter case.
  if (options_.help) {
    out << CgiReportHelp();
    return 0;
  }
  if (options_.completionBash) {
    out << BashCompletion("talverncgi", SwitchInfos(CgiReportSwitches()), true);
    return 0;
  }
  if (!options_.hasParameters) {
    out << kCgiReportUsage;
    return 0;
  }
  TalvernSettings settings;
  ResourceLimits limits;
  try {
    // A settings file that cannot be read ends the run with status 1 and the exception's message
    // on err, before any conversion.
    const IniFile ini(TalvernSettingsPath(programDir_));
    settings = ReadTalvernSettings(ini);
    limits = ReadResourceLimits(ini);
  } catch (const std::exception& e) {
    err << "talverncgi: " << e.what() << '\n';
    return 1;
  }
  ReportConversion request;
  request.programName = "talverncgi";
  request.programDir = programDir_;
  request.reportFile = options_.reportFile;
  request.outputFile = options_.outputFile;
  // Only PDFcompress and PDFfonts reach the conversion; talverncgi passes no page range and no
  // report deletion.
  request.settings = {settings.General.PDFcompress,
                      PdfFontModeFromSetting(settings.General.PDFfonts)};
  request.log = options_.log;
  request.limits = limits;
  return RunReportConversion(request, err).succeeded ? 0 : 1;
}

}  // namespace talvern
