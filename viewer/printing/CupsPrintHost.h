// The viewer's print host without windows: the printer is a CUPS destination, there is no
// preview window, print dialog or progress form.
//
// Contract: OpenPrinter chooses the printer the report or the command line named (the
// report's SET PRINTER first), else the default destination; it records why nothing could
// be printed, so that the run can fail instead of ending as if it had printed.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "print/PrintHost.h"

namespace talvern {

class CupsPrintHost final : public PrintHost {
 public:
  /// `commandLinePrinter`: the "/PRINTER" or "/PRN:" name, empty when none.
  explicit CupsPrintHost(std::string commandLinePrinter)
      : commandLinePrinter_(std::move(commandLinePrinter)) {}

  std::unique_ptr<PrintTarget> OpenPrinter(const PrintDocumentInfo& info) override;

  /// Why printing failed, when it did (no printer, or the job could not be submitted).
  const std::optional<std::string>& Failure() const { return failure_; }
  /// Id of the last submitted job, 0 when none.
  int LastJobId() const { return lastJobId_; }

 private:
  std::string commandLinePrinter_;
  std::optional<std::string> failure_;
  int lastJobId_ = 0;
};

}  // namespace talvern
