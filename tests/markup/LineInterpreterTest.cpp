// The reader: line interpreter, text segments, tag dispatch, capture routing, prescan,
// defaults file, INCLUDE, page events, hooks and the debug log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "tests/markup/FakePrintObject.h"
#include "tests/markup/ReportRunner.h"

namespace talvern::test {
namespace {

namespace fs = std::filesystem;

// Writes each line with a CR LF ending in binary mode, so the bytes on disk are the same on every
// platform; tests call it from the setup callback to lay down defaults and INCLUDE files before
// the report runs.
void WriteFile(const fs::path& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

// Copies the parser's ReportText range into a vector so EXPECT_EQ can compare it and print both
// sides on failure.
std::vector<std::string> LinesOf(const ReportText& text) { return {text.begin(), text.end()}; }

// Gives an empty vector when the file cannot be opened, because the first getline on a failed
// stream returns false.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ----- text segments and tags ----------------------------------------------------------

TEST(LineInterpreterTest, TextAroundATagContinuesOnTheSameLine) {
  // The fake records each write with its x, y and font; the second segment must share the first
  // one's y, so a tag in mid-line does not break the line.
  ReportRun run = RunReport({"A <B> C"});
  ASSERT_EQ(run.po->written.size(), 2u);
  EXPECT_TRUE(run.po->Has(R"(WriteText("A ", 0.5, -2))"));
  EXPECT_TRUE(run.po->Has(R"(WriteText(" C", 0.7, -2))"));  // after the 0.2 inch written
  EXPECT_FALSE(run.po->written[0].font.style.bold);
  EXPECT_TRUE(run.po->written[1].font.style.bold);
  EXPECT_EQ(run.po->written[0].y, run.po->written[1].y);
}

// One row of the table below: a single report line and the exact segments the fake must record, in
// order; id and comment only label a failure.
struct TextCase {
  int id;
  std::string line;
  std::vector<std::string> texts;
  const char* comment;
};

TEST(LineInterpreterTest, WhatIsWrittenAsText) {
  // Case 3 shows that once an unknown tag is met, the rest of the line goes out as one segment,
  // even the known <B> after it.
  const TextCase cases[] = {
      {1, "<XYZ> hello", {"<XYZ> hello"}, "unknown tag is text"},
      {2, "a < b", {"a < b"}, "< without > is text"},
      {3, "x <XYZ> y <B>z", {"x ", "<XYZ> y <B>z"}, "unknown tag: text to the end of line"},
      {4, "<B>bold</B> plain", {"bold", " plain"}, "tags between segments"},
      {5, "<> empty", {"<> empty"}, "a tag without tokens is text"},
      {6, "<\"B\">quoted name", {"quoted name"}, "a quoted known name is still the tag"},
      {7, "tail <B", {"tail <B"}, "no closing >"},
      {8, "   ", {}, "blank line writes nothing"},
      {9, "<COLUMN>a<CO>b", {"<COLUMN>a<CO>b"}, "names around COL are no tags"},
      {10, "<BR2>z", {"<BR2>z"}, "a known name with one more character is no tag"},
      {11, "</center>x<enddef>y<Excel>", {"x", "y"}, "known names in any case, with or without handler"},
  };
  // Each case runs its own report, so no tag state from one case carries into the next.
  for (const TextCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(c.id) + ": " + c.comment);
    ReportRun run = RunReport({c.line});
    EXPECT_EQ(run.po->Texts(), c.texts);
  }
}

TEST(LineInterpreterTest, CommentLinesAreNeverPrintedNorLoggedEvenInAMemo) {
  ReportRun run = RunReport({"# total", "<MEMO VAR=NOTE>", "first", "# hidden", "</MEMO>"},
                            [](TViewParser& p, const fs::path& dir) {
                              p.LogEnabled = true;
                              p.LogFile = (dir / "talvern.log").string();
                            });
  // The memo takes "first" into NOTE and nothing reaches the page; the comment line is kept out of
  // the memo as well as the output.
  EXPECT_TRUE(run.po->written.empty());
  EXPECT_EQ(run.parser->GetVariable("NOTE"), "first");
  for (const std::string& line : ReadLines(run.dir / "talvern.log")) {
    EXPECT_EQ(line.find("total"), std::string::npos) << line;
  }
}

TEST(LineInterpreterTest, OnlyLinesThatWroteTextAdvanceInTheBody) {
  ReportRun run = RunReport({"<DETAIL>", "<B>", "one", "", "<I><U>", "two <B>"});
  // "one", the blank line and "two <B>" advance; the lines of tags alone do not.
  EXPECT_EQ(run.po->Count("NewLine"), 3);
}

// Before DETAIL, blank lines give no NewLine; inside it each blank line gives one; with
// AUTOLINE=OFF even the text line "x" after DETAIL gives none, so the switch stops all automatic
// advancing.
TEST(LineInterpreterTest, BlankLinesAdvanceOnlyInTheBodyWithAutoLine) {
  EXPECT_EQ(RunReport({"", "", "x"}).po->Count("NewLine"), 0);  // before DETAIL
  EXPECT_EQ(RunReport({"<DETAIL>", "", ""}).po->Count("NewLine"), 2);
  EXPECT_EQ(RunReport({"<SET AUTOLINE=OFF>", "<DETAIL>", "", "x"}).po->Count("NewLine"), 0);
}

// W and A apply to the next segment only: "abc" is placed right-aligned in 2 inches, then mid and
// end use CENTER and RIGHT placement, and NextTextWidth is back to 0 after the one use.
TEST(LineInterpreterTest, SegmentsUseNextTextWidthOnceThenCentreOrRight) {
  ReportRun run = RunReport({R"(<SET W="2" A=R>abc<CENTER>mid</CENTER><RIGHT>end)"});
  EXPECT_TRUE(run.po->Has(R"(WriteAligned("abc", 2, 0.5, 2))"));
  EXPECT_TRUE(run.po->Has(R"(WriteCentered("mid", -2))"));
  EXPECT_TRUE(run.po->Has(R"(WriteRight("end", -2))"));
  EXPECT_EQ(run.parser->NextTextWidth, 0);
}

// The band keeps its line without interpreting the <B>, and text after </BAND> on the same line is
// dropped; the AFTERNEWPAGE event is stored, the OTHER event is read and thrown away, and only
// "after" is printed.
TEST(LineInterpreterTest, CaptureModesStoreLinesInsteadOfInterpretingThem) {
  ReportRun run = RunReport({"<BAND TOTALS>", "<B>in band", "</BAND> dropped", "<EVENT AFTERNEWPAGE>",
                             "event line", "</EVENT>", "<EVENT OTHER>", "dropped", "</EVENT>",
                             "after"});
  ASSERT_EQ(run.parser->Bands.size(), 1u);
  EXPECT_EQ(run.parser->Bands[0].Lines, std::vector<std::string>{"<B>in band"});
  ASSERT_EQ(run.parser->Events.size(), 1u);
  EXPECT_EQ(run.parser->Events[0].Lines, std::vector<std::string>{"event line"});
  EXPECT_EQ(run.po->Texts(), std::vector<std::string>{"after"});
  EXPECT_FALSE(run.parser->InBand || run.parser->InEvent);
}

TEST(LineInterpreterTest, MemoLinesStopAtEol) {
  // EOL ends the memo line there, so "ignored" is lost; the memo's lines are joined with CR LF.
  ReportRun run = RunReport({"<MEMO VAR=NOTE>", "one<EOL>ignored", "two", "</MEMO>"});
  EXPECT_EQ(run.parser->GetVariable("NOTE"), "one\r\ntwo");
}

// No conversion happens unless OemChars is set; OemExp on its own changes nothing, and with
// OemChars set it decides whether a second table converts the last byte too.
TEST(LineInterpreterTest, OemCharactersAreConvertedByTable) {
  ReportRun run = RunReport({});
  TViewParser& p = *run.parser;
  const std::string oem = "\xA4\xA5\x82\xF8\xAB";
  EXPECT_EQ(p.ConvertOemChars(oem), oem);
  p.OemExp = true;
  EXPECT_EQ(p.ConvertOemChars(oem), oem);  // OemExp alone does nothing
  p.OemChars = true;
  EXPECT_EQ(p.ConvertOemChars(oem), "\xF1\xD1\xE9\xB0\xBD");
  p.OemExp = false;
  EXPECT_EQ(p.ConvertOemChars(oem), "\xF1\xD1\xE9\xB0\xAB");
  // The first table wins for A7 (ordinal indicator in both).
  p.OemExp = true;
  EXPECT_EQ(p.ConvertOemChars("\xA7"), "\xBA");
}

// ----- driver: prescan, defaults, hooks ------------------------------------------------

TEST(LineInterpreterTest, SetAmongTheFirst21LinesActsTwice) {
  // ColumnColorCount grows by one for each executed SET COLUMN, so 4 means both lines ran in the
  // prescan and again in the main pass.
  const std::string first = R"(<SET COLUMN BGCOLOR="#F0F0F0" COLOR="Black">)";
  const std::string second = R"(<SET COLUMN BGCOLOR="White" COLOR="Black">)";
  EXPECT_EQ(RunReport({first, second, "x"}).parser->ColumnColorCount(), 4);
  // The last line of a short report is never prescanned.
  EXPECT_EQ(RunReport({first, second}).parser->ColumnColorCount(), 3);
  // Beyond the 21st line, no prescan.
  std::vector<std::string> lines(21, "filler");
  lines.push_back(first);
  lines.push_back("x");
  EXPECT_EQ(RunReport(lines).parser->ColumnColorCount(), 1);
}

TEST(LineInterpreterTest, PrescanReadsPageAttributesWithoutApplyingThem) {
  ReportRun run = RunReport({"<PAGE SIZE=A4>", "x"});
  // One StartJob by the host, one by the PAGE tag in the main pass.
  EXPECT_EQ(run.po->Count("StartJob"), 2);
  // The prescan reads SIZE, yet only the main pass gives the printer a paper kind, so SetPaperSize
  // appears once.
  EXPECT_EQ(run.po->Count("SetPaperSize"), 1);
}

TEST(LineInterpreterTest, RelativeYMovesAccumulateInThePrescan) {
  ReportRun run = RunReport({R"(<SET Y="+0.25">)", "x"});
  // Y ends at 0.5, not 0.25: the prescan's +0.25 is still in place when the main pass adds its own
  // +0.25.
  EXPECT_EQ(run.po->With("SetY"), (std::vector<std::string>{"SetY(0.25)", "SetY(0.5)"}));
}

TEST(LineInterpreterTest, DefaultsFileRunsBeforeTheReportAfterThePrescan) {
  ReportRun run = RunReport({R"(<PAGE SIZE="A4">)", "x"}, [](TViewParser&, const fs::path& dir) {
    WriteFile(dir / "TALVERN.DEF", {"<MARGIN LEFT=1>", "# comment"});
  });
  // The job the defaults file restarts already has A4 paper (8.3 x 11.7).
  const int margins = run.po->IndexOf("SetMargins(0.5, 11.2, 1, 7.8)");
  ASSERT_GE(margins, 0);
  EXPECT_LT(run.po->IndexOf("SetPaperSize(8)"), margins);
  // Three jobs: the host's, the restart by the defaults file's MARGIN, and the main pass's PAGE.
  EXPECT_EQ(run.po->Count("StartJob"), 3);
  EXPECT_EQ(run.parser->MarginLeft, 1);
}

TEST(LineInterpreterTest, HooksConvertLinesAndReportProgress) {
  std::vector<int> progress;
  ReportRun run = RunReport({"one", "two"}, [&](TViewParser& p, const fs::path&) {
    // OnEscLinea rewrites each line before it is stored and interpreted, so the printed text and
    // ReportLines both carry the "!".
    p.OnEscLinea = [](const std::string& line) { return line + "!"; };
    // OnProcesaLinea gets the share of lines done: 1 of 2 gives 50, 2 of 2 gives 100.
    p.OnProcesaLinea = [&](int percent) { progress.push_back(percent); };
  });
  EXPECT_EQ(run.po->Texts(), (std::vector<std::string>{"one!", "two!"}));
  EXPECT_EQ(LinesOf(run.parser->ReportLines), (std::vector<std::string>{"one!", "two!"}));
  EXPECT_EQ(progress, (std::vector<int>{50, 100}));
}

TEST(LineInterpreterTest, LineEndingsOfAllKinds) {
  const fs::path dir = TestDirectory();
  {
    std::ofstream out(dir / "mixed.txt", std::ios::binary);
    // CR LF, a lone LF and a lone CR each end a line, and the last line "d" needs no ending; four
    // lines result.
    out << "a\r\nb\nc\rd";
  }
  // The unique_ptr is moved into the parser, so this raw pointer, taken first, is the only handle
  // the test keeps on the fake.
  auto po = std::make_unique<FakePrintObject>();
  FakePrintObject* fake = po.get();
  TViewParser parser(std::move(po));
  parser.ReportFile = (dir / "mixed.txt").string();
  parser.ProgramDir = dir.string();
  // The host starts the job before ProcessReport; this test drives the parser directly, so it
  // makes that call itself.
  fake->StartJob();
  parser.ProcessReport();
  EXPECT_EQ(LinesOf(parser.ReportLines), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(LineInterpreterTest, MissingReportFileIsLoggedAndLeavesAnEmptyJob) {
  const fs::path dir = TestDirectory();
  auto po = std::make_unique<FakePrintObject>();
  FakePrintObject* fake = po.get();
  TViewParser parser(std::move(po));
  parser.ReportFile = (dir / "absent.txt").string();
  parser.ProgramDir = dir.string();
  parser.LogEnabled = true;
  parser.LogFile = (dir / "talvern.log").string();
  fake->StartJob();
  parser.ProcessReport();
  // With no report file, only the host's StartJob is recorded, and the log holds one line naming
  // the file it looked for.
  EXPECT_EQ(fake->calls, std::vector<std::string>{"StartJob()"});
  const std::vector<std::string> log = ReadLines(dir / "talvern.log");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Archivo de reporte: " + parser.ReportFile), std::string::npos);
}

TEST(LineInterpreterTest, LogLinesCarryDateTimeAndTheEngineMessages) {
  fs::path logFile;
  {
    ReportRun run = RunReport({"hello", "<PAGE SIZE=A4>"}, [&](TViewParser& p, const fs::path& dir) {
      p.LogEnabled = true;
      logFile = dir / "talvern.log";
      p.LogFile = logFile.string();
    });
  }  // destroying the engine logs its last two messages
  const std::vector<std::string> log = ReadLines(logFile);
  // Each line must be a date as m/d/yyyy, a 12-hour time with AM or PM, then the message, which
  // group 2 captures.
  const std::regex stamp(R"(^\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d{2}:\d{2} (AM|PM) (.*)$)");
  std::vector<std::string> messages;
  for (const std::string& line : log) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, stamp)) << line;
    messages.push_back(m[2]);
  }
  ASSERT_GE(messages.size(), 9u);
  EXPECT_EQ(messages[0].rfind("Archivo de reporte: ", 0), 0u);
  EXPECT_EQ(messages[1], "Inicia Procesa_Archivo ...");
  EXPECT_EQ(messages[2], "Paso Carga_Defaults");
  EXPECT_EQ(messages[3], "Paso Prepara_Pagina");
  EXPECT_EQ(messages[4], "Procesa linea: hello");
  EXPECT_EQ(messages[5], "Procesa linea: <PAGE SIZE=A4>");
  EXPECT_EQ(messages[6], "Antes de llamar a start");
  EXPECT_EQ(messages[7], "Paso objPreview.Start");
  EXPECT_EQ(messages[messages.size() - 2], "Termino impresion, inicia borrado de objetos");
  EXPECT_EQ(messages.back(), "Termino de liberar objetos ");
}

// ----- INCLUDE -------------------------------------------------------------------------

TEST(LineInterpreterTest, IncludeProcessesTheFileAndDoesNotAdvanceByItself) {
  // The included file holds only tags, so it writes and advances nothing, and the INCLUDE line
  // itself does not advance either.
  ReportRun run = RunReport({"<DETAIL>", R"(<INCLUDE "part.txt">)", "after"},
                            [](TViewParser&, const fs::path& dir) {
                              WriteFile(dir / "part.txt", {"<B>", "<VAR X=1>"});
                            });
  EXPECT_EQ(run.parser->GetVariable("X"), "1");
  EXPECT_EQ(run.po->Count("NewLine"), 1);  // only "after"
}

TEST(LineInterpreterTest, IncludeOfOneReportSection) {
  // REPORT=second selects the section opened by <REPORT SECOND>, so the name is matched without
  // regard to case; alpha before it and delta after its </REPORT> are not processed.
  ReportRun run = RunReport({R"(<INCLUDE "lib.txt" REPORT=second>)"},
                            [](TViewParser&, const fs::path& dir) {
                              WriteFile(dir / "lib.txt",
                                        {"<REPORT FIRST>", "alpha", "</REPORT>", "<REPORT SECOND>",
                                         "beta", "<report title=x>", "gamma", "</REPORT>", "delta"});
                            });
  // Any line holding REPORT is a marker, never content.
  EXPECT_EQ(run.po->Texts(), (std::vector<std::string>{"beta", "gamma"}));
}

TEST(LineInterpreterTest, IncludeLooksInSearchDirThenProgramDir) {
  ReportRun run = RunReport({R"(<INCLUDE "c:\reports\found.txt">)", R"(<INCLUDE "other.txt">)",
                             R"(<INCLUDE "absent.txt">)"},
                            [](TViewParser& p, const fs::path& dir) {
                              fs::create_directories(dir / "search");
                              p.SearchDir = (dir / "search").string() + "/";
                              WriteFile(dir / "search" / "found.txt", {"from search dir"});
                              WriteFile(dir / "other.txt", {"from program dir"});
                            });
  EXPECT_EQ(run.po->Texts(),
            (std::vector<std::string>{"from search dir", "from program dir"}));
}

TEST(LineInterpreterTest, SelfIncludeStopsAtTheNestingBound) {
  ReportRun run = RunReport({R"(<INCLUDE "loop.txt">)"}, [](TViewParser&, const fs::path& dir) {
    // The two files include each other, so each pass through loop.txt adds two levels of nesting.
    WriteFile(dir / "loop.txt", {"x", R"(<INCLUDE "loop2.txt">)"});
    WriteFile(dir / "loop2.txt", {R"(<INCLUDE "loop.txt">)"});
  });
  // loop.txt runs at depths 0, 2, 4 ... 14: eight times, then the bound of 16 stops it.
  EXPECT_EQ(run.po->Count("WriteText(\"x\""), 8);
}

// ----- page events ---------------------------------------------------------------------

TEST(LineInterpreterTest, HeaderObjectsAreDrawnOnEveryPageAndInitializeResets) {
  // INITIALIZE resets T at each new page: "%T%" prints 5 before the NEWPAGE and 0 after it.
  ReportRun run = RunReport({"<INITIALIZE T VALUE=\"0\">", "<HEADER>",
                             R"(<DRAW LINE TOP="+0" LEFT=0 WIDTH=1>)", "</HEADER>", "<DETAIL>",
                             "<VAR T=5>", "%T%", "<NEWPAGE>", "%T%"});
  EXPECT_EQ(run.po->Count("DrawLine"), 2);  // at the break and at the end of the job
  const std::vector<std::string> texts = run.po->Texts();
  EXPECT_EQ(texts, (std::vector<std::string>{"5", "0"}));
}

TEST(LineInterpreterTest, ShowRulesDrawsTenthInchRulesOnEveryPage) {
  ReportRun run = RunReport({"x"}, [](TViewParser& p, const fs::path&) { p.ShowRules = true; });
  // Letter 8.5 x 11: 12 inches down and 9 across, ten rules each, every tenth again in gray.
  EXPECT_EQ(run.po->Count("DrawLine(0xC0C0C0"), (12 + 9) * 10);
  EXPECT_EQ(run.po->Count("DrawLine(0x808080"), 12 + 9);
  // One of the darker rules runs across the full 8.5 inch width at 1 inch down.
  EXPECT_TRUE(run.po->Has("DrawLine(0x808080, 0, 1, 8.5, 1, 1)"));
  // After the rules, the pen is set back to black as the very last call.
  EXPECT_EQ(run.po->calls.back(), "SetPenColor(0x000000)");
}

TEST(LineInterpreterTest, APageBreakInsideALineKeepsTheLinesState) {
  // The event's own line writes nothing; the interrupted line still advances.
  ReportRun run = RunReport({"<EVENT AFTERNEWPAGE>", "<B>", "</EVENT>", "<DETAIL>",
                             "before<NEWPAGE>", "next"});
  // "before" goes on page 1 and "next" on page 2; the event's <B> adds no write of its own.
  ASSERT_EQ(run.po->written.size(), 2u);
  EXPECT_EQ(run.po->written[1].page, 2);
  EXPECT_NEAR(run.po->written[1].y, 0.2, 1e-9);  // one line below the top of page 2
  EXPECT_EQ(run.po->Count("NewLine"), 2);
}

// ----- dispatch table ------------------------------------------------------------------

TEST(LineInterpreterTest, EveryKnownTagIsATagAndNothingElseIs) {
  // Each name is run alone on a line after DETAIL and must never show up as text, while the five
  // near-miss names after the loop come back unchanged as text; the size check keeps the list at
  // 61.
  const std::vector<std::string> known = {
      "PAGE", "MARGIN", "HEADER", "HEAD", "/HEADER", "/HEAD", "FOOTER", "FOOT", "/FOOTER",
      "/FOOT", "FONT", "B", "/B", "I", "/I", "U", "/U", "CENTER", "/CENTER", "RIGHT",
      "/RIGHT", "DETAIL", "BODY", "BR", "NEWPAGE", "CHECK", "SET", "DEFCOL", "DEFINECOL",
      "TAB", "COL", "ENDDEF", "CLEARCOL", "CLEARTABS", "NOCOL", "NOTAB", "/NOCOL", "/NOTAB",
      "VAR", "DRAW", "IMG", "BARCODE", "PRINT", "INITIALIZE", "MEMO", "/MEMO", "BAND",
      "/BAND", "GROUP", "/GROUP", "EVENT", "/EVENT", "CLEAR", "CHART", "/CHART", "REPORT",
      "EMAIL", "WATERMARK", "WEBREPORTS", "INCLUDE", "EXCEL"};
  ASSERT_EQ(known.size(), 61u);
  for (const std::string& name : known) {
    ReportRun one = RunReport({"<DETAIL>", "<" + name + ">"});
    for (const std::string& text : one.po->Texts()) {
      EXPECT_EQ(text.find("<" + name + ">"), std::string::npos) << name;
    }
  }
  for (const char* name : {"BOLD", "TABLE", "P", "COLS", "SETX"}) {
    ReportRun one = RunReport({"<" + std::string(name) + ">"});
    EXPECT_EQ(one.po->Texts(), std::vector<std::string>{"<" + std::string(name) + ">"}) << name;
  }
}

// The CHART block becomes one DrawGraphic call, with no text and no NewLine, and the EXCEL tag is
// taken as a tag yet leaves no trace.
TEST(LineInterpreterTest, ChartDrawsAPictureAndExcelIsKnownAndDoesNothing) {
  ReportRun run = RunReport({"<DETAIL>", R"(<CHART TYPE=BAR WIDTH=2 HEIGHT=2>)",
                             R"(<CHART VALUE="1">)", "</CHART>", "<EXCEL SHEET=1>"});
  EXPECT_TRUE(run.po->written.empty());
  EXPECT_EQ(run.po->Count("DrawGraphic"), 1);  // the chart, as a picture; no text
  EXPECT_EQ(run.po->Count("NewLine"), 0);
}

TEST(LineInterpreterTest, ColumnHousekeepingTags) {
  ReportRun run = RunReport({});
  TViewParser& p = *run.parser;
  p.ColumnTitlesActive = 1;
  // Each opening NOCOL or NOTAB takes one from ColumnTitlesActive and each closing tag adds one: 1
  // becomes -1 after two opens, then 2 after three closes.
  p.ProcessLine("<NOCOL><NOTAB>");
  EXPECT_EQ(p.ColumnTitlesActive, -1);
  p.ProcessLine("</NOCOL></NOTAB></NOTAB>");
  EXPECT_EQ(p.ColumnTitlesActive, 2);
  p.ColumnColorIndex = 3;
  // CLEARTABS zeroes both ColumnTitlesActive and ColumnColorIndex; ENDDEF below zeroes
  // CurrentColumn and RowHeight.
  p.ProcessLine("<CLEARTABS>");
  EXPECT_EQ(p.ColumnTitlesActive, 0);
  EXPECT_EQ(p.ColumnColorIndex, 0);
  p.CurrentColumn = 4;
  p.RowHeight = 1;
  p.ProcessLine("<ENDDEF>");
  EXPECT_EQ(p.CurrentColumn, 0);
  EXPECT_EQ(p.RowHeight, 0);
}

// ----- reset and accessors -------------------------------------------------------------

TEST(LineInterpreterTest, ResetReturnsToTheStateAfterCreationKeepingConfiguration) {
  // The first line sets the decimal point, units, export separator and page offset, all of which
  // Reset must undo, together with the variable, title, header and modes set by the lines after
  // it.
  ReportRun run = RunReport({R"(<SET DECIMAL-POINT="," UNITS=MM SEPARATOR=";" PAGE START=3>)",
                             "<VAR A=1>", "<REPORT TITLE=T>", "<HEADER>", "Head", "</HEADER>",
                             "<DETAIL>", "<CENTER>", "x"});
  TViewParser& p = *run.parser;
  const std::string file = p.ReportFile;
  p.Reset();
  EXPECT_TRUE(p.ReportLines.empty());
  EXPECT_TRUE(p.Variables.empty());
  EXPECT_EQ(p.HeaderLineCount(), 0);
  EXPECT_EQ(p.HeaderHeight, 0);
  EXPECT_FALSE(p.InDetail || p.CenterMode || p.InHeader);
  EXPECT_EQ(p.Separators().decimal, '.');
  EXPECT_EQ(p.Units, ReportUnits::Inches);
  EXPECT_EQ(p.ReportTitle, "");
  EXPECT_EQ(p.ExportSeparator, "");
  EXPECT_EQ(p.PageNumberOffset, 0);
  EXPECT_EQ(p.ReportFile, file);
  // A second run over the same file gives the same text again.
  run.po->calls.clear();
  run.po->written.clear();
  run.po->StartJob();
  p.ProcessReport();
  EXPECT_EQ(run.po->Texts(), std::vector<std::string>{"x"});
}

TEST(LineInterpreterTest, AccessorsForTheExporters) {
  ReportRun run = RunReport({R"(<HEADER BGCOLOR="Silver" BORDER=2>)", "Title", "</HEADER>",
                             R"(<SET COLUMN BGCOLOR="#102030" COLOR="Red">)"});
  TViewParser& p = *run.parser;
  TType_Dat_Header line;
  // Index 1 is the one header entry; index 2 is past the end and leaves the passed struct as it
  // was.
  p.GetHeaderLine(1, line);
  EXPECT_EQ(line.Text, "Title");
  line.Text = "unchanged";
  p.GetHeaderLine(2, line);
  EXPECT_EQ(line.Text, "unchanged");
  std::string bg;
  int border = 0;
  p.GetHeaderColors(bg, border);
  EXPECT_EQ(bg, "Silver");
  EXPECT_EQ(border, 2);
  // The SET is the last line: not prescanned, one pair.
  Color background = 0, text = 0;
  // Colours come back with their bytes reversed: "#102030" gives 0x302010 and Red gives 0x0000FF.
  p.GetColumnColor(1, background, text);
  EXPECT_EQ(background, 0x302010u);
  EXPECT_EQ(text, 0x0000FFu);
  // Index 2 was never set and reads as a white background with black text.
  p.GetColumnColor(2, background, text);
  EXPECT_EQ(background, 0xFFFFFFu);
  EXPECT_EQ(text, 0u);
  TType_Cols column;
  column.Title = "kept";
  // Index 5 is not a defined column, so the passed struct keeps its title.
  p.GetColumn(5, column);
  EXPECT_EQ(column.Title, "kept");
  EXPECT_EQ(p.TextMargin(), 0.5);
  // With MarginObj off, ObjectMargin is 0 while TextMargin stays at the 0.5 left margin.
  p.MarginObj = false;
  EXPECT_EQ(p.ObjectMargin(), 0);
}

}  // namespace
}  // namespace talvern::test
