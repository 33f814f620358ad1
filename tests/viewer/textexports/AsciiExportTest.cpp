// TexpASCIIFile: exact file content for a table of report cases, read back with Python's
// csv module, progress, and failures that leave no file behind.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/viewer/textexports/ExportTestSupport.h"
#include "viewer/exports/TextExports.h"

namespace talvern::test {
namespace {

struct AsciiCase {
  const char* name;
  std::vector<std::string> report;
  char separator;
  char delimiter;
  std::string expected;  // the whole file
};

const std::vector<AsciiCase>& AsciiCases() {
  static const std::vector<AsciiCase> cases = {
      // 1: the file begins with the heading's (empty) row; a blank detail line ends a row.
      {"DetailTextThenBlankLine", {"<DETAIL>", "ABC", ""}, ';', '"', "\r\n\"ABC\"\r\n"},
      // 2: text before DETAIL or BODY gives no fields.
      {"TextBeforeDetailIgnored", {"Title", "", "<BODY>", "X", ""}, ',', '"', "\r\n\"X\"\r\n"},
      // 3: BR ends the row, the blank line after it gives an empty row.
      {"BrThenBlankLine", {"<DETAIL>", "A<BR>", ""}, ',', '"', "\r\n\"A\"\r\n\r\n"},
      // 4: a right-aligned amount loses its thousands separator and its delimiters.
      {"RightAlignedAmount",
       {"<DEFCOL 1 TITLE=\"Name\" 2 TITLE=\"Amount\" ALIGN=RIGHT>", "<DETAIL>",
        "<COL 1>Widget  <COL 2>  1,234.50", ""},
       ',', '"', "\"Name\",\"Amount\"\r\n\r\n\"Widget\",1234.50\r\n"},
      // 5: the same amount in a left-aligned column stays text, with its comma.
      {"LeftAlignedAmountIsText",
       {"<DEFCOL 1 TITLE=\"Amount\" 2 TITLE=\"Name\">", "<DETAIL>", "<COL 1>1,234.50<COL 2>W",
        ""},
       ';', '"', "\"Amount\";\"Name\"\r\n\r\n\"1,234.50\";\"W\"\r\n"},
      // 6: an invisible column leaves no empty field between its neighbours.
      {"InvisibleColumnLeavesNoField",
       {"<DEFCOL 1 TITLE=\"A\" 2 TITLE=\"B\" VISIBLE=NO 3 TITLE=\"C\">", "<DETAIL>",
        "<COL 1>a<COL 2>b<COL 3>c", ""},
       ',', '"', "\"A\",\"C\"\r\n\r\n\"a\",\"c\"\r\n"},
      // 7: text after the last row end is not written.
      {"TextAfterLastRowEndDropped", {"<DETAIL>", "A", "", "B"}, ',', '"', "\r\n\"A\"\r\n"},
      // 8: header lines come first, one row per printed header line, then the titles.
      {"HeaderLinesAndTitles",
       {"<HEADER>", "  My Report  ", "</HEADER>", "<DEFCOL 1 TITLE=\"N\">", "<DETAIL>",
        "<COL 1>x", ""},
       ',', '"', "\"My Report\"\r\n\"N\"\r\n\r\n\"x\"\r\n"},
      // 9: header print objects form the heading when no column is defined; a lower one
      //    starts a new row; a right-aligned number is written bare; they are not data.
      {"HeaderPrintItems",
       {"<HEADER>", "<PRINT \"Sales\" TOP=0.5 XLSCOL=1>",
        "<PRINT \"2024\" TOP=0.5 XLSCOL=2 ALIGN=RIGHT>", "<PRINT \"Region\" TOP=1 XLSCOL=1>",
        "<PRINT \"Not exported\" TOP=1>", "</HEADER>", "<DETAIL>", "n", ""},
       ',', '"', "\r\n\"Sales\",2024\r\n\"Region\"\r\n\"n\"\r\n"},
      // 10: the TITLEDETAIL band gives a heading row; band definitions are not data.
      {"TitleDetailBand",
       {"<BAND TITLEDETAIL>", "<PRINT \"Code\" XLSCOL=1><PRINT \"Qty\" XLSCOL=2>", "</BAND>",
        "<DETAIL>", "<PRINT \"c1\" XLSCOL=1><PRINT \"5\" XLSCOL=2 ALIGN=RIGHT><BR>"},
       ',', '"', "\r\n\"Code\",\"Qty\"\r\n\"c1\",5\r\n"},
      // 11: a printed band is walked in place and ends its row.
      {"PrintedBand",
       {"<BAND LINE>", "<PRINT \"%ITEM%\" XLSCOL=1>", "</BAND>", "<DETAIL>", "<VAR ITEM=one>",
        "<PRINT LINE>", "<VAR ITEM=two words>", "<PRINT LINE>"},
       ',', '"', "\r\n\"one\"\r\n\"two words\"\r\n"},
      // 12: a band that prints itself is walked once.
      {"SelfPrintingBand",
       {"<BAND LOOP>", "x<PRINT LOOP>", "</BAND>", "<DETAIL>", "<PRINT LOOP>"}, ',', '"',
       "\r\n\"x\"\r\n"},
      // 13: a COL number outside 1 to 60 is ignored; its text is then plain detail text.
      {"ColumnOutOfRange", {"<DETAIL>", "<COL 61>zz", ""}, ',', '"', "\r\n\"zz\"\r\n"},
      // 14: a delimiter inside a text is doubled, as CSV readers expect.
      {"DelimiterInTextDoubled", {"<DETAIL>", "say \"hi\"", ""}, ',', '"',
       "\r\n\"say \"\"hi\"\"\"\r\n"},
      // 15: apostrophe delimiter and vertical bar separator.
      {"ApostropheAndBar", {"<DETAIL>", "it's<B>ok", ""}, '|', '\'', "\r\n'it''s'|'ok'\r\n"},
      // 16: comma decimals: the amount keeps its decimal comma and, as the separator is a
      //     comma too, is enclosed so that it stays one field.
      {"DecimalCommaAmount",
       {"<SET DECIMAL-POINT=\",\" THOUSAND-SEPARATOR=\".\">",
        "<DEFCOL 1 TITLE=\"V\" ALIGN=RIGHT>", "<DETAIL>", "<COL 1>1.234,50", ""},
       ',', '"', "\"V\"\r\n\r\n\"1234,50\"\r\n"},
      // 17: the same with a semicolon separator is a bare number.
      {"DecimalCommaAmountSemicolon",
       {"<SET DECIMAL-POINT=\",\" THOUSAND-SEPARATOR=\".\">",
        "<DEFCOL 1 TITLE=\"V\" ALIGN=RIGHT>", "<DETAIL>", "<COL 1>1.234,50-", ""},
       ';', '"', "\"V\"\r\n\r\n-1234,50\r\n"},
      // 18: comments are skipped; an unknown tag is dropped; OEM characters are converted.
      {"CommentsUnknownTagsOem",
       {"<SET OEMCHARS=ON>", "<DETAIL>", "# not data", "a<XYZ>b\xA4", ""}, ',', '"',
       "\r\n\"a\",\"b\xF1\"\r\n"},
      // 19: centred columns lose blanks at both ends, left ones trailing blanks only.
      {"TrimByAlignment",
       {"<DEFCOL 1 TITLE=\" L \" 2 TITLE=\" C \" ALIGN=CENTER>", "<DETAIL>",
        "<COL 1>  a  <COL 2>  b  ", ""},
       ',', '"', "\"L\",\"C\"\r\n\r\n\"  a\",\"b\"\r\n"},
      // 20: a report without any row end writes only the heading row.
      {"NoRowEnd", {"<DETAIL>", "only"}, ',', '"', "\r\n"},
      // 21: a ">" inside a quoted value does not end the tag.
      {"QuotedGreaterThanInTag", {"<DETAIL>", "<PRINT \"a>b\" XLSCOL=1><BR>"}, ',', '"',
       "\r\n\"a>b\"\r\n"},
      // 22: a blank line of spaces only ends the row; it adds no field of blanks.
      {"SpacesOnlyLineIsBlank", {"<DETAIL>", "a", "   ", "b", ""}, ',', '"',
       "\r\n\"a\"\r\n\"b\"\r\n"},
  };
  return cases;
}

class AsciiExportCase : public ::testing::TestWithParam<AsciiCase> {};

TEST_P(AsciiExportCase, WritesExpectedFile) {
  const AsciiCase& c = GetParam();
  ReportRun run = RunReport(c.report);
  const std::filesystem::path out = run.dir / "out.txt";
  TexpASCIIFile exporter(*run.parser);
  exporter.FileName = out.string();
  exporter.Separator = c.separator;
  exporter.TextDelimiter = c.delimiter;
  exporter.Execute();
  EXPECT_EQ(ReadFileBytes(out), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AsciiExportCase, ::testing::ValuesIn(AsciiCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Python's csv module reads the cells back, delimiters and separators inside fields included.
TEST(AsciiExport, CsvReaderReadsTheCells) {
  if (!HavePython()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  ReportRun run = RunReport(
      {"<HEADER>", "Stock list", "</HEADER>",
       "<DEFCOL 1 TITLE=\"Item\" 2 TITLE=\"Note\" 3 TITLE=\"Amount\" ALIGN=RIGHT>", "<DETAIL>",
       "<COL 1>Bolt, small<COL 2>the \"best\"<COL 3>1,250.75",
       "<COL 1>Nut; hex<COL 2>it's<COL 3>  42", "<COL 1>Caf\xE9<COL 2> <COL 3>9.5-", ""});
  for (const auto& [separator, delimiter] :
       std::vector<std::pair<char, char>>{{',', '"'}, {';', '\''}, {'|', '"'}, {' ', '\''}}) {
    SCOPED_TRACE(std::string("separator ") + separator + " delimiter " + delimiter);
    const std::filesystem::path out = run.dir / "stock.txt";
    TexpASCIIFile exporter(*run.parser);
    exporter.FileName = out.string();
    exporter.Separator = separator;
    exporter.TextDelimiter = delimiter;
    exporter.Execute();
    EXPECT_EQ(PythonCsvCells(out, separator, delimiter),
              "Stock list\n"
              "Item|Note|Amount\n"
              "\n"
              "Bolt, small|the \"best\"|1250.75\n"
              "Nut; hex|it's|42\n"
              "Caf\xC3\xA9||-9.5\n");
  }
}

TEST(AsciiExport, ReportsProgressAfterEveryLine) {
  ReportRun run = RunReport({"<DETAIL>", "a", "", "b", ""});
  std::vector<int> seen;
  TexpASCIIFile exporter(*run.parser);
  exporter.FileName = (run.dir / "p.txt").string();
  exporter.OnProgress = [&](int percent) { seen.push_back(percent); };
  exporter.Execute();
  EXPECT_EQ(seen, (std::vector<int>{0, 20, 40, 60, 80}));
}

TEST(AsciiExport, UnwritableFileThrowsNamingItAndLeavesNothing) {
  ReportRun run = RunReport({"<DETAIL>", "a", ""});
  const std::filesystem::path missing = run.dir / "no-such-dir" / "out.txt";
  TexpASCIIFile exporter(*run.parser);
  exporter.FileName = missing.string();
  try {
    exporter.Execute();
    FAIL() << "no error";
  } catch (const TextExportError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST(AsciiExport, ReplacesAnEarlierFileWholeAndLeavesNoTemporaryFile) {
  ReportRun run = RunReport({"<DETAIL>", "a", ""});
  const std::filesystem::path out = run.dir / "out.txt";
  std::ofstream(out) << std::string(10000, 'x');
  TexpASCIIFile exporter(*run.parser);
  exporter.FileName = out.string();
  exporter.Execute();
  EXPECT_EQ(ReadFileBytes(out), "\r\n\"a\"\r\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(run.dir)) {
    ++files;
  }
  EXPECT_EQ(files, 2);  // the report and the export
}

TEST(AsciiExport, FailureKeepsAnEarlierFile) {
  ReportRun run = RunReport({"<DETAIL>", "a", ""});
  // A directory in the way of the rename: the earlier content cannot be half replaced.
  const std::filesystem::path out = run.dir / "busy";
  std::filesystem::create_directories(out / "inside");
  TexpASCIIFile exporter(*run.parser);
  exporter.FileName = out.string();
  EXPECT_THROW(exporter.Execute(), TextExportError);
  EXPECT_TRUE(std::filesystem::is_directory(out / "inside"));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(run.dir)) {
    ++files;
  }
  EXPECT_EQ(files, 2);  // the report and the directory: no temporary file left
}

}  // namespace
}  // namespace talvern::test
