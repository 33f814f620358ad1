// The page store of the viewer: every recorded page as an ordered list of small command
// objects, replayed later onto the preview, the printer or an export.
//
// Contract:
// - `TMWPages` owns its pages (`TMWPageList`), a page owns its commands. Commands are
//   immutable once appended; only the text search inserts and removes colour commands.
// - Coordinates are stored normalised: inches for text, lines, margins and furniture,
//   device pixels of the recording (screen) canvas for the primitives, screen pixels for
//   pen widths. The recording print object converts before it appends.
// - A page keeps its commands packed in one buffer: a command is a plain record (no
//   virtual functions, nothing to destroy) and its text follows it in the same buffer, so
//   a recorded page costs about what its fields take. A pointer to a command stays valid
//   until a command is added to or inserted into its page; a `CommandHandle` stays valid
//   for as long as the page lives, whatever is added or inserted.
// - A completed page written out for good (the PDF export that writes pages while they are
//   recorded) is let go with Release: its commands are freed and Page() gives null for it,
//   while the page still counts.
// - Completed pages beyond a memory budget (TMWPages::ResidentBudget) move to an unlinked
//   temporary file and come back when Page() asks for them, least recently used first
//   out: a page from Page() stays valid until the next call of Page() or AddPage() asks
//   for room, which never takes the page last returned nor the page being recorded, and
//   AddPage never the page it completes.
// - Fonts and pictures are immutable values held by the store and shared between the
//   commands that use them: one copy of every distinct font, and a picture placed many
//   times (a logo in every page header) is held once.
// - A tab offset equal to the last one recorded on the same page is not recorded again:
//   nothing else changes the offset on replay, so the page replays the same.
// - `PageStore` is the one object that holds the current `TMWPages` and `TotalPages`; the
//   print object owns it and the preview, the search and the exporters reach it there.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/pictures/Picture.h"
#include "print/PrintFont.h"
#include "print/PageSpill.h"

namespace talvern {

/// What a command does; the number is the command's `Kind`.
enum class MWKind : std::uint8_t {
  Line = 0,
  Graphic = 3,
  Detail = 4,
  Font = 5,
  FooterDim = 6,
  FooterInf = 7,
  HeaderDim = 8,
  HeaderInf = 9,
  LineWidth = 10,
  Margins = 11,
  PageNumber = 13,
  PageNumberMarker = 14,
  Tab = 17,
  TopOfPage = 18,
  SetY = 19,
  Text = 20,
  TextAlignXY = 21,
  Column = 22,
  PagingOn = 23,
  PagingOff = 24,
  FontColor = 27,
  BrushColor = 28,
  PenColor = 29,
  MoveTo = 30,
  LineTo = 31,
  Ellipse = 32,
  BrushStyle = 33,
  FillRect = 35,
  FrameRect = 36,
  Arc = 37,
  Pie = 38,
  PolyLine = 39,
  Polygon = 40,
  Measure = 41,
  PenStyle = 42,
  PenMode = 43,
  FontAngle = 44,
  ColRight = 45,
  WriteRight = 46,
  Rectangle = 47,
  RoundRect = 48,
};

/// Most values a polygon command holds (50 points).
inline constexpr int kMaxPolygonValues = 100;

/// The text of a command. It is always the command's last field, and its characters
/// follow it in the page's buffer; only a page (TMWPageList) builds one.
class MWText {
 public:
  std::string_view view() const {
    return {reinterpret_cast<const char*>(this) + sizeof(MWText), size_};
  }
  operator std::string_view() const { return view(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  friend bool operator==(const MWText& a, std::string_view b) { return a.view() == b; }

 private:
  friend class TMWPageList;
  std::uint32_t size_ = 0;
};

/// Base of every command; the field-less kinds (14, 18, 23, 24) are plain instances.
/// Commands are plain records, copied into their page's buffer.
struct TMWPrintCommand {
  explicit TMWPrintCommand(MWKind kind) : Kind(kind) {}
  MWKind Kind;
};

/// Kind 0: a line; coordinates inches, Width screen pixels.
struct TMWLine : TMWPrintCommand {
  TMWLine(float x1, float y1, float x2, float y2, float width, Color color)
      : TMWPrintCommand(MWKind::Line), X1(x1), Y1(y1), X2(x2), Y2(y2), Width(width),
        Color(color) {}
  float X1, Y1, X2, Y2, Width;
  talvern::Color Color;
};

/// Kind 3: a picture; inches, a -1 keeps its special meaning. An empty picture draws
/// nothing.
struct TMWGraphic : TMWPrintCommand {
  TMWGraphic(float x, float y, float width, float height, const RgbBitmap* image)
      : TMWPrintCommand(MWKind::Graphic), X(x), Y(y), Width(width), Height(height),
        Image(image) {}
  float X, Y, Width, Height;
  const RgbBitmap* Image;  // held by the store; never null
};

/// Kind 4: the body area, inches.
struct TMWDetail : TMWPrintCommand {
  TMWDetail(float top, float bottom) : TMWPrintCommand(MWKind::Detail), Top(top), Bottom(bottom) {}
  float Top, Bottom;
};

/// Kind 5: a font change.
struct TMWFont : TMWPrintCommand {
  explicit TMWFont(const PrintFont* font) : TMWPrintCommand(MWKind::Font), Font(font) {}
  const PrintFont* Font;  // held by the store; never null
};

/// Kinds 6 and 8: the footer or header box, inches.
struct TMWBoxDim : TMWPrintCommand {
  TMWBoxDim(MWKind kind, float x1, float y1, float x2, float y2, std::uint8_t boxed,
            std::int16_t penWidth, Color fillColor)
      : TMWPrintCommand(kind), X1(x1), Y1(y1), X2(x2), Y2(y2), Boxed(boxed),
        PenWidth(penWidth), FillColor(fillColor) {}
  float X1, Y1, X2, Y2;
  std::uint8_t Boxed;  // 1 = draw the box
  std::int16_t PenWidth;
  Color FillColor;
};
struct TMWFooterDim : TMWBoxDim {
  TMWFooterDim(float x1, float y1, float x2, float y2, std::uint8_t boxed,
               std::int16_t penWidth, Color fillColor)
      : TMWBoxDim(MWKind::FooterDim, x1, y1, x2, y2, boxed, penWidth, fillColor) {}
};
struct TMWHeaderDim : TMWBoxDim {
  TMWHeaderDim(float x1, float y1, float x2, float y2, std::uint8_t boxed,
               std::int16_t penWidth, Color fillColor)
      : TMWBoxDim(MWKind::HeaderDim, x1, y1, x2, y2, boxed, penWidth, fillColor) {}
};

/// Kinds 7 and 9: one footer or header line; Y inches.
struct TMWLineInf : TMWPrintCommand {
  TMWLineInf(MWKind kind, int index, float y, int align, const PrintFont* font)
      : TMWPrintCommand(kind), Index(index), Y(y), Align(align), Font(font) {}
  int Index;  // 1..20
  float Y;
  int Align;  // 0 left, 1 centre, 2 right
  const PrintFont* Font;  // held by the store; never null
  MWText Text;
};
struct TMWFooterInf : TMWLineInf {
  TMWFooterInf(int index, float y, int align, const PrintFont* font)
      : TMWLineInf(MWKind::FooterInf, index, y, align, font) {}
};
struct TMWHeaderInf : TMWLineInf {
  TMWHeaderInf(int index, float y, int align, const PrintFont* font)
      : TMWLineInf(MWKind::HeaderInf, index, y, align, font) {}
};

/// Kind 10: pen width in screen pixels.
struct TMWLineWidth : TMWPrintCommand {
  explicit TMWLineWidth(std::int16_t width) : TMWPrintCommand(MWKind::LineWidth), Width(width) {}
  std::int16_t Width;
};

/// Kind 11: margins, inches; Bottom and Right measured from the top and left edges.
struct TMWMargins : TMWPrintCommand {
  TMWMargins(float top, float bottom, float left, float right)
      : TMWPrintCommand(MWKind::Margins), Top(top), Bottom(bottom), Left(left), Right(right) {}
  float Top, Bottom, Left, Right;
};

/// Kind 13: page-number settings; Y inches.
struct TMWPageNumber : TMWPrintCommand {
  TMWPageNumber(float y, int align, const PrintFont* font, std::uint8_t showTotal)
      : TMWPrintCommand(MWKind::PageNumber), Y(y), Align(align), Font(font),
        ShowTotal(showTotal) {}
  float Y;
  int Align;
  const PrintFont* Font;  // held by the store; never null
  std::uint8_t ShowTotal;
  MWText Format;
};

/// Kind 17: tab offset added to the X of plain text, inches.
struct TMWTab : TMWPrintCommand {
  explicit TMWTab(float offset) : TMWPrintCommand(MWKind::Tab), Offset(offset) {}
  float Offset;
};

/// Kind 19: vertical position, inches.
struct TMWSetY : TMWPrintCommand {
  explicit TMWSetY(float y) : TMWPrintCommand(MWKind::SetY), Y(y) {}
  float Y;
};

/// Kind 20: text; X inches or -1/-2, Y absolute inches.
struct TMWText : TMWPrintCommand {
  TMWText(float x, float y, Color brushColor)
      : TMWPrintCommand(MWKind::Text), X(x), Y(y), BrushColor(brushColor) {}
  float X, Y;
  Color BrushColor;  // the brush colour in force when the text was written
  MWText Text;
};

/// Kind 21: text aligned in a box on the current line, inches.
struct TMWTextAlignXY : TMWPrintCommand {
  TMWTextAlignXY(float x, float y, float width, std::uint8_t align)
      : TMWPrintCommand(MWKind::TextAlignXY), X(x), Y(y), Width(width), Align(align) {}
  float X, Y, Width;
  std::uint8_t Align;
  MWText Text;
};

/// Kind 22: a column, inches.
struct TMWColumn : TMWPrintCommand {
  TMWColumn(std::int16_t index, float start, float width)
      : TMWPrintCommand(MWKind::Column), Index(index), Start(start), Width(width) {}
  std::int16_t Index;  // 1..60
  float Start, Width;
};

/// Kinds 27, 28, 29: font, brush or pen colour.
struct TMWColorCommand : TMWPrintCommand {
  TMWColorCommand(MWKind kind, Color color) : TMWPrintCommand(kind), Color(color) {}
  talvern::Color Color;
};
struct TMWFontColor : TMWColorCommand {
  explicit TMWFontColor(talvern::Color color) : TMWColorCommand(MWKind::FontColor, color) {}
};
struct TMWBrushColor : TMWColorCommand {
  explicit TMWBrushColor(talvern::Color color) : TMWColorCommand(MWKind::BrushColor, color) {}
};
struct TMWPenColor : TMWColorCommand {
  explicit TMWPenColor(talvern::Color color) : TMWColorCommand(MWKind::PenColor, color) {}
};

/// Kinds 30 (move the pen) and 31 (line from the pen position), device pixels.
struct TMWGraphicPoint : TMWPrintCommand {
  TMWGraphicPoint(MWKind kind, float x, float y) : TMWPrintCommand(kind), X(x), Y(y) {}
  float X, Y;
};

/// Kinds 32, 35, 36, 47: a shape in a box, device pixels.
struct TMWBoxShape : TMWPrintCommand {
  TMWBoxShape(MWKind kind, float x1, float y1, float x2, float y2)
      : TMWPrintCommand(kind), X1(x1), Y1(y1), X2(x2), Y2(y2) {}
  float X1, Y1, X2, Y2;
};
struct TMWEllipse : TMWBoxShape {
  TMWEllipse(float x1, float y1, float x2, float y2)
      : TMWBoxShape(MWKind::Ellipse, x1, y1, x2, y2) {}
};
struct TMWFillRect : TMWBoxShape {
  TMWFillRect(float x1, float y1, float x2, float y2)
      : TMWBoxShape(MWKind::FillRect, x1, y1, x2, y2) {}
};
struct TMWFrameRect : TMWBoxShape {
  TMWFrameRect(float x1, float y1, float x2, float y2)
      : TMWBoxShape(MWKind::FrameRect, x1, y1, x2, y2) {}
};
struct TMWRectangle : TMWBoxShape {
  TMWRectangle(float x1, float y1, float x2, float y2)
      : TMWBoxShape(MWKind::Rectangle, x1, y1, x2, y2) {}
};

/// Kinds 33, 42, 43: brush style, pen style or pen mode ordinal.
struct TMWStyleCommand : TMWPrintCommand {
  TMWStyleCommand(MWKind kind, std::uint8_t style) : TMWPrintCommand(kind), Style(style) {}
  std::uint8_t Style;
};
struct TMWBrushStyle : TMWStyleCommand {
  explicit TMWBrushStyle(std::uint8_t style) : TMWStyleCommand(MWKind::BrushStyle, style) {}
};
struct TMWPenStyle : TMWStyleCommand {
  explicit TMWPenStyle(std::uint8_t style) : TMWStyleCommand(MWKind::PenStyle, style) {}
};
struct TMWPenMode : TMWStyleCommand {
  explicit TMWPenMode(std::uint8_t mode) : TMWStyleCommand(MWKind::PenMode, mode) {}
};

/// Kinds 37 (arc) and 38 (pie): box, start and end points, device pixels.
struct TMWPieArc : TMWPrintCommand {
  TMWPieArc(MWKind kind, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
            float y4)
      : TMWPrintCommand(kind), X1(x1), Y1(y1), X2(x2), Y2(y2), X3(x3), Y3(y3), X4(x4), Y4(y4) {}
  float X1, Y1, X2, Y2, X3, Y3, X4, Y4;
};

/// Kinds 39 (open line) and 40 (closed, filled): X and Y values alternating, device
/// pixels, at most kMaxPolygonValues.
struct TMWPolygon : TMWPrintCommand {
  TMWPolygon(MWKind kind, const float* values, int count);
  std::array<float, kMaxPolygonValues> Values{};
  int ValueCount = 0;
  int Count() const { return ValueCount; }
};

/// Kind 41: the measurement unit (0 inches, 1 millimetres, 2 pixels).
struct TMWMeasure : TMWPrintCommand {
  explicit TMWMeasure(int measurement) : TMWPrintCommand(MWKind::Measure), Measurement(measurement) {}
  int Measurement;
};

/// Kind 44: font angle, degrees counter-clockwise.
struct TMWFontAngle : TMWPrintCommand {
  explicit TMWFontAngle(int angle) : TMWPrintCommand(MWKind::FontAngle), Angle(angle) {}
  int Angle;
};

/// Kind 45: right-aligned column text; Start and Width are the column at recording time.
struct TMWColRight : TMWPrintCommand {
  TMWColRight(float y, int index, float start, float width)
      : TMWPrintCommand(MWKind::ColRight), Y(y), Index(index), Start(start), Width(width) {}
  float Y;
  int Index;
  float Start, Width;
  MWText Text;
};

/// Kind 46: text right-aligned on the right margin, Y inches.
struct TMWWriteRight : TMWPrintCommand {
  explicit TMWWriteRight(float y) : TMWPrintCommand(MWKind::WriteRight), Y(y) {}
  float Y;
  MWText Text;
};

/// Kind 48: rounded rectangle, device pixels.
struct TMWRoundRect : TMWPrintCommand {
  TMWRoundRect(float x1, float y1, float x2, float y2, float cornerWidth, float cornerHeight)
      : TMWPrintCommand(MWKind::RoundRect), X1(x1), Y1(y1), X2(x2), Y2(y2),
        CornerWidth(cornerWidth), CornerHeight(cornerHeight) {}
  float X1, Y1, X2, Y2, CornerWidth, CornerHeight;
};

/// A command of a page that stays the same while other commands are added, inserted or
/// removed: its offset in the page's buffer.
enum class CommandHandle : std::uint32_t {};

/// One recorded page: its commands in order, packed in one buffer.
class TMWPageList {
 public:
  /// Appends a command without text.
  template <typename Command>
  void Add(const Command& command) {
    static_assert(std::is_trivially_copyable_v<Command>);
    Append(&command, sizeof(Command), alignof(Command), nullptr);
  }
  /// Appends a command whose last field is its text.
  template <typename Command>
  void Add(const Command& command, std::string_view text) {
    static_assert(std::is_trivially_copyable_v<Command>);
    assert(reinterpret_cast<const char*>(&command.Text) + sizeof(MWText) ==
           reinterpret_cast<const char*>(&command) + sizeof(Command));
    Append(&command, sizeof(Command), alignof(Command), &text);
  }
  /// Inserts a command without text before the 0-based position (at the end when beyond
  /// it); the text search adds colour commands so. Returns the command's handle.
  template <typename Command>
  CommandHandle Insert(int position, const Command& command) {
    static_assert(std::is_trivially_copyable_v<Command>);
    const std::uint32_t at = Write(&command, sizeof(Command), alignof(Command), nullptr);
    commands_.insert(commands_.begin() + static_cast<std::ptrdiff_t>(ClampedPosition(position)),
                     at);
    written_ = false;
    return CommandHandle{at};
  }
  /// Removes the command; nothing when it is not on this page.
  void Remove(const TMWPrintCommand* command);
  /// Removes the command of the handle; nothing when it is no longer listed.
  void Remove(CommandHandle handle);
  /// The command at the 1-based index, or null outside 1..Count.
  const TMWPrintCommand* Item(int index) const;
  /// Number of commands.
  int Count() const {
    return static_cast<int>(resident_ ? commands_.size() : place_.commands);
  }
  /// Makes room for `bytes` of commands and `commands` index entries before they are added
  /// (a new page is sized like the page before it).
  void Reserve(std::size_t bytes, std::size_t commands);
  /// Bytes of commands and number of commands held, for sizing the next page.
  std::size_t UsedBytes() const { return size_; }
  /// Gives back the spare capacity of a completed page.
  void Compact();
  /// Bytes the page holds (its buffer and its command index).
  std::size_t Bytes() const;

  class const_iterator {
   public:
    const_iterator(const TMWPageList& page, std::size_t index) : page_(&page), index_(index) {}
    const TMWPrintCommand* operator*() const { return page_->At(index_); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    const TMWPageList* page_;
    std::size_t index_;
  };
  const_iterator begin() const { return {*this, 0}; }
  const_iterator end() const { return {*this, commands_.size()}; }

 private:
  friend class TMWPages;
  /// Where the page's copy lies in the spill file.
  struct SpillPlace {
    std::uint64_t offset = 0;
    std::uint32_t bytes = 0;
    std::uint32_t commands = 0;
  };
  /// Writes the page to the spill file unless an unchanged copy is there, and frees its
  /// memory.
  void MoveOut(PageSpill& spill);
  /// Reads the page back from the spill file.
  void MoveIn(const PageSpill& spill);

  std::size_t ClampedPosition(int position) const;
  const TMWPrintCommand* At(std::size_t index) const {
    return reinterpret_cast<const TMWPrintCommand*>(bytes_.get() + commands_[index]);
  }
  /// Moves the commands to a buffer of `capacity` bytes (at least size_).
  void Reallocate(std::size_t capacity);
  /// Lists the command after the others. Inline, as every recorded command comes this
  /// way: with the command's size known where it is added, its bytes copy in place.
  void Append(const void* command, std::size_t size, std::size_t align,
              const std::string_view* text) {
    commands_.push_back(Write(command, size, align, text));
  }
  /// Copies the command's `size` bytes to the next boundary of its alignment and, when it
  /// has one, its text behind them, growing the buffer when needed; returns the offset.
  std::uint32_t Write(const void* command, std::size_t size, std::size_t align,
                      const std::string_view* text) {
    // The buffer's storage is aligned for any command; each command is aligned for its
    // own fields, so that small ones (a colour, a tab) take no padding meant for pointers.
    const std::size_t at = (size_ + align - 1) / align * align;
    const std::size_t length = text != nullptr ? text->size() : 0;
    if (at + size + length > capacity_) Grow(at + size + length);
    // Padding is cleared, so that a page's bytes never hold anything left over.
    for (std::size_t pad = size_; pad < at; ++pad) bytes_[pad] = std::byte{0};
    std::byte* const to = bytes_.get() + at;
    std::memcpy(to, command, size);
    if (text != nullptr) {
      // The text's length is the command's last field; its characters follow the command.
      const auto stored = static_cast<std::uint32_t>(length);
      std::memcpy(to + size - sizeof(MWText), &stored, sizeof stored);
      if (length > 0) std::memcpy(to + size, text->data(), length);
    }
    size_ = at + size + length;
    return static_cast<std::uint32_t>(at);
  }
  /// Makes room for at least `bytes` in all.
  void Grow(std::size_t bytes);


  // The commands' bytes: size_ of them used out of capacity_. Not a vector, so that an
  // appended command is copied in without first clearing its bytes.
  std::unique_ptr<std::byte[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::vector<std::uint32_t> commands_;  // offsets into bytes_, in page order

  // Spilling: whether the commands are in memory, where their copy lies in the file and
  // whether it is still the page as it stands, and the page's place among the completed
  // pages in memory.
  bool resident_ = true;
  bool written_ = false;
  SpillPlace place_;
  bool listed_ = false;
  std::list<int>::iterator lruPosition_;
};

/// What the print dialog is opened with, and what it returns.
struct PrintDialogRequest {
  int minPage = 1;
  int maxPage = 1;
  int fromPage = 1;
  int toPage = 1;
  bool pagesSelected = false;  // "pages" preselected instead of "all"
};
struct PrintDialogChoice {
  bool all = true;
  int fromPage = 1;
  int toPage = 1;
};
/// Shows the print dialog; nothing when the user cancels.
using PrintDialog = std::function<std::optional<PrintDialogChoice>(const PrintDialogRequest&)>;

/// Pages of one report, with the range printing will output.
class TMWPages {
 public:
  /// A store with no page; the print job adds the first one.
  TMWPages() = default;
  TMWPages(const TMWPages&) = delete;
  TMWPages& operator=(const TMWPages&) = delete;

  /// Appends a new, empty page; later commands go to it.
  void AddPage();
  /// Appends to the last page; ignored when there is no page yet.
  template <typename Command>
  void Append(const Command& command) {
    if (!pages_.empty()) pages_.back()->Add(command);
  }
  template <typename Command>
  void Append(const Command& command, std::string_view text) {
    if (!pages_.empty()) pages_.back()->Add(command, text);
  }
  /// Appends a field-less command (kinds 14, 18, 23, 24).
  void AddCode(MWKind kind);
  /// The page of the 1-based number, or null beyond the last page; a page that was moved
  /// to the spill file is read back first (which may move others out).
  TMWPageList* Page(int number);
  const TMWPageList* Page(int number) const;
  /// Number of commands of a page, without reading it back; 0 beyond the last page.
  int CommandCount(int number) const;
  /// Frees a completed page (never the one being recorded); Page() gives null for it from
  /// now on, and it is still counted.
  void Release(int number);

  /// Bytes of completed pages kept in memory before the least recently used move to a
  /// temporary file: TALVERN_PAGE_MEMORY_MB megabytes when set, else 32 MB.
  static std::size_t ResidentBudget();
  /// Changes the budget of every store (tests ask for a small one).
  static void SetResidentBudget(std::size_t bytes);
  /// Number of pages.
  int PageCount() const { return static_cast<int>(pages_.size()); }
  /// Number of pages created so far.
  int PagesCreated() const { return pagesCreated_; }

  // One append per kind, fields in the order of the command.
  void AddLine(float x1, float y1, float x2, float y2, float width, Color color);
  /// The store keeps the picture for as long as it lives; null is an empty picture.
  void AddGraphic(float x, float y, float width, float height,
                  std::shared_ptr<const RgbBitmap> image);
  void AddDetail(float top, float bottom);
  void AddFont(const PrintFont& font);
  void AddFooterDim(float x1, float y1, float x2, float y2, std::uint8_t boxed,
                    std::int16_t penWidth, Color fillColor);
  void AddFooterInf(int index, float y, std::string_view text, int align, const PrintFont& font);
  void AddHeaderDim(float x1, float y1, float x2, float y2, std::uint8_t boxed,
                    std::int16_t penWidth, Color fillColor);
  void AddHeaderInf(int index, float y, std::string_view text, int align, const PrintFont& font);
  void AddLineWidth(std::int16_t width);
  void AddMargins(float top, float bottom, float left, float right);
  void AddPageNumber(float y, std::string_view format, int align, const PrintFont& font,
                     std::uint8_t showTotal);
  void AddTab(float offset);
  void AddSetY(float y);
  void AddText(float x, float y, std::string_view text, Color brushColor);
  void AddTextAlignXY(float x, float y, float width, std::uint8_t align, std::string_view text);
  void AddColumn(std::int16_t index, float start, float width);
  void AddFontColor(Color color);
  void AddBrushColor(Color color);
  void AddPenColor(Color color);
  void AddGraphicPoint(MWKind kind, float x, float y);
  void AddEllipse(float x1, float y1, float x2, float y2);
  void AddBrushStyle(std::uint8_t style);
  void AddFillRect(float x1, float y1, float x2, float y2);
  void AddFrameRect(float x1, float y1, float x2, float y2);
  void AddPieArc(MWKind kind, float x1, float y1, float x2, float y2, float x3, float y3,
                 float x4, float y4);
  void AddPolygon(MWKind kind, const float* values, int count);
  void AddMeasure(int measurement);
  void AddPenStyle(std::uint8_t style);
  void AddPenMode(std::uint8_t mode);
  void AddFontAngle(int angle);
  void AddColRight(float y, std::string_view text, int index, float start, float width);
  void AddWriteRight(float y, std::string_view text);
  void AddRectangle(float x1, float y1, float x2, float y2);
  void AddRoundRect(float x1, float y1, float x2, float y2, float cornerWidth,
                    float cornerHeight);

  /// Runs the print dialog over the range: preselects "pages" unless the range is the
  /// whole report, and on OK stores the chosen range (1..totalPages for "all"). False when
  /// the dialog was cancelled.
  bool RunPrintDialog(int totalPages, const PrintDialog& dialog);

  /// The format of the last page-number command recorded (empty when none), without
  /// reading back the pages that moved to the spill file.
  const std::string& LastPageNumberFormat() const { return lastPageNumberFormat_; }

  /// The shared copy of a font: equal fonts are stored once per store.
  const PrintFont* ShareFont(const PrintFont& font);
  /// Bytes the recorded commands take (pages, their buffers and command indexes).
  std::size_t CommandBytes() const;
  /// Bytes written to the spill file so far.
  std::uint64_t SpillFileBytes() const { return spill_ ? spill_->Size() : 0; }

  /// The page range printing outputs (1-based, inclusive).
  int FromPage = 1;
  int ToPage = 1;

 private:
  struct FontLess {
    bool operator()(const PrintFont& a, const PrintFont& b) const;
  };

  std::vector<std::unique_ptr<TMWPageList>> pages_;
  int pagesCreated_ = 0;
  std::map<PrintFont, std::unique_ptr<const PrintFont>, FontLess> fonts_;
  std::vector<std::shared_ptr<const RgbBitmap>> pictures_;  // each distinct picture once
  std::optional<float> pageTab_;  // the last tab offset recorded on the last page
  std::string lastPageNumberFormat_;

  /// Brings page `number` into memory and makes it the most recently used.
  void Touch(int number) const;
  /// Moves least recently used completed pages out until the budget holds; never `keep`.
  void Trim(int keep) const;
  mutable std::unique_ptr<PageSpill> spill_;
  mutable std::list<int> resident_;  // completed pages in memory, least recently used first
  mutable std::size_t residentBytes_ = 0;
  mutable bool spillFailed_ = false;  // the file could not be written: pages stay in memory
};

/// The process's recorded report: the current page store and `TotalPages`.
class PageStore {
 public:
  /// The current pages, or null when no job has recorded any.
  TMWPages* Pages() { return pages_.get(); }
  const TMWPages* Pages() const { return pages_.get(); }
  /// Replaces the pages with a new store holding one empty page (range 1..1) and sets
  /// TotalPages to 1.
  void Create();
  /// Destroys the pages and every command.
  void Destroy() {
    pages_.reset();
    ++generation_;
  }
  /// Changes whenever the pages are replaced or destroyed: whoever keeps handles into the
  /// pages (the search marks) checks it before touching them.
  std::uint64_t Generation() const { return generation_; }

  /// Number of recorded pages: 1 at job start, one more per page break; the preview
  /// sets it to 0 when a job is closed without output.
  int TotalPages = 0;

 private:
  std::unique_ptr<TMWPages> pages_;
  std::uint64_t generation_ = 0;
};

}  // namespace talvern
