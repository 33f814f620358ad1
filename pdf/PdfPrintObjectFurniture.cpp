// TPDFPrintObject: header and footer boxes and lines, the page number and the watermark,
// drawn onto each page when it is completed (the watermark when it begins).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "common/values/Colors.h"
#include "common/values/PageLists.h"
#include "common/values/PageNumberFormat.h"
#include "pdf/PdfPrintObject.h"

namespace talvern {

namespace {

// Keeps at most limit bytes from the front of text. Shorter text is copied whole, and an empty
// view gives an empty string.
std::string CutFurnitureText(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, std::min(text.size(), limit)));
}

// Colour values at or below 0 are black and the system-colour constants.
bool IsPositiveColor(Color color) { return static_cast<std::int32_t>(color) > 0; }

// Corner radius in inches for rounded furniture boxes. DrawRoundBox turns it into twips with
// RoundTwips and uses it as both the horizontal and the vertical radius.
constexpr double kFurnitureCorner = 0.3;  // inches

}  // namespace

// ----- settings ---------------------------------------------------------------------------

void TPDFPrintObject::SetHeaderLine(int index, std::string_view text, double y, int align,
                                    const PrintFont& font) {
  // Only indexes 1 to kFurnitureLines are accepted, and any other index is ignored without a
  // message. The lines array is used from index 1, so slot 0 is never written.
  if (index < 1 || index > kFurnitureLines) return;
  FurnitureLine& line = header_.lines[static_cast<std::size_t>(index)];
  line.text = CutFurnitureText(text, kMaxFurnitureText);
  // A line stores only its Y. Its X comes from the box's x1 and x2 when the line is printed.
  line.y = ToInches(y);
  line.align = align;
  line.font = font;
}

void TPDFPrintObject::SetFooterLine(int index, std::string_view text, double y, int align,
                                    const PrintFont& font) {
  if (index < 1 || index > kFurnitureLines) return;
  FurnitureLine& line = footer_.lines[static_cast<std::size_t>(index)];
  line.text = CutFurnitureText(text, kMaxFurnitureText);
  line.y = ToInches(y);
  line.align = align;
  line.font = font;
}

void TPDFPrintObject::SetHeaderBox(bool show, int penWidth, double x1, double y1, double x2,
                                   double y2, Color penColor, Color fillColor, bool rounded) {
  // The box corners are stored in inches, and the Draw*Box methods later turn them straight into
  // twips.
  header_.box = {show, penWidth, ToInches(x1), ToInches(y1), ToInches(x2), ToInches(y2),
                 penColor, fillColor, rounded};
}

void TPDFPrintObject::SetFooterBox(bool show, int penWidth, double x1, double y1, double x2,
                                   double y2, Color penColor, Color fillColor, bool rounded) {
  footer_.box = {show, penWidth, ToInches(x1), ToInches(y1), ToInches(x2), ToInches(y2),
                 penColor, fillColor, rounded};
}

void TPDFPrintObject::SetPageNumber(std::string_view format, int align, double x, double y,
                                    bool showTotal, const PrintFont& font) {
  // Cut to the same length limit as the header and footer lines.
  pageNumber_.format = CutFurnitureText(format, kMaxFurnitureText);
  pageNumber_.align = align;
  pageNumber_.x = ToInches(x);
  pageNumber_.y = ToInches(y);
  pageNumber_.showTotal = showTotal;
  pageNumber_.font = font;
}

void TPDFPrintObject::SetWatermark(std::string_view text, int direction, const PrintFont& font,
                                   int transparency, bool allPages, std::string_view pages) {
  // Unlike the furniture lines, the text is not cut. The page list stays a string and PageInList
  // checks it again for each page.
  watermark_ = {std::string(text), direction, font, transparency, allPages, std::string(pages)};
}

// ----- drawing at the page end --------------------------------------------------------

void TPDFPrintObject::PrintFurnitureLines(const Furniture& furniture) {
  // The box's x1 and x2 set the horizontal span that every line is aligned in, whether or not the
  // box is shown.
  const FurnitureBox& box = furniture.box;
  for (int i = 1; i <= kFurnitureLines; ++i) {
    const FurnitureLine& line = furniture.lines[static_cast<std::size_t>(i)];
    // A line is skipped when its text is empty or it has no font, so unused slots print nothing.
    if (line.text.empty() || !line.font) continue;
    SetFont(*line.font);
    const int width = TextWidthTwips(line.text);
    double x = box.x1 * kTwipsPerInch;
    if (line.align == 1) {
      // Centre: the middle of the box minus half the text width. With x1 = 1 and x2 = 7 inches at
      // 1440 twips per inch, and a text 2880 twips wide, 5760 - 1440 = 4320.
      x = (box.x1 + (box.x2 - box.x1) / 2) * kTwipsPerInch - width / 2;
    } else if (line.align == 2) {
      // Right: the text ends at x2. With the numbers above, 7 × 1440 - 2880 = 7200.
      x = box.x2 * kTwipsPerInch - width;
    }
    // A negative X, from text wider than the space before x1, falls back to the left margin. Other
    // values are cut toward zero.
    PlaceText(line.text, x >= 0 ? static_cast<int>(std::trunc(x)) : marginLeft_,
              YFromInches(line.y));
  }
}

void TPDFPrintObject::PrintHeader() {
  const FurnitureBox& box = header_.box;
  // A rounded box is always drawn with its fill. Otherwise a fill colour at or below 0 gives an
  // outline only, and a positive one gives a filled rectangle.
  if (box.show) {
    if (box.rounded) {
      DrawRoundBox(box.penWidth, box.penColor, box.x1, box.y1, box.x2, box.y2,
                   kFurnitureCorner, box.fillColor);
    } else if (!IsPositiveColor(box.fillColor)) {
      DrawBox(box.penWidth, box.penColor, box.x1, box.y1, box.x2, box.y2);
    } else {
      DrawFilledBox(box.penWidth, box.penColor, box.x1, box.y1, box.x2, box.y2, box.fillColor);
    }
  }
  // The lines set their own fonts, so the caller's font is saved and brought back around them.
  PushFont();
  PrintFurnitureLines(header_);
  PopFont();
}

void TPDFPrintObject::PrintFooter() {
  PushFont();
  const FurnitureBox& box = footer_.box;
  if (box.show) {
    if (box.rounded) {
      if (IsPositiveColor(box.fillColor)) {
        DrawRoundBox(box.penWidth, box.penColor, box.x1, box.y1, box.x2, box.y2,
                     kFurnitureCorner, box.fillColor);
      }
    } else if (!IsPositiveColor(box.fillColor)) {
      DrawBox(box.penWidth, box.penColor, box.x1, box.y1, box.x2, box.y2);
    } else {
      DrawFilledBox(box.penWidth, box.penColor, box.x1, box.y1, box.x2, box.y2, box.fillColor);
    }
  }
  PrintFurnitureLines(footer_);
  PopFont();
}

void TPDFPrintObject::PrintPageNumber() {
  // Nothing is printed when page numbers are off or no format is set.
  if (!printPageNumbers_ || pageNumber_.format.empty()) return;
  // The format comes from the report: it is interpreted, never handed to printf.
  const std::optional<std::string> text = FormatPageNumber(pageNumber_.format, pageCounter_);
  // FormatPageNumber gives no value for a format it cannot interpret. The error is reported and
  // the page stays unnumbered.
  if (!text) {
    Message("Error in page number formatting.");
    return;
  }
  PushFont();
  if (pageNumber_.font) SetFont(*pageNumber_.font);
  const bool paging = autoPaging_;
  // PlaceText calls NewPage for next-line or current-line positions past the bottom of the detail
  // area when autoPaging_ is set. Turning it off stops a page break while the page is being
  // completed.
  autoPaging_ = false;
  const YPos y = YFromInches(pageNumber_.y);
  // A non-zero X overrides the alignment. With margins of 1440 and 11520 and a text 2880 twips
  // wide, centring gives 1440 + (10080 - 2880) / 2 = 5040.
  if (pageNumber_.x != 0) {
    PlaceText(*text, XTwipsFromInches(pageNumber_.x), y);
  } else if (pageNumber_.align == 1) {
    PlaceText(*text, marginLeft_ + (marginRight_ - marginLeft_ - TextWidthTwips(*text)) / 2, y);
  } else if (pageNumber_.align == 2) {
    PlaceText(*text, marginRight_ - TextWidthTwips(*text), y);
  } else {
    PlaceText(*text, marginLeft_, y);
  }
  autoPaging_ = paging;
  PopFont();
}

// ----- watermark ------------------------------------------------------------------------

void TPDFPrintObject::DrawWatermark() {
  // The watermark is skipped when there is no text or the page is not written.
  if (watermark_.text.empty() || !emitting_) return;
  // NewPage draws the watermark after CompletePage has counted the finished page, so the page just
  // begun is pageCounter_ + 1. After page 1 is completed the counter is 1, and page 2 is checked.
  if (!watermark_.allPages && !PageInList(watermark_.pages, pageCounter_ + 1)) return;

  PrintFont font = watermark_.font;
  // The transparency blends the font colour toward white.
  font.color = BlendColor(font.color, 0xFFFFFF, watermark_.transparency);
  PushFont();
  SetFont(font);

  const std::string& text = watermark_.text;
  const double w = TextWidth(text);
  const double h = LineHeight();
  const double paperW = PaperWidth();
  const double paperH = PaperHeight();
  const bool legal = paperSize_ == PaperSizes::PAPER_LEGAL;
  const bool a4 = paperSize_ == PaperSizes::PAPER_A4;
  // The angle, in degrees, of a diagonal running from the paper width up to the paper height plus
  // one line. Directions 2 and 3 use it with opposite signs.
  const double slope = std::atan((paperH + h) / paperW) * 180 / std::numbers::pi;
  double angle = 0, x = 0, y = 0;
  // 0 is horizontal and centred, and 1 is turned 90 degrees. 2 and 3 are the two diagonals, with
  // offsets that differ for legal, A4 and other paper sizes. Any other value leaves a horizontal
  // text at 0, 0.
  switch (watermark_.direction) {
    case 0:
      x = (paperW - w) / 2;
      y = (paperH - h) / 2;
      break;
    case 1:
      angle = 90;
      x = paperW / 2;
      y = w + (paperH - w) / 2;
      break;
    case 2:
      angle = -slope;
      x = paperW / 2 - w / (legal ? 4 : a4 ? 4.5 : 3.5);
      y = paperH / 2 - w / 2;
      break;
    case 3:
      angle = slope;
      if (legal) {
        x = paperW / 2 - w / 5;
        y = paperH / 2 + w / 2.7;
      } else if (a4) {
        x = paperW / 2 - w / 4;
        y = paperH / 2 + w / 2.8;
      } else {
        x = TextWidth("O") + paperW / 2 - w / 3.2;
        y = paperH / 2 + w / 2.2 - h;
      }
      break;
    default:
      break;
  }
  // The canvas takes a whole number of degrees, so the slope is rounded.
  SetFontAngle(static_cast<int>(std::lround(angle)));
  // The watermark lies under the page's content and must not move the text cursor.
  const double xAfterText = xAfterText_;
  const double lineExtent = lineExtent_;
  // An absolute Y also overwrites y_, so PushY and PopY keep the text cursor where it was.
  PushY();
  // Only an absolute Y: a "next line" here could turn the page it is being drawn on.
  PlaceText(text, XTwipsFromInches(x), y > -0.01 ? YPos{YPos::Absolute, y} : YPos{YPos::Top, 0});
  PopY();
  xAfterText_ = xAfterText;
  lineExtent_ = lineExtent;
  // The angle is reset so that later text is horizontal.
  SetFontAngle(0);
  PopFont();
}

}  // namespace talvern
