// Barcode renderer of the markup engine: the symbologies a report names in BARCODE TYPE,
// drawn by zint onto a picture.
//
// Contract: one renderer serves a whole run; the symbology persists from one barcode to
// the next, so a barcode with an unlisted type uses the previous one (the very first
// barcode uses Code 39). Values a symbology cannot encode give a white picture.
// Bars fill the picture's height; each module takes a whole number of pixels when the width
// allows, the symbol centred so that the unused width serves as quiet zones. A value for
// "CODEEAN128A/B/C" carries its application identifiers in brackets "[01]..." or
// parentheses "(01)...". EAN, UPC and add-on values shorter than their length are padded
// with leading zeros; Codabar values without start and stop characters get "A" and "B".
#pragma once

#include <string_view>

#include "common/pictures/Picture.h"

namespace talvern {

class BarcodeRenderer {
 public:
  BarcodeRenderer();
  ~BarcodeRenderer();
  /// Selects the symbology a report names ("CODE39", "CODEEAN13"...); false when unlisted.
  bool SetSymbology(std::string_view typeName);
  /// The report name of the symbology in use ("CODE39" until another is selected).
  std::string_view SymbologyName() const;
  /// Draws text without human-readable line, rotated by angle degrees, onto a white
  /// picture of the given pixel size; an empty text gives the blank picture.
  RgbBitmap Render(std::string_view text, int angle, int widthPixels, int heightPixels);

 private:
  int symbology_;
};

}  // namespace talvern
