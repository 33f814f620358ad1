/*
 * Writes a PDF 1.4 document through PdfOutput, one object after another. BeginDoc resets the
 * state, opens the file and/or the destination stream, and writes the header and the information
 * object. Each NewPage writes the finished page's content object and its length object. EndDoc
 * writes the remaining pages, the fonts, the page tree, the resources, the pictures, the page
 * objects, the catalog, the cross-reference table and the trailer. With compression on and more
 * than one configured thread, page contents go through pipeline_ and bitmap pictures through
 * resources_, and compressed streams are taken back oldest first. Picture bytes wait in spill_, in
 * the order of images_, until WriteTail writes them.
 */
#include "pdf/PdfFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "pdf/PdfError.h"
#include "pdf/PdfFont.h"
#include "pdf/PdfNumbers.h"
#include "pdf/PdfText.h"

namespace talvern {

namespace {

// Appends an indirect reference "n 0 R"; this writer always uses generation 0.
void Reference(std::string& b, int number) {
  AppendInteger(b, number);
  b += " 0 R";
}

// Pads with leading zeros up to width but never cuts: 7 at width 2 gives "07", while 2024 at width
// 2 stays "2024".
void AppendPadded(std::string& out, int value, std::size_t width) {
  std::string digits;
  AppendInteger(digits, value);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

// "YYYYMMDDHHmmSS" of the local time.
std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string stamp;
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections; each later field is padded
  // to two digits.
  AppendPadded(stamp, local.tm_year + 1900, 4);
  for (int part : {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec})
    AppendPadded(stamp, part, 2);
  return stamp;
}

}  // namespace

TRpPDFFile::TRpPDFFile() = default;

// Destruction of an unfinished document discards it without committing the file.
TRpPDFFile::~TRpPDFFile() { Abandon(); }

void TRpPDFFile::CheckPrinting() const {
  if (!printing_) throw PdfError(kNotPrintingMessage);
}

// out_ holds a pointer to file_'s stream, so it must be released before file_.
void TRpPDFFile::Abandon() {
  pipeline_.reset();
  resources_.reset();
  out_.reset();
  file_.reset();
  printing_ = false;
}

void TRpPDFFile::OpenOutput() {
  std::vector<std::ostream*> targets;
  if (!Filename.empty()) {
    file_ = std::make_unique<TargetFile>(Filename);
    if (!file_->Open()) {
      // errno is saved before the reset, which could change it.
      const int error = errno;
      file_.reset();
      throw PdfError("Cannot create file \"" + Filename + "\". " + std::strerror(error));
    }
    targets.push_back(&file_->Stream());
  }
  // With both a Filename and a destination, PdfOutput receives both targets; with neither, it
  // receives none.
  if (destination_) targets.push_back(destination_);
  out_ = std::make_unique<PdfOutput>(std::move(targets));
}

void TRpPDFFile::BeginDoc() {
  // Drops any document left unfinished, so its temporary file never becomes the output.
  Abandon();
  pages_.clear();
  images_.clear();
  images_.shrink_to_fit();
  spill_.Clear();
  canvas_.ResetTables();
  pagesWritten_ = 0;
  // Example: 4 threads give each pipeline 3 workers and a limit of 32 pending streams. With
  // compression off, or one thread, both pipelines stay null and deflating happens on this thread.
  if (const unsigned threads = DeflatePipeline::ConfiguredThreads(); Compressed && threads > 1) {
    // The writing thread compresses too whenever it waits, so it counts as one of them.
    pipeline_ = std::make_unique<DeflatePipeline>(threads - 1);
    resources_ = std::make_unique<DeflatePipeline>(threads - 1);
    pipelineLimit_ = 8 * threads;
  }
  OpenOutput();
  out_->Line("%PDF-1.4");
  // The trailer names the information object as object 1, so it must be the first object begun.
  WriteInformation();
  // Each NewPage pushes the next record, so pages_.back() is always the page being drawn.
  pages_.push_back({PageWidth, PageHeight});
  printing_ = true;
}

void TRpPDFFile::WriteInformation() {
  PdfObject info = out_->BeginObject();
  std::string& b = out_->Buffer();
  // Texts are escaped: a title with parentheses or backslashes must not end the string.
  const auto entry = [&b](const char* name, const std::string& value) {
    b += name;
    AppendLiteralString(b, value);
    b += "\r\n";
  };
  b += "<<\r\n";
  entry("/Producer ", DocProducer);
  entry("/Author ", DocAuthor);
  entry("/CreationDate ", "D:" + LocalTimeStamp());
  entry("/Creator ", DocCreator);
  entry("/Keywords ", DocKeywords);
  entry("/Subject ", DocSubject);
  entry("/Title ", DocTitle);
  b += "/ModDate ()\r\n>>\r\n";
}

void TRpPDFFile::FinishPage() {
  const std::string_view content = canvas_.content_.View();
  if (pipeline_) {
    pipeline_->Submit(std::string(content));
    // The content is copied into the pipeline before the canvas buffer is cleared.
    canvas_.content_.Clear();
    WriteCompressedPages(false);
    return;
  }
  // Deflates into the reused packed_ buffer.
  WritePageContent(Compressed ? (deflater_.Compress(content, packed_), std::string_view(packed_))
                              : content);
  canvas_.content_.Clear();
}

void TRpPDFFile::TakeDeflated(DeflatePipeline& pipeline, bool all,
                              const std::function<void(std::string)>& use) const {
  // A full pipeline is drained to half before the layout goes on: waiting for one stream
  // at a time would wake this thread for every stream the workers finish.
  const std::size_t keep = all ? 0 : pipeline.Pending() > pipelineLimit_ ? pipelineLimit_ / 2
                                                                         : pipelineLimit_;
  // Only the oldest stream is ever taken, so streams leave in the order they were submitted.
  while (pipeline.Pending() > keep || (pipeline.Pending() > 0 && pipeline.OldestReady())) {
    use(pipeline.TakeOldest());
  }
}

void TRpPDFFile::WriteCompressedPages(bool all) {
  // Nothing else is written between two pages' content objects, so writing them late
  // gives them the numbers and offsets they would have had at once.
  TakeDeflated(*pipeline_, all, [this](std::string stream) { WritePageContent(stream); });
}

void TRpPDFFile::WritePageContent(std::string_view stream) {
  {
    PdfObject object = out_->BeginObject();
    // pagesWritten_ names the oldest page still unwritten, which lags pages_.size() while the
    // pipeline holds pages.
    pages_[pagesWritten_].content = object.Number();
    std::string& b = out_->Buffer();
    b += "<< /Length ";
    // The length is indirect and points to the object begun right after this one, which holds the
    // stream size.
    Reference(b, object.Number() + 1);
    b += "\r\n";
    if (Compressed) b += "/Filter [/FlateDecode]\r\n";
    b += " >>\r\nstream\r\n";
    out_->Write(stream);
    out_->Write("\r\nendstream\r\n");
  }
  {
    PdfObject length = out_->BeginObject();
    AppendInteger(out_->Buffer(), static_cast<long long>(stream.size()));
    out_->Line("");
  }
  ++pagesWritten_;
}

void TRpPDFFile::NewPage(int width, int height) {
  CheckPrinting();
  FinishPage();
  pages_.push_back({width, height});
}

int TRpPDFFile::StoreImage(PdfImage image) {
  // JPEG data is never deflated; Deflated tells WriteImageObject which filter to name.
  const bool deflate = Compressed && !image.Jpeg;
  image.Deflated = deflate;
  // The image is kept without its data. The spill gets the deflated bytes when TakeDeflated hands
  // them over.
  if (deflate && resources_) {
    resources_->Submit(std::move(image.Data));
    image.Data.clear();
    images_.push_back(std::move(image));
    SpillDeflatedPictures(false);
    // The result is the 1-based picture number, which is the /Im resource number.
    return ImageCount();
  }
  if (deflate) {
    std::string packed;
    deflater_.Compress(image.Data, packed);
    image.Data = std::move(packed);
  }
  // The spill receives the data at once, so its entries keep the order of images_.
  spill_.Add(image.Data);
  images_.push_back(std::move(image));
  return ImageCount();
}

void TRpPDFFile::SpillDeflatedPictures(bool all) {
  TakeDeflated(*resources_, all, [this](std::string packed) { spill_.Add(packed); });
}

void TRpPDFFile::WriteTail() {
  PdfOutput& out = *out_;
  int outlines;
  {
    PdfObject object = out.BeginObject();
    outlines = object.Number();
    out.Buffer() += "<< /Type /Outlines\r\n/Count 0\r\n>>\r\n";
  }
  // The fourteen font objects are numbered in order; the resource /Fk refers to entry k-1.
  int standardFonts[kStandardFontCount];
  for (int k = 1; k <= kStandardFontCount; ++k) {
    PdfObject object = out.BeginObject();
    standardFonts[k - 1] = object.Number();
    std::string& b = out.Buffer();
    b += "<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F";
    AppendInteger(b, k);
    b += "\r\n/BaseFont /";
    b += StandardFontName(k);
    b += "\r\n/Encoding /WinAnsiEncoding\r\n>>\r\n";
  }
  std::vector<TRpTTFontData>& trueTypeFonts = canvas_.trueTypeFonts_;
  WriteTrueTypeFontObjects(out, trueTypeFonts, Compressed, resources_.get());

  // The page tree lists page objects written after the resources and the images.
  const int pageTree = out.NextNumber();
  const int resources = pageTree + 1;
  const int firstImage = resources + 1;
  const int firstPage = firstImage + ImageCount();
  {
    PdfObject object = out.BeginObject();
    std::string& b = out.Buffer();
    b += "<< /Type /Pages\r\n/Kids [";
    for (int i = 0; i < PageCount(); ++i) {
      Reference(b, firstPage + i);
      b += ' ';
      out.Commit();
    }
    b += "]\r\n/Count ";
    AppendInteger(b, PageCount());
    b += "\r\n>>\r\n";
  }
  {
    PdfObject object = out.BeginObject();
    std::string& b = out.Buffer();
    b += "<< /ProcSet [ /PDF /Text /ImageC]\r\n/XObject << ";
    for (int i = 1; i <= ImageCount(); ++i) {
      b += "/Im";
      AppendInteger(b, i);
      b += ' ';
      Reference(b, firstImage + i - 1);
      b += ' ';
    }
    b += ">>\r\n/Font << ";
    for (int k = 1; k <= kStandardFontCount; ++k) {
      b += "/F";
      AppendInteger(b, k);
      b += ' ';
      Reference(b, standardFonts[k - 1]);
      b += ' ';
    }
    for (const TRpTTFontData& font : trueTypeFonts) {
      b += font.ResourceName;
      b += ' ';
      Reference(b, font.FontObject);
      b += ' ';
    }
    b += ">>\r\n>>\r\n";
  }
  for (int i = 1; i <= ImageCount(); ++i) {
    PdfImage& image = images_[i - 1];
    // Picture i is read back from spill index i-1, written, and released, so only one picture's
    // bytes are held at a time.
    image.Data = spill_.Read(static_cast<std::size_t>(i - 1));
    WriteImageObject(out, image, i);
    image.Data.clear();
    image.Data.shrink_to_fit();
  }
  for (int i = 0; i < PageCount(); ++i) {
    PdfObject object = out.BeginObject();
    std::string& b = out.Buffer();
    b += "<< /Type /Page\r\n/Parent ";
    Reference(b, pageTree);
    b += "\r\n/MediaBox [ 0 0 ";
    // Device units become points: 12048 / 1440 * 72 = 602.40, and 17039 gives 851.95.
    AppendDecimal(b, pages_[i].width / static_cast<double>(Resolution) * 72);
    b += ' ';
    AppendDecimal(b, pages_[i].height / static_cast<double>(Resolution) * 72);
    b += "]\r\n/Contents ";
    Reference(b, pages_[i].content);
    b += "\r\n/Resources ";
    Reference(b, resources);
    b += "\r\n>>\r\n";
  }
  int catalog;
  {
    PdfObject object = out.BeginObject();
    catalog = object.Number();
    std::string& b = out.Buffer();
    b += "<< /Type /Catalog\r\n/Pages ";
    Reference(b, pageTree);
    b += "\r\n/Outlines ";
    Reference(b, outlines);
    b += "\r\n>>\r\n";
  }
  // startxref must give the table's own offset, so the offset is taken before the table is
  // appended.
  const std::uint64_t xref = out.Offset();
  std::string& b = out.Buffer();
  b += "xref\r\n0 ";
  // The count includes the free entry for object 0, written next.
  AppendInteger(b, out.ObjectCount() + 1);
  b += "\r\n0000000000 65535 f\r\n";
  for (std::uint64_t offset : out.Offsets()) {
    AppendTenDigits(b, offset);
    b += " 00000 n\r\n";
    out.Commit();
  }
  b += "trailer\r\n<< /Size ";
  AppendInteger(b, out.ObjectCount() + 1);
  b += "\r\n/Root ";
  Reference(b, catalog);
  b += "\r\n/Info 1 0 R\r\n>>\r\nstartxref\r\n";
  AppendInteger(b, static_cast<long long>(xref));
  b += "\r\n%%EOF\r\n";
}

void TRpPDFFile::EndDoc() {
  CheckPrinting();
  try {
    // Writes the content of the last page.
    FinishPage();
    if (pipeline_) {
      // Every page is written before its pipeline is dropped, and every picture reaches the spill
      // before WriteTail reads it.
      WriteCompressedPages(true);
      pipeline_.reset();
      SpillDeflatedPictures(true);
    }
    WriteTail();
    out_->Finish();
    if (file_) {
      // A failed commit keeps the temporary file from taking the final name; errno supplies the
      // reason.
      if (!file_->Commit())
        throw PdfError("Cannot create file \"" + file_->Target() + "\". " + std::strerror(errno));
      file_.reset();
    }
  } catch (const PdfError&) {
    // A PdfError keeps its message. Other exceptions become a PdfError naming the target, which is
    // read before Abandon clears file_.
    Abandon();
    throw;
  } catch (const std::exception& e) {
    const std::string target = file_ ? file_->Target() : std::string("PDF stream");
    Abandon();
    throw PdfError("Cannot write file \"" + target + "\". " + e.what());
  }
  // pages_ is kept, so PageCount still reports the finished document.
  out_.reset();
  resources_.reset();
  images_.clear();
  images_.shrink_to_fit();
  spill_.Clear();
  printing_ = false;
}

}  // namespace talvern
