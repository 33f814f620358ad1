// The filter's job run in-process: the CUPS filter conventions (arguments, standard input,
// PDF on standard output only on success, message prefixes, exit status), the choice of
// conversion by document type and option, and where the configuration is found.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cupsfilter/FilterArguments.h"
#include "cupsfilter/FilterLocations.h"
#include "cupsfilter/TalvernToPdfJob.h"
#include "tests/pdfprint/PdfReadBack.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;
using test::PageCount;
using test::Quote;
using test::ReadFile;
using test::RunCommand;
using test::TempDir;
using test::WriteFile;

// A status of -1 marks a run whose job never returned a status.
struct FilterRun {
  int status = -1;
  std::string err;
  std::string pdf;  // what reached standard output
};

class FilterJob : public ::testing::Test {
 protected:
  // Each test gets a configuration home holding only spooldrv/laser.esc, with no talvern.dat
  // unless the test writes one, and an empty tmp_ for the job's temporary files.
  void SetUp() override {
    fs::create_directories(home_ / "spooldrv");
    fs::create_directories(tmp_);
    fs::copy_file(std::string(TALVERN_SOURCE_DIR) + "/spooldrv/laser.esc",
                  home_ / "spooldrv" / "laser.esc");
  }

  // Runs the job on the document given on standard input (or as the sixth argument).
  FilterRun Run(std::vector<std::string> arguments, const std::string& input,
                const std::string& contentType = "") {
    // Input and output go through real files, so the job reads from and writes to actual
    // descriptors. O_TRUNC empties the output of any earlier run.
    const std::string in = dir_.File("stdin");
    const std::string out = dir_.File("stdout");
    WriteFile(in, input);
    const int inFd = ::open(in.c_str(), O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::ostringstream err;
    // An empty contentType stands for a run by hand without CONTENT_TYPE, and tmp_ is where the
    // job may place temporary files.
    TalvernToPdfJob job(std::move(arguments),
                        {contentType, tmp_.string(), {home_.string(), ""}});
    FilterRun run;
    run.status = job.Run(inFd, outFd, err);
    ::close(inFd);
    ::close(outFd);
    run.err = err.str();
    // The pdf field holds exactly what the job wrote to outFd, which the failure tests expect to
    // be empty.
    run.pdf = ReadFile(out);
    return run;
  }

  // These are the five CUPS filter arguments: job 42, user alice, title month-end.tv, copies 1,
  // and the options. The "month-end.tv" and "(job 42)" in the expected messages come from here.
  static std::vector<std::string> Arguments(const std::string& options,
                                            const std::string& file = "") {
    std::vector<std::string> arguments{"42", "alice", "month-end.tv", "1", options};
    if (!file.empty()) arguments.push_back(file);
    return arguments;
  }

  // pdftotext reads a file, so the bytes are written out first. The -layout flag keeps each line's
  // words together.
  std::string Text(const std::string& pdf) {
    const std::string file = dir_.File("text.pdf");
    WriteFile(file, pdf);
    return RunCommand("pdftotext -layout " + Quote(file) + " - 2>/dev/null").out;
  }

  // An empty tmp_ shows that the job removed every temporary file it made.
  bool TmpIsEmpty() const { return fs::is_empty(tmp_); }

  TempDir dir_;
  fs::path home_ = dir_.Path() / "home";
  fs::path tmp_ = dir_.Path() / "tmp";
};

TEST_F(FilterJob, ReportOnStandardInputBecomesPdfOnStandardOutput) {
  const FilterRun run = Run(Arguments(""), "<PAGE SIZE=A4>\nMonth end MX-1\n",
                            "application/x-talvern-report");
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.pdf.starts_with("%PDF-"));
  EXPECT_NE(Text(run.pdf).find("Month end MX-1"), std::string::npos);
  EXPECT_NE(run.err.find("INFO: Converting report \"month-end.tv\" (job 42)"), std::string::npos)
      << run.err;
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(FilterJob, ReportNamedAsSixthArgumentIsReadFromThatFile) {
  const std::string report = dir_.File("spooled");
  WriteFile(report, "Spooled report SP-2\n");
  const FilterRun run = Run(Arguments("", report), "ignored standard input\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string text = Text(run.pdf);
  EXPECT_NE(text.find("Spooled report SP-2"), std::string::npos);
  EXPECT_EQ(text.find("ignored"), std::string::npos);
}

TEST_F(FilterJob, WrongArgumentCountPrintsTheUsageAndFails) {
  // Zero, four and seven arguments all fall outside the accepted five or six, and each yields
  // exactly the usage line and status 1.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"1", "u", "t", "1"}, {"1", "u", "t", "1", "", "f", "x"}}) {
    const FilterRun run = Run(arguments, "text\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string(kFilterUsage) + "\n");
    EXPECT_EQ(run.pdf, "");
  }
}

TEST_F(FilterJob, EscapeFileIsConvertedWithTheNamedDefinition) {
  const std::string printFile = ReadFile(std::string(TALVERN_SOURCE_DIR) + "/examples/print.txt");
  // Only talvern-escfile is picked out of the options; the other options around it must not
  // disturb the conversion.
  const FilterRun run = Run(Arguments("job-uuid=x talvern-escfile=laser number-up=1"), printFile,
                            "application/x-talvern-escape");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string text = Text(run.pdf);
  EXPECT_NE(text.find("INVOICE REGISTER"), std::string::npos);
  // The escape sequences became fonts: none of their bytes reached the page.
  EXPECT_EQ(text.find("(s3B"), std::string::npos);
  EXPECT_NE(run.err.find("with escape definition laser"), std::string::npos) << run.err;
}

TEST_F(FilterJob, OptionDecidesOnlyWhenTheTypeIsUnknown) {
  const std::string line = "PLAIN LINE PL-9\n";
  // Report markup keeps its markup whatever the queue default says.
  const FilterRun report = Run(Arguments("talvern-escfile=laser"), "<B>Bold</B> " + line,
                               "application/x-talvern-report");
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(Text(report.pdf).find("<B>"), std::string::npos);
  EXPECT_NE(report.err.find("INFO: Converting report"), std::string::npos);
  // Run by hand without CONTENT_TYPE: the option makes it an escape file.
  const FilterRun byHand = Run(Arguments("talvern-escfile='laser'"), line);
  EXPECT_EQ(byHand.status, 0) << byHand.err;
  EXPECT_NE(byHand.err.find("INFO: Converting escape file"), std::string::npos);
  // An escape file without a definition: the default conversion.
  const FilterRun bare = Run(Arguments(""), line, "application/x-talvern-escape");
  EXPECT_EQ(bare.status, 0) << bare.err;
  EXPECT_NE(Text(bare.pdf).find("PLAIN LINE PL-9"), std::string::npos);
}

TEST_F(FilterJob, EscapeDefinitionIsTakenByNameOnly) {
  // A definition file is placed outside home_, and none of the names below may resolve to it.
  WriteFile((dir_.Path() / "outside.esc").string(), "[General]\n");
  // The option text as lp passes it (a backslash escapes the next character), the name.
  for (const auto& [option, name] : std::vector<std::pair<std::string, std::string>>{
           {"../outside", "../outside"}, {"/etc/passwd", "/etc/passwd"},
           {"sub\\\\laser", "sub\\laser"}, {"..", ".."}}) {
    const FilterRun run = Run(Arguments("talvern-escfile=" + option), "LINE\n",
                              "application/x-talvern-escape");
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.err.find("ERROR: talverntopdf: escape definition \"" + name + "\""),
              std::string::npos) << run.err;
    EXPECT_EQ(run.pdf, "");
  }
  // A plain name that no directory holds gets the distinct "no escape definition" message.
  const FilterRun missing = Run(Arguments("talvern-escfile=dotmatrix"), "LINE\n",
                                "application/x-talvern-escape");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("ERROR: talverntopdf: no escape definition \"dotmatrix\""),
            std::string::npos) << missing.err;
  EXPECT_EQ(missing.pdf, "");
}

TEST_F(FilterJob, FailedReportWritesNothingAndSaysWhyWithoutItsDescriptor) {
  // A line beyond MaxLineBytes is left out: the report fails, and the page with the rest
  // is not printed.
  WriteFile((home_ / "talvern.dat").string(), "[Limits]\nMaxLineBytes=64\n");
  const FilterRun run = Run(Arguments(""), "Short line\n" + std::string(200, 'x') + "\n",
                            "application/x-talvern-report");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.pdf, "");
  EXPECT_NE(run.err.find("ERROR: talverntopdf: Line 2 of report \"month-end.tv\" (job 42)"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("ERROR: talverntopdf: \"month-end.tv\" (job 42) was not printed:\n"),
            std::string::npos);
  // The message names the report by its title, never by a descriptor path.
  EXPECT_EQ(run.err.find("/proc/self/fd"), std::string::npos) << run.err;
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(FilterJob, DocumentBeyondMaxReportBytesIsRefusedBeforeItIsRead) {
  WriteFile((home_ / "talvern.dat").string(), "[Limits]\nMaxReportBytes=1000\n");
  const std::string big(5000, 'a');
  // 5001 bytes on standard input exceed the 1000-byte limit.
  const FilterRun piped = Run(Arguments(""), big + "\n", "application/x-talvern-report");
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.err.find("is larger than 1000 bytes (setting MaxReportBytes)"),
            std::string::npos) << piped.err;
  EXPECT_EQ(piped.pdf, "");
  const std::string file = dir_.File("big.tv");
  WriteFile(file, big);
  // With the report named as a file, standard input is left empty, and the same limit applies.
  const FilterRun named = Run(Arguments("", file), "", "application/x-talvern-report");
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.err.find("(setting MaxReportBytes)"), std::string::npos) << named.err;
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(FilterJob, SettingsOfTheConfigurationDirectoryAreUsed) {
  const std::string report = "<PAGE SIZE=A4>\n" + std::string(40, '\n') + "Compressed CP-3\n";
  // The first run happens before talvern.dat exists, so it uses the defaults, and the second run
  // picks up PDFcompress=1.
  const FilterRun plain = Run(Arguments(""), report, "application/x-talvern-report");
  WriteFile((home_ / "talvern.dat").string(), "[General]\nPDFcompress=1\n");
  const FilterRun compressed = Run(Arguments(""), report, "application/x-talvern-report");
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(compressed.status, 0);
  EXPECT_EQ(plain.pdf.find("/FlateDecode"), std::string::npos);
  EXPECT_NE(compressed.pdf.find("/FlateDecode"), std::string::npos);
  // Compression changes only the encoding of the streams, not the extracted text.
  EXPECT_EQ(Text(plain.pdf), Text(compressed.pdf));
}

TEST_F(FilterJob, ReportReadsFilesOfTheConfigurationDirectoryOnly) {
  WriteFile((home_ / "letterhead.txt").string(), "ACME letterhead LH-5\n");
  const std::string outside = dir_.File("payroll.txt");
  WriteFile(outside, "Payroll of someone else PAY-6\n");
  // Included by name (found in the configuration directory), and by its full path.
  const FilterRun inside =
      Run(Arguments(""), "<INCLUDE \"letterhead.txt\">\n<INCLUDE \"" +
                             (home_ / "letterhead.txt").string() + "\">\nBody\n",
          "application/x-talvern-report");
  EXPECT_EQ(inside.status, 0) << inside.err;
  EXPECT_NE(Text(inside.pdf).find("ACME letterhead LH-5"), std::string::npos);

  // The absolute outside path, a relative climb out of home_ and a system file must each be
  // refused with status 1 and no output.
  for (const std::string& name : std::vector<std::string>{outside, "../payroll.txt", "/etc/passwd"}) {
    const FilterRun run = Run(Arguments(""), "<INCLUDE \"" + name + "\">\nBody\n",
                              "application/x-talvern-report");
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.pdf, "") << name;
    EXPECT_NE(run.err.find("is outside " + home_.string() + "; refused"), std::string::npos)
        << run.err;
  }
  // A link inside that leads outside is outside.
  fs::create_symlink(outside, home_ / "linked.txt");
  const FilterRun linked = Run(Arguments(""), "<INCLUDE \"linked.txt\">\n",
                               "application/x-talvern-report");
  EXPECT_EQ(linked.status, 1);
  EXPECT_EQ(linked.err.find("PAY-6"), std::string::npos);
}

TEST(FilterOptions, ValuesAreReadWithCupsQuoting) {
  EXPECT_EQ(FilterOption("talvern-escfile=laser", "talvern-escfile"), "laser");
  // Single and double quotes group a value that contains a space. An absent key or empty options
  // yields "".
  EXPECT_EQ(FilterOption("a=1 talvern-escfile='dot matrix' b=2", "talvern-escfile"), "dot matrix");
  EXPECT_EQ(FilterOption("talvern-escfile=\"x y\"", "talvern-escfile"), "x y");
  EXPECT_EQ(FilterOption("number-up=1", "talvern-escfile"), "");
  EXPECT_EQ(FilterOption("", "talvern-escfile"), "");
}

TEST(FilterLocations, ConfigurationComesFromHomeThenEtcThenTheShippedFiles) {
  TempDir dir;
  const fs::path prefix = dir.Path() / "usr";
  const fs::path filterDir = prefix / "lib" / "cups" / "filter";
  // The shipped directory sits at prefix/share/talvern, found from the filter directory
  // prefix/lib/cups/filter.
  const fs::path shipped = prefix / "share" / "talvern";
  const fs::path etc = dir.Path() / "etc-talvern";
  fs::create_directories(filterDir);
  // Build tree: nothing installed.
  EXPECT_EQ(LocateFilterDirectories(nullptr, filterDir.string(), etc.string()).settings,
            filterDir.string());
  fs::create_directories(shipped / "spooldrv");
  FilterDirectories found = LocateFilterDirectories(nullptr, filterDir.string(), etc.string());
  EXPECT_EQ(found.settings, shipped.string());
  EXPECT_EQ(found.shipped, shipped.string());
  fs::create_directories(etc);
  // An empty home counts as unset, like nullptr, so the existing etc directory wins.
  found = LocateFilterDirectories("", filterDir.string(), etc.string());
  EXPECT_EQ(found.settings, etc.string());
  EXPECT_EQ(found.shipped, shipped.string());
  // A non-empty home takes precedence over etc and the shipped files.
  found = LocateFilterDirectories("/srv/home", filterDir.string(), etc.string());
  EXPECT_EQ(found.settings, "/srv/home");

  // Escape definitions: the print server's own first, then the shipped ones.
  found = LocateFilterDirectories(nullptr, filterDir.string(), etc.string());
  WriteFile((shipped / "spooldrv" / "laser.esc").string(), "[General]\n");
  // Only the shipped copy exists, so it is the one found.
  EXPECT_EQ(FindFilterEscDefinition(found, "laser"), (shipped / "spooldrv" / "laser.esc").string());
  fs::create_directories(etc / "spooldrv");
  WriteFile((etc / "spooldrv" / "laser.esc").string(), "[General]\n");
  // Once etc holds a laser.esc, it is preferred over the shipped copy.
  EXPECT_EQ(FindFilterEscDefinition(found, "laser"), (etc / "spooldrv" / "laser.esc").string());
  // A name found in neither place yields "".
  EXPECT_EQ(FindFilterEscDefinition(found, "none"), "");
  // Nothing was created on the way.
  EXPECT_FALSE(fs::exists(etc / "talvern.dat"));
}

}  // namespace
}  // namespace talvern
