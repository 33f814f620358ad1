/*
 * Resolves which CUPS printer a report prints on and wraps it in a CupsPrintTarget. The target's
 * callbacks record the job id and any failure on the host.
 */
#include "viewer/printing/CupsPrintHost.h"

#include "viewer/printing/CupsDestinations.h"
#include "viewer/printing/CupsPrintTarget.h"

namespace talvern {

std::unique_ptr<PrintTarget> CupsPrintHost::OpenPrinter(const PrintDocumentInfo& info) {
  // The report's printer name wins; the command-line name is used only when the report names none.
  const std::string& requested =
      info.printerName.empty() ? commandLinePrinter_ : info.printerName;
  const std::optional<std::string> printer = SelectPrinter(requested);
  if (!printer) {
    failure_ = requested.empty()
                   ? "no printer is installed and no default printer is set"
                   : "no printer named \"" + requested + "\" is installed and no default printer is set";
    return nullptr;
  }
  auto target = std::make_unique<CupsPrintTarget>(*printer, info);
  // Both callbacks capture this, so the host must outlive the target.
  target->OnSubmitted = [this](int id) { lastJobId_ = id; };
  target->OnFailure = [this](const std::string& message) { failure_ = message; };
  return target;
}

}  // namespace talvern
