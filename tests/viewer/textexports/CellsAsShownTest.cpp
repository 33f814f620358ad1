// The cells of every export that walks the report hold what the page showed: variables,
// dates and page numbers as the print object received them (a running total as it stood
// on its row, not at the end), and a cell is a number only when its whole text is an amount
// in the report's format. Each export is read back by an outside reader: Python's csv
// module, LibreOffice (SYLK and HTML) and xlrd (the workbook and LibreOffice's copy of the
// SYLK sheet).
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "tests/viewer/textexports/ExportTestSupport.h"
#include "viewer/exports/CellAmount.h"
#include "viewer/exports/TextExports.h"
#include "viewer/exports/XlsExport.h"

namespace talvern::test {
namespace {

struct AmountCase {
  const char* text;
  NumberSeparators seps;
  bool isAmount;
  double value;
  int decimals;
  const char* plain;
};

const NumberSeparators kDot{'.', ','};
const NumberSeparators kComma{',', '.'};

TEST(CellAmount, OnlyAWholeWellFormedAmountIsANumber) {
  const AmountCase cases[] = {
      {"12", kDot, true, 12, 0, "12"},
      {"  1,250.75", kDot, true, 1250.75, 2, "1250.75"},
      {"1,234,567.5", kDot, true, 1234567.5, 1, "1234567.5"},
      {"3.5-", kDot, true, -3.5, 1, "-3.5"},
      {"-3.5", kDot, true, -3.5, 1, "-3.5"},
      {"+7", kDot, true, 7, 0, "7"},
      {"7+", kDot, true, 7, 0, "7"},
      {".50", kDot, true, 0.5, 2, ".50"},
      {"1.234,56-", kComma, true, -1234.56, 2, "-1234,56"},
      {"1234,5", kComma, true, 1234.5, 1, "1234,5"},
      // Dates, codes and telephone numbers stay text.
      {"2024-12-31", kDot, false, 0, 0, ""},
      {"31-12-2024", kDot, false, 0, 0, ""},
      {"555-1234", kDot, false, 0, 0, ""},
      {"31/12/2024", kDot, false, 0, 0, ""},
      {"12:30", kDot, false, 0, 0, ""},
      // Malformed amounts stay text.
      {"-12-", kDot, false, 0, 0, ""},
      {"1,23", kDot, false, 0, 0, ""},
      {"1234,567", kDot, false, 0, 0, ""},
      {"12,345,67", kDot, false, 0, 0, ""},
      {"1.2.3", kDot, false, 0, 0, ""},
      {"12.", kDot, false, 0, 0, ""},
      {".", kDot, false, 0, 0, ""},
      {"-", kDot, false, 0, 0, ""},
      {"1 234", kDot, false, 0, 0, ""},
      {"1e5", kDot, false, 0, 0, ""},
      {"ABC", kDot, false, 0, 0, ""},
      {"", kDot, false, 0, 0, ""},
      {"1.250,75", kDot, false, 0, 0, ""},
  };
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(c.text);
    const CellAmount amount = ReadCellAmount(c.text, c.seps);
    EXPECT_EQ(amount.isAmount, c.isAmount);
    if (!c.isAmount) continue;
    EXPECT_DOUBLE_EQ(amount.value, c.value);
    EXPECT_EQ(amount.decimals, c.decimals);
    EXPECT_EQ(amount.plain, c.plain);
  }
}

// A running total printed on its own row (and added to again by that row), the date and
// page functions, a variable in free text, and right-aligned texts that only look like
// numbers.
const std::vector<std::string> kShownReport = {
    "<VAR RPT=Stock list>",
    "<DEFCOL 1 TITLE=\"Item\" SIZE=12 2 TITLE=\"Amount\" ALIGN=RIGHT SIZE=30 TOTAL=AMT>",
    "<DETAIL>",
    "Report %RPT% of $DATE(yyyy)",
    "<COL 1>Bolt<COL 2>1,000.50",
    "<COL 1>Nut<COL 2>2,000.25",
    "<COL 1>Total<COL 2>%AMT%",
    "<COL 1>Page $PAGE<COL 2>2024-12-31",
    "<COL 1>Phone<COL 2>555-1234",
    ""};

std::string ThisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_year + 1900);
}

// The first sheet of a workbook as xlrd reads it: one line per row, each cell as its type
// and value.
std::string XlrdRows(const std::filesystem::path& workbook) {
  const std::filesystem::path py = workbook.parent_path() / "readxls.py";
  std::ofstream(py) << "import sys, xlrd\n"
                       "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                       "for r in range(s.nrows):\n"
                       "    print([xlrd.sheet.ctype_text[c.ctype] + ':' + str(c.value) for c in s.row(r)])\n";
  return CommandOutput("/usr/bin/python3 '" + py.string() + "' '" + workbook.string() + "'");
}

TEST(CellsAsShown, ThePageGotTheTextsTheExportsShow) {
  ReportRun run = RunReport(kShownReport);
  const std::vector<std::string> texts = run.po->Texts();
  const auto wrote = [&texts](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(wrote("Report Stock list of " + ThisYear())) << ::testing::PrintToString(texts);
  EXPECT_TRUE(wrote("3000.750000000000000000")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(wrote("Page 1")) << ::testing::PrintToString(texts);
}

TEST(CellsAsShown, DelimitedTextReadByPythonsCsvModule) {
  if (!HavePython()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  ReportRun run = RunReport(kShownReport);
  const std::filesystem::path file = run.dir / "out.csv";
  TexpASCIIFile exporter(*run.parser);
  exporter.FileName = file.string();
  exporter.Execute();
  // Unquoted fields come back as numbers: the reader tells the two kinds apart.
  const std::filesystem::path py = run.dir / "nonnumeric.py";
  std::ofstream(py) << "import csv,sys\n"
                       "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                       "    for row in csv.reader(f, quoting=csv.QUOTE_NONNUMERIC):\n"
                       "        print(row)\n";
  const std::string rows =
      CommandOutput("/usr/bin/python3 '" + py.string() + "' '" + file.string() + "'");
  EXPECT_EQ(rows,
            "['Item', 'Amount']\n"
            "['Report Stock list of " + ThisYear() + "']\n"
            "['Bolt', 1000.5]\n"
            "['Nut', 2000.25]\n"
            "['Total', 3000.75]\n"
            "['Page 1', '2024-12-31']\n"
            "['Phone', '555-1234']\n");
}

TEST(CellsAsShown, SylkReadByLibreOfficeAndXlrd) {
  TALVERN_REQUIRE_SOFFICE();
  TALVERN_REQUIRE_PYTHON_MODULE("xlrd");
  ReportRun run = RunReport(kShownReport);
  const std::filesystem::path file = run.dir / "out.slk";
  TexpSYLKFile exporter(*run.parser);
  exporter.FileName = file.string();
  exporter.Execute();
  const std::filesystem::path xls = LibreOfficeConvert(file, "xls:MS Excel 97");
  ASSERT_FALSE(xls.empty()) << "LibreOffice made no .xls from " << file;
  EXPECT_EQ(XlrdRows(xls),
            "['text:Item', 'text:Amount']\n"
            "['text:Report Stock list of " + ThisYear() + "', 'empty:']\n"
            "['text:Bolt', 'number:1000.5']\n"
            "['text:Nut', 'number:2000.25']\n"
            "['text:Total', 'number:3000.75']\n"
            "['text:Page 1', 'text:2024-12-31']\n"
            "['text:Phone', 'text:555-1234']\n");
}

TEST(CellsAsShown, HtmlReadByLibreOffice) {
  TALVERN_REQUIRE_SOFFICE();
  ReportRun run = RunReport(kShownReport);
  const std::filesystem::path file = run.dir / "out.html";
  TexpHTMLfile exporter(*run.parser);
  exporter.FileName = file.string();
  exporter.Execute();
  const std::filesystem::path csv = LibreOfficeConvert(file, kLibreOfficeCsv, "calc_HTML_WebQuery");
  ASSERT_FALSE(csv.empty()) << "LibreOffice made no CSV from " << file;
  const std::string cells = ReadFileBytes(csv);
  EXPECT_NE(cells.find("Report Stock list of " + ThisYear()), std::string::npos) << cells;
  EXPECT_NE(cells.find("\nTotal,3000.75"), std::string::npos) << cells;
  EXPECT_NE(cells.find("\nPage 1,"), std::string::npos) << cells;
  EXPECT_EQ(cells.find("%AMT%"), std::string::npos) << cells;
  EXPECT_EQ(cells.find("$PAGE"), std::string::npos) << cells;
}

TEST(CellsAsShown, WorkbookReadByXlrd) {
  TALVERN_REQUIRE_PYTHON_MODULE("xlrd");
  ReportRun run = RunReport(kShownReport);
  const std::filesystem::path file = run.dir / "out.xls";
  TexpXLSfile exporter(*run.parser);
  exporter.FileName = file.string();
  exporter.Execute();
  EXPECT_EQ(XlrdRows(file),
            "['text:Item', 'text:Amount']\n"
            "['text:Report Stock list of " + ThisYear() + "', 'empty:']\n"
            "['text:Bolt', 'number:1000.5']\n"
            "['text:Nut', 'number:2000.25']\n"
            "['text:Total', 'number:3000.75']\n"
            "['text:Page 1', 'text:2024-12-31']\n"
            "['text:Phone', 'text:555-1234']\n");
}

}  // namespace
}  // namespace talvern::test
