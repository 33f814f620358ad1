// The workbook model the Excel export fills: sheets of sparse cells whose style parts
// accumulate, column widths that only grow, and JPEG pictures anchored at cells. Save
// writes it as an Excel 97-2003 workbook (BIFF8 records in a compound document file).
//
// Contract:
// - Rows and columns count from 0; a sheet holds rows 0 to kXlsMaxRows - 1 and columns 0 to
//   kXlsMaxColumns - 1. Addressing a cell outside them throws XlsError: the caller decides
//   where its data goes instead (a new sheet, or nothing).
// - A cell has a value (none, text or number) and a style made of parts: font, number
//   format, horizontal alignment, fill and border. Each setter changes its own part only,
//   so a fill given to a cell survives a text and a font written into it later. Setting a
//   part on a range sets it on every cell of the range; a value goes to its first cell.
// - Text is UTF-8. Sheet names are made valid when given: the characters []:*?/\ become
//   "_", a name is cut to 31 characters, an empty name becomes "Sheet" + number, and a name
//   already taken (ignoring case) gets a suffix " (2)", " (3)"...
// - Fonts, number formats, colours and cell formats are interned only when the workbook is
//   saved; colours beyond the 56 palette slots take the nearest slot's colour.
// - Save writes the whole file under a temporary name beside the target and renames it
//   over the target, so a failed save leaves neither a half file nor a damaged earlier one.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xls/XlsStringTable.h"

namespace talvern {

/// Rows and columns of one BIFF8 sheet.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;
/// Characters of one text cell; the writer cuts longer texts.
inline constexpr std::size_t kXlsMaxCellText = 32767;

/// A workbook operation was given something the format cannot hold, or the file could not
/// be written; the message names the cell, the sheet or the file.
class XlsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// An RGB colour, red in the low byte, then green and blue (the suite's colour encoding).
using XlsColor = std::uint32_t;

/// The font part of a cell style. Height in whole points, 1 to 409.
struct XlsFont {
  std::string name = "Arial";
  int height = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  XlsColor color = 0;
  bool operator==(const XlsFont&) const = default;
};

/// Horizontal alignment as the export numbers it: 0 general, 1 left, 2 centre, 3 right.
enum XlsAlign : std::uint8_t { kXlsAlignGeneral = 0, kXlsAlignLeft = 1, kXlsAlignCenter = 2, kXlsAlignRight = 3 };
/// Built-in number formats the export uses: 0 general, 1 "0", 2 "0.00".
enum XlsNumberFormat : std::uint8_t { kXlsFormatGeneral = 0, kXlsFormatInteger = 1, kXlsFormatTwoDecimals = 2 };
enum class XlsFill : std::uint8_t { None, Solid };
enum class XlsBorder : std::uint8_t { None, Thin, Medium, Thick };

/// The style parts a cell has accumulated; an unset part stays at its default.
struct XlsStyle {
  bool hasFont = false;
  XlsFont font;
  std::uint8_t numberFormat = kXlsFormatGeneral;
  std::uint8_t align = kXlsAlignGeneral;
  XlsFill fill = XlsFill::None;
  XlsColor fillColor = 0xFFFFFF;
  XlsBorder border = XlsBorder::None;
  XlsColor borderColor = 0;
  bool operator==(const XlsStyle&) const = default;
};

/// What a cell holds.
enum class XlsCellKind : std::uint8_t { Blank, Text, Number };

/// One stored cell (16 bytes): its column, kind, interned style and value.
struct XlsStoredCell {
  std::uint16_t column = 0;
  XlsCellKind kind = XlsCellKind::Blank;
  std::uint32_t style = 0;  // index into the workbook's styles; 0 is the default style
  union {
    double number;
    std::uint32_t text;  // index into the workbook's strings
  };
  XlsStoredCell() : number(0) {}
};

/// A rectangle of cells, first and last row and column included.
struct XlsArea {
  int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
  bool Overlaps(const XlsArea& other) const {
    return row1 <= other.row2 && other.row1 <= row2 && column1 <= other.column2 &&
           other.column1 <= column2;
  }
};

/// A JPEG picture anchored at a cell, offset and sized in screen pixels.
struct XlsPicture {
  std::vector<std::uint8_t> jpeg;
  int row = 0, column = 0;
  int offsetX = 0, offsetY = 0;
  int width = 0, height = 0;
};

class XlsWorkbook;
class XlsSheet;

/// A cell or a range of one sheet, with the setters of the export.
class XlsRange {
 public:
  XlsRange(XlsSheet& sheet, const XlsArea& area) : sheet_(sheet), area_(area) {}

  /// Text value of the first cell.
  void SetValue(std::string_view utf8);
  /// Numeric value of the first cell.
  void SetNumber(double value);
  /// Built-in number format (XlsNumberFormat) of every cell.
  void SetNumberFormat(int format);
  /// Horizontal alignment (XlsAlign) of every cell.
  void SetHorizontalAlignment(int align);
  /// The whole font part of every cell.
  void SetFont(const XlsFont& font);
  void SetFontName(std::string_view name);
  void SetFontSize(int points);
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetUnderline(bool on);
  void SetStrikeOut(bool on);
  void SetFontColor(XlsColor color);
  /// Fill pattern and colour of every cell.
  void SetFill(XlsFill pattern, XlsColor color);
  /// Border on all four sides of every cell.
  void SetBorder(XlsBorder style, XlsColor color);
  /// Merges the range; false (and nothing merged) when it overlaps a merged range already
  /// there or is a single cell.
  bool Merge();

  const XlsArea& Area() const { return area_; }

 private:
  template <typename Change>
  void ChangeStyle(Change change);
  template <typename Change>
  void ChangeStyleMemo(int op, const XlsStyle& arg, Change change);

  XlsSheet& sheet_;
  XlsArea area_;
};

class XlsSheet {
 public:
  XlsSheet(XlsWorkbook& book, std::string name) : book_(&book), name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  /// The cell at (row, column); throws XlsError outside the sheet.
  XlsRange Cell(int row, int column);
  /// The range from (row1, column1) to (row2, column2); throws XlsError outside the sheet.
  XlsRange Range(int row1, int column1, int row2, int column2);
  /// Raises a column's width to a number of characters of the default font.
  void RaiseColumnWidth(int column, double characters);
  /// Raises a column's width to a number of screen pixels.
  void RaiseColumnWidthPixels(int column, int pixels);
  /// Anchors a JPEG picture at a cell.
  void AddPicture(XlsPicture picture);

  // ----- read by the file writer -----------------------------------------------------
  /// Rows, each with its cells in column order; rows past the last one used are absent.
  const std::vector<std::vector<XlsStoredCell>>& Rows() const { return rows_; }
  const std::vector<XlsArea>& Merges() const { return merges_; }
  /// Width of each column in 1/256 of a character (0: default width).
  const std::vector<std::uint32_t>& ColumnWidths() const { return widths_; }
  const std::vector<XlsPicture>& Pictures() const { return pictures_; }
  /// Width of a column in screen pixels, as a spreadsheet shows it.
  int ColumnPixels(int column) const;

 private:
  friend class XlsRange;
  friend class XlsWorkbook;
  XlsStoredCell& At(int row, int column);
  void CheckArea(const XlsArea& area) const;

  XlsWorkbook* book_;
  std::string name_;
  std::vector<std::vector<XlsStoredCell>> rows_;
  std::vector<XlsArea> merges_;
  std::vector<std::uint32_t> widths_;
  std::vector<XlsPicture> pictures_;
};

class XlsWorkbook {
 public:
  /// A workbook with one sheet, "Sheet1".
  XlsWorkbook();
  XlsWorkbook(const XlsWorkbook&) = delete;
  XlsWorkbook& operator=(const XlsWorkbook&) = delete;

  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  XlsSheet& Sheet(int index);
  const XlsSheet& Sheet(int index) const;
  /// Gives a sheet a new name (made valid, see the contract).
  void RenameSheet(int index, std::string_view name);
  /// Adds a sheet at the end and returns its index.
  int AddSheet(std::string_view name);

  /// Writes the workbook file; throws XlsError naming the file when it cannot.
  void Save(const std::string& fileName) const;
  /// The workbook file's bytes (what Save writes).
  std::string FileBytes() const;

  // ----- read by the file writer -----------------------------------------------------
  const std::vector<XlsStyle>& Styles() const { return styles_; }
  const XlsStringTable& Strings() const { return strings_; }
  /// Number of text cells written (the shared-string table's total count).
  std::uint32_t TextCellCount() const;

 private:
  friend class XlsRange;
  friend class XlsSheet;
  std::uint32_t InternStyle(const XlsStyle& style);
  /// Recent style changes of each setter, by the style they started from: cells written
  /// alike (the common case, column after column) reuse a result instead of interning
  /// the same style again.
  struct StyleMemo {
    bool valid = false;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    XlsStyle arg;  // the part the setter was given, stored in its own field
  };
  static constexpr int kMemoWays = 16;
  StyleMemo memos_[5][kMemoWays];
  std::uint32_t InternString(std::string_view utf8);
  std::string ValidSheetName(std::string_view name, int skipIndex) const;

  std::deque<XlsSheet> sheets_;
  std::vector<XlsStyle> styles_;
  std::unordered_map<std::string, std::uint32_t> styleIndex_;
  XlsStringTable strings_;
};

}  // namespace talvern
