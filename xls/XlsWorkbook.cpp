/*
 * Builds a workbook in memory and hands it to the BIFF8 and compound-file writers to save. Each
 * sheet keeps its rows as vectors of cells sorted by column. Styles are interned workbook-wide
 * under a byte key, and texts go into the shared string table, so cells hold only numbers. Range
 * setters copy each cell's style, change one part, and intern the result; most setters use a memo
 * per kind of change that skips the interning when the same change meets the same style again.
 * Sheet names are cleaned and made unique, ignoring ASCII case, whenever a sheet is added or
 * renamed.
 */
#include "xls/XlsWorkbook.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "xls/CompoundFile.h"
#include "xls/Biff8Writer.h"

namespace talvern {

namespace {

// Sheet names are cut to this many characters, counted by CutUtf8 as UTF-8 characters rather than
// bytes.
constexpr std::size_t kMaxSheetName = 31;
// The default column of a BIFF8 sheet: 8 characters of Arial 10 plus padding, 64 pixels;
// a character of the default font is 7 pixels wide.
constexpr int kDefaultColumnPixels = 64;
// Converts between pixels and width in characters both ways: 70 pixels is 10 characters, stored as
// 2560 units, and read back as 70 pixels.
constexpr double kCharacterPixels = 7;

// Indexes the first dimension of memos_, so that each kind of setter has its own memo slots and a
// remembered change of one kind is never applied for another.
enum MemoOp { kOpFont, kOpFormat, kOpAlign, kOpFill, kOpBorder };

// Equal keys mean InternStyle treats two styles as one. Font fields enter the key only when
// hasFont is set, so a style without a font matches any other fontless style with the same
// remaining fields.
std::string StyleKey(const XlsStyle& s) {
  std::string key;
  key.reserve(40 + s.font.name.size());
  const auto put = [&key](const auto& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  put(s.hasFont);
  if (s.hasFont) {
    put(s.font.height);
    // The four font flags packed into one byte of the key.
    put(static_cast<std::uint8_t>(s.font.bold | s.font.italic << 1 | s.font.underline << 2 |
                                  s.font.strikeOut << 3));
    put(s.font.color);
    key += s.font.name;
    key += '\0';
  }
  put(s.numberFormat);
  put(s.align);
  put(s.fill);
  put(s.fillColor);
  put(s.border);
  put(s.borderColor);
  return key;
}

// Renders the zero-based row and column as given, for error messages, e.g. "(3, 7)".
std::string CellName(int row, int column) {
  return "(" + std::to_string(row) + ", " + std::to_string(column) + ")";
}

// Counts UTF-8 characters, so that a name is cut between characters, never inside one.
std::string CutUtf8(const std::string& text, std::size_t characters) {
  // A byte not of the form 10xxxxxx starts a character; on reaching the start of character number
  // characters+1, the text is cut just before it. Example: "ab" with characters 1 gives "a".
  // Shorter texts come back whole.
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == characters) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

// Only ASCII A to Z are folded; every other byte, including each byte of a multibyte character,
// must match exactly.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

// ----- XlsRange --------------------------------------------------------------------------

template <typename Change>
void XlsRange::ChangeStyle(Change change) {
  // Each cell of the area is visited, and At creates the cells that do not exist yet, so styling
  // an empty area adds empty styled cells.
  XlsWorkbook& book = *sheet_.book_;
  for (int r = area_.row1; r <= area_.row2; ++r) {
    for (int c = area_.column1; c <= area_.column2; ++c) {
      XlsStoredCell& cell = sheet_.At(r, c);
      XlsStyle style = book.styles_[cell.style];
      change(style);
      cell.style = book.InternStyle(style);
    }
  }
}

// Like ChangeStyle, but remembers the last result per memo slot. A hit needs both the old style
// and the whole argument to match, so two changes that share a slot only cost a fresh InternStyle,
// never a wrong style.
template <typename Change>
void XlsRange::ChangeStyleMemo(int op, const XlsStyle& arg, Change change) {
  XlsWorkbook& book = *sheet_.book_;
  // Spreads the changes of one setter with different parts over the memo's ways.
  const std::uint32_t tag = arg.align + 4u * arg.numberFormat + 7u * arg.font.height +
                            static_cast<std::uint32_t>(arg.font.name.size()) + arg.font.color +
                            arg.font.bold + 2u * arg.font.italic + 5u * arg.font.underline +
                            arg.fillColor + 3u * arg.borderColor + 11u * static_cast<unsigned>(arg.border);
  for (int r = area_.row1; r <= area_.row2; ++r) {
    for (int c = area_.column1; c <= area_.column2; ++c) {
      XlsStoredCell& cell = sheet_.At(r, c);
      // The slot is picked from the cell's current style and the argument's tag, modulo kMemoWays;
      // on a miss it is overwritten with this change.
      XlsWorkbook::StyleMemo& memo = book.memos_[op][(cell.style * 31u + tag) % XlsWorkbook::kMemoWays];
      if (memo.valid && memo.from == cell.style && memo.arg == arg) {
        cell.style = memo.to;
        continue;
      }
      XlsStyle style = book.styles_[cell.style];
      change(style);
      // Recorded before cell.style is replaced, since the memo maps the old style to the new.
      memo.from = cell.style;
      cell.style = book.InternStyle(style);
      memo.to = cell.style;
      memo.arg = arg;
      memo.valid = true;
    }
  }
}

// Only the top-left cell of the range takes the value; its style is kept and its kind becomes
// Text.
void XlsRange::SetValue(std::string_view utf8) {
  XlsStoredCell& cell = sheet_.At(area_.row1, area_.column1);
  const std::uint32_t index = sheet_.book_->InternString(utf8);
  cell.kind = XlsCellKind::Text;
  cell.text = index;
}

void XlsRange::SetNumber(double value) {
  XlsStoredCell& cell = sheet_.At(area_.row1, area_.column1);
  cell.kind = XlsCellKind::Number;
  cell.number = value;
}

void XlsRange::SetNumberFormat(int format) {
  XlsStyle arg;
  // A format outside 0 to 2 becomes the nearest end of that range.
  arg.numberFormat = static_cast<std::uint8_t>(std::clamp(format, 0, 2));
  ChangeStyleMemo(kOpFormat, arg, [&arg](XlsStyle& s) { s.numberFormat = arg.numberFormat; });
}

void XlsRange::SetHorizontalAlignment(int align) {
  XlsStyle arg;
  arg.align = static_cast<std::uint8_t>(std::clamp(align, 0, 3));
  ChangeStyleMemo(kOpAlign, arg, [&arg](XlsStyle& s) { s.align = arg.align; });
}

// Replaces the whole font at once, unlike the per-field setters below, which keep the other font
// fields and run without a memo.
void XlsRange::SetFont(const XlsFont& font) {
  XlsStyle arg;
  arg.hasFont = true;
  arg.font = font;
  // A height the format cannot hold is brought within 1 to 409 points.
  arg.font.height = std::clamp(font.height, 1, 409);
  ChangeStyleMemo(kOpFont, arg, [&arg](XlsStyle& s) {
    s.hasFont = true;
    s.font = arg.font;
  });
}

void XlsRange::SetFontName(std::string_view name) {
  ChangeStyle([name](XlsStyle& s) {
    s.hasFont = true;
    s.font.name = std::string(name);
  });
}

void XlsRange::SetFontSize(int points) {
  ChangeStyle([points](XlsStyle& s) {
    s.hasFont = true;
    s.font.height = std::clamp(points, 1, 409);
  });
}

void XlsRange::SetBold(bool on) {
  ChangeStyle([on](XlsStyle& s) {
    s.hasFont = true;
    s.font.bold = on;
  });
}

void XlsRange::SetItalic(bool on) {
  ChangeStyle([on](XlsStyle& s) {
    s.hasFont = true;
    s.font.italic = on;
  });
}

void XlsRange::SetUnderline(bool on) {
  ChangeStyle([on](XlsStyle& s) {
    s.hasFont = true;
    s.font.underline = on;
  });
}

void XlsRange::SetStrikeOut(bool on) {
  ChangeStyle([on](XlsStyle& s) {
    s.hasFont = true;
    s.font.strikeOut = on;
  });
}

void XlsRange::SetFontColor(XlsColor color) {
  ChangeStyle([color](XlsStyle& s) {
    s.hasFont = true;
    // The top byte is dropped, so 0xFF123456 and 0x123456 give the same colour and the same style
    // key.
    s.font.color = color & 0xFFFFFF;
  });
}

void XlsRange::SetFill(XlsFill pattern, XlsColor color) {
  XlsStyle arg;
  arg.fill = pattern;
  arg.fillColor = color & 0xFFFFFF;
  ChangeStyleMemo(kOpFill, arg, [&arg](XlsStyle& s) {
    s.fill = arg.fill;
    s.fillColor = arg.fillColor;
  });
}

void XlsRange::SetBorder(XlsBorder style, XlsColor color) {
  XlsStyle arg;
  arg.border = style;
  arg.borderColor = color & 0xFFFFFF;
  ChangeStyleMemo(kOpBorder, arg, [&arg](XlsStyle& s) {
    s.border = arg.border;
    s.borderColor = arg.borderColor;
  });
}

// Refuses a single cell and any area overlapping an earlier merge, returning false and recording
// nothing; otherwise the area is added as given.
bool XlsRange::Merge() {
  if (area_.row1 == area_.row2 && area_.column1 == area_.column2) return false;
  for (const XlsArea& merged : sheet_.merges_) {
    if (merged.Overlaps(area_)) return false;
  }
  sheet_.merges_.push_back(area_);
  return true;
}

// ----- XlsSheet ----------------------------------------------------------------------------

void XlsSheet::CheckArea(const XlsArea& area) const {
  // Rows 0 to kXlsMaxRows-1 and columns 0 to kXlsMaxColumns-1 are inside.
  const auto inside = [](int row, int column) {
    return row >= 0 && row < kXlsMaxRows && column >= 0 && column < kXlsMaxColumns;
  };
  // Both corners must be inside and the first corner must not lie below or right of the second.
  if (!inside(area.row1, area.column1) || !inside(area.row2, area.column2) ||
      area.row1 > area.row2 || area.column1 > area.column2) {
    throw XlsError("sheet \"" + name_ + "\": cell " + CellName(area.row1, area.column1) +
                   (area.row1 != area.row2 || area.column1 != area.column2
                        ? " to " + CellName(area.row2, area.column2)
                        : std::string()) +
                   " lies outside the 65536 rows and 256 columns of a sheet");
  }
}

XlsRange XlsSheet::Cell(int row, int column) { return Range(row, column, row, column); }

// Only checks the area: no cell is created until a setter touches it.
XlsRange XlsSheet::Range(int row1, int column1, int row2, int column2) {
  const XlsArea area{row1, column1, row2, column2};
  CheckArea(area);
  return XlsRange(*this, area);
}

// Returns the stored cell, creating it and any missing rows. Each row stays sorted by column,
// which lower_bound needs; a returned reference lasts only until the next insert into the same
// row.
XlsStoredCell& XlsSheet::At(int row, int column) {
  if (static_cast<std::size_t>(row) >= rows_.size()) rows_.resize(static_cast<std::size_t>(row) + 1);
  std::vector<XlsStoredCell>& cells = rows_[static_cast<std::size_t>(row)];
  // Cells nearly always arrive left to right: look at the end first.
  if (cells.empty() || cells.back().column < column) {
    XlsStoredCell& cell = cells.emplace_back();
    cell.column = static_cast<std::uint16_t>(column);
    return cell;
  }
  // Finds the first cell whose column is not less than the one asked for.
  auto at = std::lower_bound(cells.begin(), cells.end(), column,
                             [](const XlsStoredCell& c, int col) { return c.column < col; });
  if (at != cells.end() && at->column == column) return *at;
  // Inserts before that cell, keeping the row sorted.
  at = cells.emplace(at);
  at->column = static_cast<std::uint16_t>(column);
  return *at;
}

// Widths are stored in 1/256 of a character and only ever raised. Zero, negative and NaN widths
// are ignored, since !(characters > 0) is true for NaN. Example: 10.5 characters is stored as
// 2688.
void XlsSheet::RaiseColumnWidth(int column, double characters) {
  if (column < 0 || column >= kXlsMaxColumns || !(characters > 0)) return;
  if (static_cast<std::size_t>(column) >= widths_.size()) widths_.resize(static_cast<std::size_t>(column) + 1);
  // At most 255 characters, the widest column the format holds.
  const auto units = static_cast<std::uint32_t>(std::lround(std::min(characters, 255.0) * 256));
  widths_[static_cast<std::size_t>(column)] = std::max(widths_[static_cast<std::size_t>(column)], units);
}

// Example: 100 pixels is 14.2857 characters, stored as 3657 units.
void XlsSheet::RaiseColumnWidthPixels(int column, int pixels) {
  if (pixels <= 0) return;
  RaiseColumnWidth(column, pixels / kCharacterPixels);
}

// Example: 3657 units gives 3657 * 7 / 256 = 99.996, rounded to 100 pixels. A column never raised
// reads as 64 pixels.
int XlsSheet::ColumnPixels(int column) const {
  if (column >= 0 && static_cast<std::size_t>(column) < widths_.size() &&
      widths_[static_cast<std::size_t>(column)] > 0) {
    return static_cast<int>(std::lround(widths_[static_cast<std::size_t>(column)] * kCharacterPixels / 256));
  }
  return kDefaultColumnPixels;
}

// Checks the anchor cell, a non-empty image and a positive size before counting the picture
// against the sheet's limit.
void XlsSheet::AddPicture(XlsPicture picture) {
  CheckArea({picture.row, picture.column, picture.row, picture.column});
  if (picture.jpeg.empty() || picture.width <= 0 || picture.height <= 0) {
    throw XlsError("sheet \"" + name_ + "\": picture at cell " +
                   CellName(picture.row, picture.column) + " has no image or no size");
  }
  // One drawing numbers its shapes within a cluster of 1024 ids, the group shape first.
  if (pictures_.size() >= 1023) {
    throw XlsError("sheet \"" + name_ + "\": more than 1023 pictures on one sheet");
  }
  pictures_.push_back(std::move(picture));
}

// ----- XlsWorkbook -------------------------------------------------------------------------

XlsWorkbook::XlsWorkbook() {
  // Style number 0 is a default XlsStyle, entered in the index so that interning an unchanged
  // default style returns 0. A workbook always starts with one sheet, "Sheet1".
  styles_.emplace_back();
  styleIndex_.emplace(StyleKey(styles_.front()), 0);
  sheets_.emplace_back(*this, "Sheet1");
}

// at throws std::out_of_range for an index outside the sheets.
XlsSheet& XlsWorkbook::Sheet(int index) { return sheets_.at(static_cast<std::size_t>(index)); }
const XlsSheet& XlsWorkbook::Sheet(int index) const {
  return sheets_.at(static_cast<std::size_t>(index));
}

std::string XlsWorkbook::ValidSheetName(std::string_view name, int skipIndex) const {
  std::string base(name);
  for (char& c : base) {
    // Each listed character and each control byte below 32 becomes '_'.
    if (std::strchr("[]:*?/\\", c) != nullptr || static_cast<unsigned char>(c) < 32) c = '_';
  }
  // A name may not start or end with an apostrophe either: formulas quote names with it.
  if (!base.empty() && base.front() == '\'') base.front() = '_';
  if (!base.empty() && base.back() == '\'') base.back() = '_';
  // A name left empty becomes "Sheet" plus the count plus one, e.g. "Sheet3" with two sheets; it
  // is still checked for clashes below.
  if (base.empty()) base = "Sheet" + std::to_string(SheetCount() + 1);
  base = CutUtf8(base, kMaxSheetName);
  // Skips skipIndex, so renaming a sheet to its own name, in any case, keeps that name.
  const auto taken = [this, skipIndex](const std::string& candidate) {
    for (int i = 0; i < SheetCount(); ++i) {
      if (i != skipIndex && SameNameIgnoringCase(sheets_[static_cast<std::size_t>(i)].Name(), candidate)) return true;
    }
    return false;
  };
  std::string candidate = base;
  // Numbers clashes from 2 up: "Data" then "Data (2)", "Data (3)". The base is cut so the name
  // plus suffix stays within 31 characters, 27 before " (2)".
  for (int n = 2; taken(candidate); ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    candidate = CutUtf8(base, kMaxSheetName - suffix.size()) + suffix;
  }
  return candidate;
}

void XlsWorkbook::RenameSheet(int index, std::string_view name) {
  XlsSheet& sheet = Sheet(index);
  sheet.name_ = ValidSheetName(name, index);
}

int XlsWorkbook::AddSheet(std::string_view name) {
  std::string valid = ValidSheetName(name, -1);
  sheets_.emplace_back(*this, std::move(valid));
  return SheetCount() - 1;
}

// A new key gets the next number and its style is appended; a known key returns its existing
// number.
std::uint32_t XlsWorkbook::InternStyle(const XlsStyle& style) {
  const auto [at, added] =
      styleIndex_.try_emplace(StyleKey(style), static_cast<std::uint32_t>(styles_.size()));
  if (added) styles_.push_back(style);
  return at->second;
}

std::uint32_t XlsWorkbook::InternString(std::string_view utf8) {
  return strings_.Intern(utf8);
}

// Counts every text cell, repeats included, unlike the string table's Count of distinct texts.
std::uint32_t XlsWorkbook::TextCellCount() const {
  std::uint32_t count = 0;
  for (const XlsSheet& sheet : sheets_) {
    for (const auto& row : sheet.Rows()) {
      for (const XlsStoredCell& cell : row) count += cell.kind == XlsCellKind::Text;
    }
  }
  return count;
}

// The same bytes Save writes, returned in memory instead.
std::string XlsWorkbook::FileBytes() const { return CompoundFileBytes(Biff8WorkbookStream(*this)); }

void XlsWorkbook::Save(const std::string& fileName) const {
  WriteCompoundFile(fileName, Biff8WorkbookStream(*this));
}

}  // namespace talvern
