// talvernpdf and talverncgi run as processes on small reports, with TALVERN_HOME pointing
// at a fresh program directory; the PDF files are read back with outside tools.
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "common/pictures/Picture.h"
#include "common/pictures/PictureCodecs.h"
#include "tests/pdfprint/PdfReadBack.h"

namespace talvern {
namespace {

using test::CommandResult;
using test::PageCount;
using test::PageText;
using test::Quote;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

namespace fs = std::filesystem;

// Both programs are looked up in the pdf folder of the build tree, so a test only names the
// executable.
std::string Program(const char* name) {
  return std::string(TALVERN_BINARY_DIR) + "/pdf/" + name;
}

// A program directory that is also the working directory of the runs.
class ProgramRun : public ::testing::Test {
 protected:
  // Runs a program there; standard error goes to err.
  CommandResult Run(const char* program, const std::string& arguments) {
    // Changing into the directory and pointing TALVERN_HOME at it makes relative outputs,
    // talvern.dat and talvern.log land in the temp directory, where Exists looks for them;
    // arguments go to the shell as given, so callers must quote paths themselves.
    CommandResult result = test::RunCommand(
        "cd " + Quote(dir.Path().string()) + " && TALVERN_HOME=" + Quote(dir.Path().string()) +
        " " + Quote(Program(program)) + " " + arguments + " 2>" + Quote(dir.File("stderr.txt")));
    // stderr.txt is overwritten by each run, so err only ever holds the last run's messages.
    err = ReadFile(dir.File("stderr.txt"));
    return result;
  }
  // Writes the report into the temp directory and returns its full path, ready to be quoted for
  // Run.
  std::string Report(const std::string& name, const std::string& content) {
    WriteFile(dir.File(name), content);
    return dir.File(name);
  }
  void Settings(const std::string& content) { WriteFile(dir.File("talvern.dat"), content); }
  bool Exists(const std::string& name) const { return fs::exists(dir.Path() / name); }

  // Created afresh for each test and removed with all outputs when the fixture is destroyed.
  TempDir dir;
  std::string err;
};

const std::string kSixPages = test::FixturePath("six_pages.txt");

// Page numbers keep their place in the whole report: the first page of the two-page output must
// still show page 3; the regex allows any run of blanks because -layout pads the text.
TEST_F(ProgramRun, PagesThreeToFourOfSix) {
  const CommandResult run =
      Run("talvernpdf", Quote(kSixPages) + " /PDF range /FROMPAGE 3 /TOPAGE 4");
  ASSERT_EQ(run.status, 0) << err;
  ASSERT_EQ(PageCount(dir.File("range.pdf")), 2);
  const std::string first = PageText(dir.File("range.pdf"), 1);
  const std::string second = PageText(dir.File("range.pdf"), 2);
  EXPECT_NE(first.find("Body page 3"), std::string::npos) << first;
  EXPECT_TRUE(std::regex_search(first, std::regex("No\\. +3"))) << first;
  EXPECT_NE(second.find("Body page 4"), std::string::npos) << second;
  EXPECT_TRUE(std::regex_search(second, std::regex("No\\. +4"))) << second;
  EXPECT_TRUE(test::QpdfClean(dir.File("range.pdf")));
}

// A start page past the six pages still succeeds and gives one page with no body text.
TEST_F(ProgramRun, FromPageBeyondTheEndGivesOneEmptyPage) {
  ASSERT_EQ(Run("talvernpdf", Quote(kSixPages) + " /PDF late /FROMPAGE 9").status, 0) << err;
  ASSERT_EQ(PageCount(dir.File("late.pdf")), 1);
  EXPECT_EQ(PageText(dir.File("late.pdf"), 1).find("Body"), std::string::npos);
}

// mode is written as the PDFfonts setting; an empty trueType means no TrueType face may appear,
// otherwise embedded is the expected emb column of the mono face.
struct FontModeCase {
  int mode;
  const char* trueType;  // pdffonts type column of the Courier New font, "" for none
  const char* embedded;
};

class ProgramFontModes : public ProgramRun, public ::testing::WithParamInterface<FontModeCase> {};

TEST_P(ProgramFontModes, FontsFollowTheSetting) {
  const FontModeCase& c = GetParam();
  Settings("[General]\r\nPDFfonts=" + std::to_string(c.mode) + "\r\n");
  ASSERT_EQ(Run("talvernpdf", Quote(test::FixturePath("three_fonts.txt")) + " /PDF fonts").status,
            0)
      << err;
  const std::string fonts = test::FontList(dir.File("fonts.pdf"));
  const std::string pdf = ReadFile(dir.File("fonts.pdf"));
  // The raw file is searched for these operators, which relies on the content streams being
  // readable as written: the last /F1 selection before the mono line must precede it (a missing
  // one gives npos and fails), and the last /F9 selection before the serif line must come after
  // the mono line.
  if (std::string(c.trueType).empty()) {
    EXPECT_EQ(fonts.find("TrueType"), std::string::npos) << fonts;
    // Courier New is written in Helvetica (F1), Times New Roman in Times-Roman (F9).
    EXPECT_LT(pdf.rfind("/F1 10 Tf", pdf.find("(Mono line) Tj")), pdf.find("(Mono line) Tj"));
    EXPECT_GT(pdf.rfind("/F9 10 Tf", pdf.find("(Serif line) Tj")), pdf.find("(Mono line) Tj"));
  } else {
    std::string line;
    bool found = false;
    // Lines are split on blanks into name, type, encoding and emb; header lines and faces whose
    // type is not "TrueType" are passed over.
    for (std::istringstream in(fonts); std::getline(in, line);) {
      std::istringstream fields(line);
      std::string name, type, encoding, emb;
      fields >> name >> type >> encoding >> emb;
      if (type == "TrueType" && name.find("Mono") != std::string::npos) {
        found = true;
        EXPECT_EQ(emb, c.embedded) << fonts;
      }
    }
    // The check passes either through a TrueType face with "Mono" in its name, whose emb was
    // compared above, or through any listing mentioning CourierNew, in which case emb is not
    // compared.
    EXPECT_TRUE(found || fonts.find("CourierNew") != std::string::npos) << fonts;
  }
  EXPECT_TRUE(test::QpdfClean(dir.File("fonts.pdf")));
}

INSTANTIATE_TEST_SUITE_P(Modes, ProgramFontModes,
                         ::testing::Values(FontModeCase{0, "", ""},
                                           FontModeCase{1, "TrueType", "no"},
                                           FontModeCase{2, "TrueType", "yes"},
                                           FontModeCase{3, "TrueType", "yes"}));

// The print object draws the watermark at every page turn; the engine draws the first
// page's when the report body begins.
struct WatermarkCase {
  // The PAGES attribute value put into the report.
  const char* pages;
  std::vector<bool> marked;  // pages 1 to 4
};

class ProgramWatermark : public ProgramRun, public ::testing::WithParamInterface<WatermarkCase> {};

TEST_P(ProgramWatermark, OnTheListedPages) {
  // Three NEWPAGE tags split the body into four pages, one word on each.
  const std::string report = Report(
      "wm.txt", std::string("<WATERMARK TEXT=\"DRAFT\" PAGES=\"") + GetParam().pages +
                    "\">\n<BODY>\none\n<NEWPAGE>\ntwo\n<NEWPAGE>\nthree\n<NEWPAGE>\nfour\n");
  ASSERT_EQ(Run("talvernpdf", Quote(report) + " /PDF wm").status, 0) << err;
  ASSERT_EQ(PageCount(dir.File("wm.pdf")), 4);
  // Only the presence of the text is compared: page 1 of the "2" case must have no DRAFT at all.
  for (int page = 1; page <= 4; ++page) {
    EXPECT_EQ(PageText(dir.File("wm.pdf"), page).find("DRAFT") != std::string::npos,
              GetParam().marked[static_cast<std::size_t>(page - 1)])
        << "page " << page;
  }
}

// "2" marks only that page, "3-" runs from page 3 to the last, "ALL" marks every page.
INSTANTIATE_TEST_SUITE_P(Lists, ProgramWatermark,
                         ::testing::Values(WatermarkCase{"2", {false, true, false, false}},
                                           WatermarkCase{"3-", {false, false, true, true}},
                                           WatermarkCase{"ALL", {true, true, true, true}}));

TEST_F(ProgramRun, PictureSizes) {
  const RgbBitmap picture(300, 150);
  const auto bmp = encodeBmp(picture, 0);
  WriteFile(dir.File("logo.bmp"), std::string(bmp.begin(), bmp.end()));
  const std::string report =
      Report("pic.txt", "<BODY>\n<IMG SRC=\"" + dir.File("logo.bmp") + "\" TOP=1 LEFT=1>\n"
                        "<IMG SRC=\"" + dir.File("logo.bmp") + "\" TOP=4 LEFT=1 WIDTH=1>\n");
  ASSERT_EQ(Run("talvernpdf", Quote(report) + " /PDF pic").status, 0) << err;
  // The raw PDF is searched, so the exact spacing and two decimals of the cm operator are part of
  // what is checked; the second picture's height is not checked, only a width of 72 points. Its
  // natural height works out the same way: 150 pixels are 1.5625 inches, 112.50 points.
  const std::string pdf = ReadFile(dir.File("pic.pdf"));
  // Natural size: 300 pixels at 96 per inch are 3.125 inches (225 points).
  EXPECT_NE(pdf.find("225.00 0 0  112.50 0 0 cm\r\n/Im1 Do"), std::string::npos);
  // An explicit width of one inch.
  EXPECT_NE(pdf.find("72.00 0 0  "), std::string::npos);
  EXPECT_TRUE(test::QpdfClean(dir.File("pic.pdf")));
}

struct OutputNameCase {
  const char* value;
  const char* written;
};

class ProgramOutputName : public ProgramRun, public ::testing::WithParamInterface<OutputNameCase> {};

TEST_P(ProgramOutputName, ExtensionRule) {
  const std::string report = Report("r.txt", "<BODY>\nhello\n");
  // The value goes unquoted, so the empty case leaves /PDF with no value and the file written is
  // named just ".pdf".
  ASSERT_EQ(Run("talvernpdf", Quote(report) + " /PDF " + GetParam().value).status, 0) << err;
  EXPECT_TRUE(Exists(GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(Names, ProgramOutputName,
                         ::testing::Values(OutputNameCase{"out", "out.pdf"},
                                           OutputNameCase{"out.doc", "out.doc"},
                                           OutputNameCase{"", ".pdf"}));

struct DeleteCase {
  const char* switches;
  bool deleted;
};

class ProgramDelete : public ProgramRun, public ::testing::WithParamInterface<DeleteCase> {};

// With no deletion switch at all the report must survive, as with /DEL followed by /NODEL.
TEST_P(ProgramDelete, LastSwitchWins) {
  const std::string report = Report("r.txt", "<BODY>\nhello\n");
  ASSERT_EQ(Run("talvernpdf", Quote(report) + " /PDF out " + GetParam().switches).status, 0) << err;
  EXPECT_EQ(!fs::exists(report), GetParam().deleted);
  EXPECT_TRUE(Exists("out.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Orders, ProgramDelete,
                         ::testing::Values(DeleteCase{"/DEL /NODEL", false},
                                           DeleteCase{"/NODEL /DEL", true},
                                           DeleteCase{"", false}));

// The old log must be replaced, not appended to, and the new one must hold a line starting with
// the report-file label.
TEST_F(ProgramRun, LowerCaseLogSwitchRemovesTheOldLog) {
  WriteFile(dir.File("talvern.log"), "OLD RUN\n");
  const std::string report = Report("r.txt", "<BODY>\nhello\n");
  ASSERT_EQ(Run("talvernpdf", Quote(report) + " /PDF out /log").status, 0) << err;
  const std::string log = ReadFile(dir.File("talvern.log"));
  EXPECT_EQ(log.find("OLD RUN"), std::string::npos);
  EXPECT_NE(log.find("Archivo de reporte: "), std::string::npos) << log;
}

// The order matters: CGI runs first, while no talvern.dat exists yet; once the converter has
// created an empty one, the CGI check would no longer mean anything.
TEST_F(ProgramRun, ConverterCreatesAnEmptySettingsFileCgiDoesNot) {
  const std::string report = Report("r.txt", "<BODY>\nhello\n");
  ASSERT_EQ(Run("talverncgi", Quote(report) + " /PDF cgi").status, 0) << err;
  EXPECT_FALSE(Exists("talvern.dat"));
  EXPECT_TRUE(Exists("cgi.pdf"));
  ASSERT_EQ(Run("talvernpdf", Quote(report) + " /PDF conv").status, 0) << err;
  ASSERT_TRUE(Exists("talvern.dat"));
  EXPECT_EQ(fs::file_size(dir.Path() / "talvern.dat"), 0u);
  EXPECT_TRUE(Exists("conv.pdf"));
}

// Even with nothing to convert the converter creates its settings file, and it prints nothing.
TEST_F(ProgramRun, ConverterWithoutParametersWritesNothing) {
  const CommandResult run = Run("talvernpdf", "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Exists("talvern.dat"));
}

// The usage text is compared byte for byte, so any change to its wording or line breaks breaks
// this test.
TEST_F(ProgramRun, CgiWithoutParametersPrintsTheSixUsageLines) {
  const CommandResult run = Run("talverncgi", "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "\n"
            "talverncgi - especial program for be called since webserver\n"
            "             for build your own cgi reports\n"
            "\n"
            "Format:\n"
            "        talverncgi report.txt /pdf report.pdf\n");
}

TEST_F(ProgramRun, CgiWritesNothingToStandardOutputDuringAConversion) {
  const std::string report = Report("r.txt", "<BODY>\nhello\n");
  const CommandResult run = Run("talverncgi", Quote(report) + " /PDF out");
  EXPECT_EQ(run.status, 0) << err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Exists("out.pdf"));
}

// --help must not run a conversion: with no /PDF value that would leave a file named ".pdf".
TEST_F(ProgramRun, HelpPrintsTheUsage) {
  const CommandResult converter = Run("talvernpdf", "--help");
  EXPECT_EQ(converter.status, 0);
  EXPECT_NE(converter.out.find("talvernpdf report.txt /pdf report.pdf"), std::string::npos);
  EXPECT_FALSE(Exists(".pdf"));
  const CommandResult cgi = Run("talverncgi", "--help");
  EXPECT_EQ(cgi.status, 0);
  EXPECT_NE(cgi.out.find("talverncgi report.txt /pdf report.pdf"), std::string::npos);
}

// Each failure case runs once for talvernpdf and once for talverncgi, by executable name.
class ProgramFailures : public ProgramRun, public ::testing::WithParamInterface<const char*> {};

// A missing report still leaves a valid one-page PDF, yet the exit status reports failure and the
// message names the path.
TEST_P(ProgramFailures, MissingReportGivesOneEmptyPageAndFails) {
  const CommandResult run = Run(GetParam(), Quote(dir.File("missing.txt")) + " /PDF out");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(err.find(dir.File("missing.txt")), std::string::npos) << err;
  ASSERT_EQ(PageCount(dir.File("out.pdf")), 1);
  EXPECT_TRUE(test::QpdfClean(dir.File("out.pdf")));
}

// The message names the output with ".pdf" already added, and a failed run must not delete the
// report.
TEST_P(ProgramFailures, UnwritableOutputFails) {
  const std::string report = Report("r.txt", "<BODY>\nhello\n");
  const CommandResult run = Run(GetParam(), Quote(report) + " /PDF no-such-dir/out");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(err.find("no-such-dir/out.pdf"), std::string::npos) << err;
  EXPECT_TRUE(fs::exists(report));
}

TEST_P(ProgramFailures, AbsolutePathsAreNotSwitches) {
  fs::create_directory(dir.Path() / "pdfs");
  const std::string report = Report("r.txt", "<BODY>\nhello\n");
  const std::string output = dir.File("pdfs/out.pdf");
  ASSERT_EQ(Run(GetParam(), Quote(report) + " /PDF " + Quote(output)).status, 0) << err;
  EXPECT_EQ(PageCount(output), 1);
}

// A file the user made read-only is not the program's to replace: refused with a message,
// exit 1, the file as it was. A writable one that is replaced keeps its mode.
TEST_P(ProgramFailures, ReadOnlyOutputIsNotReplacedAndAWritableOneKeepsItsMode) {
  const std::string report = Report("r.txt", "<BODY>\nhello\n");
  const std::string output = dir.File("kept.pdf");
  WriteFile(output, "earlier content");
  // Owner and group may only read, so the run must be refused; the loop afterwards requires that
  // no file with ".tmp" in its name is left in the directory.
  fs::permissions(output, fs::perms::owner_read | fs::perms::group_read);
  const CommandResult refused = Run(GetParam(), Quote(report) + " /PDF " + Quote(output));
  EXPECT_EQ(refused.status, 1) << err;
  EXPECT_NE(err.find(output), std::string::npos) << err;
  EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(output), "earlier content");
  EXPECT_EQ(fs::status(output).permissions(), fs::perms::owner_read | fs::perms::group_read);
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }

  const std::string writable = dir.File("mode.pdf");
  WriteFile(writable, "earlier content");
  // Only the owner may read and write; after a successful replacement exactly these bits must
  // remain.
  fs::permissions(writable, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Run(GetParam(), Quote(report) + " /PDF " + Quote(writable)).status, 0) << err;
  EXPECT_EQ(PageCount(writable), 1);
  EXPECT_EQ(fs::status(writable).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A picture beside the report is found when the report is converted from elsewhere; one
// found nowhere is named with its line.
TEST_P(ProgramFailures, PicturesBesideTheReportAndMissingOnes) {
  fs::create_directory(dir.Path() / "reports");
  fs::copy_file(test::FixturePath("../pictures/rgb16.png"), dir.Path() / "reports/logo.png");
  WriteFile(dir.File("reports/r.txt"),
            "<BODY>\n<IMG SRC=\"logo.png\" WIDTH=1 HEIGHT=1>\ntext\n<IMG SRC=\"nowhere.png\">\n");
  ASSERT_EQ(Run(GetParam(), Quote(dir.File("reports/r.txt")) + " /PDF out").status, 0) << err;
  // The " image " type column of pdfimages -list shows that at least one picture was embedded.
  const std::string images = test::RunCommand("pdfimages -list " + Quote(dir.File("out.pdf"))).out;
  EXPECT_NE(images.find(" image "), std::string::npos) << images;
  EXPECT_EQ(err.find("logo.png"), std::string::npos) << err;
  EXPECT_NE(err.find("Picture \"nowhere.png\" not found"), std::string::npos) << err;
  EXPECT_NE(err.find("line 4"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramFailures, ::testing::Values("talvernpdf", "talverncgi"));

}  // namespace
}  // namespace talvern
