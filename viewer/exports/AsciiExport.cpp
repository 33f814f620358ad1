// TexpASCIIFile: the report's detail fields as rows of delimited text.
#include <string>
#include <utility>

#include "common/values/ValueReaders.h"
#include "markup/TagText.h"
#include "markup/ViewParser.h"
#include "viewer/exports/CellAmount.h"
#include "viewer/exports/ReportLineWalker.h"
#include "viewer/exports/StagedFile.h"
#include "viewer/exports/TextExports.h"

namespace talvern {

namespace {

class AsciiWalker final : public ReportLineWalker {
 public:
  AsciiWalker(TViewParser& parser, char separator, char delimiter)
      : ReportLineWalker(parser), separator_(separator), delimiter_(delimiter) {}

  void Heading();
  /// The rows ended so far, each followed by CR LF; the open row is not part of them.
  const std::string& Output() const { return output_; }

 private:
  void BlankLine() override { EndRow(); }
  void TextSegment(const std::string& text) override { AddField(0, text); }
  void ColumnTag(int n, const std::string& text) override;
  void OtherTag(const std::string& name) override;

  void AddField(int column, const std::string& text);
  void AddFieldAligned(const std::string& text, int align);
  void AppendField(std::string text, int align, bool aligned);
  std::string Enclose(const std::string& text) const;
  void EndRow();

  char separator_;
  char delimiter_;
  std::string row_;
  std::string output_;
};

void AsciiWalker::Heading() {
  if (parser_.LastColumn() > 0) {
    WalkColumnHeading({[this](int n, const std::string& text) { AddField(n, text); },
                       [this] { EndRow(); }, nullptr});
    return;
  }
  double previousTop = 0;
  for (const TInst_Print* item : HeaderPrintItems(parser_)) {
    const double top = ItemTopInches(parser_, *item);
    if (top > previousTop) EndRow();
    previousTop = top;
    AddFieldAligned(TrimByAlign(HeadingText(item->Text), item->Align), item->Align);
  }
  EndRow();
  for (std::size_t i = 0; i < parser_.Bands.size(); ++i) {
    if (parser_.Bands[i].Name != "TITLEDETAIL") continue;
    WalkBand(static_cast<int>(i));
    EndRow();
  }
}

void AsciiWalker::ColumnTag(int n, const std::string& text) {
  if (n == 1) EndRow();
  if (n < 1 || n > 60) return;
  const TType_Cols column = ColumnOf(n);
  if (column.Visible) AddField(n, TrimByAlign(text, column.Align));
}

void AsciiWalker::OtherTag(const std::string& name) {
  if (name == "BR") {
    EndRow();
  } else if (name == "PRINT") {
    const PrintTagValues print = ReadPrintTag();
    if (const int band = parser_.FindBand(print.text); band >= 0) {
      if (WalkBand(band)) EndRow();
      return;
    }
    const std::string text = ShownText(print.text, true);
    if (print.xlsCol > 0) AddFieldAligned(TrimByAlign(text, print.align), print.align);
  } else if (name == "VAR") {
    DefineVariable();
  }
}

void AsciiWalker::AddField(int column, const std::string& text) {
  if (column <= 0) {
    AppendField(text, 0, false);
    return;
  }
  const TType_Cols definition = ColumnOf(column);
  if (!definition.Visible) return;
  AppendField(text, definition.Align, true);
}

void AsciiWalker::AddFieldAligned(const std::string& text, int align) {
  AppendField(text, align, true);
}

// aligned: the field has an alignment (from its column or its caller) that trims it and
// lets a right-aligned amount be written as a bare number.
void AsciiWalker::AppendField(std::string text, int align, bool aligned) {
  bool numeric = false;
  if (aligned) {
    text = TrimByAlign(text, align);
    if (align == 2) {
      if (CellAmount amount = ReadCellAmount(text, parser_.Separators()); amount.isAmount) {
        text = std::move(amount.plain);
        numeric = true;
      }
    }
  }
  // An amount whose decimal separator is the column separator would split into two
  // fields, so it is enclosed like text.
  if (numeric && text.find(separator_) != std::string::npos) numeric = false;
  if (!numeric) text = Enclose(text);
  if (!row_.empty()) row_ += separator_;
  row_ += text;
}

// A delimiter inside the text is doubled, as spreadsheet programs and CSV readers expect,
// so that a quotation mark in a report field cannot end the field early.
std::string AsciiWalker::Enclose(const std::string& text) const {
  std::string field(1, delimiter_);
  for (const char c : text) {
    if (c == delimiter_) field += delimiter_;
    field += c;
  }
  field += delimiter_;
  return field;
}

void AsciiWalker::EndRow() {
  output_ += row_;
  output_ += "\r\n";
  row_.clear();
}

}  // namespace

TexpASCIIFile::TexpASCIIFile(TViewParser& parser) : parser_(parser) {}

void TexpASCIIFile::Execute() {
  AsciiWalker walker(parser_, Separator, TextDelimiter);
  walker.Heading();
  walker.WalkReport(OnProgress);
  // Text after the last row end is left out, as the report never ended that row.
  WriteExportFile(FileName, walker.Output());
}

}  // namespace talvern
