/*
 * Writes each page of the requested range to its own picture file. The print object is pointed at
 * one off-screen Cairo image, sized from the paper and the device resolution. For each page that
 * image is cleared, replayed into and saved as a JPEG or a bitmap, and progress is reported after
 * each page.
 */
#include "viewer/exports/ImageExport.h"

#include <cstdio>
#include <exception>

#include "common/pictures/PictureFile.h"
#include "print/CairoCanvas.h"
#include "print/PrintDrv.h"
#include "viewer/exports/ExportDispatch.h"
#include "viewer/exports/ExportReplay.h"

namespace talvern {

std::string PageImageFileName(const std::string& exportFileName, int page, ImageType type) {
  char number[16];
  // At least three digits: page 7 gives "007", while page 1234 stays "1234".
  std::snprintf(number, sizeof number, "%03d", page);
  return exportFileName + "_" + number + (type == ImageType::Jpeg ? ".jpg" : ".bmp");
}

void TexpBMPfile::Execute() {
  const TMWPages* pages = printObject_.Store().Pages();
  if (pages == nullptr) throw ExportError("\"" + ExportFileName + "\" not written: no recorded pages");
  const PagePixels size = PagePixelsOf(printObject_, PaperOf(printObject_));
  std::unique_ptr<CairoCanvas> picture;
  try {
    picture = CairoCanvas::CreateImage(size.width, size.height, size.ppiX, size.ppiY);
  } catch (const std::exception& e) {
    throw ExportError("cannot make the page picture for \"" + ExportFileName + "\": " + e.what());
  }
  const CanvasRedirect redirect(printObject_, picture.get());
  const int count = ExportToPage - ExportFromPage + 1;
  for (int p = ExportFromPage; p <= ExportToPage; ++p) {
    const std::string fileName = PageImageFileName(ExportFileName, p, Type);
    const TMWPageList* page = pages->Page(p);
    // A range that runs past the recorded pages stops at the first missing page, without an error.
    if (page == nullptr) break;
    // The one picture is reused for every page, so it is filled white before each replay.
    picture->SetBrush({0xFFFFFF, BrushStyle::Solid});
    picture->FillRect(0, 0, size.width, size.height);
    printObject_.ReplayPage(*page, p);
    try {
      const RgbBitmap bitmap = picture->ToBitmap();
      if (Type == ImageType::Jpeg) {
        saveJpeg(fileName, bitmap, {kPageImageJpegQuality, true, static_cast<double>(size.ppiX)});
      } else {
        saveBmp(fileName, bitmap, size.ppiX, kPageImageBmpBits);
      }
    } catch (const std::exception& e) {
      throw ExportError(e.what());
    }
    // With pages 3 to 6, count is 4 and page 3 reports 25.
    Progress = (p - ExportFromPage + 1) * 100 / count;
    if (OnExportProgress) OnExportProgress(*this);
  }
}

}  // namespace talvern
