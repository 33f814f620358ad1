/*
 * Draws the watermark dialog's preview on a canvas. The canvas is filled white, and the text's
 * point size is scaled from an 8.5-inch page to the sample's width. The text colour is blended
 * toward white by the transparency setting. The font is then shrunk until the text fits along its
 * direction, and the text is drawn at the angle and origin that Place picks. Every measurement is
 * taken after SetFont, and the angle is applied only after measuring. WatermarkSample runs this on
 * a 96-pixels-per-inch Cairo image and returns its bitmap.
 */
#include "viewer/watermark/WatermarkSample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/values/Colors.h"
#include "print/CairoCanvas.h"

namespace talvern {

namespace {

constexpr Color kWhite = 0xFFFFFF;

struct Placement {
  int angle;  // degrees
  int x, y;
};

// Picks the angle and text origin for a direction from the sample size and the measured text size.
// Any direction other than 0, 1 or 2 falls to the 50-degree case. For example, direction 0 with
// w=193, h=215, tw=100 and th=20 gives x=46 and y=97.
Placement Place(int direction, int w, int h, int tw, int th) {
  switch (direction) {
    case 0: return {0, (w - tw) / 2, (h - th) / 2};
    case 1: return {90, w / 2, tw + (h - tw) / 2};
    case 2: return {-50, th + w / 2 - static_cast<int>(tw / 2.5), h / 2 - static_cast<int>(tw / 2.5)};
    default: return {50, w / 2 - static_cast<int>(tw / 2.8), h / 2 + static_cast<int>(tw / 2.8)};
  }
}

/// The length a text may take in the sample along its direction, with a small margin.
double RoomAlong(int direction, int w, int h) {
  constexpr int kMargin = 8;
  const double across = w - kMargin;
  const double down = h - kMargin;
  if (direction == 0) return across;
  if (direction == 1) return down;
  // The diagonal cases use 50 degrees, and the text may be no longer than the length whose
  // horizontal reach fits the width and whose vertical reach fits the height. For 193×215 this is
  // min(185/0.643, 207/0.766) = min(287.8, 270.2), about 270 pixels.
  const double angle = 50 * std::numbers::pi / 180;
  return std::min(across / std::cos(angle), down / std::sin(angle));
}

}  // namespace

int SampleFontSize(int size, int width, int screenPixelsPerInch) {
  const int pageWidth = static_cast<int>(screenPixelsPerInch * 8.5);
  // Scales the size by width/pageWidth. At 96 pixels per inch the page is 816 pixels wide, so 36
  // points on a 193-pixel sample gives 36·193/816 = 8.5, which truncates to 8.
  const double scaled = size * (static_cast<double>(width) / pageWidth * 100) / 100;
  // Below 5 points the sample would truncate to 0, a font without size.
  return std::max(1, static_cast<int>(scaled));
}

void DrawWatermarkSample(Canvas& canvas, int width, int height,
                         const WatermarkSampleSettings& settings) {
  canvas.SetBrush({kWhite, BrushStyle::Solid});
  canvas.FillRect(0, 0, width, height);
  if (settings.text.empty()) return;

  CanvasFont font;
  font.name = settings.font.name;
  font.size = SampleFontSize(settings.font.size, width, canvas.PixelsPerInchX());
  font.bold = settings.font.style.bold;
  font.italic = settings.font.style.italic;
  font.underline = settings.font.style.underline;
  font.strikeOut = settings.font.style.strikeOut;
  font.color = BlendColor(settings.font.color, kWhite, settings.transparency);
  canvas.SetFont(font);
  int tw = canvas.TextWidth(settings.text);
  // A long text is drawn smaller rather than cut off at the sample's edge.
  const double room = RoomAlong(settings.direction, width, height);
  // Each pass lowers the size by at least one point, or straight to the proportional size if that
  // is smaller. For size 8, tw=400 and room=270, min(7, 5.4→5) gives 5. The loop ends at size 1
  // even if the text is still wider than room.
  while (tw > room && font.size > 1) {
    font.size = std::max(1, std::min(font.size - 1, static_cast<int>(font.size * room / tw)));
    canvas.SetFont(font);
    tw = canvas.TextWidth(settings.text);
  }
  // The height is taken with the final shrunk font, still without escapement.
  const int th = canvas.TextHeight("A");

  const Placement at = Place(settings.direction, width, height, tw, th);
  // Escapement is in tenths of a degree. It is set only after tw and th were measured, so Place
  // works from the measurements taken before the angle was applied.
  font.escapement = at.angle * 10;
  canvas.SetFont(font);
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.TextOut(at.x, at.y, settings.text);
}

RgbBitmap WatermarkSample(const WatermarkSampleSettings& settings) {
  // The canvas reports 96 pixels per inch, which DrawWatermarkSample passes to SampleFontSize as
  // the screen resolution.
  const auto canvas = CairoCanvas::CreateImage(kSampleWidth, kSampleHeight, 96, 96);
  DrawWatermarkSample(*canvas, kSampleWidth, kSampleHeight, settings);
  return canvas->ToBitmap();
}

}  // namespace talvern
