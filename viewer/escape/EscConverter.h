// EscConverter: turns the plain output of a line-printer program, with printer escape
// sequences in it, into report markup one raw line at a time.
//
// Contract:
// - One converter serves one report per program run. Construct it with the ESC definition
//   file (any path; "spooldrv/<name>.esc" in the program directory by convention); the
//   constructor reads the file and runs LoadEscEntries. The file is never written.
// - A missing or unreadable definition file reads as an empty one: no entries, empty page
//   set-up, 66 lines per page, data bound 60, the default base font. FileProblem() then
//   holds a message naming the file, for the host's log or standard error.
// - Install(parser) puts ConvertEscLine on the engine's OnEscLinea hook; the engine then
//   interprets the converted line in place of the raw one and keeps it in ReportLines.
//   The converter must outlive the engine's ProcessReport calls.
// - ConvertEscLine is stateful: it counts the lines of the current physical page, and the
//   first call of the run prepends the page set-up and base font. Call it once per raw
//   line, in file order.
// - A form feed in a raw line ends the physical page at that point, as the printer would:
//   the text before it belongs to the ending page, the text after it begins the next one,
//   whether it follows the form feed directly or after escape sequences. Likewise the
//   first text after a page ended by the line count starts the new page, on an escape
//   line too. Form feed characters never reach the markup.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/PrintFont.h"

namespace talvern {

class IniFile;
class TViewParser;

/// One escape entry of a definition file: a decoded sequence and the font it stands for.
struct TTypeEscFile {
  std::string Escape;    // decoded character sequence looked for in report lines
  std::string FontName;  // face put in the generated tag
  std::string FontSize;  // size put in the generated tag, copied as written
  bool FontBold = false;
  bool FontItalic = false;
  bool FontUnderline = false;
  bool operator==(const TTypeEscFile&) const = default;
};

/// Decodes the "\x" notation of an Escape value: every "\x" and the three characters after
/// it (decimal, or "$" and hexadecimal; anything else is 0) become one character, the code
/// taken modulo 256. Repeats on the first remaining occurrence until none is left.
std::string DecodeEscapeNotation(std::string_view value);

/// The font tag an escape entry is replaced by: face, size and all three styles set.
std::string EscFontTag(const TTypeEscFile& entry);

/// Face of the base font when the definition file names none.
inline constexpr std::string_view kEscDefaultFace = "Courier New";

/// Converts escape-sequence print output to markup for the markup engine.
class EscConverter {
 public:
  /// Reads the definition file and loads its entries (see the contract for a bad file).
  explicit EscConverter(const std::filesystem::path& definitionFile);
  ~EscConverter();
  EscConverter(const EscConverter&) = delete;
  EscConverter& operator=(const EscConverter&) = delete;

  /// Installs ConvertEscLine as the engine's OnEscLinea; its log lines go to the engine's
  /// debug log ("ESC convertida: ..."), written only when the engine's LogEnabled is on.
  void Install(TViewParser& parser);

  /// Fills the entry list from every section named "ESC_..." except "ESC_DEFAULT".
  void LoadEscEntries();
  /// The raw line converted to markup (the OnEscLinea handler).
  std::string ConvertEscLine(const std::string& Linea);
  /// Replaces the first occurrence of each entry's sequence by its font tag; true when any
  /// entry matched.
  bool ApplyEscEntries(std::string& line) const;
  /// The base font from section "ESC_DEFAULT" (or the default font without it).
  PrintFont ReadBaseFont() const;

  /// Receives each "ESC convertida: " message; set by Install, may be set by a host.
  std::function<void(const std::string&)> OnLog;

  const std::vector<TTypeEscFile>& Entries() const { return entries_; }
  /// Line number within the current physical page; -1 before the first line.
  int LineNumber() const { return lineNumber_; }
  int PageLength() const { return pageLength_; }
  int DataBound() const { return dataBound_; }
  bool NewPagePending() const { return newPagePending_; }
  /// Why the definition file was read as empty, or nothing when it was read.
  const std::optional<std::string>& FileProblem() const { return fileProblem_; }

 private:
  std::string PageSetup();
  std::string ConvertSegment(std::string segment);
  void EndPhysicalPage();
  /// ApplyEscEntries; when printedText is given, it receives the line without the font
  /// tags put in (the text the print file itself prints on that line).
  bool ReplaceEscEntries(std::string& line, std::string* printedText) const;

  std::unique_ptr<IniFile> file_;
  std::optional<std::string> fileProblem_;
  std::vector<TTypeEscFile> entries_;
  int lineNumber_ = -1;
  int pageLength_ = 66;
  int dataBound_ = 60;
  bool newPagePending_ = false;
  // An escape line put text on the current physical page (escape lines are not counted).
  bool textOnPage_ = false;
};

}  // namespace talvern
