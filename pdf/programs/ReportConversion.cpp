/*
 * Runs one report through the markup engine into a PDF file and turns every failure into one line
 * on err, prefixed with the program name. The PDF print object is built from the request's
 * settings and handed to a TViewParser that owns it. A reference to it is kept to set the output
 * name and the page range. The engine is then configured, and the host's prepareEngine hook runs
 * last, so it can override any of those settings. StartJob, ProcessReport and EndJob follow in
 * that order, and exceptions are caught so that the outcome's flags carry the result.
 */
#include "pdf/programs/ReportConversion.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"
#include "common/pictures/Picture.h"
#include "markup/ViewParser.h"
#include "pdf/TargetFile.h"

namespace talvern {

namespace fs = std::filesystem;

ConversionOutcome RunReportConversion(const ReportConversion& request, std::ostream& err) {
  ConversionOutcome outcome;
  // Checked before anything is created, so a refused request leaves both files untouched.
  if (IsSameFile(request.outputFile, request.reportFile)) {
    err << request.programName << ": PDF file \"" << request.outputFile
        << "\" is the report file \"" << request.reportFile << "\"; refused\n";
    return outcome;
  }
  SetPicturePixelBudget(request.limits.MaxPicturePixels);
  try {
    auto printObject = std::make_unique<TPDFPrintObject>(request.settings);
    // The reference stays valid after ownership moves into the engine, because moving a unique_ptr
    // does not move the object it points to.
    TPDFPrintObject& pdf = *printObject;
    pdf.OnMessage = [&err, &request](const std::string& text) {
      err << request.programName << ": " << text << '\n';
    };
    TViewParser engine(std::move(printObject));
    engine.ReportFile = request.reportFile;
    pdf.SetOutputFileName(request.outputFile);
    engine.ProgramDir = request.programDir;
    engine.AutoDelete = request.autoDelete;
    engine.LogEnabled = request.log;
    engine.LogFile = JoinPath(request.programDir, kMarkupLogName);
    engine.ShowRules = false;
    engine.Limits = request.limits;
    engine.OnProcesaLinea = [](int) {};
    if (request.log) {
      std::error_code ignored;
      fs::remove(engine.LogFile, ignored);
    }
    pdf.SetPageRange(request.fromPage, request.toPage);
    if (request.prepareEngine) request.prepareEngine(engine);

    // Asked before the report is read: a pipe is a pipe no more once it has been read.
    const bool reportExists = ReportText::IsReportSource(request.reportFile);
    pdf.StartJob();
    engine.ProcessReport();
    pdf.EndJob();
    // Taken before the existence check, so a missing report still returns the engine's delete
    // flag.
    outcome.autoDelete = engine.AutoDelete;
    if (!reportExists) {
      err << request.programName << ": report file \"" << request.reportFile
          << "\" does not exist or is neither a file nor a pipe; \"" << request.outputFile
          << "\" has one empty page\n";
      return outcome;
    }
    // Each omission was told through OnMessage as it happened.
    if (!engine.Omissions.empty()) return outcome;
    outcome.succeeded = true;
  } catch (const std::exception& e) {
    err << request.programName << ": " << e.what() << " (report \"" << request.reportFile
        << "\", PDF file \"" << request.outputFile << "\")\n";
  }
  return outcome;
}

}  // namespace talvern
