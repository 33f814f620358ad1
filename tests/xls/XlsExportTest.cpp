// TexpXLSfile read back by outside readers: a table of reports as xlrd sees the workbook
// (sheets, cell types and values, number formats, alignment, fonts, fills, borders,
// merges, column widths), the notes on what a sheet cannot hold, LibreOffice's CSV of
// every sheet and its .xlsx with the pictures at their anchors, a report longer than a
// sheet, and the viewer's /EXPORT-EXCEL on a machine without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "tests/markup/ReportRunner.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tests/xls/XlsTestSupport.h"
#include "viewer/exports/TextExports.h"
#include "viewer/exports/XlsExport.h"

namespace talvern {
namespace {

using test::ReportRun;
using test::RunReport;
using xlstest::DumpXls;
using xlstest::Output;
using xlstest::RunPython;
using xlstest::ShellQuote;

const std::filesystem::path kPictures = std::filesystem::path(TALVERN_SOURCE_DIR) / "tests/fixtures/pictures";

/// Copies the pictures a report names into its directory before it runs.
void WithPicture(TViewParser&, const std::filesystem::path& dir) {
  std::filesystem::copy_file(kPictures / "rgb16.png", dir / "logo.png");
}

struct Exported {
  ReportRun run;
  std::filesystem::path file;
  std::vector<std::string> notes;
};

Exported RunAndExport(const std::vector<std::string>& report, bool picture = false) {
  Exported out{RunReport(report, picture ? WithPicture : nullptr), {}, {}};
  out.file = out.run.dir / "out.xls";
  TexpXLSfile exporter(*out.run.parser);
  exporter.FileName = out.file.string();
  exporter.OnMessage = [&out](const std::string& note) { out.notes.push_back(note); };
  exporter.Execute();
  return out;
}

struct XlsCase {
  const char* name;
  std::vector<std::string> report;
  const char* dump;
};

const std::vector<XlsCase>& XlsCases() {
  static const std::vector<XlsCase> cases = {
      // Heading from the page header and the column titles (widths Size + 1); the title
      // row is followed by the row COL 1 skips to; right-aligned amounts are number cells
      // ("0.00" with decimals, else "0"), thousands separators and trailing signs read.
      {"ColumnsAndAmounts",
       {"<HEADER>", "Stock", "</HEADER>",
        "<DEFCOL 1 TITLE=\"Item\" SIZE=10 2 TITLE=\"Hidden\" VISIBLE=NO 3 TITLE=\"Amount\" "
        "ALIGN=RIGHT SIZE=20>",
        "<DETAIL>", "<COL 1>Bolt<COL 2>x<COL 3>1,250.75", "<COL 1>Nut<COL 3>12",
        "<COL 1>Refund<COL 3>  3.5-", "<COL 1>Caf\xE9<COL 3>12.50"},
       "[Sheet1]\n"
       "A1 text 'Stock' align=left\n"
       "A2 text 'Item' align=left\n"
       "C2 text 'Amount' align=right\n"
       "A4 text 'Bolt' align=left\n"
       "C4 number 1250.75 fmt=0.00 align=right\n"
       "A5 text 'Nut' align=left\n"
       "C5 number 12.0 fmt=0 align=right\n"
       "A6 text 'Refund' align=left\n"
       "C6 number -3.5 fmt=0.00 align=right\n"
       "A7 text 'Caf\xC3\xA9' align=left\n"
       "C7 number 12.5 fmt=0.00 align=right\n"
       "width A=11\n"
       "width C=21\n"},
      // A right-aligned cell is a number only when its whole text is an amount: dates,
      // codes and telephone numbers stay text exactly as written.
      {"OnlyAmountsAreNumbers",
       {"<DEFCOL 1 TITLE=\"Value\" ALIGN=RIGHT SIZE=12>", "<DETAIL>", "<COL 1>2024-12-31",
        "<COL 1>31-12-2024", "<COL 1>555-1234", "<COL 1>1,23", "<COL 1>-42", "<COL 1>1,000-"},
       "[Sheet1]\n"
       "A1 text 'Value' align=right\n"
       "A3 text '2024-12-31' align=right\n"
       "A4 text '31-12-2024' align=right\n"
       "A5 text '555-1234' align=right\n"
       "A6 text '1,23' align=right\n"
       "A7 number -42.0 fmt=0 align=right\n"
       "A8 number -1000.0 fmt=0 align=right\n"
       "width A=13\n"},
      // A PRINT with XLSCOL 2 and XLSCOLS 3 is one merged range over three columns from
      // the second; XLSROW 3 without XLSROWS puts its cell two rows down and lets the next
      // row start below it; PRINT widths are measured in letters "O" (0.1 inch here).
      {"PlacedCellsMergeAndSpan",
       {"<DETAIL>", "<PRINT \"Total\" XLSCOL=2 XLSCOLS=3 ALIGN=CENTER WIDTH=1.2>",
        "<PRINT \"low\" XLSCOL=1 XLSROW=3>", "<BR>", "<PRINT \"next\" XLSCOL=1>"},
       "[Sheet1]\n"
       "B2 text 'Total' align=center\n"
       "A4 text 'low' align=left\n"
       "A5 text 'next' align=left\n"
       "merge B2:D2\n"
       "width B=12\n"},
      // An EXCEL tag with a new sheet number starts a sheet of that name that begins with
      // the heading again; one with an existing number renames that sheet.
      {"ExcelTagSheets",
       {"<DEFCOL 1 TITLE=\"Name\" SIZE=6 2 TITLE=\"Value\" ALIGN=RIGHT SIZE=8>", "<DETAIL>",
        "<COL 1>a<COL 2>1", "<EXCEL SHEET=2 NAME=\"Totals\">", "<COL 1>sum<COL 2>1",
        "<EXCEL SHEET=1 NAME=\"Detail\">"},
       "[Detail]\n"
       "A1 text 'Name' align=left\n"
       "B1 text 'Value' align=right\n"
       "A3 text 'a' align=left\n"
       "B3 number 1.0 fmt=0 align=right\n"
       "width A=7\n"
       "width B=9\n"
       "[Totals]\n"
       "A1 text 'Name' align=left\n"
       "B1 text 'Value' align=right\n"
       "A3 text 'sum' align=left\n"
       "B3 number 1.0 fmt=0 align=right\n"
       "width A=7\n"
       "width B=9\n"},
      // Free text lands in the first column; the pieces of one line make one cell (in the
      // font of its last piece), and a new line that finds the cell filled takes the next
      // row rather than replacing it.
      {"FreeTextFirstColumn",
       {"<DETAIL>", "Name <B>Gold</B>", "second line", "third", "", "after a blank line",
        "<BR>", "<COL 2>b", "beside b"},
       "[Sheet1]\n"
       "A2 text 'Name Gold' align=left font=Arial,10,bold,#000000\n"
       "A3 text 'second line' align=left\n"
       "A4 text 'third' align=left\n"
       "A5 text 'after a blank line' align=left\n"
       "A6 text 'beside b' align=left\n"
       "B6 text 'b' align=left\n"},
      // The header's boxes give their cells a border (pen width 2: medium) and a fill
      // (none for white); the header's PRINT items are written into them in their font,
      // with widths in letters "X"; FONT, I and U set the font of the cells that follow.
      {"HeaderBoxesAndFonts",
       {"<HEADER>",
        "<DRAW BOX TOP=0.2 LEFT=0 WIDTH=3 HEIGHT=0.3 XLSCOL=1 XLSCOLS=2 BORDER=2 "
        "COLOR=\"#0000FF\" BGCOLOR=\"#FFFF00\">",
        "<FONT NAME=\"Times New Roman\" SIZE=12><B>",
        "<PRINT \"Sales report\" TOP=0.2 XLSCOL=1 XLSCOLS=2 ALIGN=CENTER WIDTH=2>",
        "</B><FONT NAME=\"Arial\" SIZE=10>",
        "<DRAW BOX TOP=0.2 LEFT=3 WIDTH=1 HEIGHT=0.3 XLSCOL=3 BORDER=1 COLOR=RED BGCOLOR=WHITE>",
        "<PRINT \"x\" TOP=0.2 XLSCOL=3>", "</HEADER>", "<DETAIL>",
        "<FONT NAME=\"Courier New\" SIZE=14 COLOR=\"#008000\"><I><U>styled</U></I>",
        "<FONT SIZE=10 COLOR=BLACK>", "", "plain"},
       "[Sheet1]\n"
       "A1 text 'Sales report' align=center font=Times New Roman,12,bold,#000000 "
       "fill=#FFFF00 border=medium,#0000FF\n"
       "C1 text 'x' align=left border=thin,#FF0000\n"
       "A2 text 'styled' align=left font=Courier New,14,italic,underline,#008000\n"
       "A3 text 'plain' align=left font=Courier New,10,#000000\n"
       "merge A1:B1\n"
       "width A=20\n"},
      // A memo is one cell at its XLSCOL with its lines; one with a VAR name sets the
      // variable instead; column widths from WIDTH in letters "O".
      {"Memos",
       {"<DETAIL>", "<MEMO XLSCOL=2 WIDTH=1.5>", "first line", "second line", "</MEMO>",
        "<MEMO VAR=M>", "kept", "</MEMO>", "<PRINT \"%M%\" XLSCOL=1>"},
       "[Sheet1]\n"
       "A2 text 'kept' align=left\n"
       "B2 text 'first line\\nsecond line' align=left\n"
       "width B=15\n"},
      // Sheet names from the report are made valid and unique; cells past column 256 are
      // left out and ranges cut at it; an absurd XLSROW is held at 1000.
      {"SheetNamesAndLimits",
       {"<DETAIL>", "<EXCEL SHEET=1 NAME=\"Q1/Q2: [draft]\">", "<PRINT \"far\" XLSCOL=300>",
        "<PRINT \"edge\" XLSCOL=256 XLSCOLS=5>", "<PRINT \"deep\" XLSCOL=1 XLSROW=999999>",
        "<EXCEL SHEET=2 NAME=\"q1_q2_ _draft_\">", "x"},
       "[Q1_Q2_ _draft_]\n"
       "IV2 text 'edge' align=left\n"
       "A1001 text 'deep' align=left\n"
       "[q1_q2_ _draft_ (2)]\n"
       "A2 text 'x' align=left\n"},
      // A range over a merged one keeps its value but is not merged; font heights are
      // held within 1 to 409 points, and a font too small to measure gives no width.
      {"OverlapsAndFontHeights",
       {"<DETAIL>", "<PRINT \"one\" XLSCOL=1 XLSCOLS=3 XLSROWS=2>",
        "<PRINT \"two\" XLSCOL=2 XLSCOLS=2>", "<FONT SIZE=0>", "<PRINT \"tiny\" XLSCOL=5 WIDTH=2>",
        "<FONT SIZE=1000>", "<PRINT \"huge\" XLSCOL=6>"},
       "[Sheet1]\n"
       "A2 text 'one' align=left\n"
       "B2 text 'two' align=left\n"
       "E2 text 'tiny' align=left font=Arial,1,#000000\n"
       "F2 text 'huge' align=left font=Arial,409,#000000\n"
       "merge A2:C3\n"},
      // The pictures: the body's raises its column to its width in pixels plus the offset
      // (96 + 5 pixels, 7 pixels a character) and pushes the next row below its XLSROW.
      {"PictureWidthAndSpan",
       {"<DETAIL>", "before", "<IMG SRC=\"logo.png\" XLSCOL=2 XLSROW=2 WIDTH=1 HEIGHT=0.5>",
        "", "after"},
       "[Sheet1]\n"
       "A2 text 'before' align=left\n"
       "A4 text 'after' align=left\n"
       "width B=14.4297\n"},
  };
  return cases;
}

class XlsExportCase : public ::testing::TestWithParam<XlsCase> {};

TEST_P(XlsExportCase, XlrdReadsTheWorkbook) {
  TALVERN_REQUIRE_XLRD();
  const XlsCase& c = GetParam();
  const Exported out = RunAndExport(c.report, std::string(c.name) == "PictureWidthAndSpan");
  EXPECT_EQ(DumpXls(out.file), c.dump);
}

INSTANTIATE_TEST_SUITE_P(Cases, XlsExportCase, ::testing::ValuesIn(XlsCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

// What a sheet could not hold is noted, naming the file, the sheet, the row and the column;
// the workbook read back by xlrd holds what could be kept.
TEST(XlsExport, NotesOnWhatASheetCannotHold) {
  TALVERN_REQUIRE_XLRD();
  const std::string longText(40000, 'x');
  const Exported out = RunAndExport({"<DETAIL>", "<PRINT \"a\" XLSCOL=300>", "<PRINT \"b\" XLSCOL=257>",
                                     "<PRINT \"one\" XLSCOL=1 XLSCOLS=3>",
                                     "<PRINT \"two\" XLSCOL=2 XLSCOLS=3>", "<BR>",
                                     "<PRINT \"wide\" XLSCOL=250 XLSCOLS=10>", "<BR>",
                                     "<PRINT \"" + longText + "\" XLSCOL=2>"});
  const std::string file = "\"" + out.file.string() + "\": sheet \"Sheet1\", ";
  EXPECT_EQ(out.notes,
            (std::vector<std::string>{
                file + "row 2, column 300: cell left out: a sheet has 256 columns",
                file + "row 2, column 257: cell left out: a sheet has 256 columns",
                file + "row 2, column 2: range not merged: it overlaps a merged range (its value is kept)",
                file + "row 3, column 250: merged range over columns 250 to 259 cut at column 256, "
                       "the last of a sheet",
                file + "row 4, column 2: text of 40000 characters cut to the 32767 a cell holds"}));
  const std::string dump = DumpXls(out.file);
  EXPECT_NE(dump.find("merge IP3:IV3"), std::string::npos) << dump;
  EXPECT_NE(dump.find("B4 text 'xxxx"), std::string::npos) << dump;
}

// Progress after every line; a workbook that cannot be saved is an error naming the file,
// and an earlier file of that name is left as it was.
TEST(XlsExport, ProgressAndFailedSave) {
  ReportRun run = RunReport({"<DETAIL>", "a", "", "b"});
  std::vector<int> seen;
  TexpXLSfile exporter(*run.parser);
  exporter.FileName = (run.dir / "p.xls").string();
  exporter.OnProgress = [&](int percent) { seen.push_back(percent); };
  exporter.Execute();
  EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75}));

  const std::filesystem::path missing = run.dir / "missing" / "x.xls";
  exporter.FileName = missing.string();
  try {
    exporter.Execute();
    FAIL() << "no error";
  } catch (const TextExportError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Can't save the workbook \"" + missing.string() + "\": No such file or directory");
  }
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

/// A print object whose fonts measure no width at all.
class NoWidthPrintObject : public test::FakePrintObject {
 public:
  double TextWidth(std::string_view) override { return 0; }
};

// A letter without width is never a divisor: the header's, the body's and the memo's
// widths are left as they are, and the cells are still written.
TEST(XlsExport, LetterWithoutWidthSetsNoWidth) {
  TALVERN_REQUIRE_XLRD();
  ReportRun run = RunReport<NoWidthPrintObject>(
      {"<HEADER>", "<PRINT \"head\" TOP=0.2 XLSCOL=1 WIDTH=2>", "</HEADER>", "<DETAIL>",
       "<PRINT \"body\" XLSCOL=2 WIDTH=2>", "<MEMO XLSCOL=3 WIDTH=2>", "memo", "</MEMO>"});
  const std::filesystem::path file = run.dir / "out.xls";
  TexpXLSfile exporter(*run.parser);
  exporter.FileName = file.string();
  exporter.Execute();
  EXPECT_EQ(DumpXls(file),
            "[Sheet1]\n"
            "A1 text 'head' align=left\n"
            "B2 text 'body' align=left\n"
            "C2 text 'memo' align=left\n");
}

// LibreOffice reads every sheet (CSV of each) and, converted to .xlsx, keeps the pictures
// at the cells they were anchored to: the header's at its XLSCOL and XLSROW, the body's
// at the row where the walk met it.
TEST(XlsExport, LibreOfficeReadsSheetsAndPictures) {
  TALVERN_REQUIRE_LIBREOFFICE();
  TALVERN_REQUIRE_XLRD();
  const Exported out = RunAndExport(
      {"<HEADER>", "<IMG SRC=\"logo.png\" TOP=0.1 XLSCOL=3 XLSROW=1 WIDTH=0.5 HEIGHT=0.5>",
       "<PRINT \"Title\" TOP=0.1 XLSCOL=1>", "</HEADER>", "<DETAIL>", "one", "",
       "<IMG SRC=\"logo.png\" XLSCOL=2 XLSROW=3 WIDTH=1 HEIGHT=0.5>", "two", "",
       "<EXCEL SHEET=2 NAME=\"Second sheet\">", "three;\"q\""},
      true);
  const std::filesystem::path csvDir = out.run.dir / "csv";
  xlstest::LibreOffice(out.file,
                       "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                       csvDir);
  std::string csv;
  for (const char* sheet : {"Sheet1", "Second sheet"}) {
    csv += std::string("== ") + sheet + "\n" +
           testing_support::ReadFile(csvDir / ("out-" + std::string(sheet) + ".csv"));
  }
  EXPECT_EQ(csv,
            "== Sheet1\n"
            "Title\n"
            "one\n"
            "two\n"
            "== Second sheet\n"
            "Title\n"
            "\"three;\"\"q\"\"\"\n");

  const std::filesystem::path xlsxDir = out.run.dir / "xlsx";
  xlstest::LibreOffice(out.file, "xlsx:Calc MS Excel 2007 XML", xlsxDir);
  const std::string script =
      "import re, sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "for name in sorted(n for n in z.namelist() if re.match(r'xl/drawings/drawing\\d+.xml$', n)):\n"
      "    xml = z.read(name).decode()\n"
      "    for anchor in re.findall(r'<xdr:from>(.*?)</xdr:from>', xml):\n"
      "        col = re.search(r'<xdr:col>(\\d+)', anchor).group(1)\n"
      "        row = re.search(r'<xdr:row>(\\d+)', anchor).group(1)\n"
      "        print(name, 'col', col, 'row', row)\n"
      "print(len([n for n in z.namelist() if n.startswith('xl/media/')]), 'images')\n";
  EXPECT_EQ(RunPython(out.run.dir, script, ShellQuote((xlsxDir / "out.xlsx").string())),
            "xl/drawings/drawing1.xml col 2 row 0\n"
            "xl/drawings/drawing1.xml col 1 row 4\n"
            "xl/drawings/drawing2.xml col 2 row 0\n"
            "1 images\n");
}

/// A report of rows rows in three columns, the last a right-aligned amount.
std::string LongReport(int rows) {
  std::string report =
      "<DEFCOL 1 TITLE=\"Row\" SIZE=8 2 TITLE=\"Name\" SIZE=12 3 TITLE=\"Amount\" ALIGN=RIGHT SIZE=10>\r\n"
      "<DETAIL>\r\n";
  for (int r = 1; r <= rows; ++r) {
    report += "<COL 1>" + std::to_string(r) + "<COL 2>name " + std::to_string(r % 100) + "<COL 3>" +
              std::to_string(r) + "." + std::to_string(r % 10) + "5\r\n";
  }
  return report;
}

// 70,000 rows do not fit the 65,536 of a sheet: the rest goes on a second sheet that
// begins with the titles again, every row present once, as xlrd, olefile and LibreOffice
// read them. The viewer writes the workbook from its command line without a display.
class XlsCommandLine : public testing_support::ViewerHome {};

TEST_F(XlsCommandLine, SeventyThousandRowsOverTwoSheets) {
  TALVERN_REQUIRE_XLRD();
  const std::filesystem::path report = Report("long.txt", LongReport(70000));
  const testing_support::RunResult result =
      Talvern({report.string(), "/EXPORT-EXCEL", Path("long.xls").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("goes on over 1 more sheet(s)"), std::string::npos) << result.err;
  const std::string script =
      "import sys, olefile, xlrd\n"
      "assert olefile.OleFileIO(sys.argv[1]).listdir() == [['Workbook']]\n"
      "b = xlrd.open_workbook(sys.argv[1])\n"
      "rows = []\n"
      "for s in b.sheets():\n"
      "    print(s.name, s.nrows, s.row_values(0))\n"
      "    rows += [s.row_values(r) for r in range(s.nrows) if s.cell_type(r, 2) == xlrd.XL_CELL_NUMBER]\n"
      "want = [[str(r), 'name %d' % (r % 100), float('%d.%d5' % (r, r % 10))] for r in range(1, 70001)]\n"
      "print(len(rows), rows == want)\n";
  EXPECT_EQ(RunPython(Home(), script, ShellQuote(Path("long.xls").string())),
            "Sheet1 65536 ['Row', 'Name', 'Amount']\n"
            "Sheet1 (2) 4467 ['Row', 'Name', 'Amount']\n"
            "70000 True\n");

  if (!xlstest::HaveLibreOffice()) return;
  const std::filesystem::path csvDir = Path("csv");
  xlstest::LibreOffice(Path("long.xls"),
                       "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                       csvDir);
  const std::string lines = Output("cat " + ShellQuote((csvDir / "long-Sheet1.csv").string()) + " " +
                                   ShellQuote((csvDir / "long-Sheet1 (2).csv").string()) +
                                   " | grep -c '^[0-9]*,name '");
  EXPECT_EQ(lines, "70000\n");
}

// The cell that finds its sheet full goes to the next sheet, below the heading written
// there first, in its own column.
TEST(XlsExport, FullSheetContinuesInTheSameColumn) {
  TALVERN_REQUIRE_XLRD();
  std::vector<std::string> report = {"<SET COLUMN AUTOSKIP=OFF>",
                                     "<DEFCOL 1 TITLE=\"A\" 2 TITLE=\"B\" ALIGN=RIGHT>", "<DETAIL>"};
  for (int r = 1; r <= 65536; ++r) report.push_back("<COL 2>" + std::to_string(r) + "<BR>");
  ReportRun run = RunReport(report);
  const std::filesystem::path file = run.dir / "out.xls";
  TexpXLSfile exporter(*run.parser);
  exporter.FileName = file.string();
  exporter.OnMessage = [](const std::string&) {};
  exporter.Execute();
  const std::string script =
      "import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1], ragged_rows=True)\n"
      "for s in b.sheets():\n"
      "    print(s.name, s.nrows, s.row_values(0), s.row_values(1), s.row_values(s.nrows - 1))\n";
  EXPECT_EQ(RunPython(run.dir, script, ShellQuote(file.string())),
            "Sheet1 65536 ['A', 'B'] ['', 1.0] ['', 65535.0]\n"
            "Sheet1 (2) 2 ['A', 'B'] ['', 65536.0] ['', 65536.0]\n");
}

// A workbook that cannot be written fails the command line with a message naming it.
TEST_F(XlsCommandLine, UnwritableTargetFails) {
  const std::filesystem::path report = Report("r.txt", "<DETAIL>\r\na\r\n");
  const testing_support::RunResult result =
      Talvern({report.string(), "/EXPORT-EXCEL", Path("none/out.xls").string()});
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("Can't save the workbook \"" + Path("none/out.xls").string() + "\""),
            std::string::npos)
      << result.err;
}

// A device name is written straight, never replaced: /proc/self/fd/1 of a run whose
// standard output goes to a file leads to that file, and the workbook arrives there.
TEST_F(XlsCommandLine, StandardOutputTarget) {
  TALVERN_REQUIRE_XLRD();
  const std::filesystem::path report = Report("r.txt", "<DETAIL>\r\npiped\r\n");
  const std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY TALVERN_HOME=" + ShellQuote(Home().string()) +
                           " " + ShellQuote(std::string(TALVERN_BINARY_DIR) + "/viewer/talvern") + " " +
                           ShellQuote(report.string()) + " /EXPORT-EXCEL /proc/self/fd/1 /NOPROGRESS > " +
                           ShellQuote(Path("out.xls").string()) + " 2>/dev/null; echo $?";
  EXPECT_EQ(Output(line), "0\n");
  EXPECT_EQ(DumpXls(Path("out.xls")), "[Sheet1]\nA2 text 'piped' align=left\n");
}

}  // namespace
}  // namespace talvern
