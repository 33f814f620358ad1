// Column tags: DEFCOL (also DEFINECOL and TAB) defines numbered columns with titles,
// COL writes a field into one of them, rows may span several lines and get alternating
// background colours.
#include <algorithm>
#include <string>

#include "markup/TagText.h"
#include "markup/ViewParser.h"

namespace talvern {
namespace {

constexpr int kMaxColumns = 60;
constexpr double kTitleGap = 0.04;  // space between title lines and below the title block

bool IsChainExpr(const std::string& leftExpr) { return StartsWith(leftExpr, "+"); }

// The distance written after the "+" of a chained column's LEFT.
double ChainGap(const std::string& leftExpr, ReportUnits units) {
  return ParseLength(std::string_view(leftExpr).substr(1), true, units);
}

// The column number of a COL tag; plain digits, by far the common case, are read directly.
int ColumnNumber(std::string_view token) {
  if (!token.empty() && token.size() <= 4 &&
      std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int n = 0;
    for (char c : token) n = n * 10 + (c - '0');
    return n;
  }
  return TruncToInt(ParseLength(token));
}

}  // namespace

// Tokens are read in order: a positive number selects a column and resets it, and each later
// attribute applies to that column until the next number. An attribute's value is consumed even
// when no valid column is selected. Inside `continue`, a do-while still tests its condition, so
// the loop ends on an empty token as usual.
void TViewParser::DefineColumns() {
  PrintObject& po = *printObject_;
  int n = kMaxColumns;  // attributes before any column number apply to column 60
  bool named = false;
  // Returns null for numbers outside 1..60. For example, after "75", the attributes that follow
  // are read and then dropped.
  auto column = [&]() -> TType_Cols* {
    return n >= 1 && n <= kMaxColumns ? &Columns[static_cast<std::size_t>(n)] : nullptr;
  };

  TokenCursor = 1;
  do {
    const std::string token = NextToken();
    TType_Cols* c = column();
    if (token == "LEFT") {
      const std::string v = NextValue();
      if (!c) continue;
      if (StartsWith(TrimText(v), "+")) {
        // A chained LEFT is kept as text, at most 10 characters, and Left is left untouched. The
        // position is worked out later, only while Left is still 0, once the previous column's end
        // is known.
        c->LeftExpr = TrimText(v).substr(0, 10);
      } else {
        // An absolute LEFT is measured from TextMargin(), not from the page edge.
        c->Left = static_cast<float>(TextMargin() + ParseLength(v, true, Units));
      }
    } else if (token == "LINE") {
      const std::string v = NextValue();
      if (!c) continue;
      if (StartsWith(TrimText(v), "+")) {
        // "+n" moves the shared ColumnDefLine, so columns numbered later in this or following tags
        // start on that line too. For example, ColumnDefLine 1 with LINE=+1 gives 2.
        ColumnDefLine += TruncToInt(ParseLength(TrimText(v).substr(1)));
        c->Line = ColumnDefLine;
      } else {
        c->Line = TruncToInt(ParseLength(v));
      }
    } else if (token == "WIDTH") {
      const std::string v = NextValue();
      if (!c) continue;
      c->Width = static_cast<float>(ParseLength(v, true, Units));
      // When no SIZE was given, the character count follows from the width. For example, a width
      // of 1.0 with "X" 0.1 wide gives Size 10.
      const double x = po.TextWidth("X");
      if (c->Size == 0 && x > 0) c->Size = TruncToInt(c->Width / x);
    } else if (token == "SIZE" || token == "TEXTSIZE") {
      const std::string v = NextValue();
      if (!c) continue;
      // At least 1. When WIDTH has not been set yet, the width is derived from the size, so
      // whichever of the two comes first decides the other.
      c->Size = std::max(1, TruncToInt(ParseLength(v)));
      if (c->Width == 0) c->Width = static_cast<float>(c->Size * po.TextWidth("X"));
    } else if (token == "TEXTPOS") {
      const std::string v = NextValue();
      if (c) c->TextPos = TruncToInt(ParseLength(v));
    } else if (token == "BGCOLOR") {
      const std::string v = NextValue();
      if (c) c->BgColor = TrimText(v);
    } else if (token == "BORDER") {
      const std::string v = NextValue();
      if (c) c->Border = TruncToInt(ParseLength(v));
    } else if (token == "TITLE") {
      const std::string v = NextValue();
      if (c) c->Title = TrimText(v);
    } else if (token == "ALIGN") {
      const std::string v = UpperText(NextValue());
      if (!c) continue;
      if (v == "LEFT") c->Align = 0;
      if (v == "CENTER") c->Align = 1;
      if (v == "RIGHT") c->Align = 2;
    } else if (token == "VISIBLE") {
      const std::string v = UpperText(TrimText(NextValue()));
      if (c && (v == "NO" || v == "FALSE" || v == "0")) c->Visible = false;
    } else if (token == "AUTOLINE") {
      // Lets a chained column move to a new line when it would pass the right margin.
      if (c) c->AutoPlace = true;
    } else if (token == "TOTAL") {
      const std::string v = NextValue();
      if (c) c->Total = UpperText(TrimText(v));
    } else {
      // Any other token is tried as a number. Tokens that do not give a positive value leave the
      // selected column as it is.
      const double number = ParseLength(token);
      if (number > 0) {
        n = TruncToInt(number);
        named = true;
        if (TType_Cols* fresh = column()) {
          *fresh = TType_Cols{};
          fresh->Line = ColumnDefLine;
        }
      }
    }
  } while (!CurrentToken().empty());

  // Column 60 counts once a tag names it; without a number it only collects stray attributes.
  if (n >= 1 && (n < kMaxColumns || (n == kMaxColumns && named))) {
    // Only the first column definition fixes the title font, the title block height and the Y
    // where titles begin.
    if (ColumnTitlesActive == 0) {
      ColumnTitleFont_ = CurrentFont;
      ColumnBlockHeight = po.LineHeightInUnits() + kTitleGap;
      ColumnTitlesActive = 1;
      ColumnTitleY = po.GetY() + kTitleGap;
    }
    // Records the number from the latest tag. It bounds the title loop, and ColumnStep takes it as
    // the end of a row.
    LastColumn_ = n;
    if (Columns[static_cast<std::size_t>(n)].Width == 0) {
      Columns[static_cast<std::size_t>(n)].Width = 0.5f;
    }
  }
  // In the body, a newly defined column is placed and its title written at once.
  if (InDetail && n >= 1 && n <= kMaxColumns && Columns[static_cast<std::size_t>(n)].Visible) {
    PlaceColumn(n);
  }
}

void TViewParser::PrintColumnTitles() {
  PrintObject& po = *printObject_;
  po.PushFont();
  po.SetFont(ColumnTitleFont_);
  int maxLine = 0;
  int previous = 0;
  // ColumnTop, when set, overrides the default position just below the header.
  const double top = ColumnTop != 0 ? ColumnTop : MarginTop + HeaderHeight + kTitleGap;

  for (int i = 1; i <= LastColumn_; ++i) {
    TType_Cols& c = Columns[static_cast<std::size_t>(i)];
    if (!c.Visible) continue;
    // A chained AUTOLINE column that would end past the right margin moves to the next line at
    // TextMargin() + ColumnWrapLeft. For example, a previous end of 6.5, gap 0.2 and width 1.5
    // give 8.2, which passes 8.5 - 0.5 = 8.0 and wraps. The wrap sets Left, so the chaining step
    // below is skipped for it.
    if (IsChainExpr(c.LeftExpr) && c.Left == 0 && c.AutoPlace && previous > 0) {
      const double end = po.ColumnEnd(previous) + ChainGap(c.LeftExpr, Units) + c.Width;
      c.Line = maxLine;
      if (end > PageWidth - MarginRight) {
        c.Line = maxLine + 1;
        c.Left = static_cast<float>(TextMargin() + ColumnWrapLeft);
      }
    } else if (c.AutoPlace && c.Line == 0) {
      c.Line = maxLine;
    }
    po.SetY(top + (po.LineHeightInUnits() + kTitleGap) * c.Line);
    maxLine = std::max(maxLine, c.Line);
    // Left is stored in Columns, so this runs once. Later pages reuse the resolved position.
    if (IsChainExpr(c.LeftExpr) && c.Left == 0) {
      c.Left = static_cast<float>(previous > 0
                                      ? po.ColumnEnd(previous) + ChainGap(c.LeftExpr, Units)
                                      : MarginLeft);
    }
    po.SetColumn(i, c.Left, c.Width);
    if (!c.Title.empty()) {
      const std::string text = ConvertOemChars(ExpandText(c.Title));
      // A bordered title goes into a shaded cell padded with a space on each side. Otherwise Align
      // 1 centres it, 2 right-aligns it and anything else writes it left.
      if (c.Border > 0) {
        const double y = po.GetY();
        po.WriteShadedCell(c.Border, ParseColor(c.BgColor), po.ColumnStart(i), y,
                           po.ColumnEnd(i), y + po.LineHeightInUnits(), " " + text + " ", i,
                           c.Align);
      } else if (c.Align == 1) {
        po.WriteColumnCentered(i, text, kCurrentLine);
      } else if (c.Align == 2) {
        po.WriteColumnRight(i, text, kCurrentLine);
      } else {
        po.WriteColumn(i, text, kCurrentLine);
      }
    }
    previous = i;
  }

  // The block grows with the highest line any column uses, so the space check in ColumnStep covers
  // multi-line rows.
  ColumnBlockHeight =
      po.LineHeightInUnits() + kTitleGap + (po.LineHeight() + kTitleGap) * maxLine;
  po.PopFont();
  ResetDetailArea();
  // The next COL row starts with no column open.
  CurrentColumn = 0;
}

// Places one column defined inside the body. CurrentColumn serves as the previous column for
// chaining, and ColumnTitleY as the base Y.
void TViewParser::PlaceColumn(int n) {
  PrintObject& po = *printObject_;
  TType_Cols& c = Columns[static_cast<std::size_t>(n)];
  const int previous = CurrentColumn;
  if (IsChainExpr(c.LeftExpr) && c.Left == 0 && c.AutoPlace && previous > 0) {
    const double end = po.ColumnEnd(previous) + ChainGap(c.LeftExpr, Units) + c.Width;
    c.Line = ColumnDefLine;
    if (end > PageWidth - MarginRight) {
      // A wrap advances the shared ColumnDefLine, so columns defined after this one continue on
      // the new line.
      ++ColumnDefLine;
      c.Line = ColumnDefLine;
      c.Left = static_cast<float>(TextMargin() + ColumnWrapLeft);
    }
  } else if (c.AutoPlace && c.Line == 0) {
    c.Line = ColumnDefLine;
  }
  if (c.Line < 1) {
    po.SetY(ColumnTitleY);
  } else {
    const double d = (po.LineHeightInUnits() + kTitleGap) * c.Line;
    if (d > ColumnBlockHeight) ColumnBlockHeight = d + po.LineHeightInUnits() + 0.06;
    po.SetY(ColumnTitleY + d);
  }
  if (IsChainExpr(c.LeftExpr) && c.Left == 0) {
    c.Left = static_cast<float>(previous > 0
                                    ? po.ColumnEnd(previous) + ChainGap(c.LeftExpr, Units)
                                    : MarginLeft);
  }
  // The next column placed chains after this one.
  CurrentColumn = n;
  po.SetColumn(n, c.Left, c.Width);
  if (!c.Title.empty()) {
    // The title is written in the title font, as the titles at the top of a page are.
    po.PushFont();
    po.SetFont(ColumnTitleFont_);
    const std::string text = ConvertOemChars(ExpandText(c.Title));
    if (c.Border > 0) {
      const double y = po.GetY();
      po.WriteShadedCell(c.Border, ParseColor(c.BgColor), po.ColumnStart(n), y,
                         po.ColumnEnd(n), y + po.LineHeightInUnits(), " " + text + " ", n,
                         c.Align);
    } else if (c.Align == 1) {
      po.WriteColumnCentered(n, text, kCurrentLine);
    } else if (c.Align == 2) {
      po.WriteColumnRight(n, text, kCurrentLine);
    } else {
      po.WriteColumn(n, text, kCurrentLine);
    }
    po.PopFont();
  }
}

void TViewParser::ColumnStep(std::string_view& rest) {
  PrintObject& po = *printObject_;
  // Tokens are numbered from 1, with the tag name in Tokens[1], so the column number is Tokens[2].
  const int n = ColumnNumber(tags_.TokenCount >= 2 ? std::string_view(tags_.Tokens[2]) : std::string_view());
  const bool colours = ColumnColorCount_ > 0;

  // Column 1 starts a row: it closes any row left open, checks the space and, when colours are
  // set, draws the next band.
  if (n == 1) {
    if (CurrentColumn > 1) {  // the previous row was left open
      if (RowTop == 0) RowTop = po.GetY();
      // The open row's height is measured from its top to the current Y plus one line. The next
      // band uses this height.
      if (colours) RowHeight = po.LineHeightInUnits() + po.GetY() - RowTop;
      if (AutoSkip) po.NewLine();
    }
    CurrentColumn = 0;
    RowMaxLine = 0;
    // The whole column block must fit, so a row spanning several lines is not split across pages.
    if (po.SpaceLeft() < ColumnBlockHeight) BreakPage();
    if (colours) {
      RowTop = po.GetY();
      if (RowHeight == 0) RowHeight = po.LineHeightInUnits();
      // Cycles through 1..ColumnColorCount_. With two colours, the index goes 0→1, 1→2, 2→1.
      ColumnColorIndex = ColumnColorIndex >= ColumnColorCount_ ? 1 : ColumnColorIndex + 1;
      const ColorPair& pair = ColumnColors[static_cast<std::size_t>(ColumnColorIndex)];
      // The band is drawn before any field, so the text lies on it. Its height comes from the
      // previous row, because this row's height is not known yet.
      CurrentShape = TType_Draw{};
      CurrentShape.Kind = 2;
      CurrentShape.X1 = static_cast<float>(MarginLeft);
      CurrentShape.Y1 = static_cast<float>(RowTop);
      CurrentShape.X2 = static_cast<float>(PageWidth - MarginRight);
      CurrentShape.Y2 = static_cast<float>(RowTop + RowHeight);
      CurrentShape.Border = 0;
      CurrentShape.Color_ = pair.background;
      CurrentShape.BgColor = pair.background;
      DrawShape();
      CurrentFont.color = pair.text;
      po.SetFont(CurrentFont);
    }
  }
  // Numbers outside 1..60 write nothing and leave CurrentColumn unchanged.
  if (n >= 1 && n <= kMaxColumns) {
    WriteColumnText(n, rest);
    CurrentColumn = n;
  }
  // Reaching LastColumn_ ends the row, so the next COL 1 finds no open row.
  if (n >= 1 && n == LastColumn_) {  // the row is complete
    if (colours) RowHeight = po.LineHeightInUnits() + po.GetY() - RowTop;
    if (AutoSkip) po.NewLine();
    CurrentColumn = 0;
  }
}

void TViewParser::WriteColumnText(int n, std::string_view& rest) {
  PrintObject& po = *printObject_;
  // The field stays a view into the line unless it has something to expand.
  const std::size_t lt = std::min(rest.find('<'), rest.size());
  std::string_view text = rest.substr(0, lt);
  rest.remove_prefix(lt);

  // For a blank field, a following known tag other than COL is run, and the field after it is
  // taken. A COL or unknown tag ends the call with nothing written and rest left at that tag.
  if (std::all_of(text.begin(), text.end(), IsTrimmable)) {
    // Tags between <COL n> and the field act first: <COL 2><B>Total writes Total in bold.
    while (!rest.empty() && IsTrimmable(rest.front())) rest.remove_prefix(1);
    if (!StartsWith(rest, "<")) return;
    TokenizeTag(rest);
    if (tags_.TokenCount == 0 || !IsKnownTag(tags_.Tokens[1]) || IsToken(tags_.Tokens[1], "COL")) {
      return;
    }
    // Saved before DispatchTag runs, so the skip uses the length the tag had when it was
    // tokenized.
    const int tagEnd = tags_.TagEnd;
    DispatchTag();
    rest.remove_prefix(std::min<std::size_t>(rest.size(), static_cast<std::size_t>(tagEnd)));
    WriteColumnText(n, rest);
    return;
  }

  TType_Cols& c = Columns[static_cast<std::size_t>(n)];
  if (!c.Visible) return;
  po.PushY();
  if (c.Line < RowMaxLine) {
    po.SetY(po.GetY() - po.LineHeightInUnits() * (RowMaxLine - c.Line));
  } else if (c.Line > RowMaxLine) {
    po.PopY();
    po.NewLine();
  }
  const std::string_view field = text;
  while (!text.empty() && po.TextWidth(text) > c.Width) text.remove_suffix(1);
  std::string expanded;
  if (OemChars || HasExpansion(text)) {
    expanded = ExpandText(ConvertOemChars(std::string(text)));
    // Kept under the whole field, which is what the exports meet in the line.
    if (HasExpansion(text)) RecordShown(field, expanded);
    text = expanded;
  }
  if (c.Align == 1) {
    po.WriteColumnCentered(n, TrimView(text), kCurrentLine);
  } else if (c.Align == 2) {
    po.WriteColumnRight(n, TrimView(text), kCurrentLine);
  } else {
    // Only trailing spaces are trimmed here, so leading spaces still indent a left-aligned field.
    po.WriteColumn(n, TrimRightView(text), kCurrentLine);
  }
  if (c.Line > RowMaxLine) {
    RowMaxLine = c.Line;
  } else {
    po.PopY();
  }
  if (!c.Total.empty()) {
    // The totals vector grows on demand so that index n exists. The amount added is the text as
    // shown, after clipping and expansion.
    if (columnTotals_.size() <= static_cast<std::size_t>(n)) columnTotals_.resize(static_cast<std::size_t>(n) + 1);
    AddAmount(c.Total, text, &columnTotals_[static_cast<std::size_t>(n)]);
  }
}

}  // namespace talvern
