/*
 * Chooses and runs exports. RunExport switches on the kind. The text kinds go through
 * RunTextExport, which sets the file name and progress and turns TextExportError into ExportError.
 * The PDF and image kinds first clamp their page range with RecordedRange. On the command line,
 * CommandLineExportFile completes the file name in the same way for StreamCommandLineExport and
 * RunCommandLineExport. RunCommandLineExport finishes the recording, then either finishes the
 * stream made earlier or calls RunExport; in both cases DiscardAtEnd frees the pages.
 */
#include "viewer/exports/ExportDispatch.h"

#include <algorithm>
#include <string>

#include "common/settings/TalvernSettings.h"
#include "markup/ViewParser.h"
#include "print/PrintDrv.h"
#include "viewer/exports/ImageExport.h"
#include "viewer/exports/PdfExport.h"
#include "viewer/exports/PdfExportStream.h"
#include "viewer/exports/TextExports.h"
#include "viewer/exports/XlsExport.h"

namespace talvern {

namespace {

/// Frees the recorded pages when the export is over, however it ended.
class DiscardAtEnd {
 public:
  explicit DiscardAtEnd(TMWPrintObject& printObject) : printObject_(printObject) {}
  // Runs on a normal return and while an exception unwinds alike, so the pages are freed on every
  // way out.
  ~DiscardAtEnd() { printObject_.DiscardPages(); }
  DiscardAtEnd(const DiscardAtEnd&) = delete;
  DiscardAtEnd& operator=(const DiscardAtEnd&) = delete;

 private:
  TMWPrintObject& printObject_;
};

// Only TextExportError is turned into ExportError; any other exception from Execute passes through
// unchanged.
template <typename Exporter>
void RunTextExport(Exporter& exporter, const std::string& fileName,
                   const std::function<void(int)>& progress) {
  exporter.FileName = fileName;
  exporter.OnProgress = progress;
  try {
    exporter.Execute();
  } catch (const TextExportError& e) {
    throw ExportError(e.what());
  }
}

/// The page range of a page export: 0 stands for the first and the last recorded page,
/// and a range reaching past the recorded pages ends at the last one.
struct PageRange {
  int from = 1;
  int to = 1;
};

PageRange RecordedRange(const ExportOptions& request, int recorded,
                        const std::string& fileName) {
  PageRange range;
  // Example with 4 pages recorded: a request of 0 to 10 gives 1 to 4. A request of 5 to 10 gives
  // to = 4, so from > to and this throws "...no page 5 to 10 (it has 4)". With no pages recorded,
  // even 0 to 0 throws, since the range becomes 1 to 0.
  range.from = request.fromPage == 0 ? 1 : request.fromPage;
  range.to = request.toPage == 0 ? recorded : std::min(request.toPage, recorded);
  if (range.from < 1 || range.from > range.to) {
    throw ExportError("\"" + fileName + "\" not written: the report has no page " +
                      std::to_string(request.fromPage) + " to " +
                      std::to_string(request.toPage == 0 ? recorded : request.toPage) +
                      " (it has " + std::to_string(recorded) + ")");
  }
  return range;
}

std::string CommandLineExportFile(const CommandLineExport& request,
                                  const TalvernSettings& settings) {
  // A fresh flag on each call means the export directory is applied every time, so the streaming
  // and the finishing paths complete the same name.
  bool applyExportDir = true;
  return CompleteExportFileName(request.fileName, request.type, settings.General.ExportDir,
                                applyExportDir);
}

}  // namespace

std::unique_ptr<PdfExportStream> StreamCommandLineExport(TMWPrintObject& printObject,
                                                         const TalvernSettings& settings,
                                                         const CommandLineExport& request,
                                                         const std::string& reportFile) {
  const std::string fileName = CommandLineExportFile(request, settings);
  if (!PdfExportStream::Streams(request.type, settings.General, reportFile, fileName)) {
    return nullptr;
  }
  return std::make_unique<PdfExportStream>(printObject, settings.General, fileName,
                                           request.fromPage, request.toPage);
}

bool RunCommandLineExport(TViewParser& parser, TMWPrintObject& printObject,
                          const TalvernSettings& settings, const CommandLineExport& request,
                          const std::function<void(int)>& progress, PdfExportStream* stream) {
  printObject.FinishRecording();
  // Made only after FinishRecording returns, so the guard covers everything from here to the end
  // of the function.
  const DiscardAtEnd discard(printObject);

  const std::string fileName = CommandLineExportFile(request, settings);
  ExportOptions options;
  // Only the separator comes from the report; the delimiter keeps its default, the first entry of
  // kTextDelimiters.
  options.separator = ChooseColumnSeparator(parser.ExportSeparator);
  options.fromPage = request.fromPage;
  options.toPage = request.toPage;
  if (stream != nullptr) {
    const TMWPages* pages = printObject.Store().Pages();
    // The range is checked as for a normal PDF export and throws on a bad request, but only its
    // end page is passed to the stream.
    const PageRange range =
        RecordedRange(options, pages != nullptr ? pages->PageCount() : 0, fileName);
    return stream->Finish(range.to, progress);
  }
  RunExport(parser, printObject, settings, request.type, fileName, options, progress);
  return true;
}

void RunExport(TViewParser& parser, TMWPrintObject& printObject, const TalvernSettings& settings,
               ExportType kind, const std::string& fileName, const ExportOptions& options,
               const std::function<void(int)>& progress) {
  const TMWPages* pages = printObject.Store().Pages();
  // A print object without a page store counts as 0 pages recorded, so any page export of it
  // throws from RecordedRange.
  const int recorded = pages != nullptr ? pages->PageCount() : 0;

  switch (kind) {
    case ExportType::ASCII: {
      TexpASCIIFile exporter(parser);
      exporter.Separator = options.separator;
      exporter.TextDelimiter = options.delimiter;
      RunTextExport(exporter, fileName, progress);
      break;
    }
    case ExportType::SYLK: {
      TexpSYLKFile exporter(parser);
      RunTextExport(exporter, fileName, progress);
      break;
    }
    case ExportType::HTML: {
      TexpHTMLfile exporter(parser);
      RunTextExport(exporter, fileName, progress);
      break;
    }
    case ExportType::PDF: {
      const PageRange range = RecordedRange(options, recorded, fileName);
      TexpPDFfile exporter(printObject, settings.General);
      exporter.ExportFileName = fileName;
      exporter.ExportFromPage = range.from;
      exporter.ExportToPage = range.to;
      // The lambda keeps a reference to progress, which stays valid because the exporter is
      // destroyed at the end of this case; the percentage is forwarded only when a callback is
      // set.
      exporter.OnExportProgress = [&progress](TexpPDFfile& e) { if (progress) progress(e.Progress); };
      exporter.Execute();
      break;
    }
    case ExportType::BMP:
    case ExportType::JPG: {
      const PageRange range = RecordedRange(options, recorded, fileName);
      TexpBMPfile exporter(printObject);
      exporter.ExportFileName = fileName;
      exporter.ExportFromPage = range.from;
      exporter.ExportToPage = range.to;
      // BMP and JPG share one exporter; only its Type differs.
      exporter.Type = kind == ExportType::JPG ? ImageType::Jpeg : ImageType::Bitmap;
      exporter.OnExportProgress = [&progress](TexpBMPfile& e) { if (progress) progress(e.Progress); };
      exporter.Execute();
      break;
    }
    case ExportType::Excel: {
      TexpXLSfile exporter(parser);
      // Excel also runs through RunTextExport, so its TextExportError becomes ExportError too.
      exporter.OnMessage = options.onNote;
      RunTextExport(exporter, fileName, progress);
      break;
    }
    // A kind of None writes nothing and raises no error.
    case ExportType::None:
      break;
  }
}

}  // namespace talvern
