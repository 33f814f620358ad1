/*
 * Records report pages as packed command buffers and keeps the completed pages within one memory
 * budget shared by every store, moving the least recently used of them to a spill file. Each Add*
 * call builds a command and appends it to the last TMWPageList. That page copies the command into
 * its byte buffer and lists the command's offset. AddPage closes the current page, compacts the
 * page before it, puts the closed page at the back of the resident_ list and calls Trim. Page()
 * uses Touch to read a spilled page back and mark it most recently used, and Trim moves pages out
 * from the front of the list until residentBytes_ fits the budget.
 */
#include "print/PrintPages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <tuple>

namespace talvern {

namespace {
/// Bytes a page without a size hint starts with.
constexpr std::size_t kFirstCapacity = 256;
}  // namespace

TMWPolygon::TMWPolygon(MWKind kind, const float* values, int count) : TMWPrintCommand(kind) {
  if (values == nullptr) return;
  // Counts are clamped to 0..kMaxPolygonValues, so 130 copies 100 values and a negative count
  // copies none. With null values, ValueCount stays 0 and Values stays zeroed.
  ValueCount = std::clamp(count, 0, kMaxPolygonValues);
  std::copy(values, values + ValueCount, Values.begin());
}

// ----- TMWPageList ----------------------------------------------------------------------

void TMWPageList::Grow(std::size_t bytes) {
  // Doubles the capacity but never goes below the request or 256 bytes. With capacity 300 and a
  // need of 320, the buffer grows to 600. On an empty page, a need of 40 gives 256.
  Reallocate(std::max({bytes, capacity_ * 2, kFirstCapacity}));
}

void TMWPageList::Reallocate(std::size_t capacity) {
  // The new storage is not initialised and only the size_ used bytes are copied across. Any
  // pointer to a command taken before this call now points into freed memory, while offsets
  // (handles) stay valid.
  auto bytes = std::make_unique_for_overwrite<std::byte[]>(capacity);
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

void TMWPageList::Reserve(std::size_t bytes, std::size_t commands) {
  // Reserve only ever grows the buffer, so it never drops commands that are already there.
  if (bytes > capacity_) Reallocate(bytes);
  commands_.reserve(commands);
}

std::size_t TMWPageList::ClampedPosition(int position) const {
  // Clamps to 0..Count: a position of -3 inserts first, and a position past the end appends.
  return static_cast<std::size_t>(std::clamp(position, 0, Count()));
}

void TMWPageList::Remove(const TMWPrintCommand* command) {
  // The command's bytes stay in the buffer until the page goes; the search removes few.
  const auto it = std::find_if(commands_.begin(), commands_.end(),
                               [&](std::uint32_t offset) {
                                 // Matches by address, so it only works while the page is
                                 // resident. The pointer must come from this page's current
                                 // buffer.
                                 return reinterpret_cast<const TMWPrintCommand*>(
                                            bytes_.get() + offset) == command;
                               });
  if (it != commands_.end()) commands_.erase(it);
  // Clears the flag even when nothing was removed, so the next MoveOut writes a fresh copy instead
  // of reusing the stale one.
  written_ = false;
}

void TMWPageList::Remove(CommandHandle handle) {
  // A handle is the command's byte offset, so it matches an index entry directly. Only the entry
  // goes; the bytes stay.
  const auto it = std::find(commands_.begin(), commands_.end(), static_cast<std::uint32_t>(handle));
  if (it != commands_.end()) commands_.erase(it);
  written_ = false;
}

void TMWPageList::MoveOut(PageSpill& spill) {
  if (!written_) {
    // The spill record is the command bytes followed at once by the offset index. MoveIn depends
    // on this layout, reading the index at offset + bytes.
    const std::uint64_t at = spill.Append(bytes_.get(), size_, commands_.data(),
                                          commands_.size() * sizeof(std::uint32_t));
    place_ = {at, static_cast<std::uint32_t>(size_), static_cast<std::uint32_t>(commands_.size())};
    written_ = true;
  }
  bytes_.reset();
  size_ = 0;
  capacity_ = 0;
  // Swapping with an empty vector frees the index's capacity, which clear() would keep. This lets
  // Bytes() fall back to sizeof(TMWPageList).
  std::vector<std::uint32_t>().swap(commands_);
  // From now on Count() answers from place_.commands, without reading the file.
  resident_ = false;
}

void TMWPageList::MoveIn(const PageSpill& spill) {
  auto bytes = std::make_unique_for_overwrite<std::byte[]>(std::max<std::size_t>(place_.bytes, 1));
  std::vector<std::uint32_t> commands(place_.commands);
  spill.Read(place_.offset, bytes.get(), place_.bytes);
  spill.Read(place_.offset + place_.bytes, commands.data(), commands.size() * sizeof(std::uint32_t));
  bytes_ = std::move(bytes);
  // The buffer is sized exactly, so the first later append grows it. written_ stays true, so an
  // unchanged page moved out again is not rewritten.
  size_ = capacity_ = place_.bytes;
  commands_ = std::move(commands);
  resident_ = true;
}

const TMWPrintCommand* TMWPageList::Item(int index) const {
  // The index is 1-based: 1 maps to At(0) and Count() maps to the last command.
  if (index < 1 || index > Count()) return nullptr;
  return At(static_cast<std::size_t>(index - 1));
}

void TMWPageList::Compact() {
  // This reallocates, which invalidates command pointers into the old buffer.
  if (capacity_ > size_) Reallocate(size_);
  commands_.shrink_to_fit();
}

std::size_t TMWPageList::Bytes() const {
  // Counts capacity rather than size, so reserved but unused room weighs against the budget.
  return sizeof(TMWPageList) + capacity_ + commands_.capacity() * sizeof(std::uint32_t);
}

// ----- TMWPages -------------------------------------------------------------------------

void TMWPages::AddPage() {
  auto page = std::make_unique<TMWPageList>();
  // The page before the one being completed is compacted only now, because until AddPage it was
  // kept as the page most likely read next.
  if (PageCount() >= 2) {
    // The page completed before gives back what it did not use, unless it has been let go
    // (written as soon as it was complete) or moved out already: a copy saved.
    if (TMWPageList* before = pages_[pages_.size() - 2].get(); before != nullptr && before->listed_) {
      const std::size_t bytes = before->Bytes();
      before->Compact();
      // Subtracts only what Compact gave back, capped so the unsigned total cannot wrap.
      residentBytes_ -= std::min(bytes - before->Bytes(), residentBytes_);
    }
  }
  if (!pages_.empty()) {
    TMWPageList& last = *pages_.back();
    // Pages of a report are much alike: the new one starts with room for the last one's
    // commands.
    page->Reserve(last.UsedBytes(), static_cast<std::size_t>(last.Count()));
    // The last page is complete: it joins the pages that may move out.
    residentBytes_ += last.Bytes();
    // The page has not been pushed yet, so PageCount() is the 1-based number of the page being
    // completed.
    last.lruPosition_ = resident_.insert(resident_.end(), PageCount());
    last.listed_ = true;
  }
  ++pagesCreated_;
  pages_.push_back(std::move(page));
  // Forgetting the tab makes the first AddTab on the new page always record its offset.
  pageTab_.reset();
  // The page just completed is the one read next when pages are written as they are
  // recorded: it stays until the next page is complete.
  Trim(PageCount() - 1);
}

namespace {
std::size_t BudgetFromEnvironment() {
  if (const char* value = std::getenv("TALVERN_PAGE_MEMORY_MB")) {
    char* end = nullptr;
    const long long megabytes = std::strtoll(value, &end, 10);
    // The whole value must be a non-negative decimal number: "64MB" or "-1" fall back to the
    // default.
    if (end != value && *end == '\0' && megabytes >= 0) {
      // Converts megabytes to bytes: 64 gives 67108864.
      return static_cast<std::size_t>(megabytes) << 20;
    }
  }
  // Small on purpose: memory a process touches for the first time costs a page fault for
  // every 4 KB, which costs as much as moving the page to the file and back, and far more
  // on a virtual machine; within the budget, the memory of pages moved out is used again.
  // 32 MB holds a thousand pages of a column report, and a page comes back from the file
  // in microseconds.
  return std::size_t{32} << 20;
}
std::size_t& Budget() {
  // The environment is read once, on first use. SetResidentBudget overwrites this single value for
  // every store.
  static std::size_t budget = BudgetFromEnvironment();
  return budget;
}
}  // namespace

std::size_t TMWPages::ResidentBudget() { return Budget(); }
void TMWPages::SetResidentBudget(std::size_t bytes) { Budget() = bytes; }

void TMWPages::Touch(int number) const {
  // A released page is left alone and is not put back in the list.
  if (!pages_[static_cast<std::size_t>(number - 1)]) return;  // released
  TMWPageList& page = *pages_[static_cast<std::size_t>(number - 1)];
  // A completed page is in the list exactly while it is in memory, so an unlisted one is read back
  // from the spill file.
  if (!page.listed_) {
    page.MoveIn(*spill_);
    residentBytes_ += page.Bytes();
    page.lruPosition_ = resident_.insert(resident_.end(), number);
    page.listed_ = true;
  } else {
    // splice moves the entry to the most recently used end without invalidating lruPosition_.
    resident_.splice(resident_.end(), resident_, page.lruPosition_);
  }
  Trim(number);
}

void TMWPages::Trim(int keep) const {
  // Once a write has failed, no more spilling is tried, and the store simply runs over budget.
  while (residentBytes_ > Budget() && !spillFailed_ && !resident_.empty()) {
    auto victim = resident_.begin();
    // When the page to keep is the least recently used, the next page is taken instead. If the
    // page to keep is the only one listed, nothing moves out.
    if (*victim == keep && ++victim == resident_.end()) return;
    // Release erases pages from the list, so every listed number refers to a page that still
    // exists.
    TMWPageList& page = *pages_[static_cast<std::size_t>(*victim - 1)];
    const std::size_t bytes = page.Bytes();
    try {
      // The spill file is created only when the first page has to move out.
      if (!spill_) spill_ = std::make_unique<PageSpill>();
      page.MoveOut(*spill_);
    } catch (const std::exception&) {
      // No room on the disk: the pages stay in memory, as they would without a budget.
      spillFailed_ = true;
      return;
    }
    residentBytes_ -= std::min(bytes, residentBytes_);
    resident_.erase(victim);
    // Marks the page as out of memory, so Touch will read it back.
    page.listed_ = false;
  }
}

int TMWPages::CommandCount(int number) const {
  if (number < 1 || number > PageCount()) return 0;
  const auto& page = pages_[static_cast<std::size_t>(number - 1)];
  // Released pages report 0. Spilled pages answer from their recorded count.
  return page ? page->Count() : 0;
}

void TMWPages::Release(int number) {
  // Numbers at or past PageCount() are ignored, so the page being recorded is never freed.
  if (number < 1 || number >= PageCount()) return;
  std::unique_ptr<TMWPageList>& page = pages_[static_cast<std::size_t>(number - 1)];
  if (!page) return;
  // Only a page in memory is counted in residentBytes_. A spilled page has nothing there to
  // subtract.
  if (page->listed_) {
    residentBytes_ -= std::min(page->Bytes(), residentBytes_);
    resident_.erase(page->lruPosition_);
  }
  // A copy in the spill file stays there unread: the file goes with the store.
  page.reset();
}

void TMWPages::AddCode(MWKind kind) { Append(TMWPrintCommand(kind)); }

TMWPageList* TMWPages::Page(int number) {
  if (number < 1 || number > PageCount()) return nullptr;
  // The last page is not in the list, so it is never touched and never spilled.
  if (number < PageCount()) Touch(number);
  return pages_[static_cast<std::size_t>(number - 1)].get();
}

const TMWPageList* TMWPages::Page(int number) const {
  if (number < 1 || number > PageCount()) return nullptr;
  if (number < PageCount()) Touch(number);
  return pages_[static_cast<std::size_t>(number - 1)].get();
}

bool TMWPages::FontLess::operator()(const PrintFont& a, const PrintFont& b) const {
  const auto key = [](const PrintFont& f) {
    // std::tie compares field by field in this order, so fonts differing in any listed field are
    // stored separately.
    return std::tie(f.name, f.size, f.color, f.style.bold, f.style.italic, f.style.underline,
                    f.style.strikeOut, f.charset);
  };
  return key(a) < key(b);
}

const PrintFont* TMWPages::ShareFont(const PrintFont& font) {
  auto it = fonts_.find(font);
  // The value is a separate heap copy, so the returned pointer stays the same for as long as the
  // store lives.
  if (it == fonts_.end()) it = fonts_.emplace(font, std::make_unique<const PrintFont>(font)).first;
  return it->second.get();
}

std::size_t TMWPages::CommandBytes() const {
  // Spilled pages count only sizeof(TMWPageList), and released pages count nothing.
  std::size_t bytes = pages_.capacity() * sizeof(pages_[0]);
  for (const auto& page : pages_) bytes += page ? page->Bytes() : 0;
  return bytes;
}

bool TMWPages::RunPrintDialog(int totalPages, const PrintDialog& dialog) {
  PrintDialogRequest request;
  request.minPage = 1;
  request.maxPage = totalPages;
  request.fromPage = FromPage;
  request.toPage = ToPage;
  // The range 1..10 over 10 pages preselects "all". The range 3..10 preselects "pages".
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
  // A null image becomes an empty bitmap, which keeps the command's Image non-null.
  if (!image) image = std::make_shared<const RgbBitmap>();
  // Matches by shared_ptr identity, so a picture object passed many times is held once. Equal but
  // separate bitmaps are each held.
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
  // Without a page, nothing is recorded and the last format stays as it was.
  if (pages_.empty()) return;
  Append(TMWPageNumber(y, align, ShareFont(font), showTotal), format);
  lastPageNumberFormat_ = format;
}
void TMWPages::AddTab(float offset) {
  // Compares against the optional, which is false when no tab has been recorded on this page yet.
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
  // Moves the generation on, so holders of handles into the old pages can see they were replaced.
  ++generation_;
  // The store is empty here, so AddPage only pushes the first page and neither compacts nor lists
  // anything.
  pages_->AddPage();
  pages_->FromPage = 1;
  pages_->ToPage = 1;
  TotalPages = 1;
}

}  // namespace talvern
