// TexpXLSfile: the report's values in the cells of an Excel workbook.
#include "viewer/exports/XlsExport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/pictures/PictureCodecs.h"
#include "common/pictures/PictureLoader.h"
#include "common/values/ValueReaders.h"
#include "common/values/Win1252.h"
#include "markup/TagText.h"
#include "markup/ViewParser.h"
#include "viewer/exports/CellAmount.h"
#include "viewer/exports/ReportLineWalker.h"
#include "viewer/exports/TextExports.h"
#include "xls/XlsWorkbook.h"

namespace talvern {

namespace {

constexpr int kMaxColumn = 60;
// XLSROW and XLSROWS beyond this are taken as this: a placed block always fits on a sheet
// below its heading, and a typing slip cannot push the rest of the report off the sheet.
constexpr int kMaxPlacedRows = 1000;
constexpr int kPictureOffset = 5;
// Notes listed one by one; further ones are counted.
constexpr std::size_t kListedNotes = 20;

XlsFont CellFont(const PrintFont& font) {
  XlsFont cell;
  cell.name = Win1252ToUtf8(font.name);
  cell.height = font.size;
  cell.bold = font.style.bold;
  cell.italic = font.style.italic;
  cell.underline = font.style.underline;
  cell.strikeOut = font.style.strikeOut;
  cell.color = font.color & 0xFFFFFF;
  return cell;
}

XlsBorder BorderOfPen(float width) {
  if (width <= 1) return XlsBorder::Thin;
  if (width < 3) return XlsBorder::Medium;
  return XlsBorder::Thick;
}

/// A cell's value as the export decided it: text, or an amount with its decimals.
struct CellValue {
  std::string text;
  bool isNumber = false;
  double number = 0;
  int decimals = 0;
};

/// The pending MEMO block: its attributes and the lines collected so far.
struct PendingMemo {
  double width = 0;
  bool delCR = false;
  std::string varName;
  std::string name;
  int xlsCol = 0, xlsCols = 0, xlsRow = 0, xlsRows = 0;
  std::string text;
};

class XlsWalker final : public ReportLineWalker {
 public:
  XlsWalker(TViewParser& parser, XlsWorkbook& book) : ReportLineWalker(parser), book_(book) {
    reportSheets_.push_back(0);
  }

  void Heading();
  /// The notes on what the workbook could not hold, one per kind.
  std::vector<std::string> Notes() const;

 private:
  bool TakeLine(const std::string& line) override;
  void BlankLine() override;
  void TextSegment(const std::string& text) override;
  void ColumnTag(int n, const std::string& text) override;
  void OtherTag(const std::string& name) override;

  void NextRow();
  void AddCell(int n, const std::string& text);
  void PlacedCell(const std::string& text, int col, int cols, int row, int rows, int align);
  void WriteCell(int row, int column, const CellValue& value, int align);
  CellValue ValueOf(const std::string& text, int align) const;
  /// The 1-based row offset rows below the current row, on a sheet that has room for
  /// height rows there: a full sheet is continued on a new one first.
  int RowWithRoom(int offset, int height);
  void ContinueOnNewSheet();
  void RaiseWidthFromLength(int column, double inches, const char* letter);
  /// Notes a text cell longer than a cell holds (the writer cuts it).
  void NoteLongText(int row, int column, const std::string& text);

  void PrintTag();
  void MemoTag();
  void WriteMemo();
  void ImgTag();
  void FontTag();
  void ExcelTag();
  void HeaderBoxes();
  void HeaderImages();
  /// Anchors a picture rowOffset rows below the current row; a body picture (not the
  /// heading's) also widens its column and pushes the next row below it.
  void AnchorPicture(const RgbBitmap& picture, double widthInches, double heightInches,
                     int column, int rowOffset, bool bodyPicture);

  XlsSheet& Sheet() { return book_.Sheet(sheet_); }
  /// The current font as a cell font, converted again only when the font changed.
  const XlsFont& CurrentCellFont();

  XlsWorkbook& book_;
  int sheet_ = 0;
  int row_ = 1;
  int column_ = 1;
  int rowSpan_ = 0;
  PrintFont font_;
  PrintFont convertedFont_;
  XlsFont cellFont_ = CellFont(convertedFont_);
  bool inHeader_ = false;
  bool inMemo_ = false;
  bool inHeading_ = false;
  PendingMemo memo_;
  std::vector<int> reportSheets_;  // report sheet number - 1 -> workbook sheet (-1: none)

  // Free text of one report line is joined into one cell.
  long lineSerial_ = 0;
  long freeTextLine_ = -1;
  int freeTextSheet_ = -1;
  int freeTextRow_ = 0;
  std::string freeText_;

  /// Notes where the workbook could not hold data as the report placed it: row and
  /// column (1-based, on the current sheet) and what happened.
  void Note(int row, int column, const std::string& what);
  std::vector<std::string> notes_;
  long unlistedNotes_ = 0;
  int continuedSheets_ = 0;
};

// ----- heading -------------------------------------------------------------------------

void XlsWalker::Heading() {
  // An EXCEL tag in a TITLEDETAIL band writes a heading within the heading.
  const bool outer = inHeading_;
  inHeading_ = true;
  if (parser_.LastColumn() == 0) {
    HeaderBoxes();
    HeaderImages();
    for (const TInst_Print* item : HeaderPrintItems(parser_)) {
      font_ = item->Font;
      const std::string text = TrimByAlign(HeadingText(item->Text), item->Align);
      PlacedCell(text, item->XlsCol, item->XlsCols, item->XlsRow, item->XlsRows, item->Align);
      RaiseWidthFromLength(item->XlsCol, item->Width, "X");
    }
    NextRow();
    for (std::size_t i = 0; i < parser_.Bands.size(); ++i) {
      if (parser_.Bands[i].Name != "TITLEDETAIL") continue;
      WalkBand(static_cast<int>(i));
      NextRow();
    }
  } else {
    WalkColumnHeading({[this](int n, const std::string& text) { AddCell(n, text); },
                       [this] { NextRow(); },
                       [this](int n, int letters) { Sheet().RaiseColumnWidth(n - 1, letters); }});
  }
  inHeading_ = outer;
}

void XlsWalker::HeaderBoxes() {
  for (const TType_Draw& draw : parser_.Drawings) {
    if (draw.Placement != kPlacementHeader || draw.XlsCol <= 0) continue;
    if (draw.Kind != 2 && draw.Kind != 3) continue;
    if (draw.XlsCol > kXlsMaxColumns) {
      Note(row_ + std::max(draw.XlsRow, 1) - 1, draw.XlsCol, "box left out: a sheet has 256 columns");
      continue;
    }
    const int r = std::clamp(draw.XlsRow, 0, kMaxPlacedRows);
    const int rs = std::clamp(draw.XlsRows, 0, kMaxPlacedRows);
    const int first = std::max(r, 1);
    const int height = std::max(rs, 1);
    const int column1 = draw.XlsCol - 1;
    const int wanted = column1 + std::max(draw.XlsCols, 1) - 1;
    const int column2 = std::min(wanted, kXlsMaxColumns - 1);
    const int row = RowWithRoom(first - 1, height);
    if (wanted > column2) {
      Note(row, draw.XlsCol, "box over columns " + std::to_string(draw.XlsCol) + " to " +
                                 std::to_string(wanted + 1) + " cut at column 256, the last of a sheet");
    }
    XlsRange range = Sheet().Range(row - 1, column1, row - 1 + height - 1, column2);
    if (draw.Border > 0) range.SetBorder(BorderOfPen(draw.Border), draw.Color_);
    if ((draw.BgColor & 0xFFFFFF) != 0xFFFFFF) range.SetFill(XlsFill::Solid, draw.BgColor);
    const bool isRange = column2 > column1 || height > 1;
    const int candidate = (isRange ? height - 1 : rs) + first - 1;
    rowSpan_ = std::max(rowSpan_, candidate);
  }
}

void XlsWalker::HeaderImages() {
  for (const TType_Image& image : parser_.Images) {
    if (image.Placement != kPlacementHeader || image.XlsCol <= 0 || image.XlsRow <= 0) continue;
    if (image.Picture.empty()) continue;
    AnchorPicture(image.Picture, image.Width, image.Height, image.XlsCol,
                  std::min(image.XlsRow, kMaxPlacedRows) - 1, false);
  }
}

// ----- rows, sheets and cells ------------------------------------------------------------

void XlsWalker::NextRow() {
  row_ += 1 + rowSpan_;
  column_ = 1;
  rowSpan_ = 0;
}

int XlsWalker::RowWithRoom(int offset, int height) {
  if (row_ + offset + height - 1 > kXlsMaxRows && !inHeading_) ContinueOnNewSheet();
  // Only a heading taller than a sheet could still reach past it; it is cut there.
  return std::min(row_ + offset, kXlsMaxRows - height + 1);
}

void XlsWalker::ContinueOnNewSheet() {
  sheet_ = book_.AddSheet(Sheet().Name());
  ++continuedSheets_;
  row_ = 1;
  column_ = 1;
  rowSpan_ = 0;
  Heading();
}

CellValue XlsWalker::ValueOf(const std::string& text, int align) const {
  CellValue value;
  // Only right-aligned text is taken for an amount: that is how reports mark their numbers.
  if (align == 2) {
    if (const CellAmount amount = ReadCellAmount(text, parser_.Separators()); amount.isAmount) {
      value.isNumber = true;
      value.number = amount.value;
      value.decimals = amount.decimals;
      return value;
    }
  }
  value.text = TrimText(text);
  return value;
}

void XlsWalker::WriteCell(int row, int column, const CellValue& value, int align) {
  XlsRange cell = Sheet().Cell(row - 1, column);
  if (value.isNumber) {
    cell.SetNumber(value.number);
    cell.SetNumberFormat(value.decimals > 0 ? kXlsFormatTwoDecimals : kXlsFormatInteger);
  } else {
    NoteLongText(row, column + 1, value.text);
    cell.SetValue(Win1252ToUtf8(value.text));
  }
  cell.SetHorizontalAlignment(align + 1);
  cell.SetFont(CurrentCellFont());
}

const XlsFont& XlsWalker::CurrentCellFont() {
  if (!(font_ == convertedFont_)) {
    convertedFont_ = font_;
    cellFont_ = CellFont(font_);
  }
  return cellFont_;
}

void XlsWalker::AddCell(int n, const std::string& text) {
  std::string value = text;
  int align = 0;
  if (n > 0) {
    const TType_Cols column = ColumnOf(n);
    if (!column.Visible) return;
    align = column.Align;
    value = TrimByAlign(value, align);
    column_ = n;
  }
  const CellValue cell = ValueOf(value, n > 0 ? align : 0);
  // The column is taken first: a sheet continued for this cell writes its heading,
  // which moves the cursor.
  const int column = column_;
  if (column > kXlsMaxColumns) {
    Note(row_, column, "cell left out: a sheet has 256 columns");
  } else {
    const int row = RowWithRoom(0, 1);
    WriteCell(row, column - 1, cell, align);
  }
  column_ = column + 1;
}

void XlsWalker::PlacedCell(const std::string& text, int col, int cols, int row, int rows,
                           int align) {
  if (col <= 0) return;
  if (col > kXlsMaxColumns) {
    Note(row_ + std::max(row, 1) - 1, col, "cell left out: a sheet has 256 columns");
    return;
  }
  const int r = std::clamp(row, 0, kMaxPlacedRows);
  const int rs = std::clamp(rows, 0, kMaxPlacedRows);
  const int first = std::max(r, 1);
  const int height = std::max(rs, 1);
  const int column1 = col - 1;
  const int wanted = column1 + std::max(cols, 1) - 1;
  const int column2 = std::min(wanted, kXlsMaxColumns - 1);
  const CellValue value = ValueOf(TrimByAlign(text, align), align);
  const int target = RowWithRoom(first - 1, height);
  if (wanted > column2) {
    Note(target, col, "merged range over columns " + std::to_string(col) + " to " +
                          std::to_string(wanted + 1) + " cut at column 256, the last of a sheet");
  }
  int candidate = 0;
  if (std::max(cols, 1) > 1 || height > 1) {
    XlsRange range = Sheet().Range(target - 1, column1, target - 1 + height - 1, column2);
    if (value.isNumber) {
      range.SetNumber(value.number);
      range.SetNumberFormat(value.decimals > 0 ? kXlsFormatTwoDecimals : kXlsFormatInteger);
    } else {
      NoteLongText(target, col, value.text);
      range.SetValue(Win1252ToUtf8(value.text));
    }
    // A range over one already merged keeps its value and style but is not merged again.
    if (!range.Merge() && (column2 > column1 || height > 1)) {
      Note(target, col, "range not merged: it overlaps a merged range (its value is kept)");
    }
    range.SetHorizontalAlignment(align + 1);
    range.SetFont(CurrentCellFont());
    candidate = height - 1;
  } else {
    WriteCell(target, column1, value, align);
    candidate = rs;
  }
  candidate += first - 1;
  rowSpan_ = std::max(rowSpan_, candidate);
}

void XlsWalker::RaiseWidthFromLength(int column, double inches, const char* letter) {
  if (column <= 0 || column > kXlsMaxColumns) return;
  const double width = parser_.PrintObj().TextWidth(letter);
  // A font without a measurable letter gives no width rather than a division by zero.
  if (!(width > 0) || !(inches > 0)) return;
  Sheet().RaiseColumnWidth(column - 1, std::round(inches / width));
}

// ----- the walk --------------------------------------------------------------------------

bool XlsWalker::TakeLine(const std::string& line) {
  ++lineSerial_;
  if (inHeader_) {
    // The page header's lines are page furniture; the line that closes it is walked so
    // that its closing tag ends the block.
    return !Contains(UpperText(line), "/HEAD");
  }
  if (!inMemo_) return false;
  if (Contains(UpperText(line), "/MEMO")) {
    inMemo_ = false;
    if (!memo_.varName.empty()) {
      parser_.SetVariable(memo_.varName, memo_.text);
    } else {
      WriteMemo();
    }
    return true;
  }
  memo_.text += line;
  memo_.text += "\r\n";
  return true;
}

void XlsWalker::BlankLine() {
  if (!inHeader_) NextRow();
}

// Free text goes to the first column. Pieces of one report line ("Name <B>Gold</B>") make
// one cell together, and the text of a new line that finds that cell filled takes the
// next row instead of replacing what is there.
void XlsWalker::TextSegment(const std::string& text) {
  if (inHeader_) return;
  if (freeTextLine_ == lineSerial_ && freeTextSheet_ == sheet_ && freeTextRow_ == row_) {
    freeText_ += text;
  } else {
    if (row_ - 1 < static_cast<int>(Sheet().Rows().size())) {
      const auto& cells = Sheet().Rows()[static_cast<std::size_t>(row_ - 1)];
      if (!cells.empty() && cells.front().column == 0 && cells.front().kind != XlsCellKind::Blank) {
        NextRow();
      }
    }
    freeText_ = text;
  }
  AddCell(1, freeText_);
  freeTextLine_ = lineSerial_;
  freeTextSheet_ = sheet_;
  freeTextRow_ = row_;
}

void XlsWalker::ColumnTag(int n, const std::string& text) {
  if (inHeader_) return;
  if (n == 1 && parser_.AutoSkip) NextRow();
  if (n < 1 || n > kMaxColumn) return;
  const TType_Cols column = ColumnOf(n);
  if (column.Visible) AddCell(n, TrimByAlign(text, column.Align));
}

void XlsWalker::OtherTag(const std::string& name) {
  if (name == "HEADER" || name == "HEAD") {
    inHeader_ = true;
    return;
  }
  if (name == "/HEADER" || name == "/HEAD") {
    inHeader_ = false;
    return;
  }
  if (inHeader_) return;
  if (name == "BR") {
    NextRow();
  } else if (name == "PRINT") {
    PrintTag();
  } else if (name == "VAR") {
    DefineVariable();
  } else if (name == "MEMO") {
    MemoTag();
  } else if (name == "IMG") {
    ImgTag();
  } else if (name == "FONT") {
    FontTag();
  } else if (name == "B" || name == "I" || name == "U") {
    bool& style = name == "B" ? font_.style.bold : name == "I" ? font_.style.italic : font_.style.underline;
    style = true;
  } else if (name == "/B" || name == "/I" || name == "/U") {
    bool& style = name == "/B" ? font_.style.bold : name == "/I" ? font_.style.italic : font_.style.underline;
    style = false;
  } else if (name == "EXCEL") {
    ExcelTag();
  }
}

void XlsWalker::PrintTag() {
  const PrintTagValues print = ReadPrintTag();
  if (const int band = parser_.FindBand(print.text); band >= 0) {
    if (WalkBand(band)) NextRow();
    return;
  }
  const std::string text = ShownText(print.text, true);
  if (print.xlsCol <= 0) return;
  RaiseWidthFromLength(print.xlsCol, ParseLength(print.width, true, parser_.Units), "O");
  PlacedCell(TrimByAlign(text, print.align), print.xlsCol, print.xlsCols, print.xlsRow,
             print.xlsRows, print.align);
}

void XlsWalker::MemoTag() {
  memo_ = PendingMemo{};
  do {
    const std::string token = parser_.NextToken();
    if (token == "WIDTH") {
      memo_.width = ParseLength(parser_.NextValue(), true, parser_.Units);
    } else if (token == "HEIGHT") {
      parser_.NextValue();  // the cell takes the text's height
    } else if (token == "DELCR") {
      memo_.delCR = ParseBool(parser_.NextValue());
    } else if (token == "VAR") {
      memo_.varName = parser_.NextValue();
    } else if (token == "NAME") {
      memo_.name = parser_.NextValue();
    } else if (token == "XLSCOL") {
      memo_.xlsCol = TruncToInt(ParseLength(parser_.NextValue()));
    } else if (token == "XLSCOLS") {
      memo_.xlsCols = TruncToInt(ParseLength(parser_.NextValue()));
    } else if (token == "XLSROW") {
      memo_.xlsRow = TruncToInt(ParseLength(parser_.NextValue()));
    } else if (token == "XLSROWS") {
      memo_.xlsRows = TruncToInt(ParseLength(parser_.NextValue()));
    }
  } while (!parser_.CurrentToken().empty());
  inMemo_ = true;
}

void XlsWalker::WriteMemo() {
  std::string text = memo_.name.empty() ? memo_.text : "%" + memo_.name + "%";
  // A memo's text is its own on the page; a cell shows it with its variables expanded.
  text = parser_.ConvertOemChars(parser_.ExpandText(text));
  if (memo_.xlsCol <= 0) return;
  text = TrimRightText(text);
  // A cell breaks its lines at line feeds; DELCR joins the memo's lines as the page does.
  std::string cell;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    cell += text[i] == '\n' && memo_.delCR ? ' ' : text[i];
  }
  RaiseWidthFromLength(memo_.xlsCol, memo_.width, "O");
  PlacedCell(cell, memo_.xlsCol, memo_.xlsCols, memo_.xlsRow, memo_.xlsRows, 0);
}

void XlsWalker::ImgTag() {
  std::string width, height, source;
  int xlsCol = 0, xlsRow = 0;
  do {
    const std::string token = parser_.NextToken();
    if (token == "WIDTH") {
      width = parser_.NextValue();
    } else if (token == "HEIGHT") {
      height = parser_.NextValue();
    } else if (token == "SRC") {
      source = TrimText(parser_.NextValue());
    } else if (token == "XLSCOL") {
      xlsCol = TruncToInt(ParseLength(parser_.NextValue()));
    } else if (token == "XLSROW") {
      xlsRow = TruncToInt(ParseLength(parser_.NextValue()));
    }
  } while (!parser_.CurrentToken().empty());
  if (xlsCol <= 0) return;
  const std::string file = parser_.ResolveReportFile(parser_.ExpandText(source));
  if (file.empty()) return;  // a missing picture is skipped
  RgbBitmap picture;
  try {
    picture = loadPicture(file);
  } catch (const PictureError&) {
    return;  // an unreadable picture is skipped like a missing one
  }
  const double ppi = parser_.PrintObj().PixelsPerInch();
  if (ppi <= 0) return;
  const auto extent = [this](const std::string& text, double natural) {
    const std::string trimmed = TrimText(text);
    if (!trimmed.empty() && trimmed.back() == '%') {
      return natural * ParseLength(std::string_view(trimmed).substr(0, trimmed.size() - 1)) / 100;
    }
    const double length = ParseLength(trimmed, true, parser_.Units);
    return length == 0 ? natural : length;
  };
  AnchorPicture(picture, extent(width, picture.width() / ppi), extent(height, picture.height() / ppi),
                xlsCol, std::clamp(xlsRow, 1, kMaxPlacedRows) - 1, true);
}

void XlsWalker::AnchorPicture(const RgbBitmap& picture, double widthInches, double heightInches,
                              int column, int rowOffset, bool bodyPicture) {
  if (column > kXlsMaxColumns) {
    Note(row_ + rowOffset, column, "picture left out: a sheet has 256 columns");
    return;
  }
  const double ppi = parser_.PrintObj().PixelsPerInch();
  const int width = static_cast<int>(std::lround(std::clamp(widthInches * ppi, 1.0, 20000.0)));
  const int height = static_cast<int>(std::lround(std::clamp(heightInches * ppi, 1.0, 20000.0)));
  try {
    XlsPicture placed;
    placed.jpeg = encodeJpeg(picture, JpegOptions{.quality = 90});
    placed.column = column - 1;
    placed.row = RowWithRoom(rowOffset, 1) - 1;
    placed.offsetX = kPictureOffset;
    placed.offsetY = kPictureOffset;
    placed.width = width;
    placed.height = height;
    // The column takes the picture's width (and the offset before it), so that the
    // picture stays within its column.
    if (bodyPicture) Sheet().RaiseColumnWidthPixels(column - 1, width + kPictureOffset);
    Sheet().AddPicture(std::move(placed));
  } catch (const PictureError&) {
    return;  // a picture that cannot be converted is left out, as on the page
  } catch (const XlsError& e) {
    Note(row_ + rowOffset, column, std::string("picture left out: ") + e.what());
    return;
  }
  if (bodyPicture) rowSpan_ = std::max(rowSpan_, rowOffset);
}

void XlsWalker::FontTag() {
  do {
    const std::string token = parser_.NextToken();
    if (token == "NAME" || token == "FACE") {
      font_.name = parser_.NextValue();
    } else if (token == "SIZE") {
      font_.size = TruncToInt(ParseLength(parser_.NextValue()));
    } else if (token == "COLOR") {
      font_.color = ParseColor(parser_.NextValue());
    } else if (token == "CHARSET") {
      const std::string charset = UpperText(parser_.NextValue());
      if (charset == "DEFAULT") font_.charset = DEFAULT_CHARSET;
      if (charset == "ANSI") font_.charset = ANSI_CHARSET;
      if (charset == "OEM") font_.charset = OEM_CHARSET;
    }
  } while (!parser_.CurrentToken().empty());
}

void XlsWalker::ExcelTag() {
  int number = 0;
  std::string name;
  bool named = false;
  do {
    const std::string token = parser_.NextToken();
    if (token == "SHEET") {
      number = TruncToInt(ParseLength(parser_.NextValue()));
    } else if (token == "NAME") {
      name = parser_.NextValue();
      named = true;
    }
  } while (!parser_.CurrentToken().empty());
  if (number < 1 || number > 255) return;  // no sheet of that number can exist
  if (!named) name = "Sheet" + std::to_string(number);
  const std::string utf8 = Win1252ToUtf8(name);
  const auto index = static_cast<std::size_t>(number - 1);
  if (index < reportSheets_.size() && reportSheets_[index] >= 0) {
    book_.RenameSheet(reportSheets_[index], utf8);
    return;
  }
  if (index >= reportSheets_.size()) reportSheets_.resize(index + 1, -1);
  sheet_ = book_.AddSheet(utf8);
  reportSheets_[index] = sheet_;
  row_ = 1;
  column_ = 1;
  rowSpan_ = 0;
  Heading();
}

void XlsWalker::Note(int row, int column, const std::string& what) {
  // A report that goes wrong on every row would bury the first notes: the first ones
  // are listed, the rest counted.
  if (notes_.size() >= kListedNotes) {
    ++unlistedNotes_;
    return;
  }
  notes_.push_back("sheet \"" + Sheet().Name() + "\", row " + std::to_string(row) +
                   ", column " + std::to_string(column) + ": " + what);
}

void XlsWalker::NoteLongText(int row, int column, const std::string& text) {
  if (text.size() > kXlsMaxCellText) {
    Note(row, column, "text of " + std::to_string(text.size()) + " characters cut to the " +
                          std::to_string(kXlsMaxCellText) + " a cell holds");
  }
}

std::vector<std::string> XlsWalker::Notes() const {
  std::vector<std::string> notes = notes_;
  if (unlistedNotes_ > 0) {
    notes.push_back(std::to_string(unlistedNotes_) + " more such note(s) not listed");
  }
  if (continuedSheets_ > 0) {
    notes.push_back("the report is longer than the 65,536 rows of a sheet; it goes on over " +
                    std::to_string(continuedSheets_) + " more sheet(s), each beginning with the heading");
  }
  return notes;
}

}  // namespace

TexpXLSfile::TexpXLSfile(TViewParser& parser) : parser_(parser) {}

void TexpXLSfile::Execute() {
  XlsWorkbook book;
  XlsWalker walker(parser_, book);
  walker.Heading();
  walker.WalkReport(OnProgress);
  try {
    book.Save(FileName);
  } catch (const XlsError& e) {
    throw TextExportError(e.what());
  }
  for (const std::string& note : walker.Notes()) {
    const std::string message = "\"" + FileName + "\": " + note;
    if (OnMessage) {
      OnMessage(message);
    } else {
      std::cerr << "talvern: " << message << '\n';
    }
  }
}

}  // namespace talvern
