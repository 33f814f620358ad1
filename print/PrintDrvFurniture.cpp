// TMWPrintObject: header, footer and page number. They are set up once, recorded so that
// a replay knows them, and drawn onto each page when it is completed.
#include <string>

#include "common/values/PageNumberFormat.h"
#include "print/PrintDrv.h"

namespace talvern {

namespace {
// Holds the header and footer boxes and lines and the page-number layout in inches, converted on
// entry through InX and InY, and adds each setting to the command list while recording.
// PrintHeader, PrintFooter and PrintPageNumber turn the inches back into the current unit and
// write through the ordinary box and text methods, saving and restoring the font around their
// work; footer lines and the page number run with automatic paging off.
constexpr double kRoundCorner = 0.3;       // inches
constexpr double kRightNumberInset = 0.05;  // inches, in mtInches only
}  // namespace

void TMWPrintObject::SetHeaderBox(bool show, int penWidth, double x1, double y1, double x2,
                                  double y2, Color penColor, Color fillColor, bool rounded) {
  // Stored in inches, so a later unit change does not move the box; the recorded copy carries show
  // as 1 or 0 and the pen width cut to 16 bits.
  header_.box = {show, penWidth, InX(x1), InY(y1), InX(x2), InY(y2), penColor, fillColor, rounded};
  if (TMWPages* pages = Pages()) {
    const FurnitureBox& b = header_.box;
    pages->AddHeaderDim(static_cast<float>(b.x1), static_cast<float>(b.y1),
                        static_cast<float>(b.x2), static_cast<float>(b.y2), show ? 1 : 0,
                        static_cast<std::int16_t>(penWidth), fillColor);
  }
}

void TMWPrintObject::SetFooterBox(bool show, int penWidth, double x1, double y1, double x2,
                                  double y2, Color penColor, Color fillColor, bool rounded) {
  footer_.box = {show, penWidth, InX(x1), InY(y1), InX(x2), InY(y2), penColor, fillColor, rounded};
  if (TMWPages* pages = Pages()) {
    const FurnitureBox& b = footer_.box;
    pages->AddFooterDim(static_cast<float>(b.x1), static_cast<float>(b.y1),
                        static_cast<float>(b.x2), static_cast<float>(b.y2), show ? 1 : 0,
                        static_cast<std::int16_t>(penWidth), fillColor);
  }
}

void TMWPrintObject::SetHeaderLine(int index, std::string_view text, double y, int align,
                                   const PrintFont& font) {
  // Indexes outside 1 to kFurnitureLines are ignored; slot 0 of the 1-based array is never set
  // here.
  if (index < 1 || index > kFurnitureLines) return;
  FurnitureLine& line = header_.lines[static_cast<std::size_t>(index)];
  line = {std::string(text), InY(y), align, font};
  if (TMWPages* pages = Pages()) {
    pages->AddHeaderInf(index, static_cast<float>(line.y), text, align, font);
  }
}

void TMWPrintObject::SetFooterLine(int index, std::string_view text, double y, int align,
                                   const PrintFont& font) {
  if (index < 1 || index > kFurnitureLines) return;
  FurnitureLine& line = footer_.lines[static_cast<std::size_t>(index)];
  line = {std::string(text), InY(y), align, font};
  if (TMWPages* pages = Pages()) {
    pages->AddFooterInf(index, static_cast<float>(line.y), text, align, font);
  }
}

void TMWPrintObject::SetPageNumber(std::string_view format, int align, double x, double y,
                                   bool showTotal, const PrintFont& font) {
  // The format is cut to 240 characters, and the shortened form is both kept and recorded.
  pageNumber_.format = std::string(format.substr(0, kMaxPageNumberFormat));
  pageNumber_.align = align;
  pageNumber_.x = InX(x);
  pageNumber_.y = InY(y);
  pageNumber_.font = font;
  ShowTotalPages = showTotal;
  if (TMWPages* pages = Pages()) {
    pages->AddPageNumber(static_cast<float>(pageNumber_.y), pageNumber_.format, align, font,
                         showTotal ? 1 : 0);
  }
}

void TMWPrintObject::ClearFurniture() {
  // The header and footer boxes keep their settings; only their lines are cleared.
  for (Furniture* furniture : {&header_, &footer_}) {
    for (FurnitureLine& line : furniture->lines) line = FurnitureLine{};
  }
  columns_.fill(ColumnSpec{});
  pageNumber_ = PageNumberSpec{};
  SetTabOffset(0);
}

// ----- drawing at the end of a page -----------------------------------------------------

void TMWPrintObject::DrawFurnitureBox(const FurnitureBox& box) {
  if (!box.show) return;
  const double x1 = InchesToUnitsX(box.x1), y1 = InchesToUnitsY(box.y1);
  const double x2 = InchesToUnitsX(box.x2), y2 = InchesToUnitsY(box.y2);
  // Rounded boxes use a 0.3 inch corner and always pass the fill. Otherwise the fill colour is
  // read as a signed 32-bit value: 0, and values with the top bit set such as 0xFF000018, take the
  // outline branch.
  if (box.rounded) {
    DrawRoundBox(box.penWidth, box.penColor, x1, y1, x2, y2, InchesToUnitsX(kRoundCorner),
                 box.fillColor);
  } else if (static_cast<std::int32_t>(box.fillColor) <= 0) {
    // Black or a system colour: an outline only.
    DrawBox(box.penWidth, box.penColor, x1, y1, x2, y2);
  } else {
    DrawFilledBox(box.penWidth, box.penColor, x1, y1, x2, y2, box.fillColor);
  }
}

void TMWPrintObject::PrintFurnitureLines(const Furniture& furniture) {
  // Each line sets its own font, which is why the callers save and restore the font around this
  // loop.
  for (std::size_t i = 1; i <= kFurnitureLines; ++i) {
    const FurnitureLine& line = furniture.lines[i];
    if (line.text.empty()) continue;
    SetFont(line.font);
    double x = furniture.box.x1;
    // Align 1 centres between the box edges, 2 ends at x2, anything else starts at x1. Example:
    // box 1 to 7 inches, text 193 pixels wide at 96 pixels per inch: 193 / 2 = 96 pixels is 1
    // inch, so x = 1 + 3 - 1 = 3.
    if (line.align == 1) {
      const double half = DeviceToInchesX(TextWidthDevice(line.text) / 2);
      x = furniture.box.x1 + (furniture.box.x2 - furniture.box.x1) / 2 - half;
    } else if (line.align == 2) {
      x = furniture.box.x2 - TextWidth(line.text);
    }
    WriteText(line.text, InchesToUnitsX(x), InchesToUnitsY(line.y));
  }
}

void TMWPrintObject::PrintHeader() {
  DrawFurnitureBox(header_.box);
  PushFont();
  PrintFurnitureLines(header_);
  PopFont();
}

void TMWPrintObject::PrintFooter() {
  PushFont();
  DrawFurnitureBox(footer_.box);
  // Footer lines may sit below the body: they must not start a page of their own.
  const bool paging = automaticPaging_;
  automaticPaging_ = false;
  PrintFurnitureLines(footer_);
  automaticPaging_ = paging;
  PopFont();
}

void TMWPrintObject::PrintPageNumber() {
  if (!printPageNumbers_ || pageNumber_.format.empty()) return;
  // During a replay the replayed page is numbered; while recording it is the page count so far.
  const int number = replayPage_ > 0 ? replayPage_ : store_.TotalPages;
  const std::optional<std::string> formatted = FormatPageNumber(pageNumber_.format, number);
  if (!formatted) {
    Message("Error in page number formatting.");
    return;
  }
  std::string text = *formatted;
  // If the format yields "Page 3" and 12 pages are stored, the text is "Page 3 of 12".
  if (ShowTotalPages) text += " " + ofWord_ + " " + std::to_string(store_.TotalPages);

  PushFont();
  SetFont(pageNumber_.font);
  const bool paging = automaticPaging_;
  // Unlike PrintFooter this goes through SetAutomaticPaging, so while recording both switches
  // enter the command list around the number.
  SetAutomaticPaging(false);
  if (TMWPages* pages = Pages()) pages->AddCode(MWKind::PageNumberMarker);
  const double y = InchesToUnitsY(pageNumber_.y);
  // A non-zero x wins over the alignment; x exactly 0 means use align.
  if (pageNumber_.x != 0) {
    WriteText(text, InchesToUnitsX(pageNumber_.x), y);
  } else if (pageNumber_.align == 1) {
    WriteCentered(text, y);
  } else if (pageNumber_.align == 2) {
    // Right alignment ends at the right margin converted to inches, less a further 0.05 inch only
    // in mtInches.
    double x = DeviceToInchesX(marginRight_) - TextWidth(text);
    if (measurement_ == mtInches) x -= kRightNumberInset;
    WriteText(text, InchesToUnitsX(x), y);
  } else {
    WriteText(text, InchesToUnitsX(LeftMarginInches()), y);
  }
  SetAutomaticPaging(paging);
  PopFont();
}

}  // namespace talvern
