// A printer document that opens its printer only when it begins. The print object asks
// for a printer before it runs the print dialog; the printer and copies the dialog chose
// must still reach the job, so the real document is opened at BeginDocument with them.
//
// Contract: `choice` is asked at BeginDocument; unset leaves the job's own printer and
// copies. BeginDocument throws PrintTargetError when no printer can be opened. The other
// calls are valid only after BeginDocument succeeded.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "print/PrintHost.h"

namespace talvern {

/// The print dialog's choice beyond the page range.
struct PrinterChoice {
  /// The printer chosen; empty keeps the job's own.
  std::string printer;
  int copies = 1;
  /// Pages, order, collation, sides and colour for the print server.
  PrinterOptions options;
};

/// No printer could be opened for the chosen destination.
class PrintTargetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ChosenPrinterTarget final : public PrintTarget {
 public:
  using Opener = std::function<std::unique_ptr<PrintTarget>(const PrintDocumentInfo&)>;
  using Choice = std::function<std::optional<PrinterChoice>()>;

  ChosenPrinterTarget(PrintDocumentInfo info, Choice choice, Opener open)
      : info_(std::move(info)), choice_(std::move(choice)), open_(std::move(open)) {}

  void BeginDocument(const std::string& title) override;
  Canvas& PageCanvas() override { return target_->PageCanvas(); }
  void NewPage() override { target_->NewPage(); }
  void EndDocument() override { target_->EndDocument(); }

  /// The job settings the document was opened with (after BeginDocument).
  const PrintDocumentInfo& Info() const { return info_; }

 private:
  PrintDocumentInfo info_;
  Choice choice_;
  Opener open_;
  std::unique_ptr<PrintTarget> target_;
};

}  // namespace talvern
