// What the PDF and image exports share around the print object's recorded pages: the
// paper in the page's orientation, and pointing the print object at another canvas for
// the length of an export.
#pragma once

#include "print/PrintDrv.h"

namespace talvern {

/// The report's paper in inches.
struct ReplayPaper {
  /// Width and height as the pages stand (exchanged in landscape).
  double widthInches = 0;
  double heightInches = 0;
  /// Width and height as in the paper table, whatever the orientation.
  double portraitWidth = 0;
  double portraitHeight = 0;
  bool landscape = false;
};

/// The paper of the print object's report.
inline ReplayPaper PaperOf(TMWPrintObject& printObject) {
  ReplayPaper paper;
  paper.portraitWidth = printObject.PaperWidth();
  paper.portraitHeight = printObject.PaperHeight();
  paper.landscape = printObject.GetOrientation() == Orientation::Landscape;
  paper.widthInches = paper.landscape ? paper.portraitHeight : paper.portraitWidth;
  paper.heightInches = paper.landscape ? paper.portraitWidth : paper.portraitHeight;
  return paper;
}

/// Width and height in pixels of a picture of the whole page on the print object's
/// current device, at full size.
struct PagePixels {
  int width = 0;
  int height = 0;
  int ppiX = 0;
  int ppiY = 0;
};

inline PagePixels PagePixelsOf(TMWPrintObject& printObject, const ReplayPaper& paper) {
  PagePixels pixels;
  pixels.ppiX = printObject.GetCanvas().PixelsPerInchX();
  pixels.ppiY = printObject.GetCanvas().PixelsPerInchY();
  // Truncated, as every device conversion of the print object is.
  pixels.width = static_cast<int>(paper.widthInches * pixels.ppiX);
  pixels.height = static_cast<int>(paper.heightInches * pixels.ppiY);
  return pixels;
}

/// Draws the print object on `canvas` (null: its recording canvas) at Scale 1 while it
/// lives; afterwards the print object is back on the canvas it drew on before, at its
/// former Scale, however the export ended.
class CanvasRedirect {
 public:
  CanvasRedirect(TMWPrintObject& printObject, Canvas* canvas)
      : printObject_(printObject),
        previous_(&printObject.GetCanvas()),
        scale_(printObject.GetScale()) {
    printObject_.SetCanvas(canvas);
    printObject_.SetScale(1);
  }
  ~CanvasRedirect() {
    printObject_.SetCanvas(previous_);
    printObject_.SetScale(scale_);
  }
  CanvasRedirect(const CanvasRedirect&) = delete;
  CanvasRedirect& operator=(const CanvasRedirect&) = delete;

 private:
  TMWPrintObject& printObject_;
  Canvas* previous_;
  double scale_;
};

}  // namespace talvern
