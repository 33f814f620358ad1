#include "viewer/ViewerJob.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "common/pictures/Picture.h"
#include "common/settings/IniFile.h"
#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"
#include "common/settings/ResourceLimits.h"
#include "common/settings/TalvernSettings.h"
#include "markup/ViewParser.h"
#include "pdf/TargetFile.h"
#include "print/CairoCanvas.h"
#include "print/PrintDrv.h"
#include "viewer/delivery/CommandLineDelivery.h"
#include "viewer/escape/EscConverter.h"
#include "viewer/exports/ExportDispatch.h"
#include "viewer/exports/PdfExportStream.h"
#include "viewer/packages/PackageError.h"
#include "viewer/packages/PackageRun.h"
#include "viewer/preview/PreviewComponents.h"
#include "viewer/printing/CupsPrintHost.h"

namespace talvern {

namespace fs = std::filesystem;

namespace {

/// The recording canvas measures at the screen's resolution; its page is a placeholder
/// until the report's paper is known (Letter at 96 pixels per inch).
constexpr int kRecordingWidth = 816;
constexpr int kRecordingHeight = 1056;

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool HasDisplay() { return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY"); }

namespace {

// False when the run asks for nothing that can be made: an unknown export kind, or a
// delivery whose report names no recipient, subject, section or description. Such a run
// ends without a failure but never deletes the report, since no output took its place.
bool OutputAsked(const ViewerOptions& options, const DeliveryRecord& delivery) {
  if (options.exportMode) return options.exportType != ExportType::None;
  if (options.emailSend || options.emailShow) {
    return !delivery.txtEmailTo.empty() && !delivery.txtEmailSubject.empty();
  }
  if (options.webReportsSend) return !delivery.WebSection.empty() && !delivery.WebDescription.empty();
  return true;
}

}  // namespace

int ViewerJob::Run(std::ostream& err) {
  TalvernSettings settings;
  ResourceLimits limits;
  try {
    settings = LoadTalvernSettings(programDir_);
    limits = ReadResourceLimits(IniFile(TalvernSettingsPath(programDir_)));
  } catch (const std::exception& e) {
    err << "talvern: " << e.what() << '\n';
    return 1;
  }
  std::unique_ptr<ViewerWindows> windows;
  CupsPrintHost host(options_.printerName);
  if (!options_.hasParameters) {
    // Started from the desktop's menu: ask for a report, as document viewers do.
    if (!Windows || !Display().reachable) return 0;
    windows = Windows(host);
    std::error_code error;
    const std::optional<std::string> chosen = windows->ChooseReportFile(fs::current_path(error).string());
    if (!chosen) return 0;
    options_ = ParseCommandLine({*chosen});
  }
  if (options_.exportMode && IsSameFile(options_.exportFile, options_.reportFile)) {
    err << "talvern: export file \"" << options_.exportFile << "\" is the report file \""
        << options_.reportFile << "\"; refused\n";
    return 1;
  }
  SetPicturePixelBudget(limits.MaxPicturePixels);

  if (!windows && Windows && (NeedsWindow() || options_.progress)) {
    // Qt ends the process when it cannot open its display: ask the display first.
    const DisplayProbeResult display = Display();
    if (display.reachable) {
      windows = Windows(host);
    } else {
      // The report's SET options may still turn to direct printing; if not, the run
      // ends with this display named.
      missingDisplay_ = display;
    }
  }
  windows_ = windows.get();
  PrintHost& activeHost = windows ? windows->Host() : static_cast<PrintHost&>(host);
  auto recording = std::make_unique<TMWPrintObject>(
      CairoCanvas::CreateMeasuring(kRecordingWidth, kRecordingHeight), &activeHost);
  TMWPrintObject& printObject = *recording;
  if (windows) windows->Attach(printObject);
  TViewParser parser(std::move(recording));

  parser.ProgramDir = programDir_;
  parser.SearchDir = options_.searchDir;
  parser.ReportFile = options_.reportFile;
  parser.AutoDelete = options_.deleteReport.value_or(settings.General.AutoDelete);
  parser.LogEnabled = options_.log;
  parser.LogFile = JoinPath(programDir_, kMarkupLogName);
  parser.ShowRules = settings.General.ShowRules;
  parser.Limits = limits;
  printObject.OnMessage = [&err](const std::string& message) { err << "talvern: " << message << '\n'; };
  parser.OnProcesaLinea = [&printObject, &activeHost, this](int Porcent) {
    if (options_.progress) printObject.SetProgress(Porcent);
    activeHost.ProcessEvents();  // the host pumps at most once per interval
  };

  // A report package is opened as the report it carries, its pictures and included files
  // found where it was extracted.
  std::unique_ptr<OpenedPackage> package;
  if (IsReportPackage(options_.reportFile)) {
    try {
      package = std::make_unique<OpenedPackage>(parser, options_.reportFile,
                                                settings.General.TempDir);
    } catch (const PackageError& e) {
      err << "talvern: " << e.what() << '\n';
      return 1;
    }
    parser.ReportFile = package->ReportFile();
    parser.SearchDir = package->SearchDir();
  }
  if (!options_.savePackageFile.empty()) {
    int saved = 0;
    try {
      SaveReportPackage(parser, parser.ReportFile, options_.savePackageFile);
    } catch (const PackageError& e) {
      err << "talvern: " << e.what() << '\n';
      saved = 1;
    }
    CleanUp(parser, saved == 0, err);
    return saved;
  }

  std::unique_ptr<EscConverter> escConverter;
  if (!options_.escFile.empty()) {
    escConverter = std::make_unique<EscConverter>(options_.escFile);
    if (escConverter->FileProblem()) err << "talvern: " << *escConverter->FileProblem() << '\n';
    escConverter->Install(parser);
  }

  printObject.SetPreview(options_.preview);
  printObject.SetShowPrintDialog(options_.printDialog);
  printObject.ShowProgress = options_.progress;
  printObject.ProgressBarInc = 1;
  printObject.ProgressBarMax = 100;
  printObject.Transparent = true;
  printObject.RecordingTitle = "Preparing Report...";
  // A long report can be abandoned while it is prepared; then nothing is output, and the
  // report file is kept.
  printObject.ShowCancelBtn = windows != nullptr;
  printObject.OnCancel = [this] { printCancelled_ = true; };
  printObject.PrintingTitle = "Printing Report...";

  int status = 1;
  try {
    printObject.StartJob();
    if (windows) PreparePreview(parser, printObject, settings);
    // Asked before the report is read: a pipe is a pipe no more once it has been read.
    const bool reportReadable = ReportText::IsReportSource(options_.reportFile);
    if (options_.exportMode) {
      stream_ = StreamCommandLineExport(printObject, settings, ExportRequest(), parser.ReportFile);
    }
    parser.ProcessReport();
    // Unattended, nobody sees the empty page of a missing report nor what the engine
    // left out: the run makes its output as it stands, then fails with a message, so
    // that a script or spooler notices and the report is kept.
    const bool unattended = options_.exportMode || options_.emailSend ||
                            options_.webReportsSend ||
                            (!printObject.Preview() && !printObject.ShowPrintDialog());
    if (windows_ != nullptr && printObject.Preview() && !reportReadable) {
      // Someone is looking: an empty page would not say what went wrong.
      const std::string message = "The report file \"" + options_.reportFile +
                                  "\" cannot be opened: it does not exist or is not a file.";
      err << "talvern: " << message << '\n';
      windows_->ShowError(message);
      printObject.CloseJob();
    } else {
      status = FinishReport(parser, printObject, host, settings, err);
    }
    if (status == 0 && unattended && !reportReadable) {
      err << "talvern: report file \"" << options_.reportFile
          << "\" does not exist or is neither a file nor a pipe; the output has one empty page\n";
      status = 1;
    }
    // Each omission was told as it happened; the output holds the rest of the report.
    if (status == 0 && unattended && !parser.Omissions.empty()) {
      err << "talvern: \"" << options_.reportFile << "\" was output without the parts "
          << "named above\n";
      status = 1;
    }
  } catch (const std::exception& e) {
    err << "talvern: \"" << options_.reportFile << "\": " << e.what() << '\n';
    status = 1;
  }
  stream_.reset();
  escConverter.reset();
  CleanUp(parser, status == 0 && OutputAsked(options_, parser.Delivery) && !printCancelled_,
          err);
  windows_ = nullptr;
  return status;
}

int ViewerJob::FinishReport(TViewParser& parser, TMWPrintObject& printObject,
                            CupsPrintHost& host, const TalvernSettings& settings,
                            std::ostream& err) {
  printObject.FirstPage = options_.fromPage;
  printObject.LastPage = options_.toPage;
  // The print server lists the job under the report's title.
  printObject.Title = parser.ReportTitle;
  // A "/COPIES" count overrides the report's own.
  if (options_.copies >= 0) printObject.JobOptions().copies = options_.copies;

  if (options_.exportMode) {
    if (options_.exportType == ExportType::None) return 0;  // an unknown kind outputs nothing
    try {
      const auto progress = [&printObject, this](int percent) {
        if (options_.progress) printObject.SetProgress(percent);
      };
      if (!RunCommandLineExport(parser, printObject, settings, ExportRequest(), progress,
                                stream_.get())) {
        // The report changed what pages written early show: it is recorded again whole.
        stream_.reset();
        RecordAgain(parser, printObject);
        RunCommandLineExport(parser, printObject, settings, ExportRequest(), progress);
      }
    } catch (const ExportError& e) {
      err << "talvern: " << e.what() << '\n';
      return 1;
    }
    return 0;
  }

  const DeliveryRecord& delivery = parser.Delivery;
  const bool mailReady = !delivery.txtEmailTo.empty() && !delivery.txtEmailSubject.empty();
  const CommandLineDeliveryRun deliveryRun{options_.reportFile, programDir_,
                                           options_.emailLogFile, options_.progress};
  if (options_.emailSend) {
    if (mailReady) return RunCommandLineEmail(parser, printObject, settings, deliveryRun, err);
    // Asked to mail and nothing went out: a script must not take that for a sent report.
    err << "talvern: \"" << options_.reportFile << "\" was not sent: its EMAIL tag names no "
        << (delivery.txtEmailTo.empty() ? "recipient (TO)" : "subject (SUBJECT)") << '\n';
    return 1;
  }
  if (options_.emailShow) {
    if (!mailReady) return 0;
    printObject.FinishRecording();
    const bool shown = windows_ != nullptr &&
                       windows_->ShowEmailForm(parser, printObject, settings, options_.emailLogFile);
    printObject.DiscardPages();
    return shown ? 0 : Unavailable("the e-mail form", true, err);
  }
  if (options_.webReportsSend) {
    const bool webReady = !delivery.WebSection.empty() && !delivery.WebDescription.empty();
    return webReady ? RunCommandLineWebReports(parser, printObject, settings, deliveryRun, err)
                    : 0;
  }
  // The report's SET options may have changed the choice of the command line.
  if (windows_ == nullptr) {
    const char* window = printObject.Preview()           ? "the preview window"
                         : printObject.ShowPrintDialog() ? "the print dialog of /PRINT"
                                                         : nullptr;
    if (window != nullptr && missingDisplay_) return NoDisplay(window, *missingDisplay_, err);
    if (printObject.Preview()) return Unavailable("the preview window", true, err);
    if (printObject.ShowPrintDialog()) return Unavailable("the print dialog of /PRINT", true, err);
    return PrintDirect(printObject, host, err);
  }
  // Without a title of its own the preview keeps "TALVERN - " and its translated caption.
  if (!parser.ReportTitle.empty()) windows_->SetPreviewCaption("TALVERN - " + parser.ReportTitle);
  if (printObject.Preview()) {
    printObject.EndJob();  // returns when the preview window is closed
    return 0;
  }
  return PrintDirect(printObject, host, err);
}

bool ViewerJob::NeedsWindow() const {
  if (options_.exportMode || options_.emailSend || !options_.savePackageFile.empty()) return false;
  if (options_.emailShow) return true;  // the e-mail form
  return !options_.webReportsSend && (options_.preview || options_.printDialog);
}

int ViewerJob::NoDisplay(const char* window, const DisplayProbeResult& display,
                         std::ostream& err) const {
  err << "talvern: \"" << options_.reportFile << "\": " << window << " needs a display, and "
      << (display.display.empty() ? "none is available" : display.display + " cannot be reached")
      << " (" << display.reason
      << "); use /PRINTDIRECT or an /EXPORT- switch to run without one\n";
  return 1;
}

void ViewerJob::PreparePreview(TViewParser& parser, TMWPrintObject& printObject,
                               const TalvernSettings& settings) {
  PreviewSetup setup;
  setup.hiddenButtons = ButtonsOfNoButtonCodes(options_.hiddenButtons);
  setup.allowEmail = settings.General.AllowEmail;
  setup.allowWeb = settings.General.AllowWeb;
  setup.smallButtons = settings.General.SmallButtons;
  setup.handTool = settings.General.HandTool;
  setup.multiPage = settings.General.MultiPage;
  ViewerCommands commands;
  commands.RerunReport = [this, &parser, &printObject] { RerunReport(parser, printObject); };
  commands.OpenReport = [this, &parser, &printObject](const std::string& file,
                                                      const std::string& pictureDir,
                                                      std::vector<std::string> extracted) {
    return OpenReport(parser, printObject, file, pictureDir, std::move(extracted));
  };
  commands.Export = [&parser, &printObject, &settings](ExportType kind, const std::string& file,
                                                      const ExportOptions& exportOptions,
                                                      const std::function<void(int)>& progress) {
    RunExport(parser, printObject, settings, kind, file, exportOptions, progress);
  };
  commands.Settings = &settings;
  commands.Parser = &parser;
  commands.EmailLogFile = options_.emailLogFile;
  commands.ProgramDir = programDir_;
  printObject.OnPreview_Change_PageSize = commands.RerunReport;
  windows_->PreparePreview(setup, std::move(commands));
}

CommandLineExport ViewerJob::ExportRequest() const {
  return {options_.exportType, options_.exportFile, options_.fromPage, options_.toPage};
}

void ViewerJob::RecordAgain(TViewParser& parser, TMWPrintObject& printObject) {
  // The first recording told the report's messages; the second tells the same again.
  struct Quiet {
    TMWPrintObject& printObject;
    std::function<void(const std::string&)> onMessage = std::exchange(printObject.OnMessage, nullptr);
    ~Quiet() { printObject.OnMessage = std::move(onMessage); }
  } quiet{printObject};
  parser.Reset();
  // The job begins in the font of a new print object, as the first recording's did.
  printObject.ApplyFont(PrintFont{});
  printObject.StartJob();
  parser.ProcessReport();
}

void ViewerJob::RerunReport(TViewParser& parser, TMWPrintObject& printObject) {
  parser.Reset();
  printObject.CloseJob();
  printObject.StartJob();
  parser.ProcessReport();
  printObject.Title = parser.ReportTitle;
  printObject.EndJob();
}

bool ViewerJob::OpenReport(TViewParser& parser, TMWPrintObject& printObject,
                           const std::string& file, const std::string& pictureDir,
                           std::vector<std::string> extractedFiles) {
  std::error_code error;
  if (!fs::exists(file, error)) return false;
  // The files of the report shown so far go now; the new report's stay until the next
  // one is opened or the run ends, since a later paper change reads them again.
  RemoveOpenedFiles();
  openedFiles_ = std::move(extractedFiles);
  parser.ReportFile = file;
  parser.SearchDir = pictureDir.empty() || pictureDir.back() == '/' ? pictureDir : pictureDir + "/";
  RerunReport(parser, printObject);
  return true;
}

void ViewerJob::RemoveOpenedFiles() {
  std::error_code error;
  for (const std::string& name : openedFiles_) {
    if (fs::is_regular_file(name, error)) {
      fs::remove(name, error);
    } else if (fs::is_directory(name, error)) {
      fs::remove_all(name, error);
    }
  }
  openedFiles_.clear();
}

int ViewerJob::PrintDirect(TMWPrintObject& printObject, CupsPrintHost& host,
                           std::ostream& err) {
  printObject.EndJob();
  if (printCancelled_ || printObject.PrintCancelled() ||
      (windows_ != nullptr && windows_->PrintDialogCancelled())) {
    printCancelled_ = true;  // the user's choice: nothing printed, nothing deleted
    return 0;
  }
  if (host.Failure()) {
    err << "talvern: \"" << options_.reportFile << "\" was not printed: " << *host.Failure()
        << '\n';
    return 1;
  }
  if (host.LastJobId() == 0) {
    err << "talvern: \"" << options_.reportFile << "\" was not printed\n";
    return 1;
  }
  return 0;
}

int ViewerJob::Unavailable(const std::string& output, bool needsWindow,
                           std::ostream& err) const {
  err << "talvern: \"" << options_.reportFile << "\": ";
  if (needsWindow && !HasDisplay()) {
    err << output << " needs a display, and none is available (DISPLAY and WAYLAND_DISPLAY "
        << "are not set); use /PRINTDIRECT or an /EXPORT- switch to run without one\n";
  } else {
    err << output << " is not available in this build of talvern\n";
  }
  return 1;
}

void ViewerJob::CleanUp(const TViewParser& parser, bool outputMade, std::ostream& err) {
  std::error_code error;
  if (outputMade && parser.AutoDelete && fs::exists(options_.reportFile, error)) {
    if (!fs::remove(options_.reportFile, error)) {
      err << "talvern: cannot delete report file \"" << options_.reportFile
          << "\": " << error.message() << '\n';
    }
  }
  for (const std::string& name : TempFiles) {
    if (fs::is_regular_file(name, error)) {
      fs::remove(name, error);
    } else if (fs::is_directory(name, error)) {
      fs::remove_all(name, error);
    }
  }
  TempFiles.clear();
  RemoveOpenedFiles();
}

}  // namespace talvern
