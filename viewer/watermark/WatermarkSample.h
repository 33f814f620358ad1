// The watermark dialog's sample page: the watermark text drawn on a small white picture
// that stands for a page 8.5 inches wide, while the user changes text, direction, font
// and transparency. The sample only suggests the result; the pages place their watermark
// by the print object's own rules.
#pragma once

#include <string>

#include "common/pictures/Picture.h"
#include "print/Canvas.h"
#include "print/PrintFont.h"

namespace talvern {

/// What the dialog holds for the watermark.
struct WatermarkSampleSettings {
  std::string text;
  int direction = 3;  // 0 horizontal, 1 vertical, 2 backward diagonal, 3 forward diagonal
  PrintFont font;
  int transparency = 5;  // 0..10
};

/// The sample's size, in screen pixels.
inline constexpr int kSampleWidth = 193;
inline constexpr int kSampleHeight = 215;

/// The point size of the sample font for a font of `size` points on a sample `width`
/// pixels wide; never below 1, so that a small font still shows.
int SampleFontSize(int size, int width, int screenPixelsPerInch = 96);

/// Draws the sample on a canvas of width × height pixels (white, then the text); a text
/// too long for the sample in its direction is drawn smaller, so that it fits.
void DrawWatermarkSample(Canvas& canvas, int width, int height,
                         const WatermarkSampleSettings& settings);

/// The sample as a picture of kSampleWidth × kSampleHeight.
RgbBitmap WatermarkSample(const WatermarkSampleSettings& settings);

}  // namespace talvern
