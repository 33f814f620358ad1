// TexpBMPfile: one picture file per recorded page, a Windows bitmap or a JPEG, drawn by the
// print object's own replay exactly as the preview draws a page at full size.
//
// Contract:
// - Built around a print object whose pages are recorded (FinishRecording done); the
//   pages are only read. Execute points the print object at an off-screen picture and
//   back at its own canvas (also when a write fails) and restores its Scale.
// - The picture has the paper's size in the print object's device pixels (width and height
//   exchanged in landscape).
// - File names: ExportFileName + "_" + the page number with at least three digits +
//   ".bmp" or ".jpg". Bitmaps have 32 bits per pixel. Files already written stay when a
//   later one fails; a page file the user may not write is not replaced.
// - Failures throw ExportError naming the file.
#pragma once

#include <functional>
#include <string>

namespace talvern {

class TMWPrintObject;

/// Picture kinds of the image export.
enum class ImageType : int { Bitmap = 1, Jpeg = 2 };

/// JPEG quality of the page pictures.
inline constexpr int kPageImageJpegQuality = 50;
/// Bits per pixel of the bitmap page pictures.
inline constexpr int kPageImageBmpBits = 32;

/// The file name of one page's picture ("report" and 7 give "report_007.jpg").
std::string PageImageFileName(const std::string& exportFileName, int page, ImageType type);

class TexpBMPfile {
 public:
  explicit TexpBMPfile(TMWPrintObject& printObject) : printObject_(printObject) {}

  /// Base name of the picture files.
  std::string ExportFileName;
  /// Pages written, 1-based, inclusive.
  int ExportFromPage = 1;
  int ExportToPage = 1;
  ImageType Type = ImageType::Bitmap;
  /// Percentage done after each page.
  int Progress = 0;
  std::function<void(TexpBMPfile&)> OnExportProgress;

  /// Writes one file per page of the range.
  void Execute();

 private:
  TMWPrintObject& printObject_;
};

}  // namespace talvern
