// TexpSYLKFile: the records written for a table of report cases, and the file read back
// by LibreOffice (cells through CSV, cell kinds through an .xls read with xlrd). The
// column widths are checked on the records only: LibreOffice ignores SYLK width records
// and sizes the columns to their content.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/viewer/textexports/ExportTestSupport.h"
#include "viewer/exports/TextExports.h"

namespace talvern::test {
namespace {

/// The records after the fixed opening block and options, up to the final "E".
std::vector<std::string> BodyRecords(const std::filesystem::path& file) {
  const std::vector<std::string> lines = FileLines(file);
  std::vector<std::string> body;
  bool inBody = false;
  for (const std::string& line : lines) {
    if (inBody) body.push_back(line);
    if (line == "O;D;V0;K47;G100 0.001") inBody = true;
  }
  return body;
}

ReportRun RunAndExportSylk(const std::vector<std::string>& report,
                           std::filesystem::path& out) {
  ReportRun run = RunReport(report);
  out = run.dir / "out.slk";
  TexpSYLKFile exporter(*run.parser);
  exporter.FileName = out.string();
  exporter.Execute();
  return run;
}

struct SylkCase {
  const char* name;
  std::vector<std::string> report;
  std::vector<std::string> records;  // widths, cells and "E"
};

const std::vector<SylkCase>& SylkCases() {
  static const std::vector<SylkCase> cases = {
      // 1: with "," as decimal separator 1.234,50 in a right-aligned column is a number
      //    cell with 2 decimals; the title row is followed by the row COL 1 skips to.
      {"DecimalCommaNumberCell",
       {"<SET DECIMAL-POINT=\",\" THOUSAND-SEPARATOR=\".\">",
        "<DEFCOL 1 TITLE=\"V\" ALIGN=RIGHT SIZE=10>", "<DETAIL>", "<COL 1>1.234,50"},
       {"F;W1 1 11", "F;P0;FD0R;Y1;X1 ", "C;Y1;X1;K\"V\"", "F;SM5;FF2R;Y3;X1 ",
        "C;Y3;X1;K1234.500000", "E"}},
      // 2: ";" in a text is doubled; detail text goes to the current column.
      {"SemicolonDoubled",
       {"<DETAIL>", "a;b<B>c", ""},
       {"F;P0;FD0L;Y2;X1 ", "C;Y2;X1;K\"a;;b\"", "F;P0;FD0L;Y2;X2 ", "C;Y2;X2;K\"c\"", "E"}},
      // 3: with AutoSkip off COL rows stay on one row until BR or a blank detail line.
      {"AutoSkipOffKeepsRow",
       {"<SET COLUMN AUTOSKIP=OFF>", "<DEFCOL 1 2>", "<DETAIL>", "<COL 1>a<COL 2>b",
        "<COL 1>c<COL 2>d", "<BR>", "<COL 1>e", "", "<COL 2>f"},
       {"F;W1 1 1", "F;W2 2 1", "F;P0;FD0L;Y1;X1 ", "C;Y1;X1;K\"\"", "F;P0;FD0L;Y1;X2 ",
        "C;Y1;X2;K\"\"", "F;P0;FD0L;Y2;X1 ", "C;Y2;X1;K\"a\"", "F;P0;FD0L;Y2;X2 ",
        "C;Y2;X2;K\"b\"", "F;P0;FD0L;Y2;X1 ", "C;Y2;X1;K\"c\"", "F;P0;FD0L;Y2;X2 ",
        "C;Y2;X2;K\"d\"", "F;P0;FD0L;Y3;X1 ", "C;Y3;X1;K\"e\"", "F;P0;FD0L;Y4;X2 ",
        "C;Y4;X2;K\"f\"", "E"}},
      // 4: lines of band and event definitions give no cells.
      {"BandAndEventLinesSkipped",
       {"<BAND B1>", "<PRINT \"x\" XLSCOL=1>", "text", "</BAND>", "<EVENT AFTERNEWPAGE>",
        "<PRINT \"z\" XLSCOL=1>", "</EVENT>", "<DETAIL>", "y", ""},
       {"F;P0;FD0L;Y2;X1 ", "C;Y2;X1;K\"y\"", "E"}},
      // 5: columns of Size 10 and 20 get widths 11 and 21.
      {"TitleWidths",
       {"<DEFCOL 1 SIZE=10 TITLE=\"A\" 2 SIZE=20 TITLE=\"B\">"},
       {"F;W1 1 11", "F;W2 2 21", "F;P0;FD0L;Y1;X1 ", "C;Y1;X1;K\"A\"", "F;P0;FD0L;Y1;X2 ",
        "C;Y1;X2;K\"B\"", "E"}},
      // 6: an invisible column gets neither title nor width; the next title keeps its own.
      {"InvisibleColumnWidth",
       {"<DEFCOL 1 SIZE=10 TITLE=\"A\" 2 SIZE=5 TITLE=\"B\" VISIBLE=NO 3 SIZE=20 TITLE=\"C\">"},
       {"F;W1 1 11", "F;W3 3 21", "F;P0;FD0L;Y1;X1 ", "C;Y1;X1;K\"A\"", "F;P0;FD0L;Y1;X3 ",
        "C;Y1;X3;K\"C\"", "E"}},
      // 7: a PRINT with XLSCOL sets the width from WIDTH in letters "X" (0.1 inch on the
      //    test print object) and writes at its column without moving the current one.
      {"PrintWidthAndCell",
       {"<DETAIL>", "<PRINT \"q\" XLSCOL=3 WIDTH=1.5 ALIGN=CENTER>a", ""},
       {"F;W3 3 15", "F;P0;FD0C;Y2;X3 ", "C;Y2;X3;K\"q\"", "F;P0;FD0L;Y2;X1 ",
        "C;Y2;X1;K\"a\"", "E"}},
      // 8: header print objects: each change of position starts a row.
      {"HeaderPrintItemRows",
       {"<HEADER>", "<PRINT \"T1\" TOP=0.5 XLSCOL=1>", "<PRINT \"7.25\" TOP=0.5 XLSCOL=2 "
        "ALIGN=RIGHT>", "<PRINT \"T2\" TOP=0.25 XLSCOL=1>", "</HEADER>"},
       {"F;P0;FD0L;Y2;X1 ", "C;Y2;X1;K\"T1\"", "F;SM5;FF2R;Y2;X2 ", "C;Y2;X2;K7.250000",
        "F;P0;FD0L;Y3;X1 ", "C;Y3;X1;K\"T2\"", "E"}},
      // 9: a printed band's cells, then a new row; a right-aligned amount with a trailing
      //    sign is a negative number.
      {"PrintedBandNegativeAmount",
       {"<BAND ROW>", "<PRINT \"%V%\" XLSCOL=2 ALIGN=RIGHT>", "</BAND>", "<DETAIL>",
        "<VAR V=1,500.5->", "<PRINT ROW>", "<PRINT \"end\" XLSCOL=1>"},
       {"F;SM5;FF1R;Y2;X2 ", "C;Y2;X2;K-1500.500000", "F;P0;FD0L;Y3;X1 ", "C;Y3;X1;K\"end\"",
        "E"}},
  };
  return cases;
}

class SylkExportCase : public ::testing::TestWithParam<SylkCase> {};

TEST_P(SylkExportCase, WritesExpectedRecords) {
  std::filesystem::path out;
  ReportRun run = RunAndExportSylk(GetParam().report, out);
  EXPECT_EQ(BodyRecords(out), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(Cases, SylkExportCase, ::testing::ValuesIn(SylkCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(SylkExport, OpeningBlockFontAndOptions) {
  std::filesystem::path out;
  ReportRun run = RunAndExportSylk({"<DETAIL>", "a", ""}, out);
  const std::vector<std::string> lines = FileLines(out);
  ASSERT_GE(lines.size(), 45u);
  EXPECT_EQ(lines[0], "ID;PWXL;N;E");
  EXPECT_EQ(lines[1], "P;PGeneral");
  int formats = 0;
  int defaultFonts = 0;
  for (const std::string& line : lines) {
    if (line.rfind("P;P", 0) == 0) ++formats;
    if (line == "P;FArial CE;M200") ++defaultFonts;
  }
  EXPECT_EQ(formats, 36);
  EXPECT_EQ(defaultFonts, 4);
  EXPECT_EQ(lines[41], "P;ECourier New CE;M200");
  EXPECT_EQ(lines[42], "F;P0;DG0G8;M255");
  EXPECT_EQ(lines[43], "B;Y4;X2;D0 1 3 1");
  EXPECT_EQ(lines[44], "O;D;V0;K47;G100 0.001");
  EXPECT_EQ(lines.back(), "E");
  const std::string bytes = ReadFileBytes(out);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "E\r\n");
  // No work file is left beside the export.
  EXPECT_FALSE(std::filesystem::exists(run.dir / "out.$$$"));
}

TEST(SylkExport, ProgressAndUnwritableFile) {
  ReportRun run = RunReport({"<DETAIL>", "a", "", "b"});
  std::vector<int> seen;
  TexpSYLKFile exporter(*run.parser);
  exporter.FileName = (run.dir / "p.slk").string();
  exporter.OnProgress = [&](int percent) { seen.push_back(percent); };
  exporter.Execute();
  EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75}));

  const std::filesystem::path missing = run.dir / "missing" / "x.slk";
  exporter.FileName = missing.string();
  try {
    exporter.Execute();
    FAIL() << "no error";
  } catch (const TextExportError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Can't create file \"" + missing.string() + "\"", 0),
              0u)
        << e.what();
  }
}

// The report used for the LibreOffice read-backs: titles, a header line, text with ";",
// quotation marks and an accented letter, right-aligned amounts with thousands separators
// and a trailing minus, an invisible column.
const std::vector<std::string> kStockReport = {
    "<HEADER>", "Stock", "</HEADER>",
    "<DEFCOL 1 TITLE=\"Item\" SIZE=10 2 TITLE=\"Hidden\" VISIBLE=NO 3 TITLE=\"Amount\" "
    "ALIGN=RIGHT SIZE=20>",
    "<DETAIL>", "<COL 1>Bolt; small<COL 2>x<COL 3>1,250.75", "<COL 1>Caf\xE9 \"noir\"<COL 3>42",
    "<COL 1>Refund<COL 3>  3.5-", ""};

TEST(SylkExport, LibreOfficeReadsTheCells) {
  TALVERN_REQUIRE_SOFFICE();
  std::filesystem::path out;
  ReportRun run = RunAndExportSylk(kStockReport, out);
  const std::filesystem::path csv = LibreOfficeConvert(out, kLibreOfficeCsv);
  ASSERT_FALSE(csv.empty()) << "LibreOffice made no CSV from " << out;
  EXPECT_EQ(ReadFileBytes(csv),
            "Stock,,\n"
            "Item,,Amount\n"
            ",,\n"
            "Bolt; small,,1250.75\n"
            "\"Caf\xC3\xA9 \"\"noir\"\"\",,42\n"
            "Refund,,-3.5\n");
}

TEST(SylkExport, LibreOfficeReadsNumberCellsAsNumbers) {
  TALVERN_REQUIRE_SOFFICE();
  TALVERN_REQUIRE_PYTHON_MODULE("xlrd");
  std::filesystem::path out;
  ReportRun run = RunAndExportSylk(kStockReport, out);
  const std::filesystem::path xls = LibreOfficeConvert(out, "xls:MS Excel 97");
  ASSERT_FALSE(xls.empty()) << "LibreOffice made no .xls from " << out;
  const std::string script =
      "import sys, xlrd\n"
      "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "for r in range(s.nrows):\n"
      "    print([xlrd.sheet.ctype_text[c.ctype] + ':' + str(c.value) for c in s.row(r)])\n";
  const std::filesystem::path py = run.dir / "readxls.py";
  std::ofstream(py) << script;
  const std::string result =
      CommandOutput("/usr/bin/python3 '" + py.string() + "' '" + xls.string() + "'");
  EXPECT_EQ(result,
            "['text:Stock', 'empty:', 'empty:']\n"
            "['text:Item', 'empty:', 'text:Amount']\n"
            "['empty:', 'empty:', 'empty:']\n"
            "['text:Bolt; small', 'empty:', 'number:1250.75']\n"
            "['text:Caf\xC3\xA9 \"noir\"', 'empty:', 'number:42.0']\n"
            "['text:Refund', 'empty:', 'number:-3.5']\n");
}

}  // namespace
}  // namespace talvern::test
