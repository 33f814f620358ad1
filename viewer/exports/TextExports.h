// The exports that re-read a processed report: delimited text, SYLK and HTML.
//
// Contract:
// - Each exporter is built around the markup engine that has just processed the report
//   (ProcessReport done, job ended). It walks the engine's ReportLines again and reads the
//   engine's final state (columns, header lines, header print items, bands, variables).
//   The engine is only read, except that VAR tags met during the walk redefine variables
//   exactly as they did while rendering.
// - Set FileName (and the options of the kind), then call Execute once. Execute writes the
//   whole file under a temporary name beside the target and renames it at the end, so a
//   failed export leaves neither a half file nor a damaged earlier file of that name.
// - OnProgress, when set, receives the percentage of report lines walked after each line.
// - Failures to write throw TextExportError, whose message names the file.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace talvern {

class TViewParser;

/// A text export could not write its file; the message names the file and the cause.
class TextExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Delimited text: one row per report row, fields joined by Separator, text fields
/// enclosed in TextDelimiter, right-aligned numeric column fields written bare.
class TexpASCIIFile {
 public:
  explicit TexpASCIIFile(TViewParser& parser);

  /// Target file.
  std::string FileName;
  /// Put between the fields of a row (ColumnSeparator).
  char Separator = ',';
  /// Put around every text field.
  char TextDelimiter = '"';
  /// Percentage of report lines walked, after every line.
  std::function<void(int)> OnProgress;

  /// Writes FileName; throws TextExportError when the file cannot be written.
  void Execute();

 private:
  TViewParser& parser_;
};

/// SYLK spreadsheet: a cell per field, number cells for right-aligned numeric columns,
/// cell alignment and column widths; written through TFreeExcelS.
class TexpSYLKFile {
 public:
  explicit TexpSYLKFile(TViewParser& parser);

  /// Target file.
  std::string FileName;
  /// Percentage of report lines walked, after every line.
  std::function<void(int)> OnProgress;

  /// Writes FileName; throws TextExportError when the file cannot be written.
  void Execute();

 private:
  TViewParser& parser_;
};

/// One HTML page: a centred table as wide as the paper, a heading table from the page
/// header and a data table whose rows come from the report's COL tags.
class TexpHTMLfile {
 public:
  explicit TexpHTMLfile(TViewParser& parser);

  /// Target file.
  std::string FileName;
  /// Percentage of report lines walked, after every line.
  std::function<void(int)> OnProgress;

  /// Writes FileName; throws TextExportError when the file cannot be written.
  void Execute();

 private:
  TViewParser& parser_;
};

}  // namespace talvern
