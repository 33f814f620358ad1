// TexpXLSfile: the Excel workbook export. It walks a processed report like the other text
// exports and places its values in the cells of an Excel 97-2003 workbook (xls/), with the
// current font, alignment, number formats, merged ranges, column widths, pictures, and
// the fills and borders of the header's boxes; the report's EXCEL tag switches sheets.
//
// Contract:
// - Built around the markup engine that has just processed the report (ProcessReport done,
//   job ended), as the other text exports are; the engine is only read, except that VAR
//   tags and memos with a VAR name met during the walk set variables.
// - Set FileName, then call Execute once. Execute writes the whole workbook under a
//   temporary name beside the target and renames it at the end: a failed export leaves
//   neither a half file nor a damaged earlier file of that name. Failures to save throw
//   TextExportError naming the file and the cause.
// - Right-aligned amounts become number cells (format "0", or "0.00" with decimals), so a
//   spreadsheet can add them up.
// - A cell is an amount only when its whole text is one in the report's number format
//   (ReadCellAmount); cells show the text the page showed (ReportLineWalker::ShownText).
// - What a sheet cannot hold is not wrapped or lost silently: rows past 65,536 go on a new
//   sheet that begins with the heading again; cells past column 256 are left out, merged
//   ranges and boxes reaching past it are cut there, texts longer than 32,767 characters
//   are cut, and merges over a merged range already there are not made (their value is
//   kept). Each case is noted at the end through OnMessage (by default on standard error)
//   naming the sheet, row and column; past 20 notes the rest are counted.
// - OnProgress, when set, receives the percentage of report lines walked after each line.
#pragma once

#include <functional>
#include <string>

namespace talvern {

class TViewParser;

class TexpXLSfile {
 public:
  explicit TexpXLSfile(TViewParser& parser);

  /// Target file.
  std::string FileName;
  /// Percentage of report lines walked, after every line.
  std::function<void(int)> OnProgress;
  /// Notes on data the workbook could not hold as the report placed it.
  std::function<void(const std::string&)> OnMessage;

  /// Writes FileName; throws TextExportError when the workbook cannot be saved.
  void Execute();

 private:
  TViewParser& parser_;
};

}  // namespace talvern
