/*
 * Draws a print document into a temporary PDF and submits it to CUPS. BeginDocument creates the
 * file and a Cairo PDF canvas sized to the paper at the printer's resolution. Pages are drawn on
 * PageCanvas and separated by NewPage. EndDocument closes the canvas, submits the file through
 * SubmitPdfJob and deletes it. Failures in either step are passed to OnFailure and rethrown, and
 * the destructor removes any file still left.
 */
#include "viewer/printing/CupsPrintTarget.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace talvern {

namespace {

/// A new, empty, private file for the print document; its name ends in ".pdf".
std::string MakeTemporaryPdf() {
  std::error_code error;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(error);
  std::string pattern = (error ? std::filesystem::path("/tmp") : dir) / "talvern-print-XXXXXX.pdf";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // A suffix length of 4 keeps ".pdf" after the six replaced characters. The descriptor is closed
  // because the canvas reopens the file by its path.
  const int fd = mkstemps(name.data(), 4);
  if (fd < 0) throw PrintError("cannot create a temporary print file in \"" + dir.string() + "\"");
  close(fd);
  return name.data();
}

}  // namespace

CupsPrintTarget::CupsPrintTarget(std::string printer, const PrintDocumentInfo& info)
    : dpi_(PrinterResolution(printer)) {
  request_.printer = std::move(printer);
  request_.copies = info.copies;
  request_.paperKind = info.paper;
  request_.paper = info.paperInches;
  request_.landscape = info.orientation == Orientation::Landscape;
  request_.options = info.options;
}

CupsPrintTarget::~CupsPrintTarget() { RemoveFile(); }

void CupsPrintTarget::BeginDocument(const std::string& title) {
  try {
    Begin(title);
  } catch (const std::exception& e) {
    Report(e);
    throw;
  }
}

void CupsPrintTarget::EndDocument() {
  try {
    End();
  } catch (const std::exception& e) {
    Report(e);
    throw;
  }
  // OnSubmitted runs only after the submission succeeded, because a throw from End skips it.
  if (OnSubmitted) OnSubmitted(jobId_);
}

void CupsPrintTarget::Report(const std::exception& e) const {
  if (OnFailure) OnFailure(e.what());
}

void CupsPrintTarget::Begin(const std::string& title) {
  request_.title = title;
  path_ = MakeTemporaryPdf();
  request_.pdfFile = path_;
  // Landscape swaps the sides: Letter at 300 dpi is 2550 by 3300 pixels upright and 3300 by 2550
  // in landscape.
  const double width = request_.landscape ? request_.paper.height : request_.paper.width;
  const double height = request_.landscape ? request_.paper.width : request_.paper.height;
  const int w = static_cast<int>(std::lround(width * dpi_));
  const int h = static_cast<int>(std::lround(height * dpi_));
  canvas_ = CairoCanvas::CreatePdf(path_, PageGeometry::Whole(w, h, dpi_, dpi_));
}

Canvas& CupsPrintTarget::PageCanvas() { return *canvas_; }

void CupsPrintTarget::NewPage() { canvas_->ShowPage(); }

void CupsPrintTarget::End() {
  canvas_->Finish();
  // The canvas is finished and released before submitting, so the whole PDF is in the file when
  // SubmitPdfJob reads it.
  canvas_.reset();
  jobId_ = SubmitPdfJob(request_);
  // If SubmitPdfJob throws, this step is skipped and the destructor removes the file instead.
  RemoveFile();
}

void CupsPrintTarget::RemoveFile() {
  // The canvas is released first, so nothing writes to the file after it has been removed.
  canvas_.reset();
  if (path_.empty()) return;
  std::error_code error;
  std::filesystem::remove(path_, error);
  path_.clear();
}

}  // namespace talvern
