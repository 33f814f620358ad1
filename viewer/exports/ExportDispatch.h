// The export dispatch of the viewer without its dialog: the kinds, the completion of an
// export file name, the column-separator choice and the unattended command-line export.
//
// Contract:
// - RunExport writes one export of the report as it stands and keeps the recorded pages,
//   so that the preview can go on showing them; the export dialog calls it.
// - RunCommandLineExport is called after the report has been processed and the job has
//   not been ended: it finishes the recording, exports, and discards the pages whatever
//   happens. Failures (a file that cannot be written, a kind this build cannot write)
//   throw ExportError with a message naming the file or the kind.
// - A PDF export may instead be written while the report is recorded
//   (StreamCommandLineExport before the report is processed, PdfExportStream.h); its
//   file holds the same bytes.
// - The text exports read the engine's lines; the PDF and image exports replay the
//   recorded pages of the print object.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "viewer/ViewerOptions.h"

namespace talvern {

class TViewParser;
class TMWPrintObject;
class PdfExportStream;
struct TalvernSettings;

/// An export could not be made; the message names the file or the kind.
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The column separators offered, in the order of the list (there is no tab).
inline constexpr std::array<char, 14> kColumnSeparators = {
    ',', '|', '"', ';', '.', ' ', '\'', '<', '>', ':', '+', '-', '*', '/'};
/// The text delimiters offered, in the order of the list.
inline constexpr std::array<char, 2> kTextDelimiters = {'"', '\''};

/// The extension a kind appends to a name without one (BMP and JPG: none).
std::string_view DefaultExtension(ExportType type);

/// The export file name completed: a name without a directory goes into exportDir while
/// applyExportDir is set (which is then cleared), and a name without an extension gets
/// the kind's default extension. An empty exportDir leaves the name in the current
/// directory.
std::string CompleteExportFileName(const std::string& name, ExportType type,
                                   const std::string& exportDir, bool& applyExportDir);

/// The column separator for a report's ExportSeparator: the list entry equal to it, else
/// the first entry (comma).
char ChooseColumnSeparator(const std::string& exportSeparator);

/// The options of one export: the delimited-text characters and the page range of the
/// PDF and image exports (0 stands for the first and the last recorded page).
struct ExportOptions {
  char separator = kColumnSeparators.front();
  char delimiter = kTextDelimiters.front();
  int fromPage = 0;
  int toPage = 0;
  /// Receives each note on data the file could not hold as the report placed it (naming
  /// row and column); without it the notes go to standard error.
  std::function<void(const std::string&)> onNote;
};

/// Writes the export of `kind` to `fileName` (already completed) and keeps the pages;
/// progress receives percentages. Throws ExportError naming the file on failure.
void RunExport(TViewParser& parser, TMWPrintObject& printObject, const TalvernSettings& settings,
               ExportType kind, const std::string& fileName, const ExportOptions& options,
               const std::function<void(int)>& progress);

/// What a command-line export asks for.
struct CommandLineExport {
  ExportType type = ExportType::None;
  std::string fileName;
  /// "/FROMPAGE" and "/TOPAGE"; 0 means the first and the last recorded page.
  int fromPage = 0;
  int toPage = 0;
};

/// The export of a command-line run written while its report is recorded, or null when
/// it is written afterwards (PdfExportStream::Streams decides); made after the job has
/// started and before the report is processed from reportFile.
std::unique_ptr<PdfExportStream> StreamCommandLineExport(TMWPrintObject& printObject,
                                                         const TalvernSettings& settings,
                                                         const CommandLineExport& request,
                                                         const std::string& reportFile);

/// Runs a command-line export (see the contract); progress receives percentages. With
/// the stream made for it, the pages still recorded follow those written already; false
/// when the written pages no longer stand for the report: nothing is written then, and
/// the report is to be recorded again and exported without a stream.
bool RunCommandLineExport(TViewParser& parser, TMWPrintObject& printObject,
                          const TalvernSettings& settings, const CommandLineExport& request,
                          const std::function<void(int)>& progress,
                          PdfExportStream* stream = nullptr);

}  // namespace talvern
