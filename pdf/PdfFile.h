// A PDF 1.4 document written page by page.
//
// Contract:
// - BeginDoc starts a document (discarding any unfinished one) and begins page 1; NewPage
//   completes a page and begins the next; EndDoc completes the last page and the file.
//   Drawing goes through Canvas() between BeginDoc and EndDoc.
// - Output goes to Filename (when not blank) and to the destination stream (when set).
//   The file is written through a TargetFile: into an exclusive temporary file beside
//   Filename from BeginDoc on, renamed to Filename by EndDoc, so a failed or abandoned run
//   never leaves a partial file under the final name nor a temporary file; a FIFO or a
//   device (/dev/stdout) is written straight.
// - Memory does not grow with the page count: a page's content is written as soon as the
//   page is completed; only pictures and TrueType fonts are held until EndDoc, where their
//   objects belong.
// - Errors are PdfError with the user's message.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pdf/Deflate.h"
#include "pdf/DeflatePipeline.h"
#include "pdf/ImageSpill.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfImages.h"
#include "pdf/PdfOutput.h"
#include "pdf/TargetFile.h"

namespace talvern {

/// A PDF document and its writer.
class TRpPDFFile {
 public:
  TRpPDFFile();
  ~TRpPDFFile();
  TRpPDFFile(const TRpPDFFile&) = delete;
  TRpPDFFile& operator=(const TRpPDFFile&) = delete;

  bool Compressed = true;    ///< deflate page contents, font files and bitmap pictures
  std::string Filename;      ///< file written; blank: no file
  std::string DocTitle;      ///< information dictionary: Title
  std::string DocAuthor;     ///< information dictionary: Author
  std::string DocCreator;    ///< information dictionary: Creator
  std::string DocKeywords;   ///< information dictionary: Keywords
  std::string DocSubject;    ///< information dictionary: Subject
  std::string DocProducer;   ///< information dictionary: Producer
  int PageWidth = 12048;     ///< width of the first page, device units
  int PageHeight = 17039;    ///< height of the first page, device units
  int Resolution = 1440;     ///< device units per inch (the canvas uses it too)

  /// Also writes the document to stream (nullptr: none); takes effect at BeginDoc.
  void SetDestination(std::ostream* stream) { destination_ = stream; }

  /// Starts a new document and begins page 1 of PageWidth by PageHeight.
  void BeginDoc();
  /// Completes the current page and begins one of the given size (device units).
  void NewPage(int width, int height);
  /// Completes the current page and begins one of PageWidth by PageHeight.
  void NewPage() { NewPage(PageWidth, PageHeight); }
  /// Completes the last page and the document, and closes the file.
  void EndDoc();

  /// The drawing surface of the current page.
  TRpPDFCanvas& Canvas() { return canvas_; }
  /// True between BeginDoc and EndDoc.
  bool Printing() const { return printing_; }
  /// Pages begun in the current (or last) document.
  int PageCount() const { return static_cast<int>(pages_.size()); }

 private:
  friend class TRpPDFCanvas;
  struct PageRecord {
    int width;
    int height;
    int content = 0;  // number of the content object, once written
  };

  void CheckPrinting() const;
  void OpenOutput();
  void Abandon();
  void WriteInformation();
  void FinishPage();
  /// Hands the streams the pipeline has compressed to `use`, oldest first: all of them
  /// when `all`, else those ready and enough to keep the pipeline short.
  void TakeDeflated(DeflatePipeline& pipeline, bool all,
                    const std::function<void(std::string)>& use) const;
  /// Writes the content objects of the pages the pipeline has compressed (TakeDeflated).
  void WriteCompressedPages(bool all);
  /// Writes the content object of the next page not yet written, and its length.
  void WritePageContent(std::string_view stream);
  /// Moves the pictures the pipeline has deflated to the spill (TakeDeflated).
  void SpillDeflatedPictures(bool all);
  void WriteTail();
  int CurrentPageHeight() const { return pages_.back().height; }
  int StoreImage(PdfImage image);
  int ImageCount() const { return static_cast<int>(images_.size()); }

  TRpPDFCanvas canvas_{*this};
  std::ostream* destination_ = nullptr;
  std::unique_ptr<TargetFile> file_;  // Filename as it was at BeginDoc; none without one
  std::unique_ptr<PdfOutput> out_;
  std::vector<PageRecord> pages_;
  std::vector<PdfImage> images_;  // without their data, which waits in spill_
  ImageSpill spill_;
  Deflater deflater_;
  std::string packed_;
  // Compressed page contents are deflated here while the next pages are laid out, when
  // the machine has more than one processor; null otherwise.
  std::unique_ptr<DeflatePipeline> pipeline_;
  std::size_t pipelineLimit_ = 0;  // pages the pipeline may hold before the writer waits
  // Pictures, then font files, deflated beside the pages; null when pipeline_ is. The
  // spill receives a picture once it is deflated, so that its entries keep the order of
  // images_.
  std::unique_ptr<DeflatePipeline> resources_;
  std::size_t pagesWritten_ = 0;   // pages whose content objects are in the output
  bool printing_ = false;
};

}  // namespace talvern
