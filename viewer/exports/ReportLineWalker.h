// The walk over a processed report that the text exports share: lines are cut into text
// segments and tags from the front, as the engine cut them while rendering, and each piece
// is handed to the export. The exports differ only in what they make of the pieces.
//
// Contract:
// - The engine has processed the report; its ReportLines (escape-converted lines included)
//   are walked again and its final state is read. Only VAR tags write to it.
// - A line starting with "#" is skipped, and so are the lines of a band or event
//   definition (from a BAND or EVENT tag to the next line holding "/BAND" or "/EVENT"):
//   they are report content only where a PRINT tag or a page start replays them. A blank
//   line (nothing but characters 0 to 32) is a row end while in the detail part and
//   nothing else.
// - A text segment is the text before a "<" that stands before the first ">", else the
//   whole rest of the line. A tag is anything that starts the line with "<", has a ">"
//   and yields a name; it is removed up to its closing ">" (the first one outside quotes,
//   as the engine's tokenizer finds it). Tags are not checked against the engine's known
//   tags: an export ignores a name it does not handle.
// - PRINT tags inside a HEADER or FOOTER block are page furniture, not data: they do not
//   reach the export (the header ones make its heading, see HeaderPrintItems).
// - COL tags reach ColumnTag in and out of the detail part; the text after the tag up to
//   the next "<" goes with it when the number is between 1 and 60.
// - Text segments and COL texts reach the export as the page showed them (ShownText):
//   variables, dates and page numbers expanded as the print object received them while
//   the report ran, OEM characters converted. The export converts nothing again.
// - While another tag's handler runs, the engine's token cursor stands on the tag name.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "markup/StoredObjects.h"

namespace talvern {

class TViewParser;

/// The values of a PRINT tag an export reads.
struct PrintTagValues {
  std::string text;   // token 2: the text, or the name of a band
  int align = 0;      // ALIGN: LEFT 0, CENTER 1, RIGHT 2
  std::string width;  // WIDTH as written
  int xlsCol = 0;     // XLSCOL
  int xlsCols = 0;    // XLSCOLS
  int xlsRow = 0;     // XLSROW
  int xlsRows = 0;    // XLSROWS
};

class ReportLineWalker {
 public:
  explicit ReportLineWalker(TViewParser& parser);
  virtual ~ReportLineWalker() = default;
  ReportLineWalker(const ReportLineWalker&) = delete;
  ReportLineWalker& operator=(const ReportLineWalker&) = delete;

  /// Walks every report line; after each, onProgress gets (index from 0) * 100 / count.
  void WalkReport(const std::function<void(int)>& onProgress);
  /// Walks one report line.
  void WalkLine(std::string line);
  /// Walks the lines of band index; false (and nothing walked) when that band is being
  /// walked already, so that a band printing itself cannot recurse without end.
  bool WalkBand(int index);
  /// True while band index is being walked.
  bool IsWalkingBand(int index) const;

 protected:
  /// Every line that is neither a comment nor part of a band or event definition, before
  /// it is walked; true when the export takes the whole line itself (a memo's text).
  virtual bool TakeLine(const std::string& /*line*/) { return false; }
  /// A blank line while in the detail part.
  virtual void BlankLine() = 0;
  /// A non-empty text segment while in the detail part.
  virtual void TextSegment(const std::string& text) = 0;
  /// A COL tag: n is its number; text is what followed it when 1 <= n <= 60, else empty.
  virtual void ColumnTag(int n, const std::string& text) = 0;
  /// Any other tag, by its upper-case name; DETAIL and BODY have set WalkInDetail and
  /// BAND, /BAND, EVENT, /EVENT the definition state first.
  virtual void OtherTag(const std::string& name) = 0;

  /// Reads the PRINT tag that the engine's tokenizer holds.
  PrintTagValues ReadPrintTag();
  /// The text the page showed for raw text of the line being walked: what the print
  /// object received for it while the report ran (the engine's Shown records, taken in
  /// order), else raw expanded now and converted. With picture set (a PRINT tag, whose
  /// PIC formats even plain text) the records are asked whatever raw holds.
  std::string ShownText(const std::string& raw, bool picture = false);
  /// A text of the heading (a column title, a header item): expanded and converted as the
  /// engine does it at every page.
  std::string HeadingText(const std::string& raw);
  /// Defines the variable of the VAR tag that the engine's tokenizer holds.
  void DefineVariable();
  /// Column definition n as the engine hands it out (a default record beyond LastColumn).
  TType_Cols ColumnOf(int n) const;

  /// Where the heading of a column report goes.
  struct ColumnHeadingSink {
    std::function<void(int column, const std::string& text)> cell;
    std::function<void()> endRow;
    /// The width of a titled column in letters; empty when the export keeps no widths.
    std::function<void(int column, int letters)> titleWidth;
  };
  /// The heading of a column report: the page header lines (a row ends after each line
  /// that advances), then the trimmed title of every visible column, and the row ends. A
  /// title's width goes to its own column, wherever the header lines left the cursor.
  void WalkColumnHeading(const ColumnHeadingSink& sink);

  TViewParser& parser_;
  bool WalkInDetail = false;

 private:
  bool SkipDefinitionLine(const std::string& line);

  std::size_t line_ = 0;  // 1-based report line being walked; 0 in the heading
  std::unordered_map<std::string, std::size_t> shownTaken_;  // records taken per key
  std::vector<int> bandsWalking_;
  bool inBand_ = false;
  bool inEvent_ = false;
  bool inFurniture_ = false;  // between HEADER/FOOTER and its closing tag
};

/// Text trimmed by an alignment: left loses trailing blanks, centre both ends, right
/// leading blanks.
std::string TrimByAlign(const std::string& text, int align);

/// LEFT 0, CENTER 1, RIGHT 2; anything else left.
int AlignOfName(const std::string& value);

/// The header-placed PRINT items with an XLSCOL, in report order: what the exports put in
/// their heading when the report defines no columns.
std::vector<const TInst_Print*> HeaderPrintItems(const TViewParser& parser);

/// The vertical position of a stored PRINT item in inches, for comparing heading rows.
double ItemTopInches(const TViewParser& parser, const TInst_Print& item);

}  // namespace talvern
