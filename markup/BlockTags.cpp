// Block tags: PRINT (a positioned value, or the replay of a band), MEMO (a word-wrapped
// block or a variable), BAND (stored lines), GROUP (lines followed by a page break when
// they do not fit), EVENT (lines run at every page start) and CLEAR.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "common/values/NumberFormat.h"
#include "common/values/PageLists.h"
#include "markup/TagText.h"
#include "markup/ViewParser.h"

namespace talvern {
namespace {

constexpr std::string_view kAfterNewPage = "AFTERNEWPAGE";

int ReadAlign(const std::string& value) {
  const std::string v = UpperText(value);
  if (v == "CENTER") return 1;
  if (v == "RIGHT") return 2;
  return 0;
}

// The text as a decimal number written with the report's decimal separator, the way a
// picture reads its value; 0 when it is not one.
double PictureValue(const std::string& text, char decimal) {
  std::string number = TrimText(text);
  for (char& c : number) {
    if (c == decimal) {
      c = '.';
    } else if (c == '.') {
      return 0;  // a "." is no decimal point unless it is the report's separator
    }
  }
  if (!number.empty() && number.front() == '+') number.erase(0, 1);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::general);
  if (error != std::errc{} || end != number.data() + number.size()) return 0;
  return std::isfinite(value) ? value : 0;
}

// The first tag of a line, upper-cased by the tokenizer; empty when the line has none.
std::string FirstTagName(const std::string& line, char decimal) {
  const std::size_t lt = line.find('<');
  if (lt == std::string::npos) return {};
  TagTokens tokens;
  TokenizeTag(std::string_view(line).substr(lt), decimal, tokens);
  return tokens.TokenCount > 0 ? tokens.Tokens[1] : std::string{};
}

// Cuts text to the longest prefix that fits the width, measured from the end as the
// characters are dropped one at a time. A long text (a variable of a whole memo) is first
// cut by halving: dropping a character at a time measures the whole text once per
// character, which for a few hundred kilobytes runs for minutes.
void CutToWidth(PrintObject& po, std::string& text, double width) {
  constexpr std::size_t kDroppedOneByOne = 256;
  if (text.size() > kDroppedOneByOne && po.TextWidth(text) > width) {
    std::size_t fits = 0;           // a prefix known to fit (the empty one does)
    std::size_t over = text.size(); // a prefix known not to fit
    while (over - fits > 1) {
      const std::size_t middle = fits + (over - fits) / 2;
      if (po.TextWidth(std::string_view(text).substr(0, middle)) <= width) {
        fits = middle;
      } else {
        over = middle;
      }
    }
    text.resize(std::min(text.size(), fits + kDroppedOneByOne));
  }
  while (!text.empty() && po.TextWidth(text) > width) text.pop_back();
}

}  // namespace

double TViewParser::ItemTop(const std::string& top, int placement) {
  const std::string trimmed = TrimText(top);
  const char prefix = trimmed.empty() ? 0 : trimmed.front();
  const double v =
      ParseLength(prefix == '+' || prefix == '-' ? std::string_view(trimmed).substr(1)
                                                 : std::string_view(trimmed),
                  true, Units);
  const double footerTop = PageHeight - MarginBottom - FooterHeight;
  if (placement == kPlacementHeader) {
    if (prefix == '+') return MarginTop + v;
    if (prefix == '-') return MarginTop + HeaderHeight - v;
    return v;
  }
  if (placement == kPlacementFooter) {
    if (prefix == '+') return footerTop + v;
    if (prefix == '-') return footerTop - v;
    return v;
  }
  if (prefix == '+') return printObject_->GetY() + v;
  // In the body a "-" is read as part of the number.
  return ParseLength(trimmed, true, Units);
}

void TViewParser::PrintTag() {
  TInst_Print item;
  item.Text = tags_.TokenCount >= 2 ? tags_.Tokens[2] : std::string{};
  item.Font = CurrentFont;
  TokenCursor = 2;
  do {
    const std::string token = NextToken();
    if (token == "TOP" || token == "LINE") {
      item.Top = NextValue();
    } else if (token == "LEFT" || token == "POSITION" || token == "POS") {
      item.Left = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "WIDTH") {
      item.Width = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "HEIGHT") {
      item.Height = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "ALIGN") {
      item.Align = ReadAlign(NextValue());
    } else if (token == "PIC" || token == "PICTURE") {
      item.Pic = NextValue();
    } else if (token == "XLSCOL") {
      item.XlsCol = TruncToInt(ParseLength(NextValue()));
    } else if (token == "XLSCOLS") {
      item.XlsCols = TruncToInt(ParseLength(NextValue()));
    } else if (token == "XLSROW") {
      item.XlsRow = TruncToInt(ParseLength(NextValue()));
    } else if (token == "XLSROWS") {
      item.XlsRows = TruncToInt(ParseLength(NextValue()));
    } else if (token == "ANGLE") {
      item.Angle = TruncToInt(ParseLength(NextValue()));
    }
  } while (!CurrentToken().empty());

  item.Placement = InHeader ? kPlacementHeader : InFooter ? kPlacementFooter : kPlacementBody;
  if (item.Placement == kPlacementBody) {
    DrawPrintItem(item);
  } else {
    PrintItems.emplace_back(std::move(item));
  }
}

void TViewParser::DrawPrintItem(const TInst_Print& item) {
  const int band = FindBand(item.Text);
  if (band >= 0) {
    PrintBand(band);
    return;
  }
  PrintObject& po = *printObject_;
  std::string text = ConvertOemChars(ExpandText(item.Text));
  const double y = ItemTop(item.Top, item.Placement);
  if (!item.Pic.empty()) {
    std::string mask = UpperText(item.Pic);
    std::replace(mask.begin(), mask.end(), '9', '0');
    std::replace(mask.begin(), mask.end(), 'Z', '#');
    text = FormatFloat(mask, PictureValue(text, Separators_.decimal), Separators_);
  }
  if (item.Placement == kPlacementBody && (HasExpansion(item.Text) || !item.Pic.empty())) {
    RecordShown(item.Text, text);
  }
  if (item.Align == 0) text = TrimRightText(text);
  if (item.Align == 1) text = TrimText(text);
  if (item.Align == 2) text = TrimLeftText(text);

  po.PushY();
  po.SetFont(item.Font);
  if (item.Width > 0) CutToWidth(po, text, item.Width);
  if (item.Angle != 0) po.SetFontAngle(item.Angle);
  const double x = TextMargin() + item.Left;
  if (item.Align != 0 && item.Width != 0) {
    po.SetY(y);
    po.WriteAligned(text, item.Align, x, item.Width);
  } else {
    po.WriteText(text, x, y);
  }
  if (item.Angle != 0) po.SetFontAngle(0);
  po.SetFont(CurrentFont);
  po.PopY();
}

void TViewParser::MemoTag() {
  TInst_MEMO memo;
  TokenCursor = 1;
  do {
    const std::string token = NextToken();
    if (token == "TOP" || token == "LINE") {
      memo.Top = NextValue();
    } else if (token == "LEFT" || token == "POSITION" || token == "POS") {
      memo.Left = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "WIDTH") {
      memo.Width = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "HEIGHT") {
      memo.Height = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "DELCR") {
      memo.DelCR = ParseBool(NextValue());
    } else if (token == "AUTOHEIGHT") {
      memo.AutoHeight = ParseBool(NextValue());
    } else if (token == "VAR") {
      memo.VarName = NextValue();
    } else if (token == "NAME") {
      memo.Name = NextValue();
    }
  } while (!CurrentToken().empty());

  memo.Placement = InHeader ? kPlacementHeader : InFooter ? kPlacementFooter : kPlacementBody;
  PrintItems.emplace_back(std::move(memo));
  blockBytes_ = 0;
  blockRefused_ = false;
  CurrentMemo = static_cast<int>(PrintItems.size()) - 1;
  InMemo = true;
}

void TViewParser::CloseMemo() {
  InMemo = false;
  const int index = CurrentMemo;
  CurrentMemo = -1;
  if (index < 0 || index >= static_cast<int>(PrintItems.size())) return;
  auto* memo = std::get_if<TInst_MEMO>(&PrintItems[static_cast<std::size_t>(index)]);
  if (!memo) return;
  if (!memo->VarName.empty()) {
    SetVariable(memo->VarName, memo->Text);
  } else if (memo->Placement == kPlacementBody) {
    DrawMemo(*memo);
  }
  if (memo->Placement == kPlacementBody) {
    PrintItems.erase(PrintItems.begin() + index);
  }
}

void TViewParser::DrawMemo(const TInst_MEMO& memo) {
  const double y = ItemTop(memo.Top, memo.Placement);
  std::string text = memo.Text;
  if (!memo.Name.empty() && FindVariable(memo.Name) >= 0) text = GetVariable(memo.Name);
  text = ConvertOemChars(text);
  const double x = TextMargin() + memo.Left;
  printObject_->WriteMemo(text, !memo.AutoHeight, x, x + memo.Width, y, false, memo.DelCR);
}

void TViewParser::BandTag() {
  TType_Band band;
  band.Name = UpperText(TrimText(tags_.TokenCount >= 2 ? tags_.Tokens[2] : std::string{}));
  TokenCursor = 2;
  do {
    const std::string token = NextToken();
    if (token == "AUTOLINE") {
      band.AutoLine = ParseBool(NextValue());
    } else if (token == "HEIGHT") {
      band.Height = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "TYPE") {
      band.Type = UpperText(NextValue());
    } else if (token == "TOP") {
      NextToken();  // the "=" only; the value is walked over as a stray token
    }
  } while (!CurrentToken().empty());
  Bands.push_back(std::move(band));
  InBand = true;
  blockBytes_ = 0;
  blockRefused_ = false;
}

int TViewParser::FindBand(const std::string& name) const {
  const std::string wanted = UpperText(TrimText(name));
  for (std::size_t i = 0; i < Bands.size(); ++i) {
    if (Bands[i].Name == wanted) return static_cast<int>(i);
  }
  return -1;
}

void TViewParser::PrintBand(int index) {
  if (index < 0 || index >= static_cast<int>(Bands.size())) return;
  if (std::find(bandsRunning_.begin(), bandsRunning_.end(), index) != bandsRunning_.end()) {
    return;  // a band that prints itself would never end
  }
  PrintObject& po = *printObject_;
  // Copies: the band's lines may define further bands and so move the stored ones.
  const bool bandAutoLine = Bands[static_cast<std::size_t>(index)].AutoLine;
  const double height = Bands[static_cast<std::size_t>(index)].Height;
  const std::vector<std::string> lines = Bands[static_cast<std::size_t>(index)].Lines;

  if (po.SpaceLeft() < height) BreakPage();
  // The band's lines set TextWritten for themselves; the line that printed the band keeps
  // its own, or a band would advance once more at the end of that line.
  const bool savedTextWritten = TextWritten;
  const bool savedAutoLine = AutoLine;
  AutoLine = bandAutoLine;
  bool wroteText = false;
  bandsRunning_.push_back(index);
  for (const std::string& line : lines) {
    // Bands that print other bands twice double the work at every level: the replays of
    // one report line are bounded.
    if (++replayedLines_ > Limits.MaxBandLines) {
      if (replayedLines_ == Limits.MaxBandLines + 1) {
        Omit("Bands replayed for line " + std::to_string(reportLine_) + " of report \"" +
             ReportFile + "\" pass " + std::to_string(Limits.MaxBandLines) +
             " lines (setting MaxBandLines); the rest of them is left out");
      }
      break;
    }
    ProcessLine(line);
    wroteText = wroteText || TextWritten;
  }
  bandsRunning_.pop_back();
  AutoLine = savedAutoLine;
  TextWritten = savedTextWritten;
  if (wroteText && !bandAutoLine && savedAutoLine) po.NewLine();
}

void TViewParser::GroupTag() {
  GroupLines.clear();
  groupLineNumbers_.clear();
  GroupHeight = 0;
  GroupOnNewPage = true;
  TokenCursor = 1;
  do {
    const std::string token = NextToken();
    if (token == "HEIGHT") {
      GroupHeight = ParseLength(NextValue(), true, Units);
    } else if (token == "ONNEWPAGE") {
      GroupOnNewPage = ParseBool(NextValue());
    }
  } while (!CurrentToken().empty());
  GroupFixedHeight = GroupHeight != 0;
  groupStartFont_ = CurrentFont;
  groupStartColumn_ = CurrentColumn;
  InGroup = true;
  blockBytes_ = 0;
  blockRefused_ = false;
}

void TViewParser::MeasureGroupLine(const std::string& line) {
  GroupLines.push_back(line);
  groupLineNumbers_.push_back(reportLine_);
  if (GroupFixedHeight) return;
  PrintObject& po = *printObject_;
  std::string rest = line;
  for (;;) {
    const std::size_t lt = rest.find('<');
    if (lt == std::string::npos) break;  // text after the last tag ends the walk
    rest.erase(0, lt);                   // text before a tag is skipped
    TokenizeTag(rest);
    if (tags_.TokenCount == 0 || !IsKnownTag(tags_.Tokens[1])) break;
    const std::string name = tags_.Tokens[1];
    const int tagEnd = tags_.TagEnd;
    if (name == "BR") {
      GroupHeight += po.LineHeightInUnits();
    } else if (name == "FONT") {
      FontTag();
    } else if (name == "COL") {
      const int n = TruncToInt(ParseLength(tags_.TokenCount >= 2 ? tags_.Tokens[2] : ""));
      if (n == 1 && CurrentColumn > 1 && AutoSkip) GroupHeight += po.LineHeightInUnits();
      CurrentColumn = n;
      if (n >= 1 && n == LastColumn_) {
        if (AutoSkip) GroupHeight += po.LineHeightInUnits();
        CurrentColumn = 0;
      }
    }
    rest.erase(0, std::min<std::size_t>(rest.size(), static_cast<std::size_t>(tagEnd)));
  }
}

void TViewParser::EndGroup() {
  InGroup = false;
  PrintObject& po = *printObject_;
  const bool fits = po.SpaceLeft() > GroupHeight;
  // Measuring applied the group's FONT and COL tags; replay starts from the state before.
  if (!(CurrentFont == groupStartFont_)) {
    CurrentFont = groupStartFont_;
    po.SetFont(CurrentFont);
  }
  CurrentColumn = groupStartColumn_;
  // The lines are taken out so that a stray "/GROUP" later replays nothing.
  const std::vector<std::string> lines = std::move(GroupLines);
  const std::vector<std::size_t> numbers = std::move(groupLineNumbers_);
  GroupLines.clear();
  groupLineNumbers_.clear();
  GroupHeight = 0;
  // Each line runs as the report line it came from, for messages and for the exports.
  const std::size_t groupEnd = reportLine_;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!fits && !GroupOnNewPage && FirstTagName(line, Separators_.decimal) == "PRINT") continue;
    if (i < numbers.size()) reportLine_ = numbers[i];
    ProcessLine(line);
  }
  reportLine_ = groupEnd;
  if (!fits) BreakPage();
}

void TViewParser::EventTag() {
  CurrentEventName = UpperText(tags_.TokenCount >= 2 ? tags_.Tokens[2] : std::string{});
  if (CurrentEventName == kAfterNewPage) {
    TEvent_AfterNewPage event;
    TokenCursor = 2;
    do {
      const std::string token = NextToken();
      if (token == "AUTOLINE") {
        event.AutoLine = ParseBool(NextValue());
      } else if (token == "FIRSTPAGE") {
        event.FirstPage = ParseBool(NextValue());
      } else if (token == "PAGES") {
        event.Pages = NextValue();
      }
    } while (!CurrentToken().empty());
    Events.push_back(std::move(event));
  }
  InEvent = true;
  blockBytes_ = 0;
  blockRefused_ = false;
}

void TViewParser::ClearTag() {
  if (tags_.TokenCount < 4 || tags_.Tokens[2] != "EVENT") return;
  const std::string which = UpperText(tags_.Tokens[4]);
  if (which == kAfterNewPage || which == "ALL") Events.clear();
}

void TViewParser::RunEvents(const std::string& name) {
  if (UpperText(name) != kAfterNewPage) return;
  PrintObject& po = *printObject_;
  const bool savedAutoLine = AutoLine;
  // By index: an event's own lines may clear or add events while it runs.
  for (std::size_t i = 0; i < Events.size(); ++i) {
    if (Events[i].Lines.empty() || Events[i].Running) continue;
    const int page = po.CurrentPageNumber();
    if (!PageInList(Events[i].Pages, page)) continue;
    if (!Events[i].FirstPage && page == 1) continue;
    AutoLine = Events[i].AutoLine;
    Events[i].Running = true;
    const std::vector<std::string> lines = Events[i].Lines;
    for (const std::string& line : lines) {
      if (!line.empty()) ProcessLine(line);
    }
    if (i < Events.size()) Events[i].Running = false;
  }
  AutoLine = savedAutoLine;
}

}  // namespace talvern
