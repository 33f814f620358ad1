/*
 * Writes a PDF export page by page while the report is being recorded. The print object calls
 * PagesComplete after each recorded page; it writes the pages in range through TexpPDFfile and
 * releases each page from the store once it is written or out of range. The first written page
 * captures the report-wide facts and the starting font. Any page that needs the final total, a
 * change in those facts, a restarted job or a write failure stops early writing. Finish then
 * either completes the file with the pages still recorded or, if Stands fails, abandons it and
 * returns false.
 */
#include "viewer/exports/PdfExportStream.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "pdf/TargetFile.h"
#include "viewer/exports/ExportDispatch.h"
#include "viewer/exports/ExportReplay.h"

namespace talvern {

namespace {

// Scans the whole page, not just its start: one marker anywhere makes the page depend on the
// page-number settings.
bool PrintsPageNumber(const TMWPageList& page) {
  for (const TMWPrintCommand* command : page) {
    if (command->Kind == MWKind::PageNumberMarker) return true;
  }
  return false;
}

}  // namespace

bool PdfExportStream::Streams(ExportType type, const GeneralSettings& settings,
                              const std::string& reportFile, const std::string& exportFile) {
  // The error_code overload of is_regular_file makes a missing or unreadable report give false
  // instead of throwing.
  std::error_code error;
  // A picture of each page is drawn by the print object's own replay, which must not run
  // while it records; a report that cannot be read twice could not be recorded again
  // should the early pages not stand; bytes written straight to a pipe cannot be taken
  // back.
  return type == ExportType::PDF &&
         PdfFontModeFromSetting(settings.PDFfonts) != PdfFontMode::Images &&
         std::filesystem::is_regular_file(reportFile, error) &&
         !TargetFile::WrittenStraight(exportFile);
}

PdfExportStream::PdfExportStream(TMWPrintObject& printObject, const GeneralSettings& settings,
                                 std::string fileName, int fromPage, int toPage)
    : printObject_(printObject),
      exporter_(printObject, settings),
      fontMode_(PdfFontModeFromSetting(settings.PDFfonts)),
      fromPage_(std::max(fromPage, 1)),
      toPage_(toPage),
      generation_(printObject.Store().Generation()) {
  exporter_.ExportFileName = std::move(fileName);
  // The callback captures this, so the destructor and Finish clear it before the recorder can call
  // into a finished or destroyed stream.
  printObject_.OnPageRecorded = [this](int page) { PagesComplete(page); };
}

PdfExportStream::~PdfExportStream() { printObject_.OnPageRecorded = nullptr; }

PdfExportStream::ReportFacts PdfExportStream::FactsNow() {
  return {printObject_.PaperSize(), printObject_.PaperWidth(), printObject_.PaperHeight(),
          printObject_.GetOrientation(), printObject_.WaterMark()};
}

PdfExportStream::PageNumberFacts PdfExportStream::PageNumbersNow() const {
  const PdfPageContext context = exporter_.PageContext();
  return {context.pageNumberFormat, context.showTotalPages, context.ofWord};
}

bool PdfExportStream::Same(const ReportFacts& a, const ReportFacts& b) {
  const auto& x = a.watermark;
  const auto& y = b.watermark;
  // Every watermark field is compared, so any watermark change made after the first page counts as
  // a divergence.
  return a.paper == b.paper && a.paperWidth == b.paperWidth && a.paperHeight == b.paperHeight &&
         a.orientation == b.orientation && x.text == y.text && x.direction == y.direction &&
         x.font == y.font && x.transparency == y.transparency && x.allPages == y.allPages &&
         x.pages == y.pages;
}

PdfExportStream::Step PdfExportStream::WriteEarly(const TMWPageList& page, int number) {
  const bool numbered = PrintsPageNumber(page);
  // The total a page number prints is known at the end only.
  if (numbered && printObject_.ShowTotalPages) return Step::Wait;
  // The first page written fixes the facts and the starting font that every later page and Stands
  // are checked against.
  if (streamed_ == 0) {
    facts_ = FactsNow();
    initialFont_ = printObject_.GetFont();
    exporter_.BeginDocument(initialFont_);
  } else if (!Same(FactsNow(), facts_)) {
    return Step::Diverged;
  }
  if (numbered) {
    if (!numbers_) {
      // Only numbered pages record or check the format, so a report without page numbers never
      // diverges on it.
      numbers_ = PageNumbersNow();
    } else if (PageNumbersNow() != *numbers_) {
      return Step::Diverged;
    }
  }
  // The context is read at write time; because of the Wait above, no page written here prints a
  // total.
  exporter_.WritePage(page, number, exporter_.PageContext());
  ++streamed_;
  return Step::Written;
}

void PdfExportStream::PagesComplete(int last) {
  // waiting_ is never cleared, so after the first Wait, Diverged or error no page is written early
  // again.
  if (waiting_) return;
  TMWPages* pages = printObject_.Store().Pages();
  if (pages == nullptr) return;
  if (printObject_.Store().Generation() != generation_) {
    // The report started its job again: what was recorded before is gone.
    if (streamed_ > 0) {
      diverged_ = waiting_ = true;
      return;
    }
    generation_ = printObject_.Store().Generation();
    next_ = 1;
  }
  try {
    for (; next_ <= last; ++next_) {
      const TMWPageList* page = pages->Page(next_);
      // A page not yet in the store ends this call without advancing next_; the next callback
      // tries it again.
      if (page == nullptr) return;
      if (next_ >= fromPage_ && (toPage_ == 0 || next_ <= toPage_)) {
        const Step step = WriteEarly(*page, next_);
        if (step != Step::Written) {
          waiting_ = true;
          diverged_ = step == Step::Diverged;
          return;
        }
      }
      // Pages before fromPage_ or after toPage_ are released unwritten, so they never stay in
      // memory.
      pages->Release(next_);
    }
  } catch (const std::exception& e) {
    error_ = "cannot write \"" + exporter_.ExportFileName + "\": " + e.what();
    waiting_ = true;
    // The error is kept, not thrown, because the recorder is the caller; Finish throws it
    // afterwards.
    exporter_.AbandonDocument();
  }
}

bool PdfExportStream::Stands() {
  if (diverged_) return false;
  if (streamed_ == 0) return true;
  if (printObject_.Store().Generation() != generation_) return false;
  if (!Same(FactsNow(), facts_)) return false;
  if (numbers_ && PageNumbersNow() != *numbers_) return false;
  // The pages begin in the font the report ends in: it matters when a text was written
  // in it, or when either font is a TrueType font, which the document lists from then on.
  const PrintFont final = printObject_.GetFont();
  if (final == initialFont_) return true;
  return !exporter_.InitialFontUsed() && !MapExportFont(final, fontMode_).IsTrueType() &&
         !MapExportFont(initialFont_, fontMode_).IsTrueType();
}

bool PdfExportStream::Finish(int toPage, const std::function<void(int)>& progress) {
  // Cleared first so that no early write runs while Finish writes the remaining pages.
  printObject_.OnPageRecorded = nullptr;
  if (error_) throw ExportError(*error_);
  if (!Stands()) {
    exporter_.AbandonDocument();
    return false;
  }
  const TMWPages* pages = printObject_.Store().Pages();
  if (pages == nullptr) throw ExportError("\"" + exporter_.ExportFileName + "\" not written: no recorded pages");
  // Pages below next_ are already written or released. For example, next_ 7 and fromPage_ 1 start
  // at page 7.
  const int first = std::max(next_, fromPage_);
  try {
    // Held for the whole write; its destructor also runs when an exception leaves the try block.
    const CanvasRedirect atScaleOne(printObject_, nullptr);
    // A single context, read after recording ends, serves every remaining page, including the
    // final total.
    const PdfPageContext context = exporter_.PageContext();
    // Nothing was streamed, for example because the first page waited: the document starts here in
    // the final font.
    if (!exporter_.DocumentBegun()) exporter_.BeginDocument(printObject_.GetFont());
    for (int p = first; p <= toPage; ++p) {
      const TMWPageList* page = pages->Page(p);
      // A missing page stops the loop, but the document is still ended with the pages written so
      // far.
      if (page == nullptr) break;
      exporter_.WritePage(*page, p, context);
      // For example, first 7 and toPage 10 report 25 after page 7 and 100 after page 10; if toPage
      // is below first, there is no call and no division.
      if (progress) progress((p - first + 1) * 100 / (toPage - first + 1));
    }
    exporter_.EndDocument();
  } catch (const std::exception& e) {
    exporter_.AbandonDocument();
    throw ExportError("cannot write \"" + exporter_.ExportFileName + "\": " + e.what());
  }
  return true;
}

}  // namespace talvern
