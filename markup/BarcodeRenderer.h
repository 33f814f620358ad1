// Barcode renderer of the markup engine: the symbologies a report names in BARCODE TYPE,
// drawn by zint onto a picture.
//
// Contract: one renderer serves a whole run; the symbology persists from one barcode to
// the next, so a barcode with an unlisted type uses the previous one (the very first
// barcode uses Code 39). Values a symbology cannot encode give a white picture.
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
  /// Draws text without human-readable line, rotated by angle degrees, onto a white
  /// picture of the given pixel size; an empty text gives the blank picture.
  RgbBitmap Render(std::string_view text, int angle, int widthPixels, int heightPixels);

 private:
  int symbology_;
};

}  // namespace talvern
