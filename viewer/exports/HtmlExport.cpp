// TexpHTMLfile: the report as one HTML page of tables.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/values/Colors.h"
#include "common/values/ValueReaders.h"
#include "common/values/Win1252.h"
#include "markup/TagText.h"
#include "markup/ViewParser.h"
#include "viewer/exports/ReportLineWalker.h"
#include "viewer/exports/StagedFile.h"
#include "viewer/exports/TextExports.h"

namespace talvern {

namespace {

// Converts the report color to RGB first, then prints each channel as two uppercase hex digits;
// the buffer of 8 holds the seven characters of "#RRGGBB" and the terminator.
std::string HtmlColor(Color color) {
  const Color rgb = ColorToRGB(color);
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
  return text;
}

// The pixel size written is two more than the font's size: a 10-point font gives "12".
std::string FontSize(const PrintFont& font) { return std::to_string(font.size + 2); }

// Tags open in the order bold, italic, underline; StyleClosing emits the closing tags for the same
// three flags.
std::string StyleOpening(const FontStyle& style) {
  std::string tags;
  if (style.bold) tags += "<b>";
  if (style.italic) tags += "<i>";
  if (style.underline) tags += "<u>";
  return tags;
}

std::string StyleClosing(const FontStyle& style) {
  std::string tags;
  if (style.bold) tags += "</b>";
  if (style.italic) tags += "</i>";
  if (style.underline) tags += "</u>";
  return tags;
}

// Alignment codes as the report uses them: 1 centre, 2 right; any other value, 0 included, is
// left.
const char* AlignName(int align) {
  if (align == 1) return "center";
  if (align == 2) return "right";
  return "left";
}

// Report text is text, never markup: "<", ">", "&" and '"' in a field are written as
// entities so that they can neither break the page nor inject elements. Letters beyond
// ASCII become character references, which every reader decodes the same whatever
// encoding it assumes for a page that declares none.
std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Bytes from 0x80 up are read as Windows-1252 and written as the decimal code point, so
        // 0xE9 becomes "&#233;".
        if (static_cast<unsigned char>(c) >= 0x80) {
          out += "&#" +
                 std::to_string(static_cast<unsigned>(Win1252ToUnicode(static_cast<unsigned char>(c)))) +
                 ";";
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Turns the parser's report lines into HTML table rows: the base walker calls the overrides for
// blank lines, plain text, column tags and other tags, while this class builds the current line in
// current_ and keeps finished lines in lines_.
class HtmlWalker final : public ReportLineWalker {
 public:
  // The column count and the title font are read once, when the walker is built, and serve every
  // row afterwards.
  explicit HtmlWalker(TViewParser& parser)
      : ReportLineWalker(parser),
        columnCount_(parser.LastColumn()),
        titleFont_(parser.ColumnTitleFont()) {}

  void Opening();
  void Heading();
  void Closing();
  /// The output lines, each followed by CR LF; the current line is not part of them.
  std::string Output() const;

 private:
  void BlankLine() override { Flush(); }
  void TextSegment(const std::string& text) override;
  void ColumnTag(int n, const std::string& text) override;
  void OtherTag(const std::string& name) override;

  // Append builds on the current line, while Emit adds a finished line at once; Emit after
  // unflushed Append text puts the new line before that text, which is why callers Flush first.
  void Append(const std::string& text) { current_ += text; }
  void Flush();
  void Emit(const std::string& line) { lines_.push_back(line); }
  int PageWidth();

  int columnCount_;
  PrintFont titleFont_;
  // Style of the data cells; its size is the engine's default report font size.
  PrintFont styleFont_;
  // Index of the last alternating row color used, 1-based once rows begin; 0 means none used yet.
  int rowColor_ = 0;
  std::vector<std::string> lines_;
  std::string current_;
};

// The last, empty entry adds a blank line after the outer table cell opens.
void HtmlWalker::Opening() {
  for (const char* line :
       {"<html>", "<head>", "   <style type=\"text/css\">", "      a { text-decoration: none}",
        "   </style>", "</head>",
        "<body text=\"#000000\" link=\"#000000\" alink=\"#000000\" blink=\"#000000\">",
        "<center>", "<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\">",
        "<tr><td align=\"center\">", ""}) {
    Emit(line);
  }
}

// Page width in points: the paper's inches as the page stands, times 72, rounded; a portrait width
// of 8.5 inches gives 612.
int HtmlWalker::PageWidth() {
  PrintObject& po = parser_.PrintObj();
  const double inches =
      po.GetOrientation() == Orientation::Landscape ? po.PaperHeight() : po.PaperWidth();
  return TruncToInt(std::round(inches * 72));
}

// Writes the header table and the column titles. A report with columns takes its header from the
// parser's header lines; one without columns takes it from its header print items and TITLEDETAIL
// bands. Both branches close the header tables and leave the body's table open for the rows that
// follow.
void HtmlWalker::Heading() {
  std::string bgColor;
  int border = 0;
  // GetHeaderColors fills in the background color text and the border width of the header table.
  parser_.GetHeaderColors(bgColor, border);
  Append("<table cellspacing=0 cellpadding=0 width=\"" + std::to_string(PageWidth()) +
         "\"border=\"" + std::to_string(border) + "\"bgcolor=\"" +
         HtmlColor(ParseColor(bgColor)) + "\">");
  Flush();
  Emit("<tr><td>");
  Emit("<table width=\"100%\" border=0 cellspacing=0 cellpadding=0>");
  Append("   <tr><td width=\"100%\">");

  if (parser_.LastColumn() > 0) {
    for (int i = 1; i <= parser_.HeaderLineCount(); ++i) {
      TType_Dat_Header line;
      parser_.GetHeaderLine(i, line);
      Append(std::string("<div align=\"") + AlignName(line.Align) + "\"><font color=\"" +
             HtmlColor(line.Font.color) + "\" style=\"font-size:" + FontSize(line.Font) +
             "px; \">" + StyleOpening(line.Font.style) + Escaped(TrimText(line.Text)) +
             "</div>");
      // A header line with Advance ends the current row and starts a new one; lines without it
      // share one cell.
      if (line.Advance) {
        Append("   </td></tr>");
        Flush();
        Append("   <tr><td>");
      }
    }
    Flush();
    Emit("</td></tr></table>");
    Emit("</td></tr></table>");
    Emit("<br>");
    Emit("<table width=\"100%\" border=0 cellspacing=1 cellpadding=0>");
    Emit("<tr>");
    for (int n = 1; n <= columnCount_; ++n) {
      const TType_Cols column = ColumnOf(n);
      const std::string title = HeadingText(column.Title);
      if (!column.Visible) continue;
      Append(std::string("<td nowrap align=\"") + AlignName(column.Align) + "\" bgColor=\"" +
             HtmlColor(ParseColor(column.BgColor)) + "\"><font color=\"" +
             HtmlColor(titleFont_.color) + "\" style=\"font-size:" + FontSize(titleFont_) +
             "px; \">" + StyleOpening(titleFont_.style) +
             Escaped(TrimByAlign(title, column.Align)) + "</td>");
    }
    Flush();
    Emit("</tr>");
    return;
  }

  double previousTop = 0;
  for (const TInst_Print* item : HeaderPrintItems(parser_)) {
    const double top = ItemTopInches(parser_, *item);
    // An item starts a new row whenever its top lies below the previous one, and items at the same
    // top share a row; previousTop starts at 0, so an item at the very top joins the row already
    // opened.
    if (top > previousTop) {
      Append("</td></tr>");
      Flush();
      Append("   <tr><td>");
    }
    previousTop = top;
    Append(std::string("<div align=\"") + AlignName(item->Align) + "\">" +
           Escaped(HeadingText(item->Text)) + "</div>");
  }
  Flush();
  Emit("</td></tr></table>");
  Emit("</td></tr></table>");
  Emit("<br>");
  Emit("<table width=\"100%\" border=0 cellspacing=5 cellpadding=0>");
  Emit("<tr>");
  // Each TITLEDETAIL band is walked through the overrides and closed as its own row.
  for (std::size_t i = 0; i < parser_.Bands.size(); ++i) {
    if (parser_.Bands[i].Name != "TITLEDETAIL") continue;
    WalkBand(static_cast<int>(i));
    Flush();
    Emit("</tr>");
  }
}

void HtmlWalker::Closing() {
  for (const char* line : {"</td></tr>", "</table>", "</body>", "</html>"}) Emit(line);
}

std::string HtmlWalker::Output() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

// An empty current line is never pushed, so repeated Flush calls add no blank lines.
void HtmlWalker::Flush() {
  if (current_.empty()) return;
  lines_.push_back(std::move(current_));
  current_.clear();
}

void HtmlWalker::TextSegment(const std::string& text) {
  Append("<td nowrap align=\"left\">" + Escaped(text) + "</td>");
}

// Column 1 opens a row, and column columnCount_ closes and flushes it; columns past 60 and hidden
// columns give no cell.
void HtmlWalker::ColumnTag(int n, const std::string& text) {
  if (n == 1) {
    const int pairs = parser_.ColumnColorCount();
    if (pairs == 0) {
      Append("<tr>");
    } else {
      // With three color pairs, rows use 1, 2, 3, 1, 2 and so on: the index wraps to 1 after the
      // last pair.
      rowColor_ = rowColor_ >= pairs ? 1 : rowColor_ + 1;
      Color background = 0;
      Color foreground = 0;
      parser_.GetColumnColor(rowColor_, background, foreground);
      Append("<tr bgcolor=\"" + HtmlColor(background) + "\">");
    }
  }
  if (n >= 1 && n <= 60) {
    const TType_Cols column = ColumnOf(n);
    if (column.Visible) {
      const std::string cell = TrimByAlign(text, column.Align);
      Append(std::string("<td nowrap align=\"") + AlignName(column.Align) +
             "\"><font style=\" font-size:" + FontSize(styleFont_) + "px;\" >" +
             StyleOpening(styleFont_.style) + Escaped(cell) + StyleClosing(styleFont_.style) +
             "</td>");
    }
  }
  if (n == columnCount_) {
    Append("</tr>");
    Flush();
  }
}

void HtmlWalker::OtherTag(const std::string& name) {
  FontStyle& style = styleFont_.style;
  if (name == "B" || name == "/B") {
    style.bold = name == "B";
  } else if (name == "I" || name == "/I") {
    style.italic = name == "I";
  } else if (name == "U" || name == "/U") {
    style.underline = name == "U";
  } else if (name == "BR") {
    Flush();
    // A line break becomes a spacer row of its own across all columns, after the current line is
    // flushed.
    Emit("<tr><td colspan=\"" + std::to_string(columnCount_) + "\">&nbsp;</td></tr>");
  } else if (name == "PRINT") {
    const PrintTagValues print = ReadPrintTag();
    if (const int band = parser_.FindBand(print.text); band >= 0) {
      // A band that is already being walked is not entered again, so a PRINT of its own band does
      // not recurse.
      if (IsWalkingBand(band)) return;
      Append("<tr>");
      WalkBand(band);
      Append("</tr>");
      Flush();
      return;
    }
    const std::string text = ShownText(print.text, true);
    // Plain PRINT text gets a cell only when it names a spreadsheet column above 0.
    if (print.xlsCol > 0) {
      Append(std::string("<td nowrap align=\"") + AlignName(print.align) + "\">" +
             Escaped(TrimByAlign(text, print.align)) + "</td>");
    }
  } else if (name == "VAR") {
    DefineVariable();
  }
}

}  // namespace

TexpHTMLfile::TexpHTMLfile(TViewParser& parser) : parser_(parser) {}

// The walker lives only for this call, and the steps run in order: page opening, header, body
// lines with progress, closing tags, then one write of the whole output.
void TexpHTMLfile::Execute() {
  HtmlWalker walker(parser_);
  walker.Opening();
  walker.Heading();
  walker.WalkReport(OnProgress);
  walker.Closing();
  // The current line is not flushed at the end: a row the report left open is not written.
  WriteExportFile(FileName, walker.Output());
}

}  // namespace talvern
