// Hands a finished PDF document to a CUPS printer as one job, and asks a printer for the
// resolution a job should be rendered at.
//
// Contract:
// - The server is the one libcups chooses ($CUPS_SERVER, the client configuration, or the
//   local scheduler). Nothing here keeps a connection between calls.
// - SubmitPdfJob sends the file as application/pdf with the job options; it returns the
//   job id or throws PrintError naming the printer and the server's reason. A job that
//   could not be completed is cancelled, so no half-sent job is printed.
#pragma once

#include <stdexcept>
#include <string>

#include "common/values/PaperSizes.h"
#include "print/PrintHost.h"

namespace talvern {

/// Printing failed; the message names the printer or file and the cause.
class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What a job asks of the printer besides its document.
struct CupsJobRequest {
  /// Destination name as the server knows it.
  std::string printer;
  /// Job title shown in the queue.
  std::string title;
  /// The PDF file sent.
  std::string pdfFile;
  /// Number of copies (at least 1).
  int copies = 1;
  /// Paper kind and its size in inches (portrait).
  PaperSizes paperKind = PaperSizes::PAPER_LETTER;
  PaperDimensions paper;
  /// Landscape pages.
  bool landscape = false;
  /// Pages, order, collation, sides and colour as the print dialog chose them.
  PrinterOptions options;
};

/// Resolution used when the printer states none, dots per inch.
inline constexpr int kFallbackPrinterResolution = 300;

/// The printer's default resolution in dots per inch (the horizontal one), or
/// kFallbackPrinterResolution when it states none or cannot be asked.
int PrinterResolution(const std::string& printer);

/// The PWG media name of a paper: the standard name of the kind ("na_letter_8.5x11in",
/// "iso_a4_210x297mm"), or for a custom paper the name of its size in inches.
std::string CupsMediaName(PaperSizes kind, const PaperDimensions& paper);

/// Submits the job; returns its id. Throws PrintError.
int SubmitPdfJob(const CupsJobRequest& request);

}  // namespace talvern
