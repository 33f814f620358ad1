#include "print/PrintPages.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace talvern {

namespace {
/// Bytes a page without a size hint starts with.
constexpr std::size_t kFirstCapacity = 256;
}  // namespace

TMWPolygon::TMWPolygon(MWKind kind, const float* values, int count) : TMWPrintCommand(kind) {
  if (values == nullptr) return;
  ValueCount = std::clamp(count, 0, kMaxPolygonValues);
  std::copy(values, values + ValueCount, Values.begin());
}

// ----- TMWPageList ----------------------------------------------------------------------

void TMWPageList::Grow(std::size_t bytes) {
  Reallocate(std::max({bytes, capacity_ * 2, kFirstCapacity}));
}

void TMWPageList::Reallocate(std::size_t capacity) {
  auto bytes = std::make_unique_for_overwrite<std::byte[]>(capacity);
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

void TMWPageList::Reserve(std::size_t bytes, std::size_t commands) {
  if (bytes > capacity_) Reallocate(bytes);
  commands_.reserve(commands);
}

std::size_t TMWPageList::ClampedPosition(int position) const {
  return static_cast<std::size_t>(std::clamp(position, 0, Count()));
}

void TMWPageList::Remove(const TMWPrintCommand* command) {
  // The command's bytes stay in the buffer until the page goes; the search removes few.
  const auto it = std::find_if(commands_.begin(), commands_.end(),
                               [&](std::uint32_t offset) {
                                 return reinterpret_cast<const TMWPrintCommand*>(
                                            bytes_.get() + offset) == command;
                               });
  if (it != commands_.end()) commands_.erase(it);
}

void TMWPageList::Remove(CommandHandle handle) {
  const auto it = std::find(commands_.begin(), commands_.end(), static_cast<std::uint32_t>(handle));
  if (it != commands_.end()) commands_.erase(it);
}

const TMWPrintCommand* TMWPageList::Item(int index) const {
  if (index < 1 || index > Count()) return nullptr;
  return At(static_cast<std::size_t>(index - 1));
}

void TMWPageList::Compact() {
  if (capacity_ > size_) Reallocate(size_);
  commands_.shrink_to_fit();
}

std::size_t TMWPageList::Bytes() const {
  return sizeof(TMWPageList) + capacity_ + commands_.capacity() * sizeof(std::uint32_t);
}

// ----- TMWPages -------------------------------------------------------------------------

void TMWPages::AddPage() {
  auto page = std::make_unique<TMWPageList>();
  if (!pages_.empty()) {
    TMWPageList& last = *pages_.back();
    // Pages of a report are much alike: the last one gives back what it did not use, and
    // the new one starts with room for the last one's commands.
    last.Compact();
    page->Reserve(last.UsedBytes(), static_cast<std::size_t>(last.Count()));
  }
  ++pagesCreated_;
  pages_.push_back(std::move(page));
  pageTab_.reset();
}

void TMWPages::AddCode(MWKind kind) { Append(TMWPrintCommand(kind)); }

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

const PrintFont* TMWPages::ShareFont(const PrintFont& font) {
  auto it = fonts_.find(font);
  if (it == fonts_.end()) it = fonts_.emplace(font, std::make_unique<const PrintFont>(font)).first;
  return it->second.get();
}

std::size_t TMWPages::CommandBytes() const {
  std::size_t bytes = pages_.capacity() * sizeof(pages_[0]);
  for (const auto& page : pages_) bytes += page->Bytes();
  return bytes;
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
  Append(TMWLine(x1, y1, x2, y2, width, color));
}
void TMWPages::AddGraphic(float x, float y, float width, float height,
                          std::shared_ptr<const RgbBitmap> image) {
  if (!image) image = std::make_shared<const RgbBitmap>();
  const auto held = std::find(pictures_.begin(), pictures_.end(), image);
  if (held == pictures_.end()) pictures_.push_back(image);
  Append(TMWGraphic(x, y, width, height, image.get()));
}
void TMWPages::AddDetail(float top, float bottom) { Append(TMWDetail(top, bottom)); }
void TMWPages::AddFont(const PrintFont& font) { Append(TMWFont(ShareFont(font))); }
void TMWPages::AddFooterDim(float x1, float y1, float x2, float y2, std::uint8_t boxed,
                            std::int16_t penWidth, Color fillColor) {
  Append(TMWFooterDim(x1, y1, x2, y2, boxed, penWidth, fillColor));
}
void TMWPages::AddFooterInf(int index, float y, std::string_view text, int align,
                            const PrintFont& font) {
  Append(TMWFooterInf(index, y, align, ShareFont(font)), text);
}
void TMWPages::AddHeaderDim(float x1, float y1, float x2, float y2, std::uint8_t boxed,
                            std::int16_t penWidth, Color fillColor) {
  Append(TMWHeaderDim(x1, y1, x2, y2, boxed, penWidth, fillColor));
}
void TMWPages::AddHeaderInf(int index, float y, std::string_view text, int align,
                            const PrintFont& font) {
  Append(TMWHeaderInf(index, y, align, ShareFont(font)), text);
}
void TMWPages::AddLineWidth(std::int16_t width) { Append(TMWLineWidth(width)); }
void TMWPages::AddMargins(float top, float bottom, float left, float right) {
  Append(TMWMargins(top, bottom, left, right));
}
void TMWPages::AddPageNumber(float y, std::string_view format, int align, const PrintFont& font,
                             std::uint8_t showTotal) {
  Append(TMWPageNumber(y, align, ShareFont(font), showTotal), format);
}
void TMWPages::AddTab(float offset) {
  if (pages_.empty() || pageTab_ == offset) return;
  pageTab_ = offset;
  Append(TMWTab(offset));
}
void TMWPages::AddSetY(float y) { Append(TMWSetY(y)); }
void TMWPages::AddText(float x, float y, std::string_view text, Color brushColor) {
  Append(TMWText(x, y, brushColor), text);
}
void TMWPages::AddTextAlignXY(float x, float y, float width, std::uint8_t align,
                              std::string_view text) {
  Append(TMWTextAlignXY(x, y, width, align), text);
}
void TMWPages::AddColumn(std::int16_t index, float start, float width) {
  Append(TMWColumn(index, start, width));
}
void TMWPages::AddFontColor(Color color) { Append(TMWFontColor(color)); }
void TMWPages::AddBrushColor(Color color) { Append(TMWBrushColor(color)); }
void TMWPages::AddPenColor(Color color) { Append(TMWPenColor(color)); }
void TMWPages::AddGraphicPoint(MWKind kind, float x, float y) {
  Append(TMWGraphicPoint(kind, x, y));
}
void TMWPages::AddEllipse(float x1, float y1, float x2, float y2) {
  Append(TMWEllipse(x1, y1, x2, y2));
}
void TMWPages::AddBrushStyle(std::uint8_t style) { Append(TMWBrushStyle(style)); }
void TMWPages::AddFillRect(float x1, float y1, float x2, float y2) {
  Append(TMWFillRect(x1, y1, x2, y2));
}
void TMWPages::AddFrameRect(float x1, float y1, float x2, float y2) {
  Append(TMWFrameRect(x1, y1, x2, y2));
}
void TMWPages::AddPieArc(MWKind kind, float x1, float y1, float x2, float y2, float x3,
                         float y3, float x4, float y4) {
  Append(TMWPieArc(kind, x1, y1, x2, y2, x3, y3, x4, y4));
}
void TMWPages::AddPolygon(MWKind kind, const float* values, int count) {
  Append(TMWPolygon(kind, values, count));
}
void TMWPages::AddMeasure(int measurement) { Append(TMWMeasure(measurement)); }
void TMWPages::AddPenStyle(std::uint8_t style) { Append(TMWPenStyle(style)); }
void TMWPages::AddPenMode(std::uint8_t mode) { Append(TMWPenMode(mode)); }
void TMWPages::AddFontAngle(int angle) { Append(TMWFontAngle(angle)); }
void TMWPages::AddColRight(float y, std::string_view text, int index, float start,
                           float width) {
  Append(TMWColRight(y, index, start, width), text);
}
void TMWPages::AddWriteRight(float y, std::string_view text) {
  Append(TMWWriteRight(y), text);
}
void TMWPages::AddRectangle(float x1, float y1, float x2, float y2) {
  Append(TMWRectangle(x1, y1, x2, y2));
}
void TMWPages::AddRoundRect(float x1, float y1, float x2, float y2, float cornerWidth,
                            float cornerHeight) {
  Append(TMWRoundRect(x1, y1, x2, y2, cornerWidth, cornerHeight));
}

// ----- PageStore ------------------------------------------------------------------------

void PageStore::Create() {
  pages_ = std::make_unique<TMWPages>();
  ++generation_;
  pages_->AddPage();
  pages_->FromPage = 1;
  pages_->ToPage = 1;
  TotalPages = 1;
}

}  // namespace talvern
