#include "pdf/programs/PdfConverterJob.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "common/settings/IniFile.h"
#include "common/settings/ResourceLimits.h"
#include "common/settings/TalvernSettings.h"
#include "pdf/programs/ProgramArguments.h"
#include "pdf/programs/ReportConversion.h"

namespace talvern {

namespace fs = std::filesystem;

const char* const kPdfConverterUsage =
    "talvernpdf - converts a report file into a PDF file\n"
    "\n"
    "Format:\n"
    "        talvernpdf report.txt /pdf report.pdf [/frompage n] [/topage n] [/log]\n"
    "                   [/del | /nodel]\n"
    "\n"
    "The PDF file is written beside its final name and renamed when complete. A FIFO or a\n"
    "device is written straight, so the PDF can go down a pipe:\n"
    "        talvernpdf report.txt /pdf /dev/stdout | lp\n";

PdfConverterOptions ParsePdfConverterArguments(const std::vector<std::string>& parameters) {
  PdfConverterOptions options;
  options.hasParameters = !parameters.empty();
  if (parameters.empty()) return options;
  options.reportFile = parameters.front();
  std::string outputValue;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i] == "--help") options.help = true;
    if (i == 0) continue;
    // The value after /FROMPAGE, /TOPAGE and /PDF is examined as a switch in its turn.
    const std::string next = i + 1 < parameters.size() ? parameters[i + 1] : std::string();
    const std::string name = SwitchName(parameters[i]);
    if (name == "/FROMPAGE") {
      options.fromPage = PageNumberParameter(next);
    } else if (name == "/TOPAGE") {
      options.toPage = PageNumberParameter(next);
    } else if (name.starts_with("/PDF")) {
      outputValue = next;
    } else if (name == "/LOG") {
      options.log = true;
    } else if (name == "/DEL") {
      options.deleteReport = true;
    } else if (name == "/NODEL") {
      options.deleteReport = false;
    }
  }
  options.outputFile = PdfOutputName(outputValue);
  return options;
}

int PdfConverterJob::Run(std::ostream& out, std::ostream& err) const {
  if (options_.help) {
    out << kPdfConverterUsage;
    return 0;
  }
  TalvernSettings settings;
  ResourceLimits limits;
  try {
    settings = LoadTalvernSettings(programDir_);
    limits = ReadResourceLimits(IniFile(TalvernSettingsPath(programDir_)));
  } catch (const std::exception& e) {
    err << "talvernpdf: " << e.what() << '\n';
    return 1;
  }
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
  request.autoDelete = options_.deleteReport;
  const ConversionOutcome outcome = RunReportConversion(request, err);
  if (!outcome.succeeded) return 1;

  std::error_code error;
  if (outcome.autoDelete && fs::exists(options_.reportFile, error)) {
    if (!fs::remove(options_.reportFile, error)) {
      err << "talvernpdf: cannot delete report file \"" << options_.reportFile
          << "\": " << error.message() << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace talvern
