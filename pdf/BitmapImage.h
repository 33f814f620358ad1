// Windows bitmaps decoded into PDF image samples.
//
// Contract: uncompressed bitmaps of 4 and 8 bits per pixel become indexed samples with
// their palette, 24 and 32 bits per pixel (also with bit-field masks) 8-bit RGB, top row
// first. Everything else raises PdfError with the fault's message: "Bad bitmap file
// header", "Invalid Bitmap Header Size", "Compressed RLE bitmaps not supported in PDF
// Export", "Monochrome bitmaps not supported in PDF Export", "Invalid bit depth in
// bitmap", "Invalid bitmap palette", "Bad bitmap stream", "Bad color index in bitmap".
#pragma once

#include <string_view>

#include "pdf/PdfImages.h"

namespace talvern {

/// A Windows bitmap file's pixels as image samples (not yet deflated).
PdfImage DecodeBitmap(std::string_view data);

}  // namespace talvern
