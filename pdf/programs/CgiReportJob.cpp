#include "pdf/programs/CgiReportJob.h"

#include <exception>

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

CgiReportOptions ParseCgiReportArguments(const std::vector<std::string>& parameters) {
  CgiReportOptions options;
  options.hasParameters = !parameters.empty();
  if (parameters.empty()) return options;
  options.reportFile = parameters.front();
  std::string outputValue;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i] == "--help") options.help = true;
    if (i == 0) continue;
    // Only the exact switch counts here, not every parameter beginning with "/PDF".
    const std::string name = SwitchName(parameters[i]);
    if (name == "/PDF") {
      outputValue = i + 1 < parameters.size() ? parameters[i + 1] : std::string();
    } else if (name == "/LOG") {
      options.log = true;
    }
  }
  options.outputFile = PdfOutputName(outputValue);
  return options;
}

int CgiReportJob::Run(std::ostream& out, std::ostream& err) const {
  if (!options_.hasParameters || options_.help) {
    out << kCgiReportUsage;
    return 0;
  }
  TalvernSettings settings;
  ResourceLimits limits;
  try {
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
  request.settings = {settings.General.PDFcompress,
                      PdfFontModeFromSetting(settings.General.PDFfonts)};
  request.log = options_.log;
  request.limits = limits;
  return RunReportConversion(request, err).succeeded ? 0 : 1;
}

}  // namespace talvern
