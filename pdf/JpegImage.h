// JPEG pictures are stored byte for byte; the writer only needs their size and colours.
//
// Contract: the size and component count come from the first start-of-frame segment
// before the scan; data without one, or cut short, raises PdfError "Invalid JPEG/PNG stream".
#pragma once

#include <string_view>

#include "pdf/PdfImages.h"

namespace talvern {

/// A JPEG picture as an image to store (DCTDecode), the data copied unchanged.
PdfImage ReadJpegImage(std::string_view data);

}  // namespace talvern
