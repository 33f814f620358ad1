#include "viewer/exports/FreeExcelS.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>

#include "common/values/Win1252.h"
#include "viewer/exports/StagedFile.h"
#include "viewer/exports/TextExports.h"

namespace talvern {

namespace {

// The opening block of a standard spreadsheet's SYLK output: the ID record, 36 number
// formats (format 0 is "General"; the cells written here refer only to it and to fixed
// decimals) and four default fonts. ";" inside a format is doubled as SYLK requires.
constexpr std::string_view kOpeningBlock =
    "ID;PWXL;N;E\r\n"
    "P;PGeneral\r\n"
    "P;P0\r\n"
    "P;P0.00\r\n"
    "P;P#,##0\r\n"
    "P;P#,##0.00\r\n"
    "P;P#,##0;;\\-#,##0\r\n"
    "P;P#,##0;;[Red]\\-#,##0\r\n"
    "P;P#,##0.00;;\\-#,##0.00\r\n"
    "P;P#,##0.00;;[Red]\\-#,##0.00\r\n"
    "P;P\"$\"\\ #,##0;;\\-\"$\"\\ #,##0\r\n"
    "P;P\"$\"\\ #,##0;;[Red]\\-\"$\"\\ #,##0\r\n"
    "P;P\"$\"\\ #,##0.00;;\\-\"$\"\\ #,##0.00\r\n"
    "P;P\"$\"\\ #,##0.00;;[Red]\\-\"$\"\\ #,##0.00\r\n"
    "P;P0%\r\n"
    "P;P0.00%\r\n"
    "P;P0.00E+00\r\n"
    "P;P##0.0E+0\r\n"
    "P;P#\\ ?/?\r\n"
    "P;P#\\ ?" "?/??\r\n"  // split: "??/" would read as a trigraph
    "P;Pd/m/yyyy\r\n"
    "P;Pd\\-mmm\\-yy\r\n"
    "P;Pd\\-mmm\r\n"
    "P;Pmmm\\-yy\r\n"
    "P;Ph:mm\\ AM/PM\r\n"
    "P;Ph:mm:ss\\ AM/PM\r\n"
    "P;Ph:mm\r\n"
    "P;Ph:mm:ss\r\n"
    "P;Pd/m/yyyy\\ h:mm\r\n"
    "P;Pmm:ss\r\n"
    "P;Pmm:ss.0\r\n"
    "P;P[h]:mm:ss\r\n"
    "P;P@\r\n"
    "P;P_-\"$\"\\ * #,##0_-;;\\-\"$\"\\ * #,##0_-;;_-\"$\"\\ * \"-\"_-;;_-@_-\r\n"
    "P;P_-* #,##0_-;;\\-* #,##0_-;;_-* \"-\"_-;;_-@_-\r\n"
    "P;P_-\"$\"\\ * #,##0.00_-;;\\-\"$\"\\ * #,##0.00_-;;_-\"$\"\\ * \"-\"??_-;;_-@_-\r\n"
    "P;P_-* #,##0.00_-;;\\-* #,##0.00_-;;_-* \"-\"??_-;;_-@_-\r\n"
    "P;FArial CE;M200\r\n"
    "P;FArial CE;M200\r\n"
    "P;FArial CE;M200\r\n"
    "P;FArial CE;M200\r\n";

constexpr std::string_view kFixedRecords =
    "F;P0;DG0G8;M255\r\n"
    "B;Y4;X2;D0 1 3 1\r\n"
    "O;D;V0;K47;G100 0.001\r\n";

constexpr int kFontNumber = 5;
constexpr int kMaxWidthColumn = 256;

std::string Cause(int error) { return std::string("\r\n") + std::strerror(error); }

std::string FixedSix(double value) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

const char* AlignLetter(int align) {
  if (align == 1) return "C";
  if (align == 2) return "R";
  return "L";
}

// The work file: the target's name with the extension ".$$$" (another one when the target
// itself has that extension, so that the final file never replaces its own source).
std::filesystem::path WorkPathFor(const std::string& fileName) {
  std::filesystem::path work(fileName);
  if (work.extension() == ".$$$") return work += ".$$$";
  return work.replace_extension(".$$$");
}

}  // namespace

TFreeExcelS::TFreeExcelS(std::string fileName)
    : fileName_(std::move(fileName)), workPath_(WorkPathFor(fileName_)) {
  if (!fileName_.empty() && std::filesystem::path(fileName_).has_filename()) {
    work_ = std::fopen(workPath_.c_str(), "wb");
  } else {
    errno = ENOENT;
  }
  if (work_ == nullptr) {
    throw TextExportError("Can't create file \"" + fileName_ + "\" - Exception:" + Cause(errno));
  }
}

TFreeExcelS::~TFreeExcelS() {
  if (work_ != nullptr) {
    std::fclose(work_);
    std::error_code ignored;
    std::filesystem::remove(workPath_, ignored);
  }
}

void TFreeExcelS::Fail(const std::string& message) const { throw TextExportError(message); }

void TFreeExcelS::CheckCell(int row, int column) const {
  if (row < 1 || column < 1) Fail("Cell (X,Y) can't be 0");
  if (work_ == nullptr) Fail("Can't write in file " + fileName_ + ": the file is closed");
}

void TFreeExcelS::WriteNumber(int row, int column, double value, int decimals) {
  CheckCell(row, column);
  const std::string cell = "F;SM" + std::to_string(kFontNumber) + ";FF" +
                           std::to_string(decimals) + "R;Y" + std::to_string(row) + ";X" +
                           std::to_string(column) + " \r\nC;Y" + std::to_string(row) + ";X" +
                           std::to_string(column) + ";K" + FixedSix(value) + "\r\n";
  if (std::fwrite(cell.data(), 1, cell.size(), work_) != cell.size()) {
    Fail("Can't write number in file " + fileName_ + " Row " + std::to_string(row) + " Col " +
         std::to_string(column) + " - Exception:" + Cause(errno));
  }
}

void TFreeExcelS::WriteString(int row, int column, std::string_view text, int align) {
  CheckCell(row, column);
  std::string cell = std::string("F;P0;FD0") + AlignLetter(align) + ";Y" + std::to_string(row) +
                     ";X" + std::to_string(column) + " \r\nC;Y" + std::to_string(row) + ";X" +
                     std::to_string(column) + ";K\"";
  for (const char c : Win1252ToUtf8(text)) {
    cell += c;
    if (c == ';') cell += ';';
  }
  cell += "\"\r\n";
  if (std::fwrite(cell.data(), 1, cell.size(), work_) != cell.size()) {
    Fail("Can't write String cell in file " + fileName_ + " Row " + std::to_string(row) +
         " Col " + std::to_string(column) + " - Exception:" + Cause(errno));
  }
}

void TFreeExcelS::SetColumnWidth(int column, int width) {
  if (column < 1 || column > kMaxWidthColumn) Fail("Column index can be from 1 to 256");
  widths_[column] = width > 0 ? width : 0;
}

void TFreeExcelS::Close() {
  if (work_ == nullptr) Fail("Can't close the file \"" + fileName_ + "\" - Exception:" + Cause(EBADF));
  const auto closeFailure = [this](int error) {
    Fail("Can't close the file \"" + fileName_ + "\" - Exception:" + Cause(error));
  };
  std::FILE* work = std::exchange(work_, nullptr);
  const bool closed = std::fflush(work) == 0;
  const int flushError = errno;
  std::fclose(work);
  // From here the work file is removed on every way out.
  struct RemoveWork {
    std::filesystem::path path;
    ~RemoveWork() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } removeWork{workPath_};
  if (!closed) closeFailure(flushError);

  std::string head(kOpeningBlock);
  head += "P;ECourier New CE;M" + std::to_string(kFontSize * 20) + "\r\n";
  head += kFixedRecords;
  for (int c = 1; c <= kMaxWidthColumn; ++c) {
    if (widths_[c] > 0) {
      head += "F;W" + std::to_string(c) + " " + std::to_string(c) + " " +
              std::to_string(widths_[c]) + "\r\n";
    }
  }

  StagedFile target{std::filesystem::path(fileName_)};
  if (!target.Open() || !target.Write(head)) closeFailure(errno);
  std::FILE* cells = std::fopen(workPath_.c_str(), "rb");
  if (cells == nullptr) closeFailure(errno);
  char buffer[65536];
  bool copied = true;
  int copyError = 0;
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, cells)) > 0;) {
    if (!target.Write(std::string_view(buffer, got))) {
      copied = false;
      copyError = errno;
      break;
    }
  }
  if (copied && std::ferror(cells)) {
    copied = false;
    copyError = EIO;
  }
  std::fclose(cells);
  if (!copied) closeFailure(copyError);
  if (!target.Write("E\r\n") || !target.Commit()) closeFailure(errno);
}

}  // namespace talvern
