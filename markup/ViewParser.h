// TViewParser: the report markup engine.
//
// Contract:
// - The host creates the engine with the print object it will drive (the engine owns it),
//   sets the configuration items and hooks, starts the print job, calls ProcessReport,
//   and ends the job. For a second run: Reset, CloseJob/StartJob on the print object,
//   ProcessReport again.
// - The engine never stops a report for bad content and never shows a message: unknown
//   tags are text, malformed values read as 0 or their default, missing pictures and
//   included files are skipped. Messages of the print object reach its OnMessage.
// - After a run the exporters read the stored state (ReportLines, columns, header lines,
//   stored objects, variables) and re-tokenize lines through TokenizeTag/NextToken.
// - Lengths handed to the print object are inches; the print object's unit stays mtInches.
//
// The tag handlers are spread over files by tag family: ViewParser.cpp (reader, driver,
// dispatch, page events), PageTags.cpp, SetTag.cpp, Variables.cpp, ColumnTags.cpp,
// DrawingTags.cpp, BlockTags.cpp, DeliveryTags.cpp, ChartTags.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/ResourceLimits.h"
#include "common/values/DateTimeFormat.h"
#include "markup/ReportText.h"
#include "markup/ShownTexts.h"
#include "markup/StoredObjects.h"
#include "markup/Tokenizer.h"
#include "markup/VariableList.h"
#include "print/PrintObject.h"

namespace talvern {

class BarcodeRenderer;
struct ChartTagState;
class ZERIzaraZizaz;
/// Frees the chart state (defined where the state is complete).
struct ChartTagStateDeleter {
  void operator()(ChartTagState* state) const;
};

/// Stops the interpretation when the report passes a bound that stops it (Limits.MaxPages);
/// ProcessReport catches it and records the omission.
class ReportLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Called after every report line with the percentage done.
using TNotifyLinea = std::function<void(int Porcent)>;
/// Receives each raw report line and returns the line to interpret.
using TEscLinea = std::function<std::string(const std::string& Linea)>;

class TViewParser {
 public:
  /// Creates the engine around the print object it drives and owns; wires the page events.
  explicit TViewParser(std::unique_ptr<PrintObject> printObject);
  ~TViewParser();
  TViewParser(const TViewParser&) = delete;
  TViewParser& operator=(const TViewParser&) = delete;

  // ----- configuration (set by the host) ----------------------------------------------
  std::string ReportFile;
  std::string ProgramDir;  // without trailing separator
  std::string SearchDir;   // with trailing separator, may be empty
  bool LogEnabled = false;
  std::string LogFile;
  bool AutoDelete = false;  // may be changed by the report (SET AUTODELETE)
  bool ShowRules = false;
  TNotifyLinea OnProcesaLinea;
  TEscLinea OnEscLinea;
  /// Bounds of a run; each leaves out what passes it, with an omission naming the report.
  /// A report that would pass MaxPages (when set) stops there: the pages up to it stay
  /// with the print object.
  ResourceLimits Limits;
  /// When not empty, the files a report names (INCLUDE, IMG) are read only inside this
  /// directory, links followed: a host that prints the reports of anybody (the CUPS
  /// filter) keeps them from reading other files its user may read. An included file
  /// outside is refused as an omission; a picture outside is skipped with a note.
  std::string FileRoot;

  // ----- running a report -------------------------------------------------------------
  /// Loads ReportFile and interprets it; a missing file is logged and leaves an empty job.
  void ProcessReport();
  /// Returns the engine to its state after creation, keeping the configuration.
  void Reset();
  /// Interprets one report line.
  void ProcessLine(const std::string& line);
  PrintObject& PrintObj() { return *printObject_; }

  // ----- results read by the host -----------------------------------------------------
  std::string ReportTitle;
  std::string ExportSeparator;
  DeliveryRecord Delivery;
  /// What was left out of the run, one message each naming the file at fault: an
  /// included file that exists but cannot be read or is no regular file, a line or block
  /// beyond its bound, a bound of work reached. The rest of the report still runs; a host
  /// reports a run with omissions as failed. Each message also goes to the print
  /// object's OnMessage, as do notes on pictures and barcodes that were skipped.
  std::vector<std::string> Omissions;
  /// When set (before ProcessReport), the texts with something to expand that the report
  /// wrote in its flow are kept with what the print object received for them (Shown),
  /// for the exports. The PDF programs, which export nothing, switch it off.
  bool RecordShownTexts = true;
  ShownTexts Shown;

  // ----- tokenizer and attribute cursor (also used by the exporters) ------------------
  void TokenizeTag(std::string_view text);
  std::string NextToken();
  std::string CurrentToken() const;
  /// Steps over the "=" after an attribute name and returns the value (NextToken twice).
  std::string NextValue();
  const TagTokens& Tags() const { return tags_; }

  // ----- text -------------------------------------------------------------------------
  std::string ExpandText(const std::string& text);
  std::string ConvertOemChars(const std::string& text) const;

  // ----- variables --------------------------------------------------------------------
  /// Sets the variable of the VAR tag last tokenized (the exporters replay VAR tags too).
  void VarTag();
  int FindVariable(const std::string& name) const;
  void SetVariable(const std::string& name, const std::string& value);
  std::string GetVariable(const std::string& name) const;
  /// Name and value of the entry at index; two empty texts beyond the end.
  std::pair<std::string, std::string> VariableAt(int index) const;
  void AddToVariable(const std::string& name, const std::string& text);

  // ----- accessors for the exporters --------------------------------------------------
  /// Copies column Index when Index <= LastColumn; leaves the record unchanged otherwise.
  void GetColumn(int index, TType_Cols& column) const;
  int LastColumn() const { return LastColumn_; }
  void GetHeaderLine(int index, TType_Dat_Header& line) const;
  int HeaderLineCount() const { return HeaderLineCount_; }
  void GetHeaderColors(std::string& bgColor, int& border) const;
  int ColumnColorCount() const { return ColumnColorCount_; }
  void GetColumnColor(int index, Color& background, Color& text) const;
  const PrintFont& ColumnTitleFont() const { return ColumnTitleFont_; }
  int FindBand(const std::string& name) const;
  double TextMargin() const;
  double ObjectMargin() const;
  /// The file a report names (INCLUDE, IMG): SearchDir + its bare name when that exists,
  /// else the name itself (from the current directory), else ProgramDir + the name, else,
  /// for a relative name, the report file's directory + the name; empty when none exists,
  /// or when the one found lies outside a FileRoot that is set.
  std::string ResolveReportFile(const std::string& name) const;
  /// True when FileRoot is set and the path (links followed) is not inside it.
  bool OutsideFileRoot(const std::string& path) const;
  /// The file a name would lead to when FileRoot refuses it (the first one that exists),
  /// else empty.
  std::string RefusedReportFile(const std::string& name) const;
  const NumberSeparators& Separators() const { return Separators_; }

  // ----- state, public for the exporters and the tests --------------------------------
  ReportText ReportLines;

  // Modes.
  bool InHeader = false, InFooter = false, InDetail = false, InGroup = false;
  bool InBand = false, InEvent = false, InMemo = false;
  bool CenterMode = false, RightMode = false, TextWritten = false;

  // Settings with their reset values.
  bool AutoLine = true, MarginTxt = true, MarginObj = true, AutoSkip = true;
  bool OemChars = false, OemExp = false;
  ReportUnits Units = ReportUnits::Inches;
  int PageNumberOffset = 0;
  double NextTextWidth = 0;
  int NextTextAlign = 0;
  NumberSeparators Separators_;
  /// Date and time formats of $DATE, $TIME and the log: short date "m/d/yyyy", long
  /// time "h:nn:ss AMPM" (the C locale's month-first order), English names.
  DateTimeFormats DateFormats_{.shortDateFormat = "m/d/yyyy", .longTimeFormat = "h:nn:ss AMPM"};

  // Fonts.
  PrintFont CurrentFont;
  PrintFont ColumnTitleFont_;

  // Page settings.
  std::string PaperName = "LETTER";
  std::string OrientationName = "PORTRAIT";
  double PageWidth = -1, PageHeight = -1, CustomWidth = -1, CustomHeight = -1;
  double MarginLeft = 0.5, MarginRight = 0.5, MarginTop = 0.5, MarginBottom = 0.5;
  double DetailTopGap = 0, DetailBottomGap = 0;

  // Header and footer.
  std::array<TType_Dat_Header, 21> HeaderLines{};  // 1-based
  int HeaderLineCount_ = 0;
  float HeaderHeight = 0;
  int HeaderBorder = 0;
  std::string HeaderBgColor, HeaderColor;
  bool HeaderRounded = false;
  float HeaderMinHeight = 0;
  std::array<TType_Dat_Header, 21> FooterLines{};  // 1-based
  int FooterLineCount = 0;
  float FooterHeight = 0;
  int FooterBorder = 0;
  std::string FooterBgColor, FooterColor;
  bool FooterRounded = false;
  float FooterMinHeight = 0;

  // Columns.
  std::array<TType_Cols, 61> Columns{};  // 1-based
  int LastColumn_ = 0;
  int ColumnTitlesActive = 0;
  double ColumnBlockHeight = 0;
  double ColumnTitleY = 0;
  int ColumnDefLine = 0;
  int CurrentColumn = 0;
  int RowMaxLine = 0;
  double RowTop = 0, RowHeight = 0;
  struct ColorPair {
    Color background = 0;
    Color text = 0;
  };
  std::array<ColorPair, 6> ColumnColors{};  // 1-based, at most 5 pairs
  int ColumnColorCount_ = 0;
  int ColumnColorIndex = 0;
  double ColumnTop = 0, ColumnWrapLeft = 0;

  // Stored objects.
  TType_Draw CurrentShape;
  std::vector<TType_Draw> Drawings;
  std::vector<TType_Image> Images;
  std::vector<TType_BarCode> Barcodes;
  std::vector<PrintItem> PrintItems;
  std::vector<TType_Band> Bands;
  std::vector<TEvent_AfterNewPage> Events;
  VariableList Variables;  // "NAME=value"

  // Group, event and memo state.
  std::vector<std::string> GroupLines;
  double GroupHeight = 0;
  bool GroupFixedHeight = false;
  bool GroupOnNewPage = true;
  std::string CurrentEventName;
  int CurrentMemo = -1;  // index in PrintItems of the open memo

  // Chart legend positions, cleared by Reset.
  double TopLegend = 0, LeftLegend = 0;
  /// The chart component as the last chart tag left it; null before the first one.
  const ZERIzaraZizaz* ChartComponent() const;

 private:
  friend struct TagDispatch;

  // Reader and driver (ViewParser.cpp).
  void Procesa_Archivo();
  void Carga_Defaults();
  void PrescanLine(std::string_view line);
  /// Where ResolveReportFile looks for a name, in order.
  std::vector<std::string> ReportFileCandidates(const std::string& name) const;
  /// Interprets a line whose text stays in place while it runs (ReportLines, a file
  /// read for INCLUDE or the defaults); ProcessLine copies a line for it.
  void InterpretLine(std::string_view line);
  /// Stores a line in the open group, band, event or memo, or closes the block.
  void CaptureLine(std::string_view line);
  void WriteTextSegment(std::string_view& rest);
  void DispatchTag();
  void IncludeTag();
  void WriteLog(const std::string& message);
  void ParserBeforeNewPage();
  void ParserAfterNewPage();
  void AfterPageStarted();
  void DrawPageObjects();
  void DrawRules();
  bool IsKnownTag(const std::string& name) const;
  int includeDepth_ = 0;
  /// Records an omission and tells the host.
  void Omit(const std::string& message);
  /// Tells the host about an item skipped the way a missing one is.
  void Note(const std::string& message);
  /// A page break asked for by the report; none while a page event runs, since the
  /// furniture of one page must never start the next one.
  void BreakPage();
  /// False (with an omission) when a line is longer than Limits.MaxLineBytes.
  bool LineWithinBound(std::string_view line);
  /// False (with one omission per block) once the open block holds MaxBlockBytes.
  bool BlockTakes(std::size_t bytes);
  int pageEventDepth_ = 0;
  std::int64_t pagesCompleted_ = 0;
  bool interpreting_ = false;  // the report's lines are being interpreted (not the job's end)
  std::int64_t includedLines_ = 0;
  std::int64_t replayedLines_ = 0;  // band lines replayed for the current report line
  std::int64_t blockBytes_ = 0;     // text collected by the open band, group or memo
  bool blockRefused_ = false;
  bool variablesRefused_ = false;
  std::size_t reportLine_ = 0;      // 1-based line of the report being interpreted
  std::vector<std::size_t> groupLineNumbers_;  // the report line of each of GroupLines

  // Page, margin, font and style tags (PageTags.cpp).
  void ReadPageAttributes();
  void ReadMarginAttributes();
  void ApplyPage();
  void HeaderTag(bool footer);
  void AddHeaderLine(const std::string& text, bool advance);
  void AddFooterLine(const std::string& text, bool advance);
  void EndHeader();
  void EndFooter();
  void ResetDetailArea();
  void FontTag();
  void StyleTag(const std::string& name);
  void BrTag();
  void CheckTag();
  void DetailTag();

  // Report options (SetTag.cpp).
  void SetTag();

  // Variables (Variables.cpp).
  void InitializeTag();
  /// Step 2 of ExpandText: the variables' placeholders replaced.
  void ExpandVariables(std::string& result) const;
  /// Keeps what the print object received for a text of the report's flow (RecordShownTexts).
  void RecordShown(std::string_view raw, const std::string& shown);
  /// Where a column's total was last found among the variables: the index holds while the
  /// name and the list's generation are the same.
  struct TotalIndex {
    std::string name;
    std::uint64_t generation = 0;
    int index = -1;
  };
  /// AddToVariable for an amount that is a view into the report line (a column's field);
  /// `known`, when given, saves looking the name up at every row.
  void AddAmount(const std::string& name, std::string_view text, TotalIndex* known = nullptr);
  /// The value of the running total in Variables[index].
  double StoredTotal(std::size_t index) const;
  // The value each running total holds as last written, kept beside it so that the next
  // row need not read its text back (by index in Variables); it counts only while the
  // entry keeps the version it had then and the separators are unchanged.
  struct TotalMemo {
    std::uint64_t version = 0;
    NumberSeparators separators;
    double value = 0;
  };
  std::vector<TotalMemo> totalMemos_;
  std::vector<TotalIndex> columnTotals_;  // by column number

  // Columns (ColumnTags.cpp).
  void DefineColumns();
  void PrintColumnTitles();
  void PlaceColumn(int n);
  void ColumnStep(std::string_view& rest);
  void WriteColumnText(int n, std::string_view& rest);

  // Drawing, pictures and barcodes (DrawingTags.cpp).
  void DrawTag();
  void ImgTag();
  void BarcodeTag();
  void DrawShape();
  void DrawImage(TType_Image& image);
  void DrawBarcode(const TType_BarCode& barcode);
  std::unique_ptr<BarcodeRenderer> barcode_;

  // Charts (ChartTags.cpp).
  void ChartTag();
  void EndChartTag();
  /// The chart state, made at the first chart tag.
  ChartTagState& ChartState();
  /// A message of the chart component: to the log and the print object's OnMessage.
  void ChartMessage(const std::string& text);
  /// Warns that the chart whose TYPE tag stands on line was never drawn.
  void WarnUndrawnChart(std::size_t line);
  /// At the end of the report: warns of a chart left without its </CHART>.
  void EndOfCharts();
  std::unique_ptr<ChartTagState, ChartTagStateDeleter> chart_;

  // Print items, memos, bands, groups and events (BlockTags.cpp).
  void PrintTag();
  void MemoTag();
  void CloseMemo();
  void BandTag();
  void GroupTag();
  void EndGroup();
  void MeasureGroupLine(const std::string& line);
  void EventTag();
  void ClearTag();
  void DrawPrintItem(const TInst_Print& item);
  void DrawMemo(const TInst_MEMO& memo);
  void PrintBand(int index);
  void RunEvents(const std::string& name);
  double ItemTop(const std::string& top, int placement);
  // Measuring a group applies its FONT and COL tags; the state they had when the group
  // opened is restored before the lines are replayed.
  PrintFont groupStartFont_;
  int groupStartColumn_ = 0;
  // Bands being replayed, so that a band printing itself is not replayed without end.
  std::vector<int> bandsRunning_;

  // Title, delivery and watermark tags (DeliveryTags.cpp).
  void ReportTag();
  void EmailTag();
  void WebReportsTag();
  void WatermarkTag();

  std::unique_ptr<PrintObject> printObject_;
  TagTokens tags_;
  int TokenCursor = 0;
};

}  // namespace talvern
