// TexpHTMLfile: the page written for report cases, escaping of report text, and the page
// read back by LibreOffice.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/viewer/textexports/ExportTestSupport.h"
#include "viewer/exports/TextExports.h"

namespace talvern::test {
namespace {

// Runs the report, exports it to out.html in the run's directory and returns the page's lines; the
// optional path lets a caller hand the file to an outside reader.
std::vector<std::string> ExportHtml(const std::vector<std::string>& report,
                                    std::filesystem::path* file = nullptr) {
  ReportRun run = RunReport(report);
  const std::filesystem::path out = run.dir / "out.html";
  TexpHTMLfile exporter(*run.parser);
  exporter.FileName = out.string();
  exporter.Execute();
  if (file != nullptr) *file = out;
  return FileLines(out);
}

// The eleven lines every page begins with, the last an empty line; later tests skip exactly this
// many.
const std::vector<std::string> kOpening = {
    "<html>", "<head>", "   <style type=\"text/css\">", "      a { text-decoration: none}",
    "   </style>", "</head>",
    "<body text=\"#000000\" link=\"#000000\" alink=\"#000000\" blink=\"#000000\">", "<center>",
    "<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\">", "<tr><td align=\"center\">", ""};

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Portrait with no header objects: the outer table is 612 wide, the landscape case below 792, and
// a page without columns uses cellspacing 5.
TEST(HtmlExport, ReportWithoutColumnsOrHeaderObjectsIsACompletePage) {
  const std::vector<std::string> lines = ExportHtml({"plain text"});
  EXPECT_EQ(lines,
            Joined(kOpening,
                   {"<table cellspacing=0 cellpadding=0 width=\"612\"border=\"0\"bgcolor=\"#FFFFFF\">",
                    "<tr><td>", "<table width=\"100%\" border=0 cellspacing=0 cellpadding=0>",
                    "   <tr><td width=\"100%\">", "</td></tr></table>", "</td></tr></table>",
                    "<br>", "<table width=\"100%\" border=0 cellspacing=5 cellpadding=0>", "<tr>",
                    "</td></tr>", "</table>", "</body>", "</html>"}));
}

TEST(HtmlExport, HeadingAndRowsOfThreeColumns) {
  // HEADER BORDER=2 becomes the outer table's border, LANDSCAPE its width, and the <I> tag
  // italicizes every cell of the row after it.
  const std::vector<std::string> lines = ExportHtml(
      {"<PAGE ORIENTATION=LANDSCAPE>", "<SET HEADER BORDER=2>", "<HEADER>",
       "<FONT SIZE=10><B>Sales</B>", "</HEADER>",
       "<FONT SIZE=8><DEFCOL 1 TITLE=\"Name\" BGCOLOR=\"#FF8000\" 2 TITLE=\"Qty\" ALIGN=RIGHT "
       "3 TITLE=\"Note\">",
       "<DETAIL>", "<COL 1>Bolt<COL 2>  12<COL 3>ok", "<COL 1>Nut<COL 2>3", "<I>",
       "<COL 1>Pin<COL 2>1<COL 3>x"});
  // Column titles take their BGCOLOR or white and their ALIGN; the leading spaces of "  12" are
  // not kept in its cell.
  const std::vector<std::string> expected = Joined(
      kOpening,
      {"<table cellspacing=0 cellpadding=0 width=\"792\"border=\"2\"bgcolor=\"#FFFFFF\">",
       "<tr><td>", "<table width=\"100%\" border=0 cellspacing=0 cellpadding=0>",
       // A 10-point header line is written 12 pixels high.
       "   <tr><td width=\"100%\"><div align=\"left\"><font color=\"#000000\" "
       "style=\"font-size:12px; \"><b>Sales</div>   </td></tr>",
       "   <tr><td>", "</td></tr></table>", "</td></tr></table>", "<br>",
       "<table width=\"100%\" border=0 cellspacing=1 cellpadding=0>", "<tr>",
       "<td nowrap align=\"left\" bgColor=\"#FF8000\"><font color=\"#000000\" "
       "style=\"font-size:10px; \">Name</td>"
       "<td nowrap align=\"right\" bgColor=\"#FFFFFF\"><font color=\"#000000\" "
       "style=\"font-size:10px; \">Qty</td>"
       "<td nowrap align=\"left\" bgColor=\"#FFFFFF\"><font color=\"#000000\" "
       "style=\"font-size:10px; \">Note</td>",
       "</tr>",
       "<tr><td nowrap align=\"left\"><font style=\" font-size:12px;\" >Bolt</td>"
       "<td nowrap align=\"right\"><font style=\" font-size:12px;\" >12</td>"
       "<td nowrap align=\"left\"><font style=\" font-size:12px;\" >ok</td></tr>",
       // The row that stops at column 2 stays open until the next flush.
       "<tr><td nowrap align=\"left\"><font style=\" font-size:12px;\" >Nut</td>"
       "<td nowrap align=\"right\"><font style=\" font-size:12px;\" >3</td>"
       "<tr><td nowrap align=\"left\"><font style=\" font-size:12px;\" ><i>Pin</i></td>"
       "<td nowrap align=\"right\"><font style=\" font-size:12px;\" ><i>1</i></td>"
       "<td nowrap align=\"left\"><font style=\" font-size:12px;\" ><i>x</i></td></tr>",
       "</td></tr>", "</table>", "</body>", "</html>"});
  EXPECT_EQ(lines, expected);
}

// Alternating colours: only rows that begin with a bgcolor attribute are taken, cut to their first
// 22 characters, which is just the tag with its seven-character colour.
TEST(HtmlExport, TwoColourPairsAlternate) {
  const std::vector<std::string> lines = ExportHtml(
      {"<SET COLUMN BGCOLOR=\"#102030\" COLOR=\"#FFFFFF\">", "<SET COLUMN BGCOLOR=\"#A0B0C0\">",
       "<DEFCOL 1>", "<DETAIL>", "<COL 1>a", "<COL 1>b", "<COL 1>c"});
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    if (line.rfind("<tr bgcolor=", 0) == 0) rows.push_back(line.substr(0, 22));
  }
  // SET in the first 21 lines runs twice (prescan), so four pairs exist: 1, 2, 1, 2.
  EXPECT_EQ(rows, (std::vector<std::string>{"<tr bgcolor=\"#102030\">", "<tr bgcolor=\"#A0B0C0\">",
                                             "<tr bgcolor=\"#102030\">"}));
}

// Report text in column cells, free text and PRINT objects all turns &, <, >, " into entities, and
// byte 0xE9 into &#233;.
TEST(HtmlExport, ReportTextIsEscaped) {
  const std::vector<std::string> lines = ExportHtml(
      {"<DEFCOL 1 TITLE=\"A&B\">", "<DETAIL>", "<COL 1>x > y & \"z\"", "a < b & caf\xE9",
       "", "<PRINT \"<script>\" XLSCOL=1>", "<BR>"});
  const auto has = [&](const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  EXPECT_TRUE(has("<tr><td nowrap align=\"left\"><font style=\" font-size:12px;\" >x &gt; y "
                  "&amp; &quot;z&quot;</td></tr>"));
  EXPECT_TRUE(has("<td nowrap align=\"left\">a &lt; b &amp; caf&#233;</td>"));
  EXPECT_TRUE(has("<td nowrap align=\"left\">&lt;script&gt;</td>"));
  // The empty report line becomes a one-column row holding only a non-breaking space.
  EXPECT_TRUE(has("<tr><td colspan=\"1\">&nbsp;</td></tr>"));
  // No line holds a literal script tag, so the printed "<script>" only ever appears escaped.
  for (const std::string& line : lines) EXPECT_EQ(line.find("<script"), std::string::npos);
  // The first line with "bgColor=" is the column title row, where the title's & must be escaped
  // too.
  const auto title = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("bgColor=") != std::string::npos;
  });
  ASSERT_NE(title, lines.end());
  EXPECT_NE(title->find(">A&amp;B</td>"), std::string::npos) << *title;
}

TEST(HtmlExport, HeaderObjectsAndTitleBandWithoutColumns) {
  const std::vector<std::string> lines = ExportHtml(
      {"<BAND TITLEDETAIL>", "<PRINT \"Code\" XLSCOL=1>", "</BAND>", "<HEADER>",
       "<PRINT \"Top\" TOP=0.5 XLSCOL=1 ALIGN=CENTER>", "<PRINT \"Next\" TOP=1 XLSCOL=1>",
       "</HEADER>", "<DETAIL>", "<PRINT \"c1\" XLSCOL=1>", ""});
  // Past the opening, each header PRINT gets its own row with its ALIGN, and the title band's
  // PRINT becomes the heading cell "Code" although no DEFCOL exists.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 11, lines.end()),
            (std::vector<std::string>{
                "<table cellspacing=0 cellpadding=0 width=\"612\"border=\"0\"bgcolor=\"#FFFFFF\">",
                "<tr><td>", "<table width=\"100%\" border=0 cellspacing=0 cellpadding=0>",
                "   <tr><td width=\"100%\"></td></tr>",
                "   <tr><td><div align=\"center\">Top</div></td></tr>",
                "   <tr><td><div align=\"left\">Next</div>", "</td></tr></table>",
                "</td></tr></table>", "<br>",
                "<table width=\"100%\" border=0 cellspacing=5 cellpadding=0>", "<tr>",
                "<td nowrap align=\"left\">Code</td>", "</tr>",
                "<td nowrap align=\"left\">c1</td>", "</td></tr>", "</table>", "</body>",
                "</html>"}));
}

// An export to a directory that does not exist still reports progress before it fails; this
// two-line report gives 0 and 50, and the error names the file.
TEST(HtmlExport, ProgressAndUnwritableFile) {
  ReportRun run = RunReport({"a", "b"});
  std::vector<int> seen;
  TexpHTMLfile exporter(*run.parser);
  exporter.FileName = (run.dir / "nodir" / "p.html").string();
  exporter.OnProgress = [&](int percent) { seen.push_back(percent); };
  try {
    exporter.Execute();
    FAIL() << "no error";
  } catch (const TextExportError& e) {
    EXPECT_NE(std::string(e.what()).find(exporter.FileName), std::string::npos) << e.what();
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 50}));
}

TEST(HtmlExport, LibreOfficeReadsTheCells) {
  TALVERN_REQUIRE_SOFFICE();
  std::filesystem::path file;
  // Byte 0xE9 reaches the CSV as UTF-8 é, while & and > come back as plain characters, not as the
  // entities the page holds.
  ExportHtml({"<DEFCOL 1 TITLE=\"Item\" 2 TITLE=\"Amount\" ALIGN=RIGHT>", "<DETAIL>",
              "<COL 1>Caf\xE9 & co > x<COL 2>1250.5", "<COL 1>Nut<COL 2>42"},
             &file);
  const std::filesystem::path csv = LibreOfficeConvert(file, kLibreOfficeCsv, "calc_HTML_WebQuery");
  ASSERT_FALSE(csv.empty()) << "LibreOffice made no CSV from " << file;
  const std::string cells = ReadFileBytes(csv);
  // The heading table gives leading empty rows; the data rows follow with their cells.
  EXPECT_NE(cells.find("\nItem,Amount"), std::string::npos) << cells;
  EXPECT_NE(cells.find("\nCaf\xC3\xA9 & co > x,1250.5"), std::string::npos) << cells;
  EXPECT_NE(cells.find("\nNut,42"), std::string::npos) << cells;
}

}  // namespace
}  // namespace talvern::test
