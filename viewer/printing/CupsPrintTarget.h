// A printer document for CUPS: the pages are drawn onto a PDF canvas at the printer's
// resolution in a private temporary file, which EndDocument submits as one job and removes.
//
// Contract: BeginDocument creates the file; NewPage starts a sheet; EndDocument completes
// the file and submits it. Failures throw (PrintError or CanvasError naming the printer or
// file) and are also handed to OnFailure, since the print object reports errors of the
// printer only as a message. The temporary file is removed in every case.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "print/CairoCanvas.h"
#include "print/PrintHost.h"
#include "viewer/printing/CupsJob.h"

namespace talvern {

class CupsPrintTarget final : public PrintTarget {
 public:
  /// A document for `printer` with the job's paper, orientation and copies.
  CupsPrintTarget(std::string printer, const PrintDocumentInfo& info);
  ~CupsPrintTarget() override;
  CupsPrintTarget(const CupsPrintTarget&) = delete;
  CupsPrintTarget& operator=(const CupsPrintTarget&) = delete;

  void BeginDocument(const std::string& title) override;
  Canvas& PageCanvas() override;
  void NewPage() override;
  void EndDocument() override;

  /// Receives the id of the submitted job.
  std::function<void(int)> OnSubmitted;
  /// Receives the message of a failure.
  std::function<void(const std::string&)> OnFailure;

  /// Id of the submitted job (0 before EndDocument).
  int JobId() const { return jobId_; }
  /// Resolution the pages are drawn at, dots per inch.
  int Resolution() const { return dpi_; }

 private:
  void RemoveFile();
  void Begin(const std::string& title);
  void End();
  void Report(const std::exception& e) const;

  CupsJobRequest request_;
  int dpi_;
  std::string path_;
  std::unique_ptr<CairoCanvas> canvas_;
  int jobId_ = 0;
};

}  // namespace talvern
