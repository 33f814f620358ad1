// TMWPrintObject: the watermark, drawn first on every replayed page in its range.
#include <cmath>
#include <numbers>

#include "common/values/Colors.h"
#include "common/values/PageLists.h"
#include "print/PrintDrv.h"

namespace talvern {

namespace {
constexpr Color kWhite = 0xFFFFFF;
}  // namespace

void TMWPrintObject::SetWatermark(std::string_view text, int direction, const PrintFont& font,
                                  int transparency, bool allPages, std::string_view pages) {
  if (!jobActive_) return;
  // An empty text turns the watermark off, because WatermarkOnPage then rejects every page.
  watermark_ = {std::string(text), direction, font, transparency, allPages, std::string(pages)};
}

void TMWPrintObject::DrawWatermark() {
  // Draws only while a page is being replayed.
  if (replayPage_ > 0) DrawWatermark(replayPage_);
}

bool TMWPrintObject::WatermarkOnPage(int page) const {
  if (watermark_.text.empty()) return false;
  return watermark_.allPages || PageInRange(watermark_.pages, page);
}

PrintFont TMWPrintObject::WatermarkDrawnFont() const {
  PrintFont font = watermark_.font;
  // Blends the colour toward white by the transparency.
  font.color = BlendColor(font.color, kWhite, watermark_.transparency);
  return font;
}

void TMWPrintObject::DrawWatermark(int page) {
  if (!jobActive_ || !WatermarkOnPage(page)) return;
  // The font is pushed and popped so the report's own font returns after the watermark.
  PushFont();
  SetFont(WatermarkDrawnFont());

  const std::string& text = watermark_.text;
  const double tw = TextWidth(text);
  const double lh = LineHeight();
  const double pw = PaperWidth();  // portrait, whatever the orientation
  const double ph = PaperHeight();
  // This is the diagonal angle in degrees. For letter paper, with pw 8.5, ph 11 and lh about 0.17,
  // it comes to roughly 52.7.
  const double diagonal = std::atan((ph + lh) / pw) * 180.0 / std::numbers::pi;
  const bool legal = paperSize_ == PaperSizes::PAPER_LEGAL;
  const bool a4 = paperSize_ == PaperSizes::PAPER_A4;

  double x = 0;
  double y = 0;
  double angle = 0;
  switch (watermark_.direction) {
    case 0:  // horizontal
      x = (pw - tw) / 2;
      y = (ph - lh) / 2;
      break;
    case 1:  // vertical
      x = pw / 2;
      // Starts half the text width below the centre, so text turned 90 degrees is centred
      // vertically. An unknown direction draws at 0,0 unrotated.
      y = (ph - tw) / 2 + tw;
      angle = 90;
      break;
    case 2:  // backward diagonal
      x = pw / 2 - tw / (legal || a4 ? 5.5 : 5.0);
      y = ph / 2 - tw / 2.2;
      angle = -diagonal;
      break;
    case 3:  // forward diagonal
      x = pw / 2 - tw / (a4 ? 3.0 : 2.2);
      y = ph / 2 + tw / (a4 ? 2.8 : 2.0);
      angle = diagonal;
      break;
    default:
      break;
  }
  SetFontAngle(static_cast<int>(std::nearbyint(angle)));  // halves to even
  WriteText(text, x, y);
  // The angle is reset so later text is not rotated.
  SetFontAngle(0);
  PopFont();
}

}  // namespace talvern
