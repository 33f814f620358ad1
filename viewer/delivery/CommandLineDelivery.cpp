/*
 * Lets the viewer's e-mail and web-reports deliveries run without a window and turns their outcome
 * into an exit status. Each entry point first ends the recording. It then arms a guard that
 * discards the recorded pages however the call ends, builds a listener that writes to the given
 * error stream, and hands control to EmailDelivery or WebUpload. Those flows reach the report only
 * through callbacks that capture the print object, parser, settings and run by reference, so the
 * callbacks are valid only during the call. Each function returns 0 when its flow reports success
 * and 1 otherwise.
 */
#include "viewer/delivery/CommandLineDelivery.h"

#include <exception>
#include <stdexcept>

#include "common/settings/TalvernSettings.h"
#include "markup/ViewParser.h"
#include "print/PrintDrv.h"
#include "viewer/delivery/EmailDelivery.h"
#include "viewer/delivery/WebUpload.h"
#include "viewer/exports/PdfExport.h"
#include "viewer/packages/TmyPrintFile.h"

namespace talvern {

namespace {

/// The listener of a run without windows: standard error and nothing else.
class StandardErrorListener : public DeliveryListener {
 public:
  // The listener keeps references to the stream and to the run, so it must not outlive either;
  // both entry points create it as a local for that reason.
  StandardErrorListener(std::ostream& err, const CommandLineDeliveryRun& run)
      : err_(err), run_(run) {}

  void LogLine(const std::string& line) override {
    // The process log is dropped entirely when verbose is off; messages and failures are still
    // printed.
    if (run_.verbose) err_ << "talvern: " << line << '\n';
  }
  void Message(const std::string& text) override {
    // An empty message is neither printed nor remembered, so it cannot hide a later failure of the
    // same text.
    if (text.empty()) return;
    err_ << "talvern: \"" << run_.reportFile << "\": " << text << '\n';
    // Remembered so that Finished can leave out a failure text that was already printed word for
    // word.
    lastMessage_ = text;
  }
  void Finished(const DeliveryResult& result) override {
    // A failure is told once, even when a step already said it.
    if (!result.ok && result.message != lastMessage_) {
      // A failure is printed whatever the verbose setting, while a success line appears only in
      // verbose mode.
      err_ << "talvern: \"" << run_.reportFile << "\": " << result.message << '\n';
    } else if (result.ok && run_.verbose) {
      err_ << "talvern: " << result.message << '\n';
    }
  }

 private:
  std::ostream& err_;
  const CommandLineDeliveryRun& run_;
  std::string lastMessage_;
};

/// Discards the recorded pages when the delivery ends, whatever happened.
class DiscardPagesAtEnd {
 public:
  explicit DiscardPagesAtEnd(TMWPrintObject& printObject) : printObject_(printObject) {}
  // The destructor runs on normal return and on exceptions alike, so no path leaves the recorded
  // pages behind.
  ~DiscardPagesAtEnd() { printObject_.DiscardPages(); }
  DiscardPagesAtEnd(const DiscardPagesAtEnd&) = delete;
  DiscardPagesAtEnd& operator=(const DiscardPagesAtEnd&) = delete;

 private:
  TMWPrintObject& printObject_;
};

}  // namespace

int RunCommandLineEmail(TViewParser& parser, TMWPrintObject& printObject,
                        const TalvernSettings& settings, const CommandLineDeliveryRun& run,
                        std::ostream& err) {
  printObject.FinishRecording();
  // Declared before the listener and the flow object, so it is destroyed after them and the pages
  // are still there while the flow runs.
  const DiscardPagesAtEnd discard(printObject);
  StandardErrorListener listener(err, run);
  EmailDelivery delivery(settings, run.programDir, listener);
  delivery.LogEmailName = run.emailLogFile;
  // Called from SendReport with the path of a temporary PDF; any exception it throws is caught
  // there and becomes the failure detail.
  delivery.ExportReport = [&printObject, &settings](const std::string& pdfPath) {
    const TMWPages* pages = printObject.Store().Pages();
    // A missing page store counts as zero pages, so it is refused in the same way as an empty
    // report.
    const int recorded = pages != nullptr ? pages->PageCount() : 0;
    if (recorded == 0) throw std::runtime_error("the report has no page to send");
    TexpPDFfile exporter(printObject, settings.General);
    exporter.ExportFileName = pdfPath;
    exporter.ExportFromPage = 1;
    // Exports every recorded page: with 12 pages recorded, pages 1 through 12.
    exporter.ExportToPage = recorded;
    exporter.Execute();
  };
  const DeliveryResult result =
      delivery.SendReport(EmailFormFromReport(parser.Delivery, settings.Email));
  return result.ok ? 0 : 1;
}

int RunCommandLineWebReports(TViewParser& parser, TMWPrintObject& printObject,
                             const TalvernSettings& settings, const CommandLineDeliveryRun& run,
                             std::ostream& err) {
  printObject.FinishRecording();
  const DiscardPagesAtEnd discard(printObject);
  StandardErrorListener listener(err, run);
  WebUpload upload(settings, listener);
  upload.SavePackage = [&parser, &run](const std::string& packagePath) {
    TmyPrintFile package(parser);
    package.ReportFile = run.reportFile;
    // A failed save turns into an exception that carries the package's own error text.
    if (!package.SavePackage(packagePath)) throw std::runtime_error(package.LastError());
  };
  // Nothing is uploaded unless the server listed the report's section.
  if (!upload.LoadSections()) {
    // These refusals are written straight to err rather than through the listener, and the upload
    // is never attempted.
    err << "talvern: \"" << run.reportFile
        << "\" was not sent: the web-reports server gave no section list\n";
    return 1;
  }
  const int section = upload.FindSection(parser.Delivery.WebSection);
  // A negative index means the report's section name is not among the loaded sections.
  if (section < 0) {
    err << "talvern: \"" << run.reportFile << "\" was not sent: the web-reports server has no "
        << "section \"" << parser.Delivery.WebSection << "\"\n";
    return 1;
  }
  return upload.Send(section, parser.Delivery.WebDescription).ok ? 0 : 1;
}

}  // namespace talvern
