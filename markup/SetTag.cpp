// SET: the report options. One walk over the tag; the object (token 2) decides which of
// the object-dependent options act. Page numbering, printer and zoom act after the walk.
#include <charconv>
#include <string>

#include "markup/TagText.h"
#include "markup/ViewParser.h"

namespace talvern {

namespace {

// Once this many pairs exist, a tag's colour options overwrite pair number kMaxColorPairs.
constexpr int kMaxColorPairs = 5;

// A value with an optional leading "+" or "-" that makes it relative.
struct RelativeValue {
  int sign = 0;  // 0 absolute, +1 or -1 relative
  double value = 0;
};

// "+0.5" gives sign 1 and 0.5, "-0.5" gives sign -1 and 0.5, and "0.5" gives an absolute 0.5. The
// sign is cut off before ParseLength.
RelativeValue ReadRelative(const std::string& text, ReportUnits units) {
  const std::string trimmed = TrimText(text);
  if (!trimmed.empty() && (trimmed[0] == '+' || trimmed[0] == '-')) {
    return {trimmed[0] == '+' ? 1 : -1, ParseLength(trimmed.substr(1), true, units)};
  }
  return {0, ParseLength(trimmed, true, units)};
}

// The whole number a report writes for the first page; 0 when it is not one.
int IntegerValue(const std::string& text) {
  // "+5" and "5" give 5 and "-3" gives -3, while "5x" or empty text give 0, because the whole text
  // must be read.
  const std::string trimmed = TrimText(text);
  const char* begin = trimmed.data();
  if (!trimmed.empty() && trimmed[0] == '+') ++begin;
  int value = 0;
  const auto [end, error] = std::from_chars(begin, trimmed.data() + trimmed.size(), value);
  return error == std::errc() && end == trimmed.data() + trimmed.size() ? value : 0;
}

// Only these percentages have an entry; any other leaves the starting zoom unchanged.
bool ZoomEntry(int percent, Percentages& entry) {
  switch (percent) {
    case 60: entry = P2_Sixty; return true;
    case 70: entry = P3_Seventy; return true;
    case 80: entry = P4_Eighty; return true;
    case 90: entry = P5_Ninety; return true;
    case 100: entry = P6_Full; return true;
    case 125: entry = P7_125; return true;
    case 150: entry = P7_150; return true;
    case 200: entry = P7_200; return true;
    case 300: entry = P7_300; return true;
    default: return false;
  }
}

}  // namespace

void TViewParser::SetTag() {
  PrintObject& po = *printObject_;
  const std::string object = tags_.TokenCount >= 2 ? UpperText(tags_.Tokens[2]) : std::string();
  // The count before the walk tells colorPair whether this tag has already opened its pair.
  const int colorCountAtStart = ColumnColorCount_;

  std::string pageTitle, pageOfWord, pageStart, printer, zoom;
  bool hasStart = false, hasPrinter = false, hasZoom = false;
  double pageLeft = 0, pageTop = 0;

  // Column colour pairs: the first colour option of the tag opens a pair.
  auto colorPair = [&]() -> ColorPair& {
    // Only the first colour option of a tag adds a pair; later ones in the same tag, such as
    // BGCOLOR then COLOR, fill that same pair.
    if (ColumnColorCount_ == colorCountAtStart && ColumnColorCount_ < kMaxColorPairs) {
      ++ColumnColorCount_;
    }
    return ColumnColors[ColumnColorCount_];
  };
  // Object-dependent options step over "=" and read their value only for their objects.
  auto valueFor = [&](bool applies, std::string& value) {
    NextToken();
    if (!applies) return false;
    value = NextToken();
    return true;
  };

  TokenCursor = 1;
  do {
    const std::string name = NextToken();
    std::string value;
    // Units change in walk order, so UNITS=CMS affects the lengths written after it in the same
    // tag but not those before. An unknown unit keeps the current one.
    if (name == "UNITS") {
      const std::string units = UpperText(NextValue());
      if (units == "INCHES") Units = ReportUnits::Inches;
      if (units == "CMS") Units = ReportUnits::Centimeters;
      if (units == "MM") Units = ReportUnits::Millimeters;
    } else if (name == "DECIMAL-POINT") {
      // Only the first character is kept, and an empty value leaves the separator as it was.
      if (value = NextValue(); !value.empty()) Separators_.decimal = value[0];
    } else if (name == "THOUSAND-SEPARATOR") {
      if (value = NextValue(); !value.empty()) Separators_.thousand = value[0];
    } else if (name == "AUTOLINE") {
      AutoLine = ParseBool(NextValue());
    } else if (name == "OEMCHARS") {
      OemChars = ParseBool(NextValue());
    } else if (name == "OEMEXP") {
      OemExp = ParseBool(NextValue());
    } else if (name == "SEPARATOR") {
      ExportSeparator = NextValue();
    } else if (name == "AUTODELETE") {
      AutoDelete = ParseBool(NextValue());
    } else if (name == "PRINTER") {
      printer = TrimText(NextValue());
      hasPrinter = true;
    } else if (name == "COPIES") {
      // Not a number, or no copy at all, prints one copy.
      const ParsedNumber copies = ParseNumber(NextValue(), Separators_);
      // "3" gives 3 copies, while "0" or "-2" give 1.
      const int count = copies.isNumber ? TruncToInt(copies.value) : 1;
      po.JobOptions().copies = count >= 1 ? count : 1;
    } else if (name == "PRINT") {
      // A false value does not turn the preview back on.
      if (ParseBool(NextValue())) po.JobOptions().preview = false;
    } else if (name == "PRINTDIRECT") {
      if (ParseBool(NextValue())) {
        po.JobOptions().preview = false;
        po.JobOptions().showPrintDialog = false;
      }
    } else if (name == "ZOOM") {
      zoom = NextValue();
      hasZoom = true;
    } else if (name == "X") {
      const RelativeValue x = ReadRelative(NextValue(), Units);
      // With a line extent of 2, X=+0.5 gives 2.5, X=-0.5 gives 1.5 and X=0.5 gives 0.5.
      po.SetLineExtent(x.sign == 0 ? x.value : po.GetLineExtent() + x.sign * x.value);
    } else if (name == "Y") {
      const RelativeValue y = ReadRelative(NextValue(), Units);
      po.SetY(y.sign == 0 ? y.value : po.GetY() + y.sign * y.value);
    } else if (name == "W") {
      NextTextWidth = ParseLength(NextValue(), true, Units);
    } else if (name == "A") {
      const std::string align = UpperText(NextValue());
      if (align == "L") NextTextAlign = 0;
      if (align == "C") NextTextAlign = 1;
      if (align == "R") NextTextAlign = 2;
    } else if (name == "TITLE") {
      valueFor(object == "PAGE", pageTitle);
    } else if (name == "TITTOTAL") {
      valueFor(object == "PAGE", pageOfWord);
    } else if (name == "START") {
      if (valueFor(object == "PAGE", pageStart)) hasStart = true;
    } else if (name == "LEFT") {
      const bool applies = object == "PAGE" || object == "COLUMN" || object == "MARGIN-TXT" ||
                           object == "MARGIN-OBJ";
      if (valueFor(applies, value)) {
        if (object == "PAGE") pageLeft = ParseLength(value, true, Units);
        if (object == "COLUMN") ColumnWrapLeft = ParseLength(value, true, Units);
        if (object == "MARGIN-TXT") MarginTxt = ParseBool(value);
        if (object == "MARGIN-OBJ") MarginObj = ParseBool(value);
      }
    } else if (name == "TOP") {
      // Any object but DETAIL and COLUMN sets the page-number position.
      const double top = ParseLength(NextValue(), true, Units);
      // Unlike the options that go through valueFor, TOP reads and parses its value whatever the
      // object.
      if (object == "DETAIL") {
        DetailTopGap = top;
      } else if (object == "COLUMN") {
        ColumnTop = top;
      } else {
        pageTop = top;
      }
    } else if (name == "BOTTOM") {
      if (valueFor(object == "DETAIL", value)) DetailBottomGap = ParseLength(value, true, Units);
    } else if (name == "BORDER") {
      if (valueFor(object == "HEADER" || object == "FOOTER", value)) {
        (object == "HEADER" ? HeaderBorder : FooterBorder) = TruncToInt(ParseLength(value));
      }
    } else if (name == "BGCOLOR") {
      if (valueFor(object == "COLUMN", value)) colorPair().background = ParseColor(value);
    } else if (name == "COLOR") {
      if (valueFor(object == "COLUMN", value)) colorPair().text = ParseColor(value);
    } else if (name == "CLEARCOLOR") {
      if (valueFor(object == "COLUMN", value) && ParseBool(value)) ColumnColorCount_ = 0;
    } else if (name == "AUTOSKIP") {
      if (valueFor(object == "COLUMN", value)) AutoSkip = ParseBool(value);
    }
  } while (!CurrentToken().empty());

  // Title, of-word, position and start are gathered in the walk and acted on here, so their order
  // in the tag does not matter.
  if (object == "PAGE") {
    // Page numbers are turned on only when LEFT or TOP gives a non-zero position; a title alone
    // changes nothing.
    if (pageLeft != 0 || pageTop != 0) {
      // The title goes into a format that only the print object's safe page-number
      // formatter ever interprets.
      const std::string format = pageTitle + " %2d";
      // A TITTOTAL of only spaces shows no total.
      const bool showTotal = !TrimText(pageOfWord).empty();
      if (showTotal) po.SetOfWord(pageOfWord);
      po.SetPageNumber(format, 1, pageLeft, pageTop, showTotal, CurrentFont);
      po.SetPrintPageNumbers(true);
    }
    if (hasStart) {
      const int first = IntegerValue(ExpandText(pageStart));
      // The value is expanded before it is read. START=5 gives an offset of 4, while 1, 0, a
      // negative number or a non-integer give 0.
      PageNumberOffset = first >= 1 ? first - 1 : 0;
    }
  }
  // An empty PRINTER value still replaces the printer name.
  if (hasPrinter) po.JobOptions().printerName = printer;
  if (hasZoom) {
    // "80%" becomes "80" after the trim and selects P4_Eighty, while a value such as 85 leaves
    // startPercent unchanged.
    for (char& c : zoom) {
      if (c == '%') c = ' ';
    }
    zoom = TrimText(zoom);
    Percentages entry{};
    if (IsNumeric(zoom, Separators_) &&
        ZoomEntry(TruncToInt(ParseNumber(zoom, Separators_).value), entry)) {
      po.JobOptions().startPercent = entry;
    }
  }
}

}  // namespace talvern
