// Whole runs of talvern without a display: outputs that need a window, e-mail or
// web-reports, report-file deletion, settings file, temporary files, unknown export kinds.
#include <gtest/gtest.h>

#include "common/settings/TalvernSettings.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/ViewerJob.h"
#include "viewer/ViewerOptions.h"

namespace talvern {
namespace {

using namespace testing_support;

constexpr const char* kReport =
    "<PAGE SIZE=LETTER>\r\n<FONT NAME=\"Courier\" SIZE=10>\r\n<BODY>\r\nFirst page\r\n"
    "<NEWPAGE>\r\nSecond page\r\n";

// Each test gets a fresh TALVERN_HOME from ViewerHome, and Talvern() starts the built viewer with
// DISPLAY and WAYLAND_DISPLAY removed, so any output that needs a window fails unless a test sets
// DISPLAY again.
class ViewerRun : public ViewerHome {};

// One run that must fail: switches go after the report path and /DEL, report is the file's
// content, message must appear somewhere in standard error, and name only labels failures.
struct WindowCase {
  const char* name;
  std::vector<std::string> switches;
  const char* report;
  const char* message;
};

TEST_F(ViewerRun, OutputsNeedingAWindowFailWithAMessage) {
  const WindowCase cases[] = {
      {"preview", {}, kReport, "the preview window needs a display"},
      {"print dialog", {"/PRINT"}, kReport, "the print dialog of /PRINT needs a display"},
      {"e-mail form", {"/SHOWEMAIL"},
       "<EMAIL TO=\"a@example.com\" SUBJECT=\"Report\">\r\nText\r\n", "the e-mail form needs a display"},
      // "/EMAIL" needs no window; without a mail server in the settings it fails.
      {"e-mail with progress", {"/EMAIL"},
       "<EMAIL TO=\"a@example.com\" SUBJECT=\"Report\">\r\nText\r\n",
       "The Email not sent::no mail server is set"},
      {"e-mail without progress", {"/EMAIL", "/NOPROGRESS"},
       "<EMAIL TO=\"a@example.com\" SUBJECT=\"Report\">\r\nText\r\n",
       "The Email not sent::no mail server is set"},
  };
  // Every case rewrites r.txt before its run, so a report left or changed by the previous case has
  // no effect.
  for (const WindowCase& c : cases) {
    const fs::path report = Report("r.txt", c.report);
    // /DEL is always given, so the exists check below shows that a failing run keeps the report
    // even when asked to delete it.
    std::vector<std::string> parameters{report.string(), "/DEL"};
    parameters.insert(parameters.end(), c.switches.begin(), c.switches.end());
    const RunResult run = Talvern(parameters);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    // A run that made no output never deletes the report, whatever /DEL says.
    EXPECT_TRUE(fs::exists(report)) << c.name;
  }
}

TEST_F(ViewerRun, ADisplayThatDoesNotAnswerIsNamed) {
  const fs::path report = Report("r.txt", kReport);
  // The extra assignment comes after env's -u options, so DISPLAY is set again, to a display that
  // nothing serves; the error must name that value.
  const RunResult run = Talvern({report.string()}, "DISPLAY=:99");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the preview window needs a display, and DISPLAY=:99 cannot be reached"),
            std::string::npos)
      << run.err;
}

TEST_F(ViewerRun, DeliveryWithoutItsDataOutputsNothing) {
  // kReport holds no EMAIL tag, so neither switch has anything to deliver: the run ends with
  // status 0 and writes nothing to standard error.
  for (const char* sw : {"/SHOWEMAIL", "/WEBREPORTS"}) {
    const fs::path report = Report("r.txt", kReport);
    const RunResult run = Talvern({report.string(), sw});
    EXPECT_EQ(run.status, 0) << sw << ": " << run.err;
    EXPECT_TRUE(run.err.empty()) << sw << ": " << run.err;
  }
  // An unattended mail that could not go out for lack of a recipient is a failure.
  const fs::path report = Report("r.txt", kReport);
  // /EMAIL sends without a form, so a report with no EMAIL tag becomes an error naming the missing
  // TO; the report stays.
  const RunResult run = Talvern({report.string(), "/EMAIL"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("names no recipient (TO)"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(report));
}

TEST_F(ViewerRun, NoParametersEndsAtOnceAndCreatesTheSettingsFile) {
  // SetUp makes no talvern.dat, so the file checked below is the one the viewer creates, with size
  // 0.
  const RunResult run = Talvern({});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(fs::exists(Path("talvern.dat")));
  EXPECT_EQ(fs::file_size(Path("talvern.dat")), 0u);
}

TEST_F(ViewerRun, UnknownExportKindWritesNothing) {
  const fs::path report = Report("r.txt", kReport);
  // The run succeeds yet no file appears, checked both under the given name and with the .TXT a
  // text export would add.
  const RunResult run = Talvern({report.string(), "/EXPORT-XYZ", Path("out.txt").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(Path("out.txt")));
  EXPECT_FALSE(fs::exists(Path("out.txt.TXT")));
}

TEST_F(ViewerRun, ExcelWritesTheWorkbook) {
  const fs::path report = Report("r.txt", kReport);
  // The output name has no extension; the Excel kind adds .XLS, and the file's first eight bytes
  // must match the signature below.
  const RunResult run = Talvern({report.string(), "/EXPORT-EXCEL", Path("out").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // A compound document file, named with the kind's extension.
  EXPECT_EQ(ReadFile(Path("out.XLS")).substr(0, 8), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

// settings is the body of talvern.dat's [General] section, reportOption is markup put before
// kReport, and deleted says whether r.txt must be gone after a successful PDF export.
struct DeleteCase {
  const char* name;
  const char* settings;
  std::vector<std::string> switches;
  const char* reportOption;
  bool deleted;
};

TEST_F(ViewerRun, ReportFileDeletion) {
  // The table fixes the precedence: an AUTODELETE line in the report beats /DEL and /NODEL, those
  // switches beat the AutoDelete setting, and the setting deletes with 1 but not with yes.
  const DeleteCase cases[] = {
      {"default keeps", "", {}, "", false},
      {"setting deletes", "AutoDelete=1\r\n", {}, "", true},
      {"setting yes is not a switch", "AutoDelete=yes\r\n", {}, "", false},
      {"nodel overrides the setting", "AutoDelete=1\r\n", {"/NODEL"}, "", false},
      {"del", "", {"/DEL"}, "", true},
      {"report overrides nodel", "", {"/NODEL"}, "<SET AUTODELETE=Y>\r\n", true},
      {"report keeps against del", "", {"/DEL"}, "<SET AUTODELETE=N>\r\n", false},
  };
  for (const DeleteCase& c : cases) {
    // Rewritten for every case, so an AutoDelete value from the previous case cannot carry over.
    Settings(c.settings);
    const fs::path report = Report("r.txt", std::string(c.reportOption) + kReport);
    // A PDF export needs no window and succeeds, so only the deletion options decide whether the
    // report survives.
    std::vector<std::string> parameters{report.string(), "/EXPORT-PDF", Path("o.pdf").string()};
    parameters.insert(parameters.end(), c.switches.begin(), c.switches.end());
    const RunResult run = Talvern(parameters);
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(!fs::exists(report), c.deleted) << c.name;
  }
}

TEST_F(ViewerRun, TemporaryFilesAreRemovedAtTheEnd) {
  const fs::path report = Report("r.txt", kReport);
  WriteFile(Path("unpacked.txt"), "x");
  fs::create_directories(Path("unpacked/pictures"));
  WriteFile(Path("unpacked/pictures/logo.bmp"), "x");
  // Built in-process rather than through the binary so that TempFiles can be filled before Run;
  // Home() serves as the program directory.
  ViewerJob job(ParseCommandLine({report.string(), "/EXPORT-PDF", Path("o.pdf").string()}),
                Home().string());
  // A plain file, a directory holding a nested file, and a path never created; Run still returns
  // 0, so an absent entry is no failure, and the directory goes with its contents.
  job.TempFiles = {Path("unpacked.txt").string(), Path("unpacked").string(),
                   Path("never-made").string()};
  std::ostringstream err;
  EXPECT_EQ(job.Run(err), 0) << err.str();
  EXPECT_FALSE(fs::exists(Path("unpacked.txt")));
  EXPECT_FALSE(fs::exists(Path("unpacked")));
  EXPECT_TRUE(fs::exists(Path("o.pdf")));
}

TEST_F(ViewerRun, MissingReportExportsAnEmptyPage) {
  const RunResult run = Talvern({Path("absent.txt").string(), "/EXPORT-PDF", Path("o.pdf").string()});
  // The empty page is written, and the unattended run says that its report was missing.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find(Path("absent.txt").string()), std::string::npos) << run.err;
  // pdfinfo must report a single page for the export made from the absent report.
  EXPECT_EQ(PdfInfo(Path("o.pdf"), "Pages"), "1");
}

TEST_F(ViewerRun, UnwritableExportFailsWithTheFileName) {
  const fs::path report = Report("r.txt", kReport);
  const std::string target = Path("no-such-dir/o.pdf").string();
  // The target directory does not exist; /DEL shows that the failed export leaves the report in
  // place.
  const RunResult run = Talvern({report.string(), "/EXPORT-PDF", target, "/DEL"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(target), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(report));
}

TEST_F(ViewerRun, TextExportsGoIntoTheExportDirectory) {
  fs::create_directories(Path("exports"));
  Settings("ExportDir=" + Path("exports").string() + "\r\n");
  // Two columns one unit wide, filled on one body line, with a semicolon separator set by the
  // report.
  const fs::path report =
      Report("r.txt", "<SET SEPARATOR=\";\">\r\n<DEFCOL 1 LEFT=0 WIDTH=1 2 LEFT=1 WIDTH=1>\r\n"
                      "<BODY>\r\n<COL 1>alpha<COL 2>beta\r\n");
  // A bare name: the text goes to exports/listing.TXT, in the ExportDir directory and with the
  // kind's extension added.
  const RunResult run = Talvern({report.string(), "/EXPORT-ASCII", "listing"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = ReadFile(Path("exports/listing.TXT"));
  // The report's separator and the first text delimiter of the lists.
  EXPECT_NE(text.find("\";\""), std::string::npos) << text;
  // Each name is cut at its dot, so page.html gives page; the run gets only the base and must
  // produce the file with the extension exactly as shown, inside exports.
  for (const auto& [sw, name] : {std::pair{"/EXPORT-HTML", "page.html"}, {"/EXPORT-SYLK", "sheet.slk"}}) {
    const std::string base = std::string(name).substr(0, std::string(name).find('.'));
    const RunResult other = Talvern({report.string(), sw, base});
    EXPECT_EQ(other.status, 0) << sw << ": " << other.err;
    EXPECT_TRUE(fs::exists(Path("exports") / name)) << sw;
  }
}

TEST_F(ViewerRun, SearchDirectoryAndLog) {
  fs::create_directories(Path("parts"));
  WriteFile(Path("parts/part.txt"), "Included text\r\n");
  // The INCLUDE names the part without a directory, so it can be found only through /SEARCH.
  const fs::path report = Report("r.txt", "<PAGE SIZE=LETTER>\r\n<BODY>\r\n<INCLUDE \"part.txt\">\r\n");
  const RunResult run = Talvern({report.string(), "/SEARCH", Path("parts").string(), "/LOG",
                                 "/EXPORT-PDF", Path("s.pdf").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(PdfText(Path("s.pdf")).find("Included text"), std::string::npos);
  // /LOG writes talvern.log in the program directory, with a line giving the report path after a
  // fixed label.
  const std::string log = ReadFile(Path("talvern.log"));
  EXPECT_NE(log.find("Archivo de reporte: " + report.string()), std::string::npos) << log;
}

TEST_F(ViewerRun, EscFileConvertsPrinterOutput) {
  // There is no ESC_DEFAULT section, so plain text keeps the default size, 8 in the converter
  // tests, while the BIG entry switches to size 20 when its code-27 W sequence appears.
  WriteFile(Path("epson.esc"),
            "[General]\r\nDefault_Page_Size=LETTER\r\nDefault_Orientation=PORTRAIT\r\n"
            "[ESC_BIG]\r\nEscape=\\x027W\r\nFontName=Courier\r\nFontSize=20\r\n");
  const fs::path report = Report("print.txt", "plain line\r\n\x1bWbig line\r\n\x0csecond sheet\r\n");
  const RunResult run = Talvern({report.string(), "/ESCFILE", Path("epson.esc").string(),
                                 "/EXPORT-PDF", Path("e.pdf").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PdfInfo(Path("e.pdf"), "Pages"), "2");
  EXPECT_NE(PdfText(Path("e.pdf"), 2).find("second sheet"), std::string::npos);
  // Both stay 0 if a word is missing from the PDF, and then the size check fails.
  double plainHeight = 0, bigHeight = 0;
  for (const PdfWord& word : PdfWords(Path("e.pdf"))) {
    if (word.text == "plain") plainHeight = word.yMax - word.yMin;
    if (word.text == "big") bigHeight = word.yMax - word.yMin;
    EXPECT_EQ(word.text.find('\x1b'), std::string::npos);
  }
  // Size 20 against 8 gives about 2.5 times the height; 1.5 leaves room for how pdftotext measures
  // boxes.
  EXPECT_GT(bigHeight, plainHeight * 1.5);

  // An ESC file that does not exist is no failure: the export still succeeds, and standard error
  // names the file.
  const RunResult missing = Talvern({report.string(), "/ESCFILE", Path("none.esc").string(),
                                     "/EXPORT-PDF", Path("m.pdf").string()});
  EXPECT_EQ(missing.status, 0);
  EXPECT_NE(missing.err.find("none.esc"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace talvern
