// Page, margin, header and footer, font and text-style tags, line and page breaks.
#include <string>

#include "markup/TagText.h"
#include "markup/ViewParser.h"

namespace talvern {

namespace {

// Added once to HeaderHeight in EndHeader, and in EndFooter to each advancing footer line, in the
// same units as the margins.
constexpr double kFurnitureGap = 0.02;  // space added below header and footer lines
// Cap on the entries of HeaderLines and of FooterLines. Header text past it is not drawn, though a
// BR still adds height; footer entries past it are dropped.
constexpr int kMaxFurnitureLines = 20;

}  // namespace

// ----- PAGE and MARGIN -----------------------------------------------------------------

void TViewParser::ReadPageAttributes() {
  TokenCursor = 1;
  // Attributes apply in the order written: SIZE=CUSTOM after WIDTH resets the custom size to 3 by
  // 6, while WIDTH after SIZE=CUSTOM keeps the given width.
  do {
    const std::string name = NextToken();
    if (name == "SIZE") {
      PaperName = TrimText(NextValue());
      // Compared before ApplyPage upper-cases the name: "custom" keeps the earlier size.
      if (PaperName == "CUSTOM") {
        PageWidth = CustomWidth = 3;
        PageHeight = CustomHeight = 6;
      }
    } else if (name == "WIDTH") {
      // PageWidth is provisional here, because ApplyPage replaces it with the paper's width. WIDTH
      // therefore counts only through CustomWidth, for a custom paper.
      PageWidth = ParseLength(NextValue(), true, Units);
      CustomWidth = PageWidth;
    } else if (name == "HEIGHT") {
      PageHeight = ParseLength(NextValue(), true, Units);
      CustomHeight = PageHeight;
    } else if (name == "ORIENTATION") {
      OrientationName = NextValue();
    } else if (name == "VALIGN") {
      NextValue();  // accepted for old reports; it has no effect
    }
  } while (!CurrentToken().empty());
}

void TViewParser::ReadMarginAttributes() {
  TokenCursor = 1;
  do {
    const std::string name = NextToken();
    if (name == "LEFT") {
      MarginLeft = ParseLength(NextValue(), true, Units);
    } else if (name == "RIGHT") {
      MarginRight = ParseLength(NextValue(), true, Units);
    } else if (name == "TOP") {
      MarginTop = ParseLength(NextValue(), true, Units);
    } else if (name == "BOTTOM") {
      MarginBottom = ParseLength(NextValue(), true, Units);
    }
  } while (!CurrentToken().empty());
}

void TViewParser::ApplyPage() {
  PrintObject& po = *printObject_;
  // Upper-casing lets "letter" or "a4" match below. The CUSTOM check in ReadPageAttributes ran
  // before this and saw the name as written.
  PaperName = UpperText(PaperName);
  // A paper picked in the preview (choices 1 to 3) wins over the report's SIZE; any other choice
  // falls back to the name. An unrecognised name leaves the print object's paper as it was.
  switch (po.PreviewPaperChoice()) {
    case 1:
      po.SetPaperSize(PaperSizes::PAPER_LETTER);
      break;
    case 2:
      po.SetPaperSize(PaperSizes::PAPER_LEGAL);
      break;
    case 3:
      po.SetPaperSize(PaperSizes::PAPER_A4);
      break;
    default:
      if (PaperName == "LETTER") {
        po.SetPaperSize(PaperSizes::PAPER_LETTER);
      } else if (PaperName == "LEGAL") {
        po.SetPaperSize(PaperSizes::PAPER_LEGAL);
      } else if (PaperName == "A4") {
        po.SetPaperSize(PaperSizes::PAPER_A4);
      } else if (PaperName == "A3") {
        po.SetPaperSize(PaperSizes::PAPER_A3);
      } else if (PaperName == "A5") {
        po.SetPaperSize(PaperSizes::PAPER_A5);
      } else if (PaperName == "CUSTOM" && CustomWidth > 0 && CustomHeight > 0) {
        // A custom paper without a usable size (e.g. "custom" with no WIDTH) would give
        // a page of negative size; it keeps the previous paper like an unknown name.
        po.SetCustomPaperSize(CustomWidth, CustomHeight);
        po.SetPaperSize(PaperSizes::PAPER_CUSTOM);
      }
      break;
  }

  // An orientation other than PORTRAIT or LANDSCAPE, in any case, leaves the print object's
  // orientation unchanged.
  OrientationName = UpperText(OrientationName);
  if (OrientationName == "PORTRAIT") {
    po.SetOrientation(Orientation::Portrait);
  } else if (OrientationName == "LANDSCAPE") {
    po.SetOrientation(Orientation::Landscape);
  }

  PageWidth = po.PaperWidth();
  PageHeight = po.PaperHeight();
  // Swapped for landscape so that PageWidth stays the horizontal extent that the right margin and
  // the header and footer boxes are measured from.
  if (po.GetOrientation() == Orientation::Landscape) std::swap(PageWidth, PageHeight);

  WriteLog("Antes de llamar a start");
  po.RestartJob();
  WriteLog("Paso objPreview.Start");
  // Right and bottom margins are distances from the edge, turned here into coordinates: a page 8.5
  // wide with MarginRight 0.5 has its right edge at 8.0. The detail area starts as the full space
  // between the margins.
  po.SetMargins(MarginTop, PageHeight - MarginBottom, MarginLeft, PageWidth - MarginRight);
  po.SetDetailArea(MarginTop, PageHeight - MarginBottom);
}

// ----- header and footer ---------------------------------------------------------------

void TViewParser::HeaderTag(bool footer) {
  // The references pick either the header's or the footer's fields, so one walk of the attributes
  // serves both tags.
  int& border = footer ? FooterBorder : HeaderBorder;
  std::string& bgColor = footer ? FooterBgColor : HeaderBgColor;
  std::string& color = footer ? FooterColor : HeaderColor;
  bool& rounded = footer ? FooterRounded : HeaderRounded;
  float& minHeight = footer ? FooterMinHeight : HeaderMinHeight;
  TokenCursor = 1;
  do {
    const std::string name = NextToken();
    if (name == "BORDER") {
      border = TruncToInt(ParseLength(NextValue()));
    } else if (name == "BGCOLOR") {
      bgColor = TrimText(NextValue());
    } else if (name == "COLOR") {
      color = TrimText(NextValue());
    } else if (name == "ROUNDED") {
      rounded = ParseBool(NextValue());
    } else if (name == "HEIGHT") {
      minHeight = static_cast<float>(ParseLength(NextValue(), true, Units));
    }
  } while (!CurrentToken().empty());
  // A footer's HEIGHT raises FooterHeight at once, whereas the header's minimum waits for
  // EndHeader. The In flags send the following lines and BR tags into the header or footer.
  if (footer) {
    if (FooterMinHeight > FooterHeight) FooterHeight = FooterMinHeight;
    InFooter = true;
  } else {
    InHeader = true;
  }
}

namespace {

// 1 centred, 2 right, 0 left; centring wins when both modes are on.
int AlignmentOf(bool center, bool right) { return center ? 1 : right ? 2 : 0; }

}  // namespace

void TViewParser::AddHeaderLine(const std::string& text, bool advance) {
  // Blank text adds no entry, so a BR in the header only marks the latest entry as advancing and
  // adds height.
  if (!TrimText(text).empty() && HeaderLineCount_ < kMaxFurnitureLines) {
    const int n = ++HeaderLineCount_;
    // The line is placed at the height gathered so far, before this call's own advance is added.
    const double y = MarginTop + HeaderHeight;
    const int align = AlignmentOf(CenterMode, RightMode);
    // The pad keeps text off the box edge on its aligned side: left "Total" becomes " Total",
    // right becomes "Total ", and centred text stays as written.
    const std::string shown = align == 1 ? text : align == 2 ? text + " " : " " + text;
    printObject_->SetHeaderLine(n, shown, y, align, CurrentFont);
    HeaderLines[n] = TType_Dat_Header{text, CurrentFont, align, false};
  }
  // Advance goes on the latest stored entry, which is an earlier line when this text was blank.
  if (HeaderLineCount_ > 0) HeaderLines[HeaderLineCount_].Advance = advance;
  if (advance) HeaderHeight += static_cast<float>(printObject_->LineHeightInUnits());
}

void TViewParser::AddFooterLine(const std::string& text, bool advance) {
  // Unlike the header, blank footer entries are stored, because EndFooter needs them for the
  // advance of BR lines.
  if (FooterLineCount >= kMaxFurnitureLines) return;
  const int n = ++FooterLineCount;
  FooterLines[n] = TType_Dat_Header{text, CurrentFont, AlignmentOf(CenterMode, RightMode), advance};
}

namespace {

// Steps 1 to 3 shared by the header and the footer box: whether it shows, pen and fill.
struct BoxLook {
  bool show;
  Color pen;
  Color fill;
};

// Writes back through border and color. With BGCOLOR=Yellow and neither BORDER nor COLOR, the pen
// becomes Yellow and the border 1, so the box shows. The pen otherwise defaults to Black.
BoxLook ResolveBox(int& border, const std::string& bgColor, std::string& color) {
  bool show = border != 0;
  if (!bgColor.empty() && border == 0) {
    if (color.empty()) {
      color = bgColor;
      border = 1;
    }
    show = true;
  }
  if (color.empty()) color = "Black";
  return BoxLook{show, ParseColor(color), ParseColor(bgColor)};
}

}  // namespace

void TViewParser::EndHeader() {
  const BoxLook look = ResolveBox(HeaderBorder, HeaderBgColor, HeaderColor);
  // HEIGHT is a minimum, so lines taller than it keep their height. The gap is added on top of
  // whichever height wins.
  if (HeaderMinHeight > HeaderHeight) HeaderHeight = HeaderMinHeight;
  HeaderHeight += static_cast<float>(kFurnitureGap);
  printObject_->SetHeaderBox(look.show, HeaderBorder, MarginLeft, MarginTop,
                             PageWidth - MarginRight, MarginTop + HeaderHeight, look.pen,
                             look.fill, HeaderRounded);
}

void TViewParser::EndFooter() {
  PrintObject& po = *printObject_;
  // Recomputed from the stored entries on each call, so a second call gives the same height rather
  // than adding to it.
  FooterHeight = 0;
  double y = PageHeight - MarginBottom;
  // Built upward from the bottom margin: the last entry sits lowest.
  for (int i = FooterLineCount; i >= 1; --i) {
    const TType_Dat_Header& entry = FooterLines[i];
    // Each advancing entry moves y up by a line and a gap before it is drawn. A non-advancing
    // entry shares the y of the entry below it, which the loop handled just before.
    if (entry.Advance) y = y - po.LineHeightInUnits() - kFurnitureGap;
    if (!TrimText(entry.Text).empty()) {
      // Footer text is padded on both sides, whatever its alignment.
      po.SetFooterLine(i, " " + entry.Text + " ", y, entry.Align, entry.Font);
    }
    if (entry.Advance) FooterHeight += static_cast<float>(po.LineHeight() + kFurnitureGap);
  }
  const BoxLook look = ResolveBox(FooterBorder, FooterBgColor, FooterColor);
  if (FooterMinHeight > FooterHeight) FooterHeight = FooterMinHeight;
  // The box reaches from the bottom margin up by FooterHeight, after HEIGHT has raised that height
  // to its minimum.
  po.SetFooterBox(look.show, FooterBorder, MarginLeft, PageHeight - MarginBottom - FooterHeight,
                  PageWidth - MarginRight, PageHeight - MarginBottom, look.pen, look.fill,
                  FooterRounded);
}

void TViewParser::ResetDetailArea() {
  // Reads HeaderHeight and FooterHeight, so it gives the final area only after EndHeader and
  // EndFooter. The cursor moves to the new top.
  const double top = MarginTop + HeaderHeight + ColumnBlockHeight + DetailTopGap;
  const double bottom = PageHeight - MarginBottom - FooterHeight - DetailBottomGap;
  printObject_->SetDetailArea(top, bottom);
  printObject_->SetY(top);
}

// ----- fonts and styles ----------------------------------------------------------------

void TViewParser::FontTag() {
  PrintObject& po = *printObject_;
  TokenCursor = 1;
  do {
    const std::string name = NextToken();
    if (name == "NAME" || name == "FACE") {
      // An empty face name would reach the outputs as a font without a name; the face
      // stays as it was (the empty value still ends the attribute walk).
      if (std::string face = NextValue(); !TrimText(face).empty()) CurrentFont.name = face;
    } else if (name == "SIZE") {
      CurrentFont.size = TruncToInt(ParseLength(NextValue()));
    } else if (name == "COLOR") {
      CurrentFont.color = ParseColor(NextValue());
    } else if (name == "CHARSET") {
      // Charset names other than these three leave the charset unchanged.
      const std::string charset = UpperText(NextValue());
      if (charset == "DEFAULT") {
        CurrentFont.charset = DEFAULT_CHARSET;
      } else if (charset == "ANSI") {
        CurrentFont.charset = ANSI_CHARSET;
      } else if (charset == "OEM") {
        CurrentFont.charset = OEM_CHARSET;
      }
    } else if (name == "SAVE") {
      // SAVE pushes the font the print object holds, which is the font from before this tag: the
      // tag's own changes reach it only with SetFont at the end.
      po.PushFont();
    } else if (name == "RESTORE") {
      po.PopFont();
      const PrintFont restored = po.GetFont();
      // Charset is not copied back, so after RESTORE the font keeps the charset CurrentFont
      // already had.
      CurrentFont.name = restored.name;
      CurrentFont.size = restored.size;
      CurrentFont.style = restored.style;
      CurrentFont.color = restored.color;
    }
  } while (!CurrentToken().empty());
  po.SetFont(CurrentFont);
}

void TViewParser::StyleTag(const std::string& name) {
  FontStyle& style = CurrentFont.style;
  // A name outside these six changes no style but still re-applies the current font.
  if (name == "B") style.bold = true;
  if (name == "/B") style.bold = false;
  if (name == "I") style.italic = true;
  if (name == "/I") style.italic = false;
  if (name == "U") style.underline = true;
  if (name == "/U") style.underline = false;
  printObject_->SetFont(CurrentFont);
}

// ----- body, breaks --------------------------------------------------------------------

void TViewParser::DetailTag() {
  InDetail = true;
  // The first page began before the report set its watermark; later pages draw it
  // themselves when they begin. A recording print object draws it at replay instead.
  printObject_->DrawWatermark();
  // The page-start furniture of page 1, run here, is a page event like any other: it
  // must not begin another page.
  ++pageEventDepth_;
  AfterPageStarted();
  --pageEventDepth_;
}

void TViewParser::BrTag() {
  // The header is checked first. Outside both header and footer, BR is a plain new line on the
  // page.
  if (InHeader) {
    AddHeaderLine("", true);
  } else if (InFooter) {
    AddFooterLine("", true);
  } else {
    printObject_->NewLine();
  }
}

void TViewParser::CheckTag() {
  // The object is token 2; with fewer tokens it is empty and no break can happen.
  const std::string first = tags_.TokenCount >= 2 ? UpperText(tags_.Tokens[2]) : std::string();
  double needed = 0;
  TokenCursor = 2;
  do {
    const std::string name = NextToken();
    if (name == "LINES") {
      // LINES counts lines of the current height, so LINES=3 with a line height of 0.2 needs 0.6.
      // A later LINES, INCHES or SIZE replaces the earlier need.
      needed = ParseLength(NextValue()) * printObject_->LineHeightInUnits();
    } else if (name == "INCHES" || name == "SIZE") {
      needed = ParseLength(NextValue(), true, Units);
    }
  } while (!CurrentToken().empty());
  // The page breaks also when the space left exactly equals the need.
  if (first == "FREESPACE" && printObject_->SpaceLeft() <= needed) BreakPage();
}

}  // namespace talvern
