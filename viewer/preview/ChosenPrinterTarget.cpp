/*
 * Merges the print dialog's choice into the job settings, opens the real printer document with
 * those settings only at BeginDocument, and forwards the begin call to it.
 */
#include "viewer/preview/ChosenPrinterTarget.h"

namespace talvern {

void ChosenPrinterTarget::BeginDocument(const std::string& title) {
  // With no callback, or a callback that returns nothing, the printer, copies and options given at
  // construction stay as they are.
  if (const std::optional<PrinterChoice> chosen = choice_ ? choice_() : std::nullopt) {
    if (!chosen->printer.empty()) info_.printerName = chosen->printer;
    info_.copies = chosen->copies;
    info_.options = chosen->options;
  }
  target_ = open_(info_);
  if (!target_) {
    throw PrintTargetError(info_.printerName.empty()
                               ? "no printer is installed"
                               : "the printer \"" + info_.printerName + "\" cannot be opened");
  }
  target_->BeginDocument(title);
}

}  // namespace talvern
