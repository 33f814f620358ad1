#include "print/PrintPages.h"

#include <algorithm>
#include <tuple>

namespace talvern {

TMWPolygon::TMWPolygon(MWKind kind, const float* values, int count) : TMWPrintCommand(kind) {
  const int stored = std::clamp(count, 0, kMaxPolygonValues);
  if (values != nullptr) Values.assign(values, values + stored);
}

// ----- TMWPageList ----------------------------------------------------------------------

void TMWPageList::Add(std::unique_ptr<TMWPrintCommand> command) {
  commands_.push_back(std::move(command));
}

void TMWPageList::Insert(int position, std::unique_ptr<TMWPrintCommand> command) {
  const auto at = std::clamp<std::ptrdiff_t>(position, 0, Count());
  commands_.insert(commands_.begin() + at, std::move(command));
}

void TMWPageList::Remove(const TMWPrintCommand* command) {
  const auto it = std::find_if(commands_.begin(), commands_.end(),
                               [command](const auto& c) { return c.get() == command; });
  if (it != commands_.end()) commands_.erase(it);
}

const TMWPrintCommand* TMWPageList::Item(int index) const {
  if (index < 1 || index > Count()) return nullptr;
  return commands_[static_cast<std::size_t>(index - 1)].get();
}

// ----- TMWPages -------------------------------------------------------------------------

void TMWPages::AddPage() {
  if (!pages_.empty()) pages_.back()->Compact();
  ++pagesCreated_;
  pages_.push_back(std::make_unique<TMWPageList>());
}

void TMWPages::Append(std::unique_ptr<TMWPrintCommand> command) {
  if (pages_.empty()) return;
  pages_.back()->Add(std::move(command));
}

void TMWPages::AddCode(MWKind kind) { Append(std::make_unique<TMWPrintCommand>(kind)); }

TMWPageList* TMWPages::Page(int number) {
  if (number < 1 || number > PageCount()) return nullptr;
  return pages_[static_cast<std::size_t>(number - 1)].get();
}

const TMWPageList* TMWPages::Page(int number) const {
  if (number < 1 || number > PageCount()) return nullptr;
  return pages_[static_cast<std::size_t>(number - 1)].get();
}

bool TMWPages::FontLess::operator()(const PrintFont& a, const PrintFont& b) const {
  const auto key = [](const PrintFont& f) {
    return std::tie(f.name, f.size, f.color, f.style.bold, f.style.italic, f.style.underline,
                    f.style.strikeOut, f.charset);
  };
  return key(a) < key(b);
}

std::shared_ptr<const PrintFont> TMWPages::ShareFont(const PrintFont& font) {
  auto it = fonts_.find(font);
  if (it == fonts_.end()) it = fonts_.emplace(font, std::make_shared<const PrintFont>(font)).first;
  return it->second;
}

bool TMWPages::RunPrintDialog(int totalPages, const PrintDialog& dialog) {
  PrintDialogRequest request;
  request.minPage = 1;
  request.maxPage = totalPages;
  request.fromPage = FromPage;
  request.toPage = ToPage;
  request.pagesSelected = FromPage != 1 || ToPage != totalPages;
  const std::optional<PrintDialogChoice> choice = dialog(request);
  if (!choice) return false;
  if (choice->all) {
    FromPage = 1;
    ToPage = totalPages;
  } else {
    FromPage = choice->fromPage;
    ToPage = choice->toPage;
  }
  return true;
}

void TMWPages::AddLine(float x1, float y1, float x2, float y2, float width, Color color) {
  Append(std::make_unique<TMWLine>(x1, y1, x2, y2, width, color));
}
void TMWPages::AddGraphic(float x, float y, float width, float height,
                          std::shared_ptr<const RgbBitmap> image) {
  if (!image) image = std::make_shared<const RgbBitmap>();
  Append(std::make_unique<TMWGraphic>(x, y, width, height, std::move(image)));
}
void TMWPages::AddDetail(float top, float bottom) {
  Append(std::make_unique<TMWDetail>(top, bottom));
}
void TMWPages::AddFont(const PrintFont& font) {
  Append(std::make_unique<TMWFont>(ShareFont(font)));
}
void TMWPages::AddFooterDim(float x1, float y1, float x2, float y2, std::uint8_t boxed,
                            std::int16_t penWidth, Color fillColor) {
  Append(std::make_unique<TMWFooterDim>(x1, y1, x2, y2, boxed, penWidth, fillColor));
}
void TMWPages::AddFooterInf(int index, float y, std::string_view text, int align,
                            const PrintFont& font) {
  Append(std::make_unique<TMWFooterInf>(index, y, std::string(text), align, ShareFont(font)));
}
void TMWPages::AddHeaderDim(float x1, float y1, float x2, float y2, std::uint8_t boxed,
                            std::int16_t penWidth, Color fillColor) {
  Append(std::make_unique<TMWHeaderDim>(x1, y1, x2, y2, boxed, penWidth, fillColor));
}
void TMWPages::AddHeaderInf(int index, float y, std::string_view text, int align,
                            const PrintFont& font) {
  Append(std::make_unique<TMWHeaderInf>(index, y, std::string(text), align, ShareFont(font)));
}
void TMWPages::AddLineWidth(std::int16_t width) { Append(std::make_unique<TMWLineWidth>(width)); }
void TMWPages::AddMargins(float top, float bottom, float left, float right) {
  Append(std::make_unique<TMWMargins>(top, bottom, left, right));
}
void TMWPages::AddPageNumber(float y, std::string_view format, int align, const PrintFont& font,
                             std::uint8_t showTotal) {
  Append(std::make_unique<TMWPageNumber>(y, std::string(format), align, ShareFont(font),
                                         showTotal));
}
void TMWPages::AddTab(float offset) { Append(std::make_unique<TMWTab>(offset)); }
void TMWPages::AddSetY(float y) { Append(std::make_unique<TMWSetY>(y)); }
void TMWPages::AddText(float x, float y, std::string_view text, Color brushColor) {
  Append(std::make_unique<TMWText>(x, y, std::string(text), brushColor));
}
void TMWPages::AddTextAlignXY(float x, float y, float width, std::uint8_t align,
                              std::string_view text) {
  Append(std::make_unique<TMWTextAlignXY>(x, y, width, align, std::string(text)));
}
void TMWPages::AddColumn(std::int16_t index, float start, float width) {
  Append(std::make_unique<TMWColumn>(index, start, width));
}
void TMWPages::AddFontColor(Color color) { Append(std::make_unique<TMWFontColor>(color)); }
void TMWPages::AddBrushColor(Color color) { Append(std::make_unique<TMWBrushColor>(color)); }
void TMWPages::AddPenColor(Color color) { Append(std::make_unique<TMWPenColor>(color)); }
void TMWPages::AddGraphicPoint(MWKind kind, float x, float y) {
  Append(std::make_unique<TMWGraphicPoint>(kind, x, y));
}
void TMWPages::AddEllipse(float x1, float y1, float x2, float y2) {
  Append(std::make_unique<TMWEllipse>(x1, y1, x2, y2));
}
void TMWPages::AddBrushStyle(std::uint8_t style) {
  Append(std::make_unique<TMWBrushStyle>(style));
}
void TMWPages::AddFillRect(float x1, float y1, float x2, float y2) {
  Append(std::make_unique<TMWFillRect>(x1, y1, x2, y2));
}
void TMWPages::AddFrameRect(float x1, float y1, float x2, float y2) {
  Append(std::make_unique<TMWFrameRect>(x1, y1, x2, y2));
}
void TMWPages::AddPieArc(MWKind kind, float x1, float y1, float x2, float y2, float x3,
                         float y3, float x4, float y4) {
  Append(std::make_unique<TMWPieArc>(kind, x1, y1, x2, y2, x3, y3, x4, y4));
}
void TMWPages::AddPolygon(MWKind kind, const float* values, int count) {
  Append(std::make_unique<TMWPolygon>(kind, values, count));
}
void TMWPages::AddMeasure(int measurement) { Append(std::make_unique<TMWMeasure>(measurement)); }
void TMWPages::AddPenStyle(std::uint8_t style) { Append(std::make_unique<TMWPenStyle>(style)); }
void TMWPages::AddPenMode(std::uint8_t mode) { Append(std::make_unique<TMWPenMode>(mode)); }
void TMWPages::AddFontAngle(int angle) { Append(std::make_unique<TMWFontAngle>(angle)); }
void TMWPages::AddColRight(float y, std::string_view text, int index, float start,
                           float width) {
  Append(std::make_unique<TMWColRight>(y, std::string(text), index, start, width));
}
void TMWPages::AddWriteRight(float y, std::string_view text) {
  Append(std::make_unique<TMWWriteRight>(y, std::string(text)));
}
void TMWPages::AddRectangle(float x1, float y1, float x2, float y2) {
  Append(std::make_unique<TMWRectangle>(x1, y1, x2, y2));
}
void TMWPages::AddRoundRect(float x1, float y1, float x2, float y2, float cornerWidth,
                            float cornerHeight) {
  Append(std::make_unique<TMWRoundRect>(x1, y1, x2, y2, cornerWidth, cornerHeight));
}

// ----- PageStore ------------------------------------------------------------------------

void PageStore::Create() {
  pages_ = std::make_unique<TMWPages>();
  pages_->AddPage();
  pages_->FromPage = 1;
  pages_->ToPage = 1;
  TotalPages = 1;
}

}  // namespace talvern
