/*
 * Wires the preview's delivery buttons to modal dialogs built at each click. AttachDeliveryButtons
 * moves the context into one shared, immutable copy that every button's handler holds, so it lives
 * as long as the connections. Connect looks each button up by object name and wraps its opener so
 * that a std::exception becomes a message box. The repository dialog reaches back into the viewer
 * through PreviewReportHost, which gathers the temporary files unpacked for a report and hands
 * them over with it.
 */
#include "viewer/gui/delivery/DeliveryButtons.h"

#include <QAbstractButton>
#include <exception>
#include <memory>
#include <stdexcept>

#include "markup/ViewParser.h"
#include "print/PrintDrv.h"
#include "viewer/exports/PdfExport.h"
#include "viewer/gui/delivery/SendEmailForm.h"
#include "viewer/gui/delivery/SendWebForm.h"
#include "viewer/gui/delivery/WebRepRepositoryForm.h"
#include "viewer/packages/TmyPrintFile.h"

namespace talvern {

namespace {

/// The repository's view of the viewer: the files it unpacked go with the report it opens.
class PreviewReportHost final : public ReportHost {
 public:
  // Keeps only a reference to the context; the host lives on the stack of OpenRepository, inside a
  // handler that holds the shared context.
  explicit PreviewReportHost(const DeliveryButtonsContext& context) : context_(context) {}
  TViewParser& Engine() override { return *context_.parser; }
  void OpenReport(const std::string& reportFile, const std::string& searchDir) override {
    // The collected files go with the report; clearing afterwards leaves the moved-from list empty
    // for the next report, and drops the files when no opener is set.
    if (context_.openReport) context_.openReport(reportFile, searchDir, std::move(files_));
    files_.clear();
  }
  void AddTempFile(const std::string& path) override { files_.push_back(path); }

 private:
  const DeliveryButtonsContext& context_;
  std::vector<std::string> files_;
};

}  // namespace

void ShowSendEmail(QWidget* parent, const DeliveryButtonsContext& c) {
  TfrmSendEmail dialog(*c.settings, c.programDir, *c.boxes, parent);
  dialog.LogEmailName = c.logEmailName;
  dialog.SetForm(EmailFormFromReport(c.parser->Delivery, c.settings->Email));
  TMWPrintObject& printObject = *c.printObject;
  const GeneralSettings& general = c.settings->General;
  // Exports every recorded page, from 1 to the count (1 to 12 for twelve pages); a report with no
  // pages throws instead of writing a PDF.
  dialog.ExportReport = [&printObject, &general](const std::string& pdfPath) {
    const TMWPages* pages = printObject.Store().Pages();
    const int recorded = pages != nullptr ? pages->PageCount() : 0;
    if (recorded == 0) throw std::runtime_error("the report has no page to send");
    TexpPDFfile exporter(printObject, general);
    exporter.ExportFileName = pdfPath;
    exporter.ExportFromPage = 1;
    exporter.ExportToPage = recorded;
    exporter.Execute();
  };
  dialog.exec();
}

namespace {

void SendWeb(QWidget& window, const DeliveryButtonsContext& c) {
  TfrmSendWeb dialog(*c.settings, *c.boxes, &window);
  TViewParser& parser = *c.parser;
  dialog.SavePackage = [&parser](const std::string& packagePath) {
    TmyPrintFile package(parser);
    package.ReportFile = parser.ReportFile;
    if (!package.SavePackage(packagePath)) throw std::runtime_error(package.LastError());
  };
  // The sections come first: without them there is nothing to choose, and the failure
  // has been shown.
  if (!dialog.Prepare(parser.ReportTitle, parser.Delivery.WebSection, parser.Delivery.WebDescription)) {
    return;
  }
  dialog.exec();
}

void OpenRepository(QWidget& window, const DeliveryButtonsContext& c) {
  PreviewReportHost host(c);
  QtLoginPrompt qtLogin;
  // A test's prompt replaces the Qt login, which otherwise lives for the dialog's run.
  TfrmWebRepRepository dialog(*c.settings, *c.boxes, c.login != nullptr ? *c.login : qtLogin,
                              host, &window);
  dialog.exec();
}

bool Connect(QWidget& window, const char* name,
             void (*open)(QWidget&, const DeliveryButtonsContext&),
             const std::shared_ptr<const DeliveryButtonsContext>& context) {
  auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
  if (button == nullptr) return false;
  // The shared_ptr is captured by value, so the context stays alive as long as the connection
  // does.
  QObject::connect(button, &QAbstractButton::clicked, &window, [&window, open, context] {
    try {
      open(window, *context);
    } catch (const std::exception& error) {
      context->boxes->ShowMessage(&window, error.what());
    }
  });
  return true;
}

}  // namespace

int AttachDeliveryButtons(QWidget& window, DeliveryButtonsContext context) {
  const auto shared = std::make_shared<const DeliveryButtonsContext>(std::move(context));
  // Captureless, so it converts to the function pointer that Connect takes.
  const auto sendEmail = [](QWidget& parent, const DeliveryButtonsContext& c) {
    ShowSendEmail(&parent, c);
  };
  // Adds one for each button found: a window with only btnEmail and btnLoadWeb returns 2.
  return static_cast<int>(Connect(window, "btnEmail", sendEmail, shared)) +
         static_cast<int>(Connect(window, "btnWeb", SendWeb, shared)) +
         static_cast<int>(Connect(window, "btnLoadWeb", OpenRepository, shared));
}

}  // namespace talvern
