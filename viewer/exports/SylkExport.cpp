// TexpSYLKFile: the report's detail fields as cells of a SYLK spreadsheet.
#include <cmath>
#include <string>

#include "common/values/ValueReaders.h"
#include "markup/TagText.h"
#include "markup/ViewParser.h"
#include "viewer/exports/FreeExcelS.h"
#include "viewer/exports/CellAmount.h"
#include "viewer/exports/ReportLineWalker.h"
#include "viewer/exports/TextExports.h"

namespace talvern {

namespace {

// Turns the walker's pieces into SYLK cells through a 1-based row and column cursor. NextRow moves
// to column 1 of the next row, and AddCell writes at the cursor and steps right.
class SylkWalker final : public ReportLineWalker {
 public:
  SylkWalker(TViewParser& parser, TFreeExcelS& writer)
      : ReportLineWalker(parser), writer_(writer) {}

  void Heading();

 private:
  void BlankLine() override { NextRow(); }
  void TextSegment(const std::string& text) override { AddCell(0, text); }
  void ColumnTag(int n, const std::string& text) override;
  void OtherTag(const std::string& name) override;

  void AddCell(int column, const std::string& text);
  void AddCellAligned(int column, const std::string& text, int align);
  void WriteCell(int column, const std::string& text, int align);
  void NextRow();

  TFreeExcelS& writer_;
  int row_ = 1;
  int column_ = 1;
};

// With defined columns the column heading is written. Otherwise each header PRINT item with an
// XLSCOL is placed, with a new row whenever its top differs from the previous item's, and each
// TITLEDETAIL band is walked and followed by a row end.
void SylkWalker::Heading() {
  if (parser_.LastColumn() > 0) {
    WalkColumnHeading({[this](int n, const std::string& text) { AddCell(n, text); },
                       [this] { NextRow(); },
                       [this](int n, int letters) { writer_.SetColumnWidth(n, letters); }});
    return;
  }
  // Starting at 0 means a first item lower on the page opens a row first: an item at 0.5 inch
  // writes to row 2 and leaves row 1 empty.
  double previousTop = 0;
  for (const TInst_Print* item : HeaderPrintItems(parser_)) {
    const double top = ItemTopInches(parser_, *item);
    if (top != previousTop) NextRow();
    previousTop = top;
    AddCellAligned(item->XlsCol, TrimByAlign(HeadingText(item->Text), item->Align),
                   item->Align);
  }
  NextRow();
  for (std::size_t i = 0; i < parser_.Bands.size(); ++i) {
    if (parser_.Bands[i].Name != "TITLEDETAIL") continue;
    WalkBand(static_cast<int>(i));
    NextRow();
  }
}

void SylkWalker::ColumnTag(int n, const std::string& text) {
  // Under AutoSkip each COL 1 opens a new row, so every record begins in column 1 of its own row.
  if (n == 1 && parser_.AutoSkip) NextRow();
  if (n < 1 || n > 60) return;
  const TType_Cols column = ColumnOf(n);
  if (column.Visible) AddCell(n, TrimByAlign(text, column.Align));
}

void SylkWalker::OtherTag(const std::string& name) {
  if (name == "BR") {
    NextRow();
  } else if (name == "PRINT") {
    const PrintTagValues print = ReadPrintTag();
    // A PRINT naming a band replays it. The row ends only when the band was walked, since WalkBand
    // refuses a band already being walked.
    if (const int band = parser_.FindBand(print.text); band >= 0) {
      if (WalkBand(band)) NextRow();
      return;
    }
    // Read before the XLSCOL check, so a PRINT that writes no cell still takes its Shown record
    // and later PRINTs stay in step.
    const std::string text = ShownText(print.text, true);
    if (print.xlsCol <= 0) return;
    // The column width in letters is WIDTH over the width of an "X", rounded: 2.0 over 0.1 gives
    // 20.
    const double width = ParseLength(print.width, true, parser_.Units);
    const double letter = parser_.PrintObj().TextWidth("X");
    // A font without a measurable "X" gives no width rather than a division by zero.
    if (letter > 0) writer_.SetColumnWidth(print.xlsCol, TruncToInt(std::round(width / letter)));
    AddCellAligned(print.xlsCol, TrimByAlign(text, print.align), print.align);
  } else if (name == "VAR") {
    DefineVariable();
  }
}

// A column number moves the cursor to that defined column; an invisible column writes nothing and
// leaves the cursor alone. Column 0, free text, writes left-aligned at the cursor.
void SylkWalker::AddCell(int column, const std::string& text) {
  std::string value = text;
  int align = 0;
  if (column > 0) {
    const TType_Cols definition = ColumnOf(column);
    if (!definition.Visible) return;
    align = definition.Align;
    value = TrimByAlign(value, align);
    column_ = column;
  }
  WriteCell(column_, value, align);
  ++column_;
}

void SylkWalker::AddCellAligned(int column, const std::string& text, int align) {
  WriteCell(column, TrimByAlign(text, align), align);
}

// Only right-aligned text is taken for an amount: that is how reports mark their numbers.
void SylkWalker::WriteCell(int column, const std::string& text, int align) {
  // Right-aligned text that reads as an amount with the report's separators becomes a number cell
  // with its decimals. Any other text, including a right-aligned non-amount, becomes a trimmed
  // string cell carrying the alignment.
  if (align == 2) {
    if (const CellAmount amount = ReadCellAmount(text, parser_.Separators()); amount.isAmount) {
      writer_.WriteNumber(row_, column, amount.value, amount.decimals);
      return;
    }
  }
  writer_.WriteString(row_, column, TrimText(text), align);
}

void SylkWalker::NextRow() {
  ++row_;
  column_ = 1;
}

}  // namespace

TexpSYLKFile::TexpSYLKFile(TViewParser& parser) : parser_(parser) {}

// The heading goes first so that report rows follow it on the cursor; Close ends the file after
// the walk.
void TexpSYLKFile::Execute() {
  TFreeExcelS writer(FileName);
  SylkWalker walker(parser_, writer);
  walker.Heading();
  walker.WalkReport(OnProgress);
  writer.Close();
}

}  // namespace talvern
