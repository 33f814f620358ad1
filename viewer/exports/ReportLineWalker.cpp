/*
 * Walks the parser's report lines and the lines of any bands they call, splitting each line into
 * text segments and tags. Each piece goes to hooks (TextSegment, ColumnTag, OtherTag, BlankLine)
 * that the concrete export supplies. Lines inside BAND and EVENT definitions and '#' lines are
 * skipped. Text shown on a numbered line is taken from what rendering recorded, matched by line
 * and raw text. Free helpers read print-tag attributes, column headings and header print items for
 * the exports.
 */
#include "viewer/exports/ReportLineWalker.h"

#include <algorithm>
#include <variant>

#include "common/values/ValueReaders.h"
#include "markup/TagText.h"
#include "markup/ViewParser.h"

namespace talvern {

namespace {

// COL tags with a number outside 1..60 get empty text.
constexpr int kMaxColumn = 60;

bool IsBlankLine(const std::string& line) {
  // An empty line passes too, because all_of on an empty range is true.
  return std::all_of(line.begin(), line.end(), IsTrimmable);
}

}  // namespace

ReportLineWalker::ReportLineWalker(TViewParser& parser) : parser_(parser) {}

bool ReportLineWalker::SkipDefinitionLine(const std::string& line) {
  // The closing /BAND or /EVENT line is skipped as well; the search ignores case because both
  // sides are upper-cased.
  if (inBand_) {
    if (Contains(UpperText(line), "/BAND")) inBand_ = false;
    return true;
  }
  if (inEvent_) {
    if (Contains(UpperText(line), "/EVENT")) inEvent_ = false;
    return true;
  }
  return false;
}

void ReportLineWalker::WalkReport(const std::function<void(int)>& onProgress) {
  const std::size_t count = parser_.ReportLines.size();
  for (std::size_t i = 0; i < count; ++i) {
    line_ = i + 1;
    // line_ is 1-based and stays set while a band called from this line is walked.
    WalkLine(std::string(parser_.ReportLines[i]));
    // The progress is taken before the line is counted: four lines report 0, 25, 50 and 75.
    if (onProgress) onProgress(static_cast<int>(i * 100 / count));
  }
  // Zero turns off the lookup of recorded texts for walks made after the report.
  line_ = 0;
}

std::string ReportLineWalker::ShownText(const std::string& raw, bool picture) {
  const bool expands = HasExpansion(raw);
  if (line_ > 0 && (expands || picture)) {
    std::string key = ShownTexts::Key(line_, raw);
    // The counter is kept per line and raw text, so the second identical segment on a line gets
    // the second recorded text.
    std::size_t& taken = shownTaken_[std::move(key)];
    if (const std::string* shown = parser_.Shown.Find(line_, raw, taken)) {
      // The counter moves only when a recorded text is found.
      ++taken;
      return *shown;
    }
  }
  // Without a recorded text, the segment is expanded only when it contains an expansion, then
  // converted the same way as before.
  return parser_.ConvertOemChars(expands ? parser_.ExpandText(raw) : raw);
}

std::string ReportLineWalker::HeadingText(const std::string& raw) {
  // Headings are always expanded and never looked up among the recorded texts.
  return parser_.ConvertOemChars(parser_.ExpandText(raw));
}

void ReportLineWalker::WalkLine(std::string line) {
  // A '#' line is dropped before the definition check, so it can neither open nor close a band.
  if (!line.empty() && line.front() == '#') return;
  if (SkipDefinitionLine(line)) return;
  if (TakeLine(line)) return;
  if (IsBlankLine(line)) {
    if (WalkInDetail) BlankLine();
    return;
  }
  while (!line.empty()) {
    const std::size_t lt = line.find('<');
    const std::size_t gt = line.find('>');
    bool isTag = line.front() == '<' && gt != std::string::npos;
    if (isTag) {
      parser_.TokenizeTag(line);
      // A line that starts with '<' but yields no tokens is handled as text.
      isTag = parser_.Tags().TokenCount > 0;
    }
    if (!isTag) {
      std::string segment;
      // For example, "abc<B>def" gives the segment "abc" and keeps "<B>def". A line that is text
      // from position 0, or has no '>' after its '<', goes out whole.
      if (lt != std::string::npos && lt >= 1 && gt != std::string::npos && lt < gt) {
        segment = line.substr(0, lt);
        line.erase(0, lt);
      } else {
        segment = std::move(line);
        line.clear();
      }
      // Taken in detail or not, so that the records of the line stay in step.
      if (!segment.empty()) {
        std::string shown = ShownText(segment);
        if (WalkInDetail) TextSegment(shown);
      }
      continue;
    }

    const TagTokens& tags = parser_.Tags();
    const std::string name = tags.Tokens[1];
    // The tag ends at its closing ">" outside quotes, as the engine reads it, so that a
    // quoted ">" (PRINT "a>b") leaves no rest of the tag behind as text.
    const std::size_t tagEnd = std::min<std::size_t>(tags.TagEnd, line.size());
    if (name == "COL") {
      // The column number is truncated, and a missing number gives 0, which the range check below
      // turns into empty text.
      const int n = tags.TokenCount >= 2 ? TruncToInt(ParseLength(tags.Tokens[2])) : 0;
      line.erase(0, tagEnd);
      std::string text;
      if (n >= 1 && n <= kMaxColumn) {
        const std::size_t next = line.find('<');
        text = line.substr(0, next);
        // When no further '<' follows, the rest of the line becomes the column text.
        line.erase(0, next == std::string::npos ? line.size() : next);
        // The engine writes (and records) only the fields of visible columns.
        if (ColumnOf(n).Visible) text = ShownText(text);
      }
      // Called even for out-of-range numbers, which then carry empty text.
      ColumnTag(n, text);
    } else {
      // Detail mode is never switched off by the walker, so every later line stays in detail.
      if (name == "DETAIL" || name == "BODY") WalkInDetail = true;
      // Opening a band here makes SkipDefinitionLine skip its lines up to /BAND.
      if (name == "BAND" || name == "/BAND") inBand_ = name == "BAND";
      if (name == "EVENT" || name == "/EVENT") inEvent_ = name == "EVENT";
      if (name == "HEADER" || name == "HEAD" || name == "FOOTER" || name == "FOOT") {
        inFurniture_ = true;
      } else if (name == "/HEADER" || name == "/HEAD" || name == "/FOOTER" || name == "/FOOT") {
        inFurniture_ = false;
      }
      // A PRINT tag in the page header or footer is page furniture: the header ones make
      // the export's heading, and neither belongs among the data rows.
      if (!(inFurniture_ && name == "PRINT")) OtherTag(name);
      line.erase(0, tagEnd);
    }
  }
}

bool ReportLineWalker::IsWalkingBand(int index) const {
  return std::find(bandsWalking_.begin(), bandsWalking_.end(), index) != bandsWalking_.end();
}

bool ReportLineWalker::WalkBand(int index) {
  if (index < 0 || index >= static_cast<int>(parser_.Bands.size())) return false;
  // Returns false for a band that is already being walked, so a band that calls itself does not
  // recurse without end.
  if (IsWalkingBand(index)) return false;
  bandsWalking_.push_back(index);
  // By index: the engine's band list does not change during an export, but a reference
  // into it would not survive if it did.
  for (std::size_t i = 0; i < parser_.Bands[index].Lines.size(); ++i) {
    WalkLine(parser_.Bands[index].Lines[i]);
  }
  bandsWalking_.pop_back();
  return true;
}

PrintTagValues ReportLineWalker::ReadPrintTag() {
  const TagTokens& tags = parser_.Tags();
  PrintTagValues values;
  values.text = tags.TokenCount >= 2 ? tags.Tokens[2] : std::string();
  // Passes over the text token, so the loop starts at the first attribute.
  parser_.NextToken();  // attributes follow the text
  do {
    const std::string token = parser_.NextToken();
    if (token == "ALIGN") {
      values.align = AlignOfName(parser_.NextValue());
    } else if (token == "WIDTH") {
      values.width = parser_.NextValue();
    } else if (token == "XLSCOL") {
      values.xlsCol = TruncToInt(ParseLength(parser_.NextValue()));
    } else if (token == "XLSCOLS") {
      values.xlsCols = TruncToInt(ParseLength(parser_.NextValue()));
    } else if (token == "XLSROW") {
      values.xlsRow = TruncToInt(ParseLength(parser_.NextValue()));
    } else if (token == "XLSROWS") {
      values.xlsRows = TruncToInt(ParseLength(parser_.NextValue()));
    }
  } while (!parser_.CurrentToken().empty());
  return values;
}

// The value is read from the tag's own text exactly as while rendering.
void ReportLineWalker::DefineVariable() { parser_.VarTag(); }

TType_Cols ReportLineWalker::ColumnOf(int n) const {
  TType_Cols column;
  // The column is copied, so callers work on a snapshot.
  parser_.GetColumn(n, column);
  return column;
}

void ReportLineWalker::WalkColumnHeading(const ColumnHeadingSink& sink) {
  for (int i = 1; i <= parser_.HeaderLineCount(); ++i) {
    TType_Dat_Header line;
    parser_.GetHeaderLine(i, line);
    // Header lines all go to column 0, and only those with Advance end a row.
    sink.cell(0, TrimText(line.Text));
    if (line.Advance) sink.endRow();
  }
  for (int n = 1; n <= parser_.LastColumn(); ++n) {
    const TType_Cols column = ColumnOf(n);
    // The title is expanded before the visibility check, so even hidden columns have it expanded.
    const std::string title = HeadingText(column.Title);
    if (!column.Visible) continue;
    // For example, a column of Size 10 reports a width of 11.
    if (sink.titleWidth) sink.titleWidth(n, column.Size + 1);
    sink.cell(n, TrimByAlign(title, column.Align));
  }
  // The column titles always end with a row of their own, even when no column is visible.
  sink.endRow();
}

std::string TrimByAlign(const std::string& text, int align) {
  // Centred text is trimmed on both sides, right-aligned text on the left only, and any other
  // alignment on the right only.
  if (align == 1) return TrimText(text);
  if (align == 2) return TrimLeftText(text);
  return TrimRightText(text);
}

int AlignOfName(const std::string& value) {
  // Matched regardless of case. Any other name, empty included, means left (0).
  const std::string upper = UpperText(value);
  if (upper == "CENTER") return 1;
  if (upper == "RIGHT") return 2;
  return 0;
}

std::vector<const TInst_Print*> HeaderPrintItems(const TViewParser& parser) {
  std::vector<const TInst_Print*> items;
  for (const PrintItem& entry : parser.PrintItems) {
    const auto* item = std::get_if<TInst_Print>(&entry);
    // Only print items placed in the header with a positive XlsCol are kept.
    if (item != nullptr && item->Placement == kPlacementHeader && item->XlsCol > 0) {
      // The pointers point into parser.PrintItems and are valid only while that list is unchanged.
      items.push_back(item);
    }
  }
  return items;
}

double ItemTopInches(const TViewParser& parser, const TInst_Print& item) {
  // Reads the item's Top using the parser's Units.
  return ParseLength(item.Top, true, parser.Units);
}

}  // namespace talvern
