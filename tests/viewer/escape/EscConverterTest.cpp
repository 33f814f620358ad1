// The escape converter line by line: notation, entries, page set-up, line counting, page
// ends, form feeds, definition-file reading and the engine's log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "pdf/PdfPrintObject.h"
#include "viewer/escape/EscConverter.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

// Writes one definition file, test.esc, into a fresh directory and removes the whole directory
// when it goes out of scope, so a failed assertion leaves nothing behind.
class EscFile {
 public:
  explicit EscFile(const std::string& content) {
    // mkdtemp replaces the trailing XXXXXX in the buffer in place, which is why the string's own
    // data is passed and then read back as the directory.
    std::string pattern = (fs::temp_directory_path() / "escconv-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = dir_ / "test.esc";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // any converter opens the file.
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~EscFile() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  const fs::path& Path() const { return path_; }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_, path_;
};

// What ConvertEscLine puts before the first line when the file gives no page set-up or base font:
// empty size and orientation, fixed margins, the base font at size 8, automatic line breaks off,
// and one extra break.
const std::string kSetup =
    "<PAGE SIZE=\"\" ORIENTATION=\"\"><MARGIN TOP=\"0.30\" BOTTOM=\"0.20\"><BODY>"
    "<FONT NAME=\"Courier New\" SIZE=\"8\" COLOR=\"#000000\"><SET AUTOLINE=\"OFF\"><br>";

// Replaces the BOLD entry's sequence: its face and size, bold switched on, italic and underline
// switched off.
const std::string kBoldTag = "<font name=\"Courier New\" size=\"10\"><B></I></U>";

// Two entries: ESC ( s 3 B (bold) and ESC E (reset), as a PCL program uses them.
const std::string kTwoEntries =
    "[ESC_BOLD]\nName=BOLD\nEscape=\\x027(s3B\nFontName=Courier New\nFontSize=10\n"
    "FontBold=1\n"
    "[ESC_RESET]\nName=RESET\nEscape=\\x027E\nFontName=Arial\nFontSize=12\nFontItalic=1\n"
    "FontUnderline=1\n";

// ----- the "\x" notation --------------------------------------------------------------

struct NotationCase {
  // The Escape value as written in the file, notation unexpanded.
  const char* value;
  std::string decoded;
  const char* comment;
};

TEST(EscNotation, DecodesTable) {
  // The cases fix the rules: up to three decimal characters after a lower-case \x, a dollar sign
  // for hexadecimal, values taken modulo 256, and anything that is not a number giving code 0.
  const NotationCase cases[] = {
      {"\\x027(s3B", "\x1B(s3B", "ESC ( s 3 B"},
      {"\\x027E", std::string("\x1B" "E"), "codes 27 and 69"},
      {"plain", "plain", "no notation: literal"},
      {"\\x$1B", "\x1B", "dollar sign: hexadecimal"},
      {"\\xABC", std::string(1, '\0'), "not a number: code 0"},
      {"\\x300", ",", "300 modulo 256 is 44"},
      {"\\x-01", "\xFF", "negative codes keep their low byte"},
      {"a\\x09", "a\t", "two characters at the end are all there is"},
      {"\\x092x065", "A", "a decoded backslash starts a new occurrence"},
      {"\\x027\\x038", "\x1B&", "several occurrences"},
      {"\\X027", "\\X027", "only lower-case x"},
  };
  // DecodeEscapeNotation is a free function, so no definition file is needed.
  for (const NotationCase& c : cases) {
    EXPECT_EQ(DecodeEscapeNotation(c.value), c.decoded) << c.comment << ": " << c.value;
  }
}

// ----- entries and definition file ---------------------------------------------------

TEST(EscConverter, LoadsEntriesInFileOrderSkippingOthers) {
  // Only ESC_BOLD, ESC_RESET and ESC_BARE become entries, in file order; General, ESC_DEFAULT,
  // OTHER and the lower-case esc_lower do not, although a lower-case [general] is read further
  // down.
  EscFile file("[General]\nReport_File_Lines=50\n[ESC_DEFAULT]\nFontName=Lucida\n" +
               kTwoEntries + "[esc_lower]\nEscape=x\n[OTHER]\nEscape=y\n[ESC_BARE]\n");
  EscConverter converter(file.Path());
  ASSERT_EQ(converter.Entries().size(), 3u);
  // Fields in the order sequence, face, size as text, bold, italic, underline; FontBold=1 alone
  // gives bold true and the other two false.
  EXPECT_EQ(converter.Entries()[0],
            (TTypeEscFile{"\x1B(s3B", "Courier New", "10", true, false, false}));
  EXPECT_EQ(converter.Entries()[1],
            (TTypeEscFile{"\x1B" "E", "Arial", "12", false, true, true}));
  // Every key missing: the sequence defaults to the face's default, as files were read.
  EXPECT_EQ(converter.Entries()[2],
            (TTypeEscFile{"Courier New", "Courier New", "10", false, false, false}));
  // FileProblem holds nothing when the file was read.
  EXPECT_FALSE(converter.FileProblem());
}

TEST(EscConverter, MissingFileReadsAsEmptyWithAMessage) {
  // A file that cannot be found gives no entries and a message naming its path, yet conversion
  // goes on with the default set-up, 66 lines per page and a data bound of 60.
  EscConverter converter("/nonexistent/dir/laser.esc");
  EXPECT_TRUE(converter.Entries().empty());
  ASSERT_TRUE(converter.FileProblem());
  EXPECT_NE(converter.FileProblem()->find("/nonexistent/dir/laser.esc"), std::string::npos);
  EXPECT_EQ(converter.ConvertEscLine("ABC"), kSetup + "ABC<br>");
  EXPECT_EQ(converter.PageLength(), 66);
  EXPECT_EQ(converter.DataBound(), 60);
}

TEST(EscConverter, UnreadableFileReadsAsEmptyWithAMessage) {
  EscFile file("");
  EscConverter converter(file.Dir());  // a directory cannot be read as a file
  EXPECT_TRUE(converter.Entries().empty());
  ASSERT_TRUE(converter.FileProblem());
  // Conversion still works as with an empty file.
  EXPECT_EQ(converter.ConvertEscLine("ABC"), kSetup + "ABC<br>");
}

TEST(EscConverter, KeysAreMatchedWithoutRegardToCase) {
  // Three spellings of the key names must all give the same page length and data bound.
  const char* spellings[] = {"Report_File_Lines=5\nReport_Data_Lines=4\n",
                             "Report_File_lines=5\nReport_Data_lines=4\n",
                             "REPORT_FILE_LINES=5\nreport_data_lines=4\n"};
  for (const char* keys : spellings) {
    EscFile file(std::string("[general]\n") + keys);
    EscConverter converter(file.Path());
    // The page values are checked only after a first line has been converted, as in every test
    // that reads them.
    converter.ConvertEscLine("first");
    EXPECT_EQ(converter.PageLength(), 5) << keys;
    EXPECT_EQ(converter.DataBound(), 4) << keys;
  }
}

TEST(EscConverter, NonNumericPageValuesTakeTheDefaults) {
  // One value is no number and the other is empty; both fall back to 66 and 60.
  EscFile file("[General]\nReport_File_Lines=many\nReport_Data_Lines=\n");
  EscConverter converter(file.Path());
  converter.ConvertEscLine("first");
  EXPECT_EQ(converter.PageLength(), 66);
  EXPECT_EQ(converter.DataBound(), 60);
}

TEST(EscConverter, BaseFontAndPageSetupFromTheFile) {
  EscFile file(
      "[General]\nDefault_Page_Size=A4\nDefault_Orientation=LANDSCAPE\n"
      "[ESC_DEFAULT]\nFontName=Liberation Mono\nFontSize=9\nFontBold=1\nFontItalic=0\n"
      "FontUnderline=1\n");
  EscConverter converter(file.Path());
  const PrintFont base = converter.ReadBaseFont();
  EXPECT_EQ(base.name, "Liberation Mono");
  EXPECT_EQ(base.size, 9);
  EXPECT_TRUE(base.style.bold);
  EXPECT_FALSE(base.style.italic);
  EXPECT_TRUE(base.style.underline);
  // The file's size, orientation and font replace kSetup's defaults; bold and underline add <B>
  // and <U> before AUTOLINE, and italic 0 adds nothing.
  EXPECT_EQ(converter.ConvertEscLine("X"),
            "<PAGE SIZE=\"A4\" ORIENTATION=\"LANDSCAPE\"><MARGIN TOP=\"0.30\" BOTTOM=\"0.20\">"
            "<BODY><FONT NAME=\"Liberation Mono\" SIZE=\"9\" COLOR=\"#000000\"><B><U>"
            "<SET AUTOLINE=\"OFF\"><br>X<br>");
}

TEST(EscConverter, BaseFontDefaults) {
  EscFile empty("[General]\n");
  EXPECT_EQ(EscConverter(empty.Path()).ReadBaseFont().name, kEscDefaultFace);
  EXPECT_EQ(EscConverter(empty.Path()).ReadBaseFont().size, 8);
  // A face missing from ESC_DEFAULT falls back to the default face, while size and italic still
  // come from the file and the color is 0.
  EscFile noFace("[ESC_DEFAULT]\nFontSize=11\nFontItalic=1\n");
  const PrintFont font = EscConverter(noFace.Path()).ReadBaseFont();
  EXPECT_EQ(font.name, kEscDefaultFace);
  EXPECT_EQ(font.size, 11);
  EXPECT_TRUE(font.style.italic);
  EXPECT_EQ(font.color, 0u);
}

// ----- replacing sequences --------------------------------------------------------------

struct ApplyCase {
  std::string line;
  std::string expected;
  bool replaced;
  const char* comment;
};

TEST(EscConverter, ApplyEscEntriesTable) {
  // ESC_EMPTY has an empty Escape, which must not match an empty line.
  EscFile file(kTwoEntries + "[ESC_EMPTY]\nEscape=\n");
  EscConverter converter(file.Path());
  // The markup for the RESET entry: Arial 12, bold off, italic and underline on.
  const std::string reset = "<font name=\"Arial\" size=\"12\"></B><I><U>";
  // Each entry replaces only its first occurrence in a line, so a repeated sequence stays raw the
  // second time.
  const ApplyCase cases[] = {
      {"no escape here", "no escape here", false, "nothing matches"},
      {"\x1B(s3BTotal", kBoldTag + "Total", true, "one entry"},
      {"\x1B(s3BA\x1B" "EB", kBoldTag + "A" + reset + "B", true, "two entries in one line"},
      {"\x1B(s3BA\x1B(s3BB", kBoldTag + "A\x1B(s3BB", true,
       "the same sequence twice: only the first"},
      {"\x1B(S3B", "\x1B(S3B", false, "matching is case-sensitive"},
      {"", "", false, "an empty sequence never matches"},
  };
  for (const ApplyCase& c : cases) {
    // ApplyEscEntries rewrites the line it is given and returns whether anything was replaced, so
    // each case works on a copy.
    std::string line = c.line;
    EXPECT_EQ(converter.ApplyEscEntries(line), c.replaced) << c.comment;
    EXPECT_EQ(line, c.expected) << c.comment;
  }
}

// ----- converting lines ------------------------------------------------------------------

TEST(EscConverter, FirstLineGetsThePageSetupAndOneMoreBreak) {
  EscFile file("");
  EscConverter converter(file.Path());
  // -1 before any line has been converted.
  EXPECT_EQ(converter.LineNumber(), -1);
  // The set-up comes before the line's text: the PAGE tag restarts the print job, which
  // would drop text written ahead of it.
  EXPECT_EQ(converter.ConvertEscLine("ABC"), kSetup + "ABC<br>");
  // The first text line leaves 2, not 1, and each further text line adds one.
  EXPECT_EQ(converter.LineNumber(), 2);
  EXPECT_EQ(converter.ConvertEscLine("DEF"), "DEF<br>");
  EXPECT_EQ(converter.LineNumber(), 3);
}

TEST(EscConverter, EscapeLineHasNoBreakAndIsNotCounted) {
  // A page of 10 lines with a data bound of 3, so the third text line is already beyond it.
  EscFile file(kTwoEntries + "[General]\nReport_File_Lines=10\nReport_Data_Lines=3\n");
  EscConverter converter(file.Path());
  // A line holding only a sequence gets the set-up and the tag but no break, and leaves the count
  // at 1.
  EXPECT_EQ(converter.ConvertEscLine("\x1B(s3B"), kSetup + kBoldTag);
  EXPECT_EQ(converter.LineNumber(), 1);
  EXPECT_EQ(converter.ConvertEscLine("one"), "one<br>");
  EXPECT_EQ(converter.ConvertEscLine("two"), "two<br>");
  EXPECT_EQ(converter.LineNumber(), 3);
  // The third text line brings the count to 4, past the bound of 3, so its text is dropped.
  EXPECT_EQ(converter.ConvertEscLine("dropped"), "");
  // Beyond the data bound an escape line still comes through, uncounted.
  EXPECT_EQ(converter.ConvertEscLine("\x1B(s3Bkept"), kBoldTag + "kept");
  EXPECT_EQ(converter.LineNumber(), 4);
}

TEST(EscConverter, PagesOfSixtySixLinesWithDataBoundSixty) {
  // An empty file gives the defaults, 66 lines per page and a data bound of 60.
  EscFile file("");
  EscConverter converter(file.Path());
  std::vector<std::string> out;
  for (int page = 1; page <= 2; ++page) {
    for (int line = 1; line <= 66; ++line) {
      out.push_back(converter.ConvertEscLine("p" + std::to_string(page) + "l" +
                                             std::to_string(line)));
    }
  }
  out.push_back(converter.ConvertEscLine("p3l1"));
  EXPECT_EQ(out[0], kSetup + "p1l1<br>");
  // The count runs one ahead of the line's place on the page: p1l59 leaves it at 60 and is kept,
  // p1l60 to p1l65 reach 61 to 66 and come out empty, and p1l66 reaches 67, past 66, ending the
  // page.
  for (int line = 2; line <= 59; ++line) {
    EXPECT_EQ(out[line - 1], "p1l" + std::to_string(line) + "<br>");
  }
  for (int line = 60; line <= 65; ++line) EXPECT_EQ(out[line - 1], "") << line;
  EXPECT_EQ(out[65], "p1l66") << "the page-ending line has no break";
  // The line after a page end starts with <NEWPAGE>, and page 2 is counted the same way.
  EXPECT_EQ(out[66], "<NEWPAGE>p2l1<br>");
  EXPECT_EQ(out[67], "p2l2<br>");
  EXPECT_EQ(out[66 + 59], "") << "line 60 of page 2";
  EXPECT_EQ(out[66 + 65], "p2l66");
  EXPECT_EQ(out[132], "<NEWPAGE>p3l1<br>");
}

TEST(EscConverter, BlankLinesAfterAPageEndAreCountedWithoutNewPage) {
  // A data bound above the page length drops no line, so only the count ends pages.
  EscFile file("[General]\nReport_File_Lines=3\nReport_Data_Lines=9\n");
  EscConverter converter(file.Path());
  converter.ConvertEscLine("a");
  EXPECT_EQ(converter.ConvertEscLine("b"), "b<br>");
  EXPECT_EQ(converter.ConvertEscLine("c"), "c");  // line 3 ends the page
  EXPECT_TRUE(converter.NewPagePending());
  // Blank lines after the page end get their break and are counted, but bring no <NEWPAGE>.
  EXPECT_EQ(converter.ConvertEscLine(""), "<br>");
  EXPECT_EQ(converter.ConvertEscLine(" \t"), " \t<br>");
  EXPECT_EQ(converter.LineNumber(), 3);
  EXPECT_TRUE(converter.NewPagePending());
  // Line 3 of the new page ends it again; the flag stays set until text comes.
  EXPECT_EQ(converter.ConvertEscLine("x"), "x");
  EXPECT_EQ(converter.ConvertEscLine("text"), "<NEWPAGE>text<br>");
  EXPECT_FALSE(converter.NewPagePending());
}

// ----- form feeds --------------------------------------------------------------------------

struct FormFeedCase {
  // Input lines fed in turn to one converter.
  std::vector<std::string> lines;
  std::vector<std::string> expected;  // after the first line's set-up
  const char* comment;
};

TEST(EscConverter, FormFeedsEndPhysicalPages) {
  EscFile file(kTwoEntries);
  // A form feed ends a page only after text has come, several form feeds give one page end, and
  // the <NEWPAGE> waits for the next text.
  const FormFeedCase cases[] = {
      {{"\fA", "B"}, {"A<br>", "B<br>"}, "a form feed before any line ejects nothing"},
      {{"A", "\fB"}, {"A<br>", "<NEWPAGE>B<br>"}, "form feed at the start of a line"},
      {{"A", "B\f", "C"}, {"A<br>", "B<br>", "<NEWPAGE>C<br>"}, "at the end of a line"},
      {{"A", "\f", "C"}, {"A<br>", "", "<NEWPAGE>C<br>"}, "alone on its line"},
      {{"A", "B\fC"}, {"A<br>", "B<br><NEWPAGE>C<br>"}, "inside a line"},
      {{"A", "\f\f", "\fC"}, {"A<br>", "", "<NEWPAGE>C<br>"}, "no empty pages"},
      {{"A", "\f", "", "C"}, {"A<br>", "", "<br>", "<NEWPAGE>C<br>"},
       "blank lines after a form feed do not start the page"},
      {{"A", "\f\x1B(s3B", "C"}, {"A<br>", kBoldTag, "<NEWPAGE>C<br>"},
       "an escape after a form feed switches the font, the text starts the page"},
  };
  for (const FormFeedCase& c : cases) {
    // A new converter per case, so no page state carries over.
    EscConverter converter(file.Path());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      std::string got = converter.ConvertEscLine(c.lines[i]);
      if (i == 0) {
        // The first output must start with kSetup; the prefix is removed so that the table lists
        // only the rest.
        ASSERT_EQ(got.compare(0, kSetup.size(), kSetup), 0) << c.comment;
        got.erase(0, kSetup.size());
      }
      EXPECT_EQ(got, c.expected[i]) << c.comment << ", line " << i + 1;
      // A form feed is never copied into the output.
      EXPECT_EQ(got.find('\f'), std::string::npos) << c.comment;
    }
  }
}

// Text that follows a page end belongs to the new page, whatever stands before it on its
// line: escape sequences, blanks, or nothing. Page length 3 makes the third counted line
// end a page by the line count.
TEST(EscConverter, FirstTextAfterAPageEndStartsTheNewPage) {
  // Entries and a page length of 3 in one file, with a data bound high enough to drop nothing.
  EscFile file(kTwoEntries + "[General]\nReport_File_Lines=3\nReport_Data_Lines=9\n");
  // Same as the reset markup in ApplyEscEntriesTable.
  const std::string kResetTag = "<font name=\"Arial\" size=\"12\"></B><I><U>";
  const FormFeedCase cases[] = {
      {{"A", "\f\x1B(s3B" "B01", "C"}, {"A<br>", "<NEWPAGE>" + kBoldTag + "B01", "C<br>"},
       "form feed, escape and text on one line"},
      {{"A", "\f  \x1B(s3B" "B01"}, {"A<br>", "<NEWPAGE>  " + kBoldTag + "B01"},
       "blanks before the escape"},
      {{"A", "\f" "B01\x1B(s3B"}, {"A<br>", "<NEWPAGE>B01" + kBoldTag}, "escape after the text"},
      {{"A", "\f\x1B(s3B\x1B" "EB01"}, {"A<br>", "<NEWPAGE>" + kBoldTag + kResetTag + "B01"},
       "two escapes before the text"},
      {{"A", "B\f\x1B(s3B" "C"}, {"A<br>", "B<br><NEWPAGE>" + kBoldTag + "C"},
       "form feed inside a line"},
      {{"A", "\f\x1B(s3B   ", "C"}, {"A<br>", kBoldTag + "   ", "<NEWPAGE>C<br>"},
       "an escape with blanks only leaves the page to the next text"},
      {{"A", "\f\x1B(s3B", "", "\x1B" "EB01"}, {"A<br>", kBoldTag, "<br>", "<NEWPAGE>" + kResetTag + "B01"},
       "escape-only and blank lines, then an escape line with text"},
      {{"\f\x1B(s3B" "B01", "C"}, {kBoldTag + "B01", "C<br>"},
       "a form feed before any text still ejects nothing"},
      {{"\x1B(s3B" "TITLE", "\fB"}, {kBoldTag + "TITLE", "<NEWPAGE>B<br>"},
       "a page holding only an escape line's text is ejected by a form feed"},
      {{"a", "b", "c", "\x1B(s3B" "B01", "d"}, {"a<br>", "b<br>", "c", "<NEWPAGE>" + kBoldTag + "B01", "d<br>"},
       "after the line count ends the page, an escape line's text starts the next"},
      {{"a", "b", "c", "\x1B(s3B", "d"}, {"a<br>", "b<br>", "c", kBoldTag, "<NEWPAGE>d<br>"},
       "after the line count, an escape-only line leaves the page to the text"},
      {{"a", "b", "c", "", "\x1B(s3B" "B01"}, {"a<br>", "b<br>", "c", "<br>", "<NEWPAGE>" + kBoldTag + "B01"},
       "a blank line after the line count does not start the page"},
      {{"a", "b", "c", "\f\x1B(s3B" "B01"}, {"a<br>", "b<br>", "c", "<NEWPAGE>" + kBoldTag + "B01"},
       "a form feed after the line count does not eject twice"},
  };
  for (const FormFeedCase& c : cases) {
    EscConverter converter(file.Path());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      std::string got = converter.ConvertEscLine(c.lines[i]);
      if (i == 0) {
        ASSERT_EQ(got.compare(0, kSetup.size(), kSetup), 0) << c.comment;
        got.erase(0, kSetup.size());
      }
      EXPECT_EQ(got, c.expected[i]) << c.comment << ", line " << i + 1;
    }
  }
}

TEST(EscConverter, FormFeedAfterTheCountedPageEndDoesNotEjectTwice) {
  // Only the page length is set.
  EscFile file("[General]\nReport_File_Lines=3\n");
  EscConverter converter(file.Path());
  converter.ConvertEscLine("a");
  converter.ConvertEscLine("b");
  EXPECT_EQ(converter.ConvertEscLine("c"), "c");
  // Page end by count, then a form feed, gives a single <NEWPAGE>; the count restarts with d as
  // the page's first line, leaving 2.
  EXPECT_EQ(converter.ConvertEscLine("\fd"), "<NEWPAGE>d<br>");
  EXPECT_EQ(converter.LineNumber(), 2);
}

// ----- the engine's hook and log -------------------------------------------------------

TEST(EscConverter, InstallHooksTheEngineAndLogsConvertedLines) {
  EscFile file(kTwoEntries);
  const fs::path report = file.Dir() / "print.txt";
  // Two CRLF lines: one holding only the BOLD sequence, then text.
  std::ofstream(report, std::ios::binary) << "\x1B(s3B\r\nHello\r\n";
  TViewParser engine(std::make_unique<TPDFPrintObject>(PdfPrintSettings{}));
  // The cast relies on the print object being the TPDFPrintObject passed just above.
  auto& pdf = static_cast<TPDFPrintObject&>(engine.PrintObj());
  pdf.SetOutputFileName((file.Dir() / "out.pdf").string());
  engine.ReportFile = report.string();
  engine.ProgramDir = file.Dir().string();
  // With logging on, each converted line is written to talvern.log with the prefix checked below.
  engine.LogEnabled = true;
  engine.LogFile = (file.Dir() / "talvern.log").string();
  EscConverter converter(file.Path());
  // From here each report line passes through ConvertEscLine before the engine keeps it.
  converter.Install(engine);
  // The job is opened before the report is processed and closed after it, around all the engine's
  // output.
  pdf.StartJob();
  engine.ProcessReport();
  pdf.EndJob();
  // ReportLines holds the converted lines, with no CR from the CRLF ends.
  ASSERT_EQ(engine.ReportLines.size(), 2u);
  EXPECT_EQ(std::string(engine.ReportLines[0]), kSetup + kBoldTag);
  EXPECT_EQ(engine.ReportLines[1], "Hello<br>");
  std::ifstream in(engine.LogFile);
  std::stringstream log;
  log << in.rdbuf();
  // Each log entry is the prefix, the converted line and a newline.
  EXPECT_NE(log.str().find("ESC convertida: " + kSetup + kBoldTag + "\n"), std::string::npos);
  EXPECT_NE(log.str().find("ESC convertida: Hello<br>\n"), std::string::npos);
}

}  // namespace
}  // namespace talvern
