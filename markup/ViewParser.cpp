// The reader itself: loading, the driver, the line interpreter, tag dispatch, INCLUDE,
// the page events and the debug log.
#include "markup/ViewParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "common/settings/ProgramFiles.h"
#include "markup/BarcodeRenderer.h"
#include "markup/TagText.h"

namespace talvern {

namespace {

// An INCLUDE that includes itself, directly or through other files, stops here instead
// of recursing until the stack is exhausted.
constexpr int kMaxIncludeDepth = 16;

// Colours of the ruler grid in DrawRules: dotted silver lines every tenth of an inch, solid gray
// lines at every whole inch, and black to restore the pen afterwards.
constexpr Color kSilver = 0xC0C0C0;
constexpr Color kGray = 0x808080;
constexpr Color kBlack = 0x000000;

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// A name as a report writes it may separate directories with "\" too.
std::string ToPath(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

// Keeps what follows the last "/" or "\": "sub\a.rpt" gives "a.rpt", and a name without either is
// returned whole.
std::string BareName(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// An empty dir returns the name unchanged. A dir that already ends in a separator gets no second
// one once "\" has become "/": "C:\rep\" with "a" gives "C:/rep/a".
std::string JoinDir(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  const std::string path = ToPath(dir);
  return path.back() == '/' ? path + name : path + "/" + name;
}

// Code page 850 characters a DOS program writes, and their Windows-1252 counterparts.
constexpr std::string_view kOemFirst =
    "\xA4\xA5\xA0\x82\xA1\xA2\xA3\x84\x89\x8B\x94\x81\x85\x8A\x8D\x95\x97\xA7\xF8";
constexpr std::string_view kAnsiFirst =
    "\xF1\xD1\xE1\xE9\xED\xF3\xFA\xE4\xEB\xEF\xF6\xFC\xE0\xE8\xEC\xF2\xF9\xBA\xB0";
// The tables pair by position: the byte at position k of an OEM table becomes the byte at position
// k of its partner. The second pair applies only with OemExp, and only to bytes the first table
// lacks.
constexpr std::string_view kOemSecond = "\xA7\xAB\xAC\xF3\xFD\xFC";
constexpr std::string_view kAnsiSecond = "\xBA\xBD\xBC\xBE\xB2\xB3";

// The value of every AUTHPASS attribute in a line, replaced for the debug log: the log
// shows how a report was read, never the mail password a report hands to the e-mail form.
std::string WithoutAuthPass(std::string_view line) {
  // Matching runs on an upper-cased copy, so the attribute is found in any case. UpperText keeps
  // the length, so positions in the copy are positions in line.
  constexpr std::string_view kName = "AUTHPASS";
  const std::string upper = UpperText(line);
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = upper.find(kName); at != std::string::npos;
       at = upper.find(kName, at + kName.size())) {
    std::size_t p = at + kName.size();
    while (p < upper.size() && IsTrimmable(upper[p])) ++p;
    // A name not followed by "=" is left as it is, and the search resumes after it.
    if (p >= upper.size() || upper[p] != '=') continue;
    ++p;
    while (p < upper.size() && IsTrimmable(upper[p])) ++p;
    std::size_t end = p;
    if (p < upper.size() && (upper[p] == '"' || upper[p] == '\'')) {
      // A quoted value is masked through its closing quote: `AUTHPASS = "a b">` becomes `AUTHPASS
      // = ****>`. An unclosed quote masks up to the end of the line.
      end = upper.find(upper[p], p + 1);
      end = end == std::string::npos ? upper.size() : end + 1;
    } else {
      while (end < upper.size() && !IsTrimmable(upper[end]) && upper[end] != '>') ++end;
    }
    out.append(line.substr(copied, p - copied)).append("****");
    copied = end;
  }
  return out.append(line.substr(copied));
}

}  // namespace

// ----- the tag table -------------------------------------------------------------------

// Every known tag and what it does, in the order of the tag table of the markup language.
// A known tag without handler (COL is handled by the line interpreter itself) does nothing.
struct TagDispatch {
  using Handler = void (*)(TViewParser&);
  // One row of the tag table. A null handler marks a tag that is recognised but does nothing here.
  struct Entry {
    std::string_view name;
    Handler handler;
  };
  // The count is written out. Adding or removing a row needs it changed here and in the definition
  // below, or the initializer no longer matches.
  static const std::array<Entry, 61> kTable;
};

// Aliases such as HEAD and HEADER share one action. The order of the rows matters only between
// equal names, because FindTag sorts stably.
const std::array<TagDispatch::Entry, 61> TagDispatch::kTable = {{
    {"PAGE", [](TViewParser& p) { p.ReadPageAttributes(); p.ApplyPage(); }},
    {"MARGIN", [](TViewParser& p) { p.ReadMarginAttributes(); p.ApplyPage(); }},
    {"HEADER", [](TViewParser& p) { p.HeaderTag(false); }},
    {"HEAD", [](TViewParser& p) { p.HeaderTag(false); }},
    {"/HEADER", [](TViewParser& p) { p.InHeader = false; p.EndHeader(); p.ResetDetailArea(); }},
    {"/HEAD", [](TViewParser& p) { p.InHeader = false; p.EndHeader(); p.ResetDetailArea(); }},
    {"FOOTER", [](TViewParser& p) { p.HeaderTag(true); }},
    {"FOOT", [](TViewParser& p) { p.HeaderTag(true); }},
    {"/FOOTER", [](TViewParser& p) { p.InFooter = false; p.EndFooter(); p.ResetDetailArea(); }},
    {"/FOOT", [](TViewParser& p) { p.InFooter = false; p.EndFooter(); p.ResetDetailArea(); }},
    {"FONT", [](TViewParser& p) { p.FontTag(); }},
    {"B", [](TViewParser& p) { p.StyleTag("B"); }},
    {"/B", [](TViewParser& p) { p.StyleTag("/B"); }},
    {"I", [](TViewParser& p) { p.StyleTag("I"); }},
    {"/I", [](TViewParser& p) { p.StyleTag("/I"); }},
    {"U", [](TViewParser& p) { p.StyleTag("U"); }},
    {"/U", [](TViewParser& p) { p.StyleTag("/U"); }},
    {"CENTER", [](TViewParser& p) { p.CenterMode = true; }},
    {"/CENTER", [](TViewParser& p) { p.CenterMode = false; }},
    {"RIGHT", [](TViewParser& p) { p.RightMode = true; }},
    {"/RIGHT", [](TViewParser& p) { p.RightMode = false; }},
    {"DETAIL", [](TViewParser& p) { p.DetailTag(); }},
    {"BODY", [](TViewParser& p) { p.DetailTag(); }},
    {"BR", [](TViewParser& p) { p.BrTag(); }},
    {"NEWPAGE", [](TViewParser& p) { p.BreakPage(); }},
    {"CHECK", [](TViewParser& p) { p.CheckTag(); }},
    {"SET", [](TViewParser& p) { p.SetTag(); }},
    {"DEFCOL", [](TViewParser& p) { p.DefineColumns(); }},
    {"DEFINECOL", [](TViewParser& p) { p.DefineColumns(); }},
    {"TAB", [](TViewParser& p) { p.DefineColumns(); }},
    {"COL", nullptr},
    {"ENDDEF", [](TViewParser& p) { p.CurrentColumn = 0; p.RowHeight = 0; }},
    {"CLEARCOL", [](TViewParser& p) { p.ColumnTitlesActive = 0; p.ColumnColorIndex = 0; }},
    {"CLEARTABS", [](TViewParser& p) { p.ColumnTitlesActive = 0; p.ColumnColorIndex = 0; }},
    {"NOCOL", [](TViewParser& p) { --p.ColumnTitlesActive; }},
    {"NOTAB", [](TViewParser& p) { --p.ColumnTitlesActive; }},
    {"/NOCOL", [](TViewParser& p) { ++p.ColumnTitlesActive; }},
    {"/NOTAB", [](TViewParser& p) { ++p.ColumnTitlesActive; }},
    {"VAR", [](TViewParser& p) { p.VarTag(); }},
    {"DRAW", [](TViewParser& p) { p.DrawTag(); }},
    {"IMG", [](TViewParser& p) { p.ImgTag(); }},
    {"BARCODE", [](TViewParser& p) { p.BarcodeTag(); }},
    {"PRINT", [](TViewParser& p) { p.PrintTag(); }},
    {"INITIALIZE", [](TViewParser& p) { p.InitializeTag(); }},
    {"MEMO", [](TViewParser& p) { p.MemoTag(); }},
    {"/MEMO", nullptr},  // closes a memo only on a captured line
    {"BAND", [](TViewParser& p) { p.BandTag(); }},
    {"/BAND", [](TViewParser& p) { p.InBand = false; }},
    {"GROUP", [](TViewParser& p) { p.GroupTag(); }},
    {"/GROUP", [](TViewParser& p) { p.EndGroup(); }},
    {"EVENT", [](TViewParser& p) { p.EventTag(); }},
    {"/EVENT", [](TViewParser& p) { p.InEvent = false; }},
    {"CLEAR", [](TViewParser& p) { p.ClearTag(); }},
    {"CHART", [](TViewParser& p) { p.ChartTag(); }},
    {"/CHART", [](TViewParser& p) { p.EndChartTag(); }},
    {"REPORT", [](TViewParser& p) { p.ReportTag(); }},
    {"EMAIL", [](TViewParser& p) { p.EmailTag(); }},
    {"WATERMARK", [](TViewParser& p) { p.WatermarkTag(); }},
    {"WEBREPORTS", [](TViewParser& p) { p.WebReportsTag(); }},
    {"INCLUDE", [](TViewParser& p) { p.IncludeTag(); }},
    {"EXCEL", nullptr},  // read by the Excel export only
}};

// ----- creation and reset --------------------------------------------------------------

TViewParser::TViewParser(std::unique_ptr<PrintObject> printObject)
    : barcode_(std::make_unique<BarcodeRenderer>()), printObject_(std::move(printObject)) {
  // The print object calls back into the parser at every page break, and these callbacks capture
  // this.
  printObject_->OnNewPage = [this] { ParserBeforeNewPage(); };
  printObject_->AfterNewPage = [this] { ParserAfterNewPage(); };
}

TViewParser::~TViewParser() {
  WriteLog("Termino impresion, inicia borrado de objetos");
  // The print object goes first, so that its callbacks into this parser are destroyed before the
  // lists they read are cleared.
  printObject_.reset();
  PrintItems.clear();
  Bands.clear();
  Barcodes.clear();
  Images.clear();
  Drawings.clear();
  Events.clear();
  GroupLines.clear();
  Variables.clear();
  barcode_.reset();
  WriteLog("Termino de liberar objetos ");
}

// Returns the parser to the state of a new report. ReportLines and the limit counters are cleared
// too, so the next report starts with a full budget for pages, included lines, block bytes and
// omission messages.
void TViewParser::Reset() {
  ReportLines.clear();
  PrintItems.clear();
  Bands.clear();
  Barcodes.clear();
  Images.clear();
  Drawings.clear();
  Events.clear();
  GroupLines.clear();
  Variables.clear();
  CurrentShape = TType_Draw{};
  GroupHeight = 0;
  GroupFixedHeight = false;
  GroupOnNewPage = true;
  CurrentEventName.clear();
  CurrentMemo = -1;

  HeaderLines = {};
  HeaderLineCount_ = 0;
  HeaderHeight = 0;
  HeaderBorder = 0;
  HeaderBgColor.clear();
  HeaderColor.clear();
  HeaderRounded = false;
  HeaderMinHeight = 0;
  FooterLines = {};
  FooterLineCount = 0;
  FooterHeight = 0;
  FooterBorder = 0;
  FooterBgColor.clear();
  FooterColor.clear();
  FooterRounded = false;
  FooterMinHeight = 0;

  Columns = {};
  LastColumn_ = 0;
  ColumnTitlesActive = 0;
  ColumnBlockHeight = 0;
  ColumnTitleY = 0;
  ColumnDefLine = 0;
  CurrentColumn = 0;
  RowMaxLine = 0;
  RowTop = 0;
  RowHeight = 0;
  ColumnColors = {};
  ColumnColorCount_ = 0;
  ColumnColorIndex = 0;
  ColumnTop = 0;
  ColumnWrapLeft = 0;

  InHeader = InFooter = InDetail = InGroup = InBand = InEvent = InMemo = false;
  CenterMode = RightMode = TextWritten = false;
  TopLegend = LeftLegend = 0;
  chart_.reset();
  ReportTitle.clear();
  ExportSeparator.clear();
  PageNumberOffset = 0;

  AutoLine = MarginTxt = MarginObj = AutoSkip = true;
  OemChars = OemExp = false;
  Units = ReportUnits::Inches;
  NextTextWidth = 0;
  NextTextAlign = 0;
  Separators_ = NumberSeparators{};
  CurrentFont = PrintFont{};
  ColumnTitleFont_ = PrintFont{};
  PaperName = "LETTER";
  OrientationName = "PORTRAIT";
  // -1 marks the page and custom sizes as unknown until Carga_Defaults or a PAGE tag gives them.
  PageWidth = PageHeight = CustomWidth = CustomHeight = -1;
  MarginLeft = MarginRight = MarginTop = MarginBottom = 0.5;
  DetailTopGap = DetailBottomGap = 0;
  Delivery = DeliveryRecord{};
  // A fresh TagTokens also gives up the token strings whose storage the tokenizer would otherwise
  // reuse.
  tags_ = TagTokens{};
  TokenCursor = 0;
  includeDepth_ = 0;
  Omissions.clear();
  pageEventDepth_ = 0;
  pagesCompleted_ = 0;
  includedLines_ = 0;
  replayedLines_ = 0;
  blockBytes_ = 0;
  blockRefused_ = false;
  variablesRefused_ = false;
  reportLine_ = 0;
}

// ----- the driver ----------------------------------------------------------------------

void TViewParser::ProcessReport() {
  if (LogEnabled) WriteLog("Archivo de reporte: " + ReportFile);
  // A file that IsReportSource rejects ends the run silently, with no omission recorded.
  if (!ReportText::IsReportSource(ReportFile)) return;
  std::string problem;
  if (!ReportLines.Load(ReportFile, &problem, /*acceptPipe=*/true)) {
    Omit("Cannot read report file " + problem);
    return;
  }
  Procesa_Archivo();
}

// Runs in a fixed order: defaults are loaded, the first lines are prescanned for page geometry and
// SET, the defaults file is interpreted, and then every report line in turn.
void TViewParser::Procesa_Archivo() {
  // The picture loader reads "KVX" files as JPEG by itself; nothing to register here.
  WriteLog("Inicia Procesa_Archivo ...");
  Carga_Defaults();
  WriteLog("Paso Carga_Defaults");

  for (int i = 0; i <= 20; ++i) {
    if (i < static_cast<int>(ReportLines.size()) - 1) PrescanLine(ReportLines[static_cast<std::size_t>(i)]);
  }

  ReportText defaults;
  if (const std::string def = JoinDir(ProgramDir, std::string(kDefaultsFileName));
      std::filesystem::exists(def)) {
    std::string problem;
    if (defaults.Load(def, &problem)) {
      // Lines of the defaults file pass through the same interpreter, before the first report
      // line.
      for (const std::string_view line : defaults) InterpretLine(line);
    } else {
      Omit("Cannot read defaults file " + problem);
    }
  }

  WriteLog("Paso Prepara_Pagina");
  const std::size_t count = ReportLines.size();
  // reportLine_ is 1-based and appears in every message raised while this line runs.
  // replayedLines_ starts again at zero for each report line.
  for (std::size_t i = 0; i < count && i < ReportLines.size(); ++i) {
    reportLine_ = i + 1;
    replayedLines_ = 0;
    // The bound is checked before OnEscLinea sees the line. A rewritten line is checked again by
    // InterpretLine.
    if (OnEscLinea && LineWithinBound(ReportLines[i])) {
      ReportLines.Replace(i, OnEscLinea(std::string(ReportLines[i])));
    }
    // No handler changes ReportLines, so the line is read in place.
    InterpretLine(ReportLines[i]);
    if (OnProcesaLinea) {
      // Progress is a whole percentage: the 3rd of 8 lines reports 300/8 = 37.
      OnProcesaLinea(static_cast<int>((i + 1) * 100 / ReportLines.size()));
    }
  }
}

void TViewParser::Carga_Defaults() {
  CurrentFont = PrintFont{};
  printObject_->SetFont(CurrentFont);
  printObject_->SetMeasurement(mtInches);
  printObject_->SetAutomaticPaging(true);
  Units = ReportUnits::Inches;
  PaperName = "LETTER";
  OrientationName = "PORTRAIT";
  // The page size is known from the print object's paper even before a PAGE or MARGIN
  // tag applies one, so that headers, footers and "-" positions of a report without
  // those tags land on the page.
  PageWidth = printObject_->PaperWidth();
  PageHeight = printObject_->PaperHeight();
  // Width and height are exchanged when the print object is set to landscape.
  if (printObject_->GetOrientation() == Orientation::Landscape) std::swap(PageWidth, PageHeight);
  CustomWidth = CustomHeight = -1;
  MarginLeft = MarginRight = MarginTop = MarginBottom = 0.5;
}

void TViewParser::PrescanLine(std::string_view line) {
  // Only a line that starts with "<" and holds a ">" is examined. PAGE and MARGIN only read their
  // attributes here; ApplyPage runs when the full pass reaches the tag.
  if (line.empty() || line[0] != '<' || line.find('>') == std::string::npos) return;
  TokenizeTag(line);
  if (tags_.TokenCount == 0 || !IsKnownTag(tags_.Tokens[1])) return;
  const std::string& name = tags_.Tokens[1];
  if (name == "PAGE") {
    ReadPageAttributes();
  } else if (name == "MARGIN") {
    ReadMarginAttributes();
  } else if (name == "SET") {
    SetTag();
  }
}

// ----- the line interpreter ------------------------------------------------------------

void TViewParser::ProcessLine(const std::string& lineIn) {
  // A copy: the line may live in a list that the line itself extends (bands, events).
  const std::string line = lineIn;
  // Interprets the copy, never lineIn itself.
  InterpretLine(line);
}

void TViewParser::InterpretLine(std::string_view line) {
  // Only a "#" in the first column makes the line a comment.
  if (!line.empty() && line[0] == '#') return;
  if (!LineWithinBound(line)) return;
  if (LogEnabled) WriteLog("Procesa linea: " + WithoutAuthPass(line));

  // While a group, band, event or memo is open, lines are stored and not run. A band counts as
  // open only once one exists.
  if (InGroup || (InBand && !Bands.empty()) || InEvent || InMemo) {
    CaptureLine(line);
    return;
  }

  TextWritten = false;
  // Cleared so that a line holding no tag leaves no stale tag name behind it.
  tags_.Tokens[1].clear();
  // A blank line still ends a line: an empty header or footer line, or a new line in the detail
  // when AutoLine is set.
  if (std::all_of(line.begin(), line.end(), IsTrimmable)) {  // a blank line
    if (InHeader) AddHeaderLine("", true);
    if (InFooter) AddFooterLine("", true);
    if (InDetail && AutoLine) printObject_->NewLine();
    return;
  }

  std::string_view rest = line;
  while (!rest.empty()) {
    // Text that does not open a tag is written. WriteTextSegment moves rest past it, so the loop
    // continues from the next tag.
    if (rest[0] != '<' || rest.find('>', 1) == std::string_view::npos) {
      WriteTextSegment(rest);
      continue;
    }
    TokenizeTag(rest);
    // COL, the tag of every field of a column report, is known without a look-up.
    const bool column = tags_.TokenCount > 0 && IsToken(tags_.Tokens[1], "COL");
    // An unknown tag begins rest, so WriteTextSegment writes everything left as text. In
    // "<XYZ>a<B>b" the "<B>" is printed too and is not run.
    if (!column && (tags_.TokenCount == 0 || !IsKnownTag(tags_.Tokens[1]))) {
      WriteTextSegment(rest);
      continue;
    }
    // The handler may tokenize other text; the end of this tag is taken before.
    const std::size_t end = std::min<std::size_t>(tags_.TagEnd, rest.size());
    // For COL the tag is removed before the step, so ColumnStep receives the text that follows.
    // Other tags run first and are removed afterwards.
    if (column) {
      rest.remove_prefix(end);
      ColumnStep(rest);
    } else {
      DispatchTag();
      rest.remove_prefix(end);
    }
  }

  // A line that wrote text ends the way a blank line does.
  if (TextWritten) {
    if (InHeader) AddHeaderLine("", true);
    if (InFooter) AddFooterLine("", true);
    if (InDetail && AutoLine) printObject_->NewLine();
  }
}

// The closing tag is looked for anywhere in the line and in any case. "x </GROUP>" closes the
// group, and the rest of that line is not stored. The blocks are tested in the same order as in
// InterpretLine.
void TViewParser::CaptureLine(std::string_view line) {
  const std::string upper = UpperText(line);
  if (InGroup) {
    if (Contains(upper, "/GROUP")) {
      EndGroup();
    } else if (BlockTakes(line.size())) {
      MeasureGroupLine(std::string(line));
    }
    return;
  }
  if (InBand && !Bands.empty()) {
    if (Contains(upper, "/BAND")) {
      InBand = false;
    } else if (BlockTakes(line.size())) {
      Bands.back().Lines.emplace_back(line);
    }
    return;
  }
  if (InEvent) {
    if (Contains(upper, "/EVENT")) {
      InEvent = false;
    } else if (CurrentEventName == "AFTERNEWPAGE" && !Events.empty() && BlockTakes(line.size())) {
      Events.back().Lines.emplace_back(line);
    }
    return;
  }
  // The memo is open.
  if (Contains(upper, "/MEMO")) {
    CloseMemo();
  } else if (CurrentMemo >= 0 && CurrentMemo < static_cast<int>(PrintItems.size()) &&
             BlockTakes(line.size() + 2)) {
    if (auto* memo = std::get_if<TInst_MEMO>(&PrintItems[CurrentMemo])) {
      // The text from "<EOL>" on is left out. Because the line was upper-cased in place, the
      // position also holds in line.
      const std::size_t eol = upper.find("<EOL>");
      memo->Text += eol == std::string::npos ? line : line.substr(0, eol);
      memo->Text += "\r\n";
    }
  }
}

// A segment ends at a "<" only if it is not the first character and a ">" follows it; otherwise
// the whole of rest is taken. "Page $PAGE <B>x" gives the segment "Page $PAGE " and leaves "<B>x".
void TViewParser::WriteTextSegment(std::string_view& rest) {
  std::string_view segment;
  const std::size_t open = rest.find('<');
  if (open != std::string_view::npos && open >= 1 &&
      rest.find('>', open + 1) != std::string_view::npos) {
    segment = rest.substr(0, open);
    rest.remove_prefix(open);
  } else {
    segment = rest;
    rest = {};
  }
  if (segment.empty()) return;
  // Most text holds nothing to expand or convert and is written as it stands.
  std::string expanded;
  // The OEM conversion runs after expansion, so variable values are converted as well.
  if (HasExpansion(segment) || OemChars) {
    expanded = ConvertOemChars(ExpandText(std::string(segment)));
    segment = expanded;
  }
  TextWritten = true;

  PrintObject& po = *printObject_;
  if (InHeader) {
    AddHeaderLine(std::string(segment), false);
  } else if (InFooter) {
    AddFooterLine(std::string(segment), false);
  } else {
    // Width and alignment apply to a single segment and are reset after it. Header and footer text
    // leaves them in place for the next detail segment.
    if (NextTextWidth != 0) {
      po.WriteAligned(segment, NextTextAlign, po.GetLineExtent() + TextMargin(), NextTextWidth);
    } else if (CenterMode) {
      po.WriteCentered(segment, kCurrentLine);
    } else if (RightMode) {
      po.WriteRight(segment, kCurrentLine);
    } else {
      po.WriteText(segment, po.GetLineExtent() + TextMargin(), kCurrentLine);
    }
    NextTextWidth = 0;
    NextTextAlign = 0;
  }
}

namespace {

// Names ordered by length first: most names differ in length, which is one comparison,
// and names of one length differ within their first characters.
bool NameBefore(std::string_view a, std::string_view b) {
  // "B" comes before "/B" because it is shorter, and between "I" and "U" the byte value decides.
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return false;
}

// The table entry of a tag name, or none. Every tag of a report is looked up, so the
// entries are ordered once (the first of equal names first, as a scan of the table finds
// it) and searched by halving.
const TagDispatch::Entry* FindTag(std::string_view name) {
  using Entry = TagDispatch::Entry;
  // The sorted table is built once, on the first lookup.
  static const std::array<const Entry*, TagDispatch::kTable.size()> kByName = [] {
    std::array<const Entry*, TagDispatch::kTable.size()> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = &TagDispatch::kTable[i];
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry* a, const Entry* b) { return NameBefore(a->name, b->name); });
    return entries;
  }();
  const auto at = std::lower_bound(kByName.begin(), kByName.end(), name,
                                   [](const Entry* e, std::string_view n) { return NameBefore(e->name, n); });
  // lower_bound finds the first entry not before the name, so a name that is absent yields an
  // entry of another name, and the equality test turns that into null.
  return at != kByName.end() && (*at)->name == name ? *at : nullptr;
}

}  // namespace

bool TViewParser::IsKnownTag(const std::string& name) const { return FindTag(name) != nullptr; }

void TViewParser::DispatchTag() {
  if (const TagDispatch::Entry* entry = FindTag(tags_.Tokens[1]); entry && entry->handler) {
    entry->handler(*this);
  }
}

// ----- tokenizer cursor ----------------------------------------------------------------

void TViewParser::TokenizeTag(std::string_view text) {
  // The cursor starts on the tag name, so the first NextToken gives Tokens[2].
  talvern::TokenizeTag(text, Separators_.decimal, tags_);
  TokenCursor = 1;
}

std::string TViewParser::NextToken() {
  // The cursor stops one past the last token, where CurrentToken is empty. The attribute loops end
  // there, and they also end early at an empty quoted token ("").
  if (TokenCursor <= tags_.TokenCount) ++TokenCursor;
  return CurrentToken();
}

std::string TViewParser::CurrentToken() const {
  if (TokenCursor < 1 || TokenCursor > tags_.TokenCount) return {};
  return tags_.Tokens[TokenCursor];
}

std::string TViewParser::NextValue() {
  // Skips the "=" token the tokenizer emits and returns the one after it: in VALUE = "x" the
  // tokens are VALUE, =, x.
  NextToken();
  return NextToken();
}

// ----- INCLUDE -------------------------------------------------------------------------

std::vector<std::string> TViewParser::ReportFileCandidates(const std::string& name) const {
  // Candidates are tried in this order: the bare name in SearchDir, the name as written, then the
  // name under ProgramDir.
  if (name.empty()) return {};
  std::vector<std::string> candidates;
  if (!SearchDir.empty()) candidates.push_back(JoinDir(SearchDir, BareName(name)));
  candidates.push_back(ToPath(name));
  candidates.push_back(JoinDir(ProgramDir, ToPath(name)));
  return candidates;
}

std::string TViewParser::ResolveReportFile(const std::string& name) const {
  for (const std::string& path : ReportFileCandidates(name)) {
    // The first candidate that is a regular file inside FileRoot wins.
    if (FileExists(path) && !OutsideFileRoot(path)) return path;
  }
  return {};
}

std::string TViewParser::RefusedReportFile(const std::string& name) const {
  // A refusal is reported only when FileRoot is set and no candidate resolved. It gives the first
  // candidate that exists at all, whichever test rejected it.
  if (FileRoot.empty() || !ResolveReportFile(name).empty()) return {};
  for (const std::string& path : ReportFileCandidates(name)) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) return path;
  }
  return {};
}

bool TViewParser::OutsideFileRoot(const std::string& path) const {
  if (FileRoot.empty()) return false;
  std::error_code error;
  // weakly_canonical resolves ".." and the links along the part of the path that exists. Comparing
  // against root + "/" stops "/data" from admitting "/database/x". Any error counts as outside.
  const std::string root = std::filesystem::weakly_canonical(ToPath(FileRoot), error).string();
  const std::string file = std::filesystem::weakly_canonical(ToPath(path), error).string();
  return error || root.empty() || !file.starts_with(root == "/" ? root : root + "/");
}

void TViewParser::IncludeTag() {
  // Past the depth bound the INCLUDE is ignored without a message.
  if (includeDepth_ >= kMaxIncludeDepth) return;
  const std::string file = tags_.TokenCount >= 2 ? tags_.Tokens[2] : std::string();
  std::string section;
  TokenCursor = 2;
  do {
    // A REPORT attribute limits the include to one named section of the file.
    if (NextToken() == "REPORT") section = UpperText(NextValue());
  } while (!CurrentToken().empty());

  const std::string path = ResolveReportFile(file);
  ReportText lines;
  if (path.empty()) {
    // A missing file is ignored; a name that is there but no regular file is refused.
    std::error_code error;
    const std::string plain = ToPath(file);
    if (const std::string refused = RefusedReportFile(file); !refused.empty()) {
      Omit("Included file \"" + refused + "\" is outside " + FileRoot + "; refused (report \"" +
           ReportFile + "\", line " + std::to_string(reportLine_) + ")");
    } else if (!file.empty() && std::filesystem::exists(plain, error)) {
      Omit("Included file \"" + plain + "\" is not a regular file; refused (report \"" +
           ReportFile + "\", line " + std::to_string(reportLine_) + ")");
    }
    return;
  }
  if (std::string problem; !lines.Load(path, &problem)) {
    Omit("Cannot read included file " + problem + " (report \"" + ReportFile + "\", line " +
         std::to_string(reportLine_) + ")");
    return;
  }

  // Every copy of included text counts: files that include the next one twice would
  // otherwise double the work at every level.
  const auto taken = [this, &path] {
    // The counter runs across the whole report and is reset only by Reset. The message is raised
    // once, on the first line over the limit.
    if (++includedLines_ <= Limits.MaxIncludedLines) return true;
    if (includedLines_ == Limits.MaxIncludedLines + 1) {
      Omit("More than " + std::to_string(Limits.MaxIncludedLines) +
           " lines of included files (setting MaxIncludedLines); \"" + path +
           "\" and later includes are left out (report \"" + ReportFile + "\", line " +
           std::to_string(reportLine_) + ")");
    }
    return false;
  };

  ++includeDepth_;
  if (section.empty()) {
    for (const std::string_view line : lines) {
      if (!taken()) break;
      InterpretLine(line);
    }
  } else {
    bool inside = false;
    TagTokens marker;
    for (const std::string_view line : lines) {
      const std::string upper = UpperText(line);
      // "/REPORT" is tested before "REPORT", so the closing marker ends the section. Any line that
      // holds "REPORT" is a marker and is never run. It opens the section when its second token,
      // taken upper-cased, equals section: "<report totals>" matches REPORT="Totals".
      if (inside && Contains(upper, "/REPORT")) break;
      if (Contains(upper, "REPORT")) {
        talvern::TokenizeTag(upper, Separators_.decimal, marker);
        if (marker.TokenCount >= 2 && marker.Tokens[2] == section) inside = true;
        continue;
      }
      if (inside) {
        if (!taken()) break;
        InterpretLine(line);
      }
    }
  }
  --includeDepth_;
  // Text written by the included lines does not count as text of the INCLUDE line, so that line
  // adds no new line of its own.
  TextWritten = false;
}

// ----- page events ---------------------------------------------------------------------

// The page events interrupt whatever line caused the break; the state of that line (its
// tag tokens and whether it wrote text) is kept across the event's own lines.
void TViewParser::ParserBeforeNewPage() {
  // Pages are counted here, and passing MaxPages throws out of the page break and stops the
  // report.
  if (++pagesCompleted_ > Limits.MaxPages) {
    throw ReportLimitError("report \"" + ReportFile + "\" has more than " +
                             std::to_string(Limits.MaxPages) +
                             " pages (setting MaxPages); stopped at line " +
                             std::to_string(reportLine_));
  }
  // The interrupted line's tokens, cursor and text flag are saved, because the event lines
  // overwrite them.
  const bool written = TextWritten;
  const TagTokens tokens = tags_;
  const int cursor = TokenCursor;
  // While the depth is above zero, BreakPage does nothing and RecordShown records nothing.
  ++pageEventDepth_;
  DrawPageObjects();
  if (ShowRules) DrawRules();
  --pageEventDepth_;
  TextWritten = written;
  tags_ = tokens;
  TokenCursor = cursor;
}

void TViewParser::ParserAfterNewPage() {
  const bool written = TextWritten;
  const TagTokens tokens = tags_;
  const int cursor = TokenCursor;
  ++pageEventDepth_;
  AfterPageStarted();
  --pageEventDepth_;
  TextWritten = written;
  tags_ = tokens;
  TokenCursor = cursor;
}

void TViewParser::AfterPageStarted() {
  if (ColumnTitlesActive > 0) PrintColumnTitles();
  RunEvents("AFTERNEWPAGE");
  ColumnColorIndex = 0;
}

void TViewParser::DrawPageObjects() {
  auto onEveryPage = [](int placement) {
    return placement == kPlacementHeader || placement == kPlacementFooter;
  };
  // Indexes, not iterators: drawing may run report lines that store new objects.
  for (std::size_t i = 0; i < Drawings.size(); ++i) {
    if (!onEveryPage(Drawings[i].Placement)) continue;
    // DrawShape draws CurrentShape, so each drawing is copied there first.
    CurrentShape = Drawings[i];
    DrawShape();
  }
  for (std::size_t i = 0; i < Images.size(); ++i) {
    if (onEveryPage(Images[i].Placement)) DrawImage(Images[i]);
  }
  for (std::size_t i = 0; i < PrintItems.size(); ++i) {
    // A copy, because drawing may add items and grow the vector, which would leave a reference
    // dangling. The barcode below is copied for the same reason.
    const PrintItem item = PrintItems[i];
    std::visit(
        [&](const auto& object) {
          using T = std::decay_t<decltype(object)>;
          if constexpr (std::is_same_v<T, TInst_Init>) {
            // Init items set their variable again on every page, whatever their placement.
            SetVariable(object.Name, object.Value);
          } else if constexpr (std::is_same_v<T, TInst_Print>) {
            if (onEveryPage(object.Placement)) DrawPrintItem(object);
          } else {
            if (onEveryPage(object.Placement)) DrawMemo(object);
          }
        },
        item);
  }
  for (std::size_t i = 0; i < Barcodes.size(); ++i) {
    if (!onEveryPage(Barcodes[i].Placement)) continue;
    const TType_BarCode barcode = Barcodes[i];
    DrawBarcode(barcode);
  }
}

void TViewParser::DrawRules() {
  PrintObject& po = *printObject_;
  auto rule = [&po](double x1, double y1, double x2, double y2, bool inch) {
    po.SetPenStyle(PenStyle::Dot);
    po.DrawLine(kSilver, x1, y1, x2, y2, 1);
    if (inch) {
      po.SetPenStyle(PenStyle::Solid);
      po.DrawLine(kGray, x1, y1, x2, y2, 1);
    }
  };
  // Lines run through whole inches 0 to the truncated height, ten per inch. With a height of 11, y
  // goes from 0.1 to 12.0.
  const int inchesDown = TruncToInt(PageHeight);
  for (int n = 0; n <= inchesDown; ++n) {
    for (int i = 1; i <= 10; ++i) {
      const double y = n + i / 10.0;
      rule(0, y, PageWidth, y, i == 10);
    }
  }
  const int inchesAcross = TruncToInt(PageWidth);
  for (int n = 0; n <= inchesAcross; ++n) {
    for (int i = 1; i <= 10; ++i) {
      const double x = n + i / 10.0;
      rule(x, 0, x, PageHeight, i == 10);
    }
  }
  po.SetPenStyle(PenStyle::Solid);
  po.SetPenColor(kBlack);
}

// ----- bounds and messages -------------------------------------------------------------

void TViewParser::BreakPage() {
  // A break asked for from inside a page event is ignored, so events cannot start nested breaks.
  if (pageEventDepth_ == 0) printObject_->NewPage();
}

namespace {
// Beyond this many omissions a run only counts them: one bad report could repeat a fault
// on every line.
constexpr std::size_t kMaxOmissionMessages = 100;
}  // namespace

// At most 100 messages are kept. The 101st is replaced by a notice, and later ones are dropped
// without reaching OnMessage.
void TViewParser::Omit(const std::string& message) {
  if (Omissions.size() > kMaxOmissionMessages) return;
  if (Omissions.size() == kMaxOmissionMessages) {
    Omissions.push_back("Further omissions of report \"" + ReportFile + "\" are not listed");
  } else {
    Omissions.push_back(message);
  }
  if (printObject_->OnMessage) printObject_->OnMessage(Omissions.back());
}

// Passes the message on but does not record it among the omissions.
void TViewParser::Note(const std::string& message) {
  if (printObject_->OnMessage) printObject_->OnMessage(message);
}

bool TViewParser::LineWithinBound(std::string_view line) {
  if (static_cast<std::int64_t>(line.size()) <= Limits.MaxLineBytes) return true;
  Omit("Line " + std::to_string(reportLine_) + " of report \"" + ReportFile + "\" has " +
       std::to_string(line.size()) + " bytes, more than " + std::to_string(Limits.MaxLineBytes) +
       " (setting MaxLineBytes); left out");
  return false;
}

// The byte count is shared by all bands, groups, events and memos of the run. After the first
// refusal, every later line is refused without a further message.
bool TViewParser::BlockTakes(std::size_t bytes) {
  blockBytes_ += static_cast<std::int64_t>(bytes);
  if (blockBytes_ <= Limits.MaxBlockBytes) return true;
  if (!blockRefused_) {
    blockRefused_ = true;
    Omit("A band, group, event or memo of report \"" + ReportFile + "\" holds more than " +
         std::to_string(Limits.MaxBlockBytes) + " bytes (setting MaxBlockBytes); the rest " +
         "of it, from line " + std::to_string(reportLine_) + ", is left out");
  }
  return false;
}

// ----- text helpers --------------------------------------------------------------------

std::string TViewParser::ConvertOemChars(const std::string& text) const {
  if (!OemChars) return text;
  std::string result = text;
  for (char& c : result) {
    // The first table is searched first; OemExp enables the second table only for bytes the first
    // lacks.
    if (const std::size_t at = kOemFirst.find(c); at != std::string_view::npos) {
      c = kAnsiFirst[at];
    } else if (OemExp) {
      if (const std::size_t at2 = kOemSecond.find(c); at2 != std::string_view::npos) {
        c = kAnsiSecond[at2];
      }
    }
  }
  return result;
}

double TViewParser::TextMargin() const { return MarginTxt ? MarginLeft : 0; }

double TViewParser::ObjectMargin() const { return MarginObj ? MarginLeft : 0; }

// ----- the debug log -------------------------------------------------------------------

void TViewParser::WriteLog(const std::string& message) {
  // The log is opened and appended to for each message. Without LogFile it goes to ProgramDir.
  if (!LogEnabled) return;
  const std::string path =
      LogFile.empty() ? JoinDir(ProgramDir, std::string(kMarkupLogName)) : LogFile;
  std::ofstream log(path, std::ios::binary | std::ios::app);
  if (!log) return;  // a log that cannot be written never stops a report
  const DateTime now = CurrentDateTime();
  log << FormatDateTime("ddddd", now, DateFormats_) << ' '
      << FormatDateTime("tt", now, DateFormats_) << ' ' << message << '\n';
}

// ----- accessors for the exporters -----------------------------------------------------

void TViewParser::GetColumn(int index, TType_Cols& column) const {
  // Out-of-range indexes leave column unchanged.
  if (index >= 0 && index <= LastColumn_ && index < static_cast<int>(Columns.size())) {
    column = Columns[index];
  }
}

void TViewParser::GetHeaderLine(int index, TType_Dat_Header& line) const {
  // As with columns, an out-of-range index leaves line as it was.
  if (index >= 0 && index <= HeaderLineCount_ && index < static_cast<int>(HeaderLines.size())) {
    line = HeaderLines[index];
  }
}

void TViewParser::GetHeaderColors(std::string& bgColor, int& border) const {
  bgColor = HeaderBgColor;
  border = HeaderBorder;
}

void TViewParser::GetColumnColor(int index, Color& background, Color& text) const {
  // Colours count from 1. Any other index gives white (0xFFFFFF) behind black text.
  if (index >= 1 && index <= ColumnColorCount_ && index < static_cast<int>(ColumnColors.size())) {
    background = ColumnColors[index].background;
    text = ColumnColors[index].text;
  } else {
    background = 0xFFFFFF;
    text = 0;
  }
}

}  // namespace talvern
