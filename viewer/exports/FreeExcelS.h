// TFreeExcelS: a small SYLK spreadsheet writer for the SYLK export.
//
// Contract:
// - Created with the target file name. Cells go at once into a work file beside the target
//   with the extension ".$$$"; Close writes the final file (opening block, font, options,
//   column widths, the cells in the order written, "E") under a temporary name, renames it
//   over the target and deletes the work file. Destroying a writer that was not closed
//   deletes the work file and leaves the target untouched.
// - Rows and columns count from 1; a width applies to a column from 1 to 256; a column
//   without a width (or width 0) gets no width record.
// - Text comes in the report's code page (Windows-1252) and is written as UTF-8, the
//   encoding spreadsheet programs on this platform read SYLK files in (SYLK declares
//   none); ";" is doubled as SYLK requires. Numbers are written with "." and six decimals
//   whatever the locale.
// - Every failure throws TextExportError with the writer's message naming the file.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace talvern {

class TFreeExcelS {
 public:
  /// Creates the work file; throws when it cannot be created.
  explicit TFreeExcelS(std::string fileName);
  ~TFreeExcelS();
  TFreeExcelS(const TFreeExcelS&) = delete;
  TFreeExcelS& operator=(const TFreeExcelS&) = delete;

  /// A number cell right-aligned with the given decimals, in the writer's font.
  void WriteNumber(int row, int column, double value, int decimals);
  /// A text cell with its alignment: 0 left, 1 centre, 2 right.
  void WriteString(int row, int column, std::string_view text, int align);
  /// The width of a column in characters; 0 removes it.
  void SetColumnWidth(int column, int width);
  /// Writes the final file and removes the work file.
  void Close();

  /// Size of the writer's only font, in points ("Courier New CE", number 5 in the cells).
  static constexpr int kFontSize = 10;

 private:
  void CheckCell(int row, int column) const;
  void Fail(const std::string& message) const;

  std::string fileName_;
  std::filesystem::path workPath_;
  std::FILE* work_ = nullptr;
  std::array<int, 257> widths_{};  // 1-based
};

}  // namespace talvern
