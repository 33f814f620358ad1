/*
 * Builds the talvernpdf command line and run. A switch table maps parameters onto
 * PdfConverterOptions and also yields the help text and the bash completion script.
 * ParsePdfConverterArguments takes the first parameter as the report and matches the rest against
 * the table, taking any parameter that begins with /PDF as the output switch. PdfConverterJob::Run
 * loads settings and resource limits, hands a ReportConversion to RunReportConversion, and deletes
 * the report file afterwards when the outcome asks for it.
 */
#include "pdf/programs/PdfConverterJob.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "common/cli/ProgramDirectoryHelp.h"
#include "common/settings/IniFile.h"
#include "common/settings/ResourceLimits.h"
#include "common/settings/TalvernSettings.h"
#include "pdf/programs/ProgramArguments.h"
#include "pdf/programs/ReportConversion.h"

namespace talvern {

namespace fs = std::filesystem;

namespace {

using A = const SwitchArgument&;
using O = PdfConverterOptions&;

// Each handler overwrites its field, so a repeated switch keeps the last value; /FROMPAGE and
// /TOPAGE values go through PageNumberParameter.
constexpr Switch<PdfConverterOptions> kSwitches[] = {
    {{"/FROMPAGE", SwitchMatch::Exact, "N", ValueKind::Number,
      "first page written (not a number: from the first)"},
     [](O o, A a) { o.fromPage = PageNumberParameter(a.value); }},
    {{"/TOPAGE", SwitchMatch::Exact, "N", ValueKind::Number,
      "last page written (not a number: to the last)"},
     [](O o, A a) { o.toPage = PageNumberParameter(a.value); }},
    // Any parameter whose first four characters are "/PDF" counts, even as another's value.
    {{"/PDF", SwitchMatch::Prefix, "FILE", ValueKind::File,
      "the PDF file to write; .pdf is appended when FILE has no extension (default: .pdf "
      "in the current directory)"},
     [](O o, A a) { o.outputValue = std::string(a.value); }},
    {{"/LOG", SwitchMatch::Exact, "", ValueKind::None,
      "write the engine's run log talvern.log in the program directory (the previous one "
      "is deleted)"},
     [](O o, A) { o.log = true; }},
    {{"/DEL", SwitchMatch::Exact, "", ValueKind::None,
      "delete the report file after the conversion"},
     [](O o, A) { o.deleteReport = true; }},
    {{"/NODEL", SwitchMatch::Exact, "", ValueKind::None,
      "keep the report file (the default); the last of /DEL and /NODEL counts"},
     [](O o, A) { o.deleteReport = false; }},
    {{"--help", SwitchMatch::Exact, "", ValueKind::None, "show this help and end"},
     [](O o, A) { o.help = true; }},
    {{"-h", SwitchMatch::Exact, "", ValueKind::None, "the same as --help"},
     [](O o, A) { o.help = true; }},
    {{"--completion-bash", SwitchMatch::Exact, "", ValueKind::None,
      "print the bash completion script of talvernpdf, made from this list, and end"},
     [](O o, A) { o.completionBash = true; }},
};

constexpr std::string_view kIntro =
    "talvernpdf - converts a report file into a PDF file\n"
    "\n"
    "Format:\n"
    "        talvernpdf report.txt /pdf report.pdf [/frompage n] [/topage n] [/log]\n"
    "                   [/del | /nodel]\n";

constexpr std::string_view kOutro =
    "The PDF file is written beside its final name and renamed when complete. A FIFO or a\n"
    "device is written straight, so the PDF can go down a pipe:\n"
    "        talvernpdf report.txt /pdf /dev/stdout | lp\n";

}  // namespace

std::span<const Switch<PdfConverterOptions>> PdfConverterSwitches() { return kSwitches; }

std::string PdfConverterHelp() {
  return SwitchHelp({kIntro, "Switches (in any letter case; a value is the next word):",
                     std::string(kOutro) + "\n" + std::string(kProgramDirectoryHelp)},
                    SwitchInfos(PdfConverterSwitches()));
}

// Same flow as talverncgi's parser, but values may themselves match prefix switches.
PdfConverterOptions ParsePdfConverterArguments(const std::vector<std::string>& parameters) {
  PdfConverterOptions options;
  options.hasParameters = !parameters.empty();
  if (parameters.empty()) return options;
  options.reportFile = parameters.front();
  // The value after /FROMPAGE, /TOPAGE and /PDF is examined as a switch in its turn.
  ParseSlashSwitches(PdfConverterSwitches(), parameters, {.prefixesOnValues = true}, options);
  // An empty outputValue yields the default name described in the /PDF help text.
  options.outputFile = PdfOutputName(options.outputValue);
  return options;
}

// Help and completion print to out and return before any settings are read.
int PdfConverterJob::Run(std::ostream& out, std::ostream& err) const {
  if (options_.help) {
    out << PdfConverterHelp();
    return 0;
  }
  if (options_.completionBash) {
    out << BashCompletion("talvernpdf", SwitchInfos(PdfConverterSwitches()), true);
    return 0;
  }
  TalvernSettings settings;
  ResourceLimits limits;
  try {
    // LoadTalvernSettings and ReadResourceLimits read the same settings file, the second through a
    // fresh IniFile.
    settings = LoadTalvernSettings(programDir_);
    limits = ReadResourceLimits(IniFile(TalvernSettingsPath(programDir_)));
  } catch (const std::exception& e) {
    err << "talvernpdf: " << e.what() << '\n';
    return 1;
  }
  // Settings are read first, so a run with no parameters still reads them and fails with status 1
  // if they cannot be read; otherwise it prints nothing and returns 0.
  if (!options_.hasParameters) return 0;

  ReportConversion request;
  request.programName = "talvernpdf";
  request.programDir = programDir_;
  request.reportFile = options_.reportFile;
  request.outputFile = options_.outputFile;
  request.settings = {settings.General.PDFcompress,
                      PdfFontModeFromSetting(settings.General.PDFfonts)};
  request.fromPage = options_.fromPage;
  request.toPage = options_.toPage;
  request.log = options_.log;
  request.limits = limits;
  // Deletion below follows the outcome's autoDelete, not this option directly.
  request.autoDelete = options_.deleteReport;
  const ConversionOutcome outcome = RunReportConversion(request, err);
  if (!outcome.succeeded) return 1;

  std::error_code error;
  // exists reports false when the check itself fails, so a path that cannot be examined is left in
  // place without a message.
  if (outcome.autoDelete && fs::exists(options_.reportFile, error)) {
    // The PDF is already written when this fails, yet the exit status becomes 1, with the system's
    // reason on err.
    if (!fs::remove(options_.reportFile, error)) {
      err << "talvernpdf: cannot delete report file \"" << options_.reportFile
          << "\": " << error.message() << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace talvern
