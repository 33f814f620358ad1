/*
 * Turns recorded page commands into listing text. CommandClassName maps each command kind to a
 * class name, and CommandLine formats one command with its layout values. DebugListing keeps only
 * the running line total at the end of each page, so Line(i) finds its page by binary search and
 * formats just that one line. Each page contributes a "PAGINA" heading, one line per command, and
 * the watermark line when one is given.
 */
#include "viewer/listing/DebugListing.h"

#include <algorithm>

#include "common/values/Colors.h"
#include "common/values/NumberFormat.h"

namespace talvern {

namespace {

// The static cast is correct only when c.Kind belongs to Command; CommandLine calls it only inside
// the case for that kind.
template <typename Command>
const Command& As(const TMWPrintCommand& c) {
  return static_cast<const Command&>(c);
}

// The default lead is used for most commands; header and footer dimensions pass a deeper lead.
std::string Prefixed(const TMWPrintCommand& c, const char* lead = "   *)") {
  return std::string(lead) + std::string(CommandClassName(c.Kind));
}

}  // namespace

std::string_view CommandClassName(MWKind kind) {
  switch (kind) {
    case MWKind::Line: return "TMWLine";
    case MWKind::Graphic: return "TMWGraphic";
    case MWKind::Detail: return "TMWDetail";
    case MWKind::Font: return "TMWFont";
    case MWKind::FooterDim: return "TMWFooterDim";
    case MWKind::FooterInf: return "TMWFooterInf";
    case MWKind::HeaderDim: return "TMWHeaderDim";
    case MWKind::HeaderInf: return "TMWHeaderInf";
    case MWKind::LineWidth: return "TMWLineWidth";
    case MWKind::Margins: return "TMWMargins";
    case MWKind::PageNumber: return "TMWPageNumber";
    case MWKind::Tab: return "TMWTab";
    case MWKind::SetY: return "TMWSetY";
    case MWKind::Text: return "TMWText";
    case MWKind::TextAlignXY: return "TMWTextAlignXY";
    case MWKind::Column: return "TMWColumn";
    case MWKind::FontColor: return "TMWFontColor";
    case MWKind::BrushColor: return "TMWBrushColor";
    case MWKind::PenColor: return "TMWPenColor";
    // Kinds that share one command class also share one name: MoveTo and LineTo, Arc and Pie,
    // PolyLine and Polygon.
    case MWKind::MoveTo:
    case MWKind::LineTo: return "TMWGraphicPoint";
    case MWKind::Ellipse: return "TMWEllipse";
    case MWKind::BrushStyle: return "TMWBrushStyle";
    case MWKind::FillRect: return "TMWFillRect";
    case MWKind::FrameRect: return "TMWFrameRect";
    case MWKind::Arc:
    case MWKind::Pie: return "TMWPieArc";
    case MWKind::PolyLine:
    case MWKind::Polygon: return "TMWPolygon";
    case MWKind::Measure: return "TMWMeasure";
    case MWKind::PenStyle: return "TMWPenStyle";
    case MWKind::PenMode: return "TMWPenMode";
    case MWKind::FontAngle: return "TMWFontAngle";
    case MWKind::ColRight: return "TMWColRight";
    case MWKind::WriteRight: return "TMWWriteRight";
    case MWKind::Rectangle: return "TMWRectangle";
    case MWKind::RoundRect: return "TMWRoundRect";
    case MWKind::PageNumberMarker:
    case MWKind::TopOfPage:
    case MWKind::PagingOn:
    case MWKind::PagingOff: return "TMWPrintCommand";
  }
  // This is reached only by a kind value outside the listed enumerators.
  return "TMWPrintCommand";
}

// The float is widened to double before formatting, so 0.1f is listed as 0.100000001490116 and not
// as 0.1.
std::string ListingNumber(float value) {
  return FormatGeneral(static_cast<double>(value), 15);
}

std::string CommandLine(const TMWPrintCommand& c) {
  const auto F = ListingNumber;
  switch (c.Kind) {
    case MWKind::Font: {
      const PrintFont& font = *As<TMWFont>(c).Font;
      return Prefixed(c) + " - (" + font.name + "," + std::to_string(font.size) + ")";
    }
    case MWKind::FooterDim:
    case MWKind::HeaderDim: {
      const auto& b = As<TMWBoxDim>(c);
      std::string line = Prefixed(c, "     *)") + " - (" + F(b.X1) + "," + F(b.Y1) + ") - (" +
                         F(b.X2) + "," + F(b.Y2) + ") " + " Shading:" +
                         std::to_string(static_cast<std::int32_t>(b.FillColor)) + "  ";
      if (b.Boxed != 0) line += " Boxed ";
      return line;
    }
    case MWKind::LineWidth:
      return Prefixed(c) + " - " + F(static_cast<float>(As<TMWLineWidth>(c).Width));
    case MWKind::Tab: return Prefixed(c) + " - (" + F(As<TMWTab>(c).Offset) + ")";
    case MWKind::SetY: return Prefixed(c) + " - " + F(As<TMWSetY>(c).Y);
    case MWKind::Text: return Prefixed(c) + " - " + std::string(As<TMWText>(c).Text.view());
    case MWKind::Column: {
      const auto& col = As<TMWColumn>(c);
      return Prefixed(c) + " - (" + std::to_string(col.Index) + "-" + F(col.Start) + " - " +
             F(col.Width) + ")";
    }
    case MWKind::BrushColor:
      return Prefixed(c) + " - " + ColorToString(As<TMWBrushColor>(c).Color);
    case MWKind::FillRect:
    case MWKind::FrameRect: {
      const auto& b = As<TMWBoxShape>(c);
      return Prefixed(c) + " -  (" + F(b.X1) + "," + F(b.Y1) + ") - (" + F(b.X2) + "," +
             F(b.Y2) + ")";
    }
    case MWKind::ColRight: {
      const auto& t = As<TMWColRight>(c);
      return Prefixed(c) + " - (" + std::to_string(t.Index) + " : " +
             std::string(t.Text.view()) + ")";
    }
    // Kinds without their own case print only the class name, after three spaces and without the
    // "*)" lead.
    default: return "   " + std::string(CommandClassName(c.Kind));
  }
}

std::string WatermarkListingLine(const std::string& text, const std::string& fontName,
                                 int fontSize) {
  // An empty result means no watermark, and the constructor then adds no extra line per page.
  if (text.empty()) return {};
  return "WATERMARK: " + text + " font: " + fontName + " fontSize: " + std::to_string(fontSize);
}

DebugListing::DebugListing(const TMWPages& pages, int totalPages, std::string watermarkLine)
    : pages_(pages), watermarkLine_(std::move(watermarkLine)) {
  // Only pages that exist are listed, even when totalPages is larger.
  const int last = std::min(totalPages, pages.PageCount());
  // Every page has one heading line, plus one more line when there is a watermark.
  const std::size_t extra = watermarkLine_.empty() ? 1 : 2;
  std::size_t lines = 0;
  for (int p = 1; p <= last; ++p) {
    // Example: two pages with 3 and 5 commands and no watermark give ends_ = {4, 10}, so LineCount
    // is 10.
    lines += extra + static_cast<std::size_t>(pages.CommandCount(p));
    ends_.push_back(lines);
  }
}

std::string DebugListing::Line(std::size_t index) const {
  // upper_bound finds the first page whose running total exceeds the index. With ends_ = {4, 10},
  // index 4 gives page 2 at offset 0 (its heading), and index 9 gives offset 5 (its fifth
  // command). An index of 10 or more gives an empty string.
  const auto page = std::upper_bound(ends_.begin(), ends_.end(), index);
  if (page == ends_.end()) return {};
  const int number = static_cast<int>(page - ends_.begin()) + 1;
  const std::size_t first = page == ends_.begin() ? 0 : *(page - 1);
  const std::size_t offset = index - first;
  const TMWPageList& list = *pages_.Page(number);
  if (offset == 0) return "PAGINA: " + std::to_string(number);
  // Offsets 1..Count are passed straight to Item, so page items are numbered from 1.
  if (offset <= static_cast<std::size_t>(list.Count())) {
    return CommandLine(*list.Item(static_cast<int>(offset)));
  }
  // Offset Count+1 exists only when a watermark line was given.
  return watermarkLine_;
}

}  // namespace talvern
