/*
 * Replays a recorded page's commands onto the PDF canvas and converts recorded inches, and for box
 * shapes recording pixels, to twips. Write resets only the text angle and the skip count for each
 * page. The pen, brush, font, tab offset and right margin carry over from one page to the next.
 * Text output goes through MapFont, which maps the export font only when it has changed, and
 * through TextWidth, which records when the initial font was used. A page-number marker replaces
 * the page's recorded number text with the exported page number.
 */
#include "viewer/exports/PdfPageWriter.h"

#include <cmath>
#include <optional>
#include <vector>

#include "common/pictures/PictureCodecs.h"
#include "common/values/PageNumberFormat.h"
#include "pdf/PdfCanvas.h"
#include "print/PrintDrv.h"
#include "viewer/exports/PdfExport.h"

namespace talvern {

namespace {

constexpr double kTwipsPerInch = 1440;
/// Twips per screen pixel: pen widths are recorded in screen pixels.
constexpr int kTwipsPerPixel = 15;

/// Twips of a value in recording-canvas pixels.
int PixelsToTwips(float pixels) {
  // Converts pixels to inches first, so the rounding happens once, in InchesToTwips.
  return InchesToTwips(pixels / static_cast<double>(TMWPrintObject::kScreenPixelsPerInch));
}

/// The picture as JPEG data, at the first quality that encodes; nothing when none does.
std::optional<std::vector<std::uint8_t>> PictureAsJpeg(const RgbBitmap& image) {
  // Tries qualities from high to low. If all three throw, the caller skips the picture, and the
  // page is written without it.
  for (const int quality : {90, 70, 50}) {
    try {
      return encodeJpeg(image, {quality, false, 0});
    } catch (const std::exception&) {
      // Try the next, lower quality.
    }
  }
  return std::nullopt;
}

template <typename T>
const T& As(const TMWPrintCommand& command) {
  return static_cast<const T&>(command);
}

}  // namespace

// nearbyint follows the current rounding mode, which by default rounds half to even: 2.5 twips
// becomes 2 and 3.5 becomes 4.
int InchesToTwips(double inches) { return static_cast<int>(std::nearbyint(inches * kTwipsPerInch)); }

void PdfPageWriter::SetExportFont(const PrintFont& font) {
  font_ = font;
  // An explicit export font is never the initial font, so texts drawn in it do not set
  // initialFontUsed_.
  initialFont_ = false;
  MapFont();
}

void PdfPageWriter::SetInitialFont(const PrintFont& font) {
  SetExportFont(font);
  // Set after SetExportFont, which clears the flag.
  initialFont_ = true;
}

void PdfPageWriter::MapFont() {
  // Asked before most texts, which mostly keep the font of the text before them.
  if (mapped_ && *mapped_ == font_) return;
  canvas_.Font = MapExportFont(font_, context_.fontMode);
  // The TrueType font is loaded only when the mapping actually changes, thanks to the early return
  // above.
  if (canvas_.Font.IsTrueType()) canvas_.LoadTrueTypeFont();
  mapped_ = font_;
}

int PdfPageWriter::TextWidth(std::string_view text) {
  // Measuring counts as using the font, because every text output measures its text first.
  if (initialFont_) initialFontUsed_ = true;
  // PDF points times 20 gives twips, rounded half away from zero: 12.5 points becomes 250.
  return static_cast<int>(std::lround(canvas_.TextWidthPoints(text) * 20.0));
}

void PdfPageWriter::WriteText(std::string_view text, int x, int y) {
  MapFont();
  WriteTextAt(text, x, y, angle_);
}

void PdfPageWriter::WriteTextAt(std::string_view text, int x, int y, int angle) {
  canvas_.TextOut(x, y, text, TextWidth(text), angle);
}

void PdfPageWriter::Write(const TMWPageList& page, int pageNumber) {
  // A rotation or a pending skip from the previous page must not reach this one.
  angle_ = 0;
  skip_ = 0;
  // Commands are numbered from 1 up to Count.
  for (int index = 1; index <= page.Count(); ++index) {
    if (skip_ > 0) {
      --skip_;
      continue;
    }
    Command(page, index, pageNumber);
  }
}

void PdfPageWriter::PageNumberMarker(const TMWPageList& page, int index, int pageNumber) {
  // The marker stands before the page-number text recorded with the page's own number;
  // that text is replaced by the number of the page being exported.
  for (int next = index + 1; next <= page.Count(); ++next) {
    // Every command from the marker through the number text is passed over, so the recorded number
    // is not drawn as well. If no Text follows, the rest of the page is skipped.
    ++skip_;
    const TMWPrintCommand& command = *page.Item(next);
    if (command.Kind != MWKind::Text) continue;
    // For example, a format giving "3", with showTotalPages, ofWord "of" and totalPages 10, writes
    // "3 of 10".
    std::string text = FormatPageNumber(context_.pageNumberFormat, pageNumber).value_or("");
    if (context_.showTotalPages) {
      text += " " + context_.ofWord + " " + std::to_string(context_.totalPages);
    }
    const auto& found = As<TMWText>(command);
    WriteText(text, InchesToTwips(found.X), InchesToTwips(found.Y));
    return;
  }
}

void PdfPageWriter::Command(const TMWPageList& page, int index, int pageNumber) {
  const TMWPrintCommand& command = *page.Item(index);
  switch (command.Kind) {
    case MWKind::Line: {
      // The line's own colour is not applied: the current pen colour draws it.
      const auto& c = As<TMWLine>(command);
      // The width is truncated toward zero after scaling, so 1.5 pixels give 22 twips.
      canvas_.PenWidth = static_cast<int>(c.Width * kTwipsPerPixel);
      canvas_.Line(InchesToTwips(c.X1), InchesToTwips(c.Y1), InchesToTwips(c.X2),
                   InchesToTwips(c.Y2));
      break;
    }
    case MWKind::Graphic: {
      const auto& c = As<TMWGraphic>(command);
      const std::optional<std::vector<std::uint8_t>> jpeg = PictureAsJpeg(*c.Image);
      if (!jpeg) break;
      PdfRect rect{InchesToTwips(c.X), InchesToTwips(c.Y), InchesToTwips(c.X + c.Width),
                   InchesToTwips(c.Y + c.Height)};
      canvas_.DrawImage(rect, std::string_view(reinterpret_cast<const char*>(jpeg->data()),
                                               jpeg->size()));
      break;
    }
    case MWKind::Font:
      font_ = *As<TMWFont>(command).Font;
      // A page's own font replaces the initial one, so its texts no longer count as uses of the
      // initial font.
      initialFont_ = false;
      MapFont();
      break;
    case MWKind::FooterDim:
    case MWKind::HeaderDim: {
      const auto& c = As<TMWBoxDim>(command);
      // An unboxed header or footer gets a pen width of 0, and only its fill colour remains.
      canvas_.PenWidth = c.Boxed != 0 ? c.PenWidth : 0;
      canvas_.BrushColor = c.FillColor;
      break;
    }
    case MWKind::LineWidth:
      // For example, a width of 2 gives a 30-twip pen.
      canvas_.PenWidth = As<TMWLineWidth>(command).Width * kTwipsPerPixel;
      break;
    case MWKind::Margins:
      rightMargin_ = As<TMWMargins>(command).Right;
      break;
    case MWKind::PageNumberMarker:
      PageNumberMarker(page, index, pageNumber);
      break;
    case MWKind::Tab:
      tabOffset_ = As<TMWTab>(command).Offset;
      break;
    case MWKind::Text: {
      const auto& c = As<TMWText>(command);
      // Special positions (negative X) are written as they stand, without the tab offset.
      const double x = c.X >= 0 ? c.X + tabOffset_ : c.X;
      WriteText(c.Text, InchesToTwips(x), InchesToTwips(c.Y));
      break;
    }
    case MWKind::TextAlignXY: {
      const auto& c = As<TMWTextAlignXY>(command);
      MapFont();
      const int x = InchesToTwips(c.X), y = InchesToTwips(c.Y);
      // The width is taken from both rounded edges, so the box ends where a shape at X + Width
      // would end.
      const int width = InchesToTwips(c.X + c.Width) - x;
      const int textWidth = TextWidth(c.Text);
      // Align 1 centres the text and 2 right-aligns it. For example, x 1440, width 2880 and a text
      // 1000 wide give 2380 centred and 3320 right-aligned; any other value keeps x.
      const int left = c.Align == 1 ? x + (width - textWidth) / 2
                       : c.Align == 2 ? x + width - textWidth
                                      : x;
      WriteTextAt(c.Text, left, y, angle_);
      break;
    }
    case MWKind::FontColor:
      // Only the colour is changed; the mapping happens at the next text, through MapFont.
      font_.color = As<TMWColorCommand>(command).Color;
      break;
    case MWKind::BrushColor:
      canvas_.BrushColor = As<TMWColorCommand>(command).Color;
      break;
    case MWKind::PenColor:
      canvas_.PenColor = As<TMWColorCommand>(command).Color;
      break;
    case MWKind::Ellipse: {
      const auto& c = As<TMWBoxShape>(command);
      const int x1 = PixelsToTwips(c.X1), y1 = PixelsToTwips(c.Y1);
      const int x2 = PixelsToTwips(c.X2), y2 = PixelsToTwips(c.Y2);
      // Corners as large as the box make the rounded rectangle an ellipse.
      canvas_.RoundRect(x1, y1, x2, y2, x2 - x1, y2 - y1);
      break;
    }
    case MWKind::BrushStyle:
      canvas_.BrushStyle = As<TMWStyleCommand>(command).Style == 0 ? kBrushSolid : kBrushClear;
      break;
    case MWKind::FillRect:
    case MWKind::Rectangle: {
      const auto& c = As<TMWBoxShape>(command);
      canvas_.Rectangle(PixelsToTwips(c.X1), PixelsToTwips(c.Y1), PixelsToTwips(c.X2),
                        PixelsToTwips(c.Y2));
      break;
    }
    case MWKind::FrameRect: {
      const auto& c = As<TMWBoxShape>(command);
      // The rectangle is drawn as an outline in the brush colour with a clear brush, and the brush
      // style and pen colour are put back afterwards.
      const int brushStyle = canvas_.BrushStyle;
      const std::uint32_t penColor = canvas_.PenColor;
      canvas_.BrushStyle = kBrushClear;
      canvas_.PenColor = canvas_.BrushColor;
      canvas_.Rectangle(PixelsToTwips(c.X1), PixelsToTwips(c.Y1), PixelsToTwips(c.X2),
                        PixelsToTwips(c.Y2));
      canvas_.BrushStyle = brushStyle;
      canvas_.PenColor = penColor;
      break;
    }
    case MWKind::PenStyle:
      canvas_.PenStyle = As<TMWStyleCommand>(command).Style;
      break;
    case MWKind::FontAngle:
      // Degrees become tenths of a degree: 90 becomes 900.
      angle_ = As<TMWFontAngle>(command).Angle * 10;
      break;
    case MWKind::ColRight: {
      // Written in the PDF font currently set, without mapping the export font again.
      const auto& c = As<TMWColRight>(command);
      const int right = InchesToTwips(c.Start + c.Width);
      WriteTextAt(c.Text, right - TextWidth(c.Text), InchesToTwips(c.Y), angle_);
      break;
    }
    case MWKind::WriteRight: {
      const auto& c = As<TMWWriteRight>(command);
      MapFont();
      // The text ends at the last Margins command's right edge, which may come from an earlier
      // page.
      WriteTextAt(c.Text, InchesToTwips(rightMargin_) - TextWidth(c.Text), InchesToTwips(c.Y),
                  angle_);
      break;
    }
    case MWKind::RoundRect: {
      const auto& c = As<TMWRoundRect>(command);
      canvas_.RoundRect(PixelsToTwips(c.X1), PixelsToTwips(c.Y1), PixelsToTwips(c.X2),
                        PixelsToTwips(c.Y2), PixelsToTwips(c.CornerWidth),
                        PixelsToTwips(c.CornerHeight));
      break;
    }
    // Any other kind is ignored without error.
    default:
      break;
  }
}

}  // namespace talvern
