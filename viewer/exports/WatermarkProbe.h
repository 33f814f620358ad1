// Reads the watermark a page carries by letting the print object draw it onto a probe
// canvas that keeps the text, the font and the angle instead of drawing them. The PDF
// export places the watermark itself, with its own constants, and needs only these.
//
// Contract: the print object's canvas is restored afterwards; nothing is drawn anywhere.
#pragma once

#include <optional>
#include <string>

#include "print/PrintFont.h"

namespace talvern {

class TMWPrintObject;

/// The watermark of one page as the print object draws it.
struct DrawnWatermark {
  std::string text;
  /// The watermark font with its colour already blended towards white.
  PrintFont font;
  /// 0 horizontal, 1 vertical, 2 backward diagonal, 3 forward diagonal.
  int direction = 0;
};

/// The watermark the print object draws on page `page`; nothing when the page has none.
std::optional<DrawnWatermark> ProbeWatermark(TMWPrintObject& printObject, int page);

}  // namespace talvern
