// Hostile reports and hostile surroundings, run through the built programs as processes.
// Every case ends within 30 seconds and 512 MB, crashes nothing, leaves no temporary file
// behind, and says what it refused; a report with one bad item still yields the rest.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/pdfprint/PdfReadBack.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;
using test::PageCount;
using test::PageText;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Runs the built talvernpdf and talvern programs as child processes on hostile reports and in
// hostile surroundings, and checks how each run ends. RunProgram forks, points TALVERN_HOME at the
// test directory, redirects output, polls the child with wait4 and kills it with SIGKILL once
// kSecondsAllowed has passed. It returns an Outcome with the exit status, signal, peak memory and
// standard error. ExpectBounded then checks that outcome and looks for temporary files left
// behind. HostileReport runs each ReportCase fixture through both programs, and HostileGenerated
// writes large reports into a fresh TempDir for each test.
constexpr int kSecondsAllowed = 30;
// 512 * 1024 = 524288 kilobytes, which is 512 MB, in the same unit as ru_maxrss on Linux.
constexpr long kKilobytesAllowed = 512 * 1024;

// "talvern" is looked for under viewer/ and every other name under pdf/, so "talvernpdf" becomes
// TALVERN_BINARY_DIR + "/pdf/talvernpdf".
std::string Program(const std::string& name) {
  return std::string(TALVERN_BINARY_DIR) + (name == "talvern" ? "/viewer/" : "/pdf/") + name;
}

// With "" this gives the fixtures directory itself, which the parameterized test copies whole.
std::string HostileFixture(const std::string& name) {
  return std::string(TALVERN_SOURCE_DIR) + "/tests/hostile/fixtures/" + name;
}

/// How a program run ended.
struct Outcome {
  int status = -1;        // exit status, -1 when a signal ended it
  int signal = 0;         // the signal that ended it
  bool timedOut = false;  // killed after kSecondsAllowed
  long peakKilobytes = 0; // resident set at its largest
  std::string err;        // standard error
};

// Runs a program in dir with TALVERN_HOME=dir and extra environment, standard output to
// out (a file name, or "" for /dev/null), and measures it.
Outcome RunProgram(const fs::path& dir, const std::vector<std::string>& argv,
            const std::vector<std::string>& env = {}, const std::string& out = "",
            const std::function<void(pid_t)>& whileRunning = {}) {
  // Standard error goes to a file in dir, which is read back and removed once the child has ended.
  const std::string errFile = (dir / ".stderr").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Exit status 126 means the child could not enter dir and 127 that execv failed, so neither
    // comes from the program itself.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::setenv("TALVERN_HOME", dir.c_str(), 1);
    // putenv keeps the given pointer rather than a copy; the strings of env stay alive in the
    // child until execv replaces it.
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    // With no output name, standard output goes to /dev/null; a named file is truncated first.
    const int o = ::open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(o, 1);
    ::dup2(e, 2);
    // execv does not search PATH, so argv[0] must be the full path that Program builds.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  Outcome outcome;
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  struct rusage usage {};
  for (;;) {
    // WNOHANG keeps the loop polling, so the time limit and whileRunning can act; wait4 fills
    // usage with the child's resource use, peak resident set included, once it reaps the child.
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    // whileRunning is called about every 5 ms while the child is alive, for example to send a
    // signal at the right moment.
    if (whileRunning) whileRunning(pid);
    // After the limit the child is killed, but the loop goes on until wait4 reaps it, so the
    // outcome records both timedOut and SIGKILL.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kSecondsAllowed)) {
      outcome.timedOut = true;
      ::kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal gets status -1, and one that exits normally gets signal 0.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  outcome.peakKilobytes = usage.ru_maxrss;
  outcome.err = ReadFile(errFile);
  fs::remove(errFile);
  return outcome;
}

// Names in dir that look like temporary output files of a run.
std::vector<std::string> Leftovers(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // Any name that contains ".tmp" counts, a planted "out.pdf.tmp" link included, so tests that
    // plant one do not call ExpectBounded.
    if (entry.path().filename().string().find(".tmp") != std::string::npos) {
      found.push_back(entry.path().filename().string());
    }
  }
  return found;
}

void ExpectBounded(const Outcome& run, const fs::path& dir, const std::string& name) {
  EXPECT_FALSE(run.timedOut) << name << " ran longer than " << kSecondsAllowed << " s";
  EXPECT_EQ(run.signal, 0) << name << " ended by signal " << run.signal << ": " << run.err;
  EXPECT_LT(run.peakKilobytes, kKilobytesAllowed) << name;
  // gtest evaluates the streamed message only when the expectation fails, so front() is only
  // called on a vector that is not empty.
  EXPECT_TRUE(Leftovers(dir).empty()) << name << " left " << Leftovers(dir).front();
}

/// One hostile report run by talvernpdf and by talvern /EXPORT-PDF.
struct ReportCase {
  const char* name;
  const char* fixture;      // file of tests/hostile/fixtures
  const char* settings;     // talvern.dat
  int status;               // expected exit status of both programs
  const char* message;      // expected in standard error ("" for none)
  const char* firstPage;    // text expected in the PDF ("" when no PDF is expected)
  const char* lastPage;     // text expected after it ("" for none)
};

class HostileReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(HostileReport, EndsBoundedWithTheRestOfTheReport) {
  const ReportCase& c = GetParam();
  // Both programs get the same case, each in its own fresh TempDir.
  for (const char* program : {"talvernpdf", "talvern"}) {
    SCOPED_TRACE(std::string(c.name) + " with " + program);
    TempDir dir;
    // Every fixture, plus huge.bmp and huge.png from the picture fixtures, is copied in, because
    // the reports refer to them by their bare names.
    for (const auto& entry : fs::directory_iterator(HostileFixture(""))) {
      fs::copy(entry.path(), dir.Path() / entry.path().filename());
    }
    for (const char* picture : {"huge.bmp", "huge.png"}) {
      fs::copy(std::string(TALVERN_SOURCE_DIR) + "/tests/fixtures/pictures/" + picture, dir.Path() / picture);
    }
    // An empty settings string writes an empty talvern.dat, so every limit keeps its default.
    WriteFile(dir.File("talvern.dat"), c.settings);
    const std::string pdf = dir.File("out.pdf");
    // The viewer needs /EXPORT-PDF and /NOPROGRESS to run unattended, and talvernpdf takes /PDF;
    // both get /DEL.
    const std::vector<std::string> argv =
        std::string(program) == "talvern"
            ? std::vector<std::string>{Program(program), c.fixture, "/EXPORT-PDF", pdf, "/NOPROGRESS", "/DEL"}
            : std::vector<std::string>{Program(program), c.fixture, "/PDF", pdf, "/DEL"};
    const Outcome run = RunProgram(dir.Path(), argv);
    ExpectBounded(run, dir.Path(), c.name);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.message != '\0') EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A run that failed keeps its report, whatever /DEL says.
    EXPECT_EQ(fs::exists(dir.Path() / c.fixture), c.status != 0);
    // With no first-page text the case expects no PDF at all.
    if (*c.firstPage == '\0') {
      EXPECT_FALSE(fs::exists(pdf));
      continue;
    }
    ASSERT_TRUE(fs::exists(pdf)) << run.err;
    EXPECT_TRUE(test::QpdfClean(pdf));
    // The last-page text is searched from the position of the first, so both must be there and in
    // that order.
    const std::string text = test::RunCommand("pdftotext -layout " + test::Quote(pdf) + " -").out;
    const std::size_t first = text.find(c.firstPage);
    EXPECT_NE(first, std::string::npos) << text;
    if (*c.lastPage != '\0') {
      EXPECT_NE(text.find(c.lastPage, first), std::string::npos) << text;
    }
  }
}

// A case that expects status 1 still expects its first-page text, so a refused item must not cost
// the rest of the report. pages_beyond_the_limit reuses bands_twice.txt with MaxBandLines raised
// to 5000, so MaxPages=1 stops it before the band limit does.
const ReportCase kReportCases[] = {
    {"band_from_header", "header_band.txt", "", 0, "", "First page", "Second page"},
    {"band_from_footer", "footer_band.txt", "", 0, "", "First page", "Second page"},
    {"band_and_newpage_from_event", "event_band.txt", "", 0, "", "First page", "Second page"},
    {"bands_printing_bands_twice", "bands_twice.txt", "", 1, "(setting MaxBandLines)",
     "Before the bands", "After the bands"},
    {"barcode_beyond_the_budget", "bad_barcode.txt", "", 0, "skipped", "Page one text",
     "Page two text"},
    {"pictures_beyond_the_budget", "huge_picture.txt", "", 0, "budget.bmp",
     "Text after the pictures", ""},
    {"include_of_devices", "include_device.txt", "", 1, "not a regular file",
     "Before the includes", "After the includes"},
    {"memo_left_open", "open_block.txt", "[Limits]\r\nMaxBlockBytes=4096\r\n", 1,
     "(setting MaxBlockBytes)", "Before the memo", ""},
    {"pages_beyond_the_limit", "bands_twice.txt", "[Limits]\r\nMaxPages=1\r\nMaxBandLines=5000\r\n",
     1, "(setting MaxPages)", "Before the bands", ""},
};

// Each case's name becomes its test name, so names contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HostileReport, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reports that are generated rather than kept: their size is the point.
class HostileGenerated : public ::testing::Test {
 protected:
  // Pdf prepends the talvernpdf path and runs it in the test's own directory.
  Outcome Pdf(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv{Program("talvernpdf")};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(dir.Path(), argv, env);
  }
  TempDir dir;
};

TEST_F(HostileGenerated, IncludesThatIncludeTheNextTwiceAreBounded) {
  // Sixteen levels would interpret 65536 copies of the innermost file.
  for (int level = 0; level < 16; ++level) {
    const std::string next = "inc" + std::to_string(level + 1) + ".txt";
    WriteFile(dir.File("inc" + std::to_string(level) + ".txt"),
              "<INCLUDE \"" + next + "\">\r\n<INCLUDE \"" + next + "\">\r\n");
  }
  std::string innermost;
  for (int i = 0; i < 40; ++i) innermost += "Included line " + std::to_string(i) + "\r\n";
  WriteFile(dir.File("inc16.txt"), innermost);
  WriteFile(dir.File("r.txt"), "<BODY>\r\nFirst line\r\n<INCLUDE \"inc0.txt\">\r\n");
  WriteFile(dir.File("talvern.dat"), "[Limits]\r\nMaxIncludedLines=20000\r\nMaxPages=100000\r\n");
  const Outcome run = Pdf({"r.txt", "/PDF", "out.pdf"});
  ExpectBounded(run, dir.Path(), "includes");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("(setting MaxIncludedLines)"), std::string::npos) << run.err;
  // Despite status 1, the line before the include still reaches page 1.
  EXPECT_NE(PageText(dir.File("out.pdf"), 1).find("First line"), std::string::npos);
}

TEST_F(HostileGenerated, VeryManyVariablesAreBounded) {
  std::string report = "<BODY>\r\n";
  // 60000 definitions must trip MaxVariables at its default, while N5, defined early, still
  // expands to "Last 5".
  for (int i = 0; i < 60000; ++i) report += "<VAR N" + std::to_string(i) + "=" + std::to_string(i) + ">\r\n";
  report += "Last %N5%\r\n";
  WriteFile(dir.File("r.txt"), report);
  const Outcome run = Pdf({"r.txt", "/PDF", "out.pdf"});
  ExpectBounded(run, dir.Path(), "variables");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("(setting MaxVariables)"), std::string::npos) << run.err;
  EXPECT_NE(PageText(dir.File("out.pdf"), 1).find("Last 5"), std::string::npos);
}

TEST_F(HostileGenerated, ALongPrintIntoANarrowWidthIsCutQuickly) {
  std::string words;
  // The print text is 100000 x 5 = 500000 bytes, put into a column 0.5 wide, and the memo is 2000
  // lines under LONG. The run must still end within the bounds with status 0 and show both "word"
  // and the text after it.
  for (int i = 0; i < 100000; ++i) words += "word ";
  std::string memo;
  for (int i = 0; i < 2000; ++i) memo += "memo words to wrap into a narrow column\r\n";
  WriteFile(dir.File("r.txt"), "<BODY>\r\n<PRINT \"" + words + "\" WIDTH=0.5 TOP=1>\r\n"
                               "<PRINT \"" + words + "\" WIDTH=0.5 ALIGN=RIGHT TOP=2>\r\n"
                               "<MEMO VAR=LONG>\r\n" + memo + "</MEMO>\r\n"
                               "<MEMO WIDTH=0.3 TOP=3 NAME=LONG>\r\n</MEMO>\r\nAfter the prints\r\n");
  const Outcome run = Pdf({"r.txt", "/PDF", "out.pdf"});
  ExpectBounded(run, dir.Path(), "narrow print");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string text = test::RunCommand("pdftotext " + test::Quote(dir.File("out.pdf")) + " -").out;
  EXPECT_NE(text.find("word"), std::string::npos);
  EXPECT_NE(text.find("After the prints"), std::string::npos);
}

TEST_F(HostileGenerated, AHugeLineIsLeftOut) {
  std::string report = "<BODY>\r\nBefore the line\r\n";
  report.append(3 << 20, 'x');
  report += "\r\nAfter the line\r\n";
  WriteFile(dir.File("r.txt"), report);
  const Outcome run = Pdf({"r.txt", "/PDF", "out.pdf"});
  ExpectBounded(run, dir.Path(), "huge line");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Line 3 of report"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("(setting MaxLineBytes)"), std::string::npos) << run.err;
  const std::string text = PageText(dir.File("out.pdf"), 1);
  EXPECT_NE(text.find("After the line"), std::string::npos) << text;
}

TEST_F(HostileGenerated, AFaceThatIsNotTrueTypeFallsBackInEveryEmbeddingMode) {
  fs::copy(HostileFixture("non_truetype_face.txt"), dir.File("r.txt"));
  // Each PDFfonts mode is written to talvern.dat in turn, and each run must succeed with both
  // faces' text present.
  for (const char* mode : {"1", "2", "3"}) {
    WriteFile(dir.File("talvern.dat"), std::string("[General]\r\nPDFfonts=") + mode + "\r\n");
    const Outcome run = Pdf({"r.txt", "/PDF", "out.pdf"});
    ExpectBounded(run, dir.Path(), mode);
    EXPECT_EQ(run.status, 0) << mode << ": " << run.err;
    const std::string text = PageText(dir.File("out.pdf"), 1);
    EXPECT_NE(text.find("Bookman text"), std::string::npos) << mode << ": " << text;
    EXPECT_NE(text.find("Arial text"), std::string::npos) << mode << ": " << text;
  }
  // Mode 3 embeds TrueType faces: the one that is not TrueType is named, with its stand-in.
  const Outcome embedded = Pdf({"r.txt", "/PDF", "out.pdf"});
  EXPECT_NE(embedded.err.find("URW Bookman"), std::string::npos) << embedded.err;
  EXPECT_NE(embedded.err.find("is written in Liberation Sans"), std::string::npos) << embedded.err;
}

// ----- hostile surroundings --------------------------------------------------------------

TEST_F(HostileGenerated, APlantedLinkAtTheOldTemporaryNameIsNeverFollowed) {
  WriteFile(dir.File("r.txt"), "<BODY>\r\nHello\r\n");
  WriteFile(dir.File("victim"), "keep me");
  // The run must succeed without writing through the planted link: the victim keeps its content
  // and the link is still a link. ExpectBounded is left out because Leftovers would report the
  // planted name.
  fs::create_symlink(dir.File("victim"), dir.File("out.pdf.tmp"));
  const Outcome run = Pdf({"r.txt", "/PDF", "out.pdf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.File("victim")), "keep me");
  EXPECT_TRUE(fs::is_symlink(dir.File("out.pdf.tmp")));
  EXPECT_EQ(PageCount(dir.File("out.pdf")), 1);
}

TEST_F(HostileGenerated, TwoRunsOnOneOutputEachWriteTheirOwnFile) {
  std::string big = "<BODY>\r\n";
  // Run A's 20000 lines make far more than 100 pages, while run B makes one. A page count of 1 or
  // over 100, together with a clean qpdf check, shows that the final file is one run's whole
  // document and not a mix of both.
  for (int i = 0; i < 20000; ++i) big += "Run A line " + std::to_string(i) + "\r\n";
  WriteFile(dir.File("a.txt"), big);
  WriteFile(dir.File("b.txt"), "<BODY>\r\nRun B only\r\n");
  Outcome first;
  std::thread other([&] { first = Pdf({"a.txt", "/PDF", "out.pdf"}); });
  const Outcome second = Pdf({"b.txt", "/PDF", "out.pdf"});
  other.join();
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(second.status, 0) << second.err;
  // Whichever finished last, the file is one whole document of one run.
  EXPECT_TRUE(test::QpdfClean(dir.File("out.pdf")));
  const int pages = PageCount(dir.File("out.pdf"));
  EXPECT_TRUE(pages == 1 || pages > 100) << pages;
  EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST_F(HostileGenerated, SigtermAndSigintLeaveNoTemporaryFile) {
  std::string big = "<BODY>\r\n";
  // 400000 lines make the run last long enough for its temporary file to appear; whileRunning
  // sends the signal once, as soon as Leftovers sees a ".tmp" name.
  for (int i = 0; i < 400000; ++i) big += "A long report line " + std::to_string(i) + "\r\n";
  WriteFile(dir.File("r.txt"), big);
  for (const int signal : {SIGTERM, SIGINT}) {
    bool sent = false;
    const Outcome run = RunProgram(dir.Path(), {Program("talvernpdf"), "r.txt", "/PDF", "out.pdf"}, {}, "",
                            [&](pid_t pid) {
                              if (!sent && !Leftovers(dir.Path()).empty()) {
                                ::kill(pid, signal);
                                sent = true;
                              }
                            });
    ASSERT_TRUE(sent) << "the run ended before its temporary file was seen";
    // The program must end by that same signal, yet remove its temporary file and never create
    // out.pdf.
    EXPECT_EQ(run.signal, signal);
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
    EXPECT_FALSE(fs::exists(dir.File("out.pdf")));
  }
}

TEST_F(HostileGenerated, AnOutputThatIsTheReportIsRefused) {
  WriteFile(dir.File("r.txt"), "<BODY>\r\nHello\r\n");
  fs::create_symlink(dir.File("r.txt"), dir.File("alias.txt"));
  // The output is given as the report's own name, with "./" in front, and as a link to it; both
  // programs must refuse all three with status 1, and the report must stay unchanged despite /DEL.
  for (const char* output : {"r.txt", "./r.txt", "alias.txt"}) {
    const Outcome pdf = Pdf({"r.txt", "/PDF", output, "/DEL"});
    EXPECT_EQ(pdf.status, 1) << output;
    EXPECT_NE(pdf.err.find("is the report file"), std::string::npos) << pdf.err;
    const Outcome viewer =
        RunProgram(dir.Path(), {Program("talvern"), "r.txt", "/EXPORT-PDF", output, "/DEL", "/NOPROGRESS"});
    EXPECT_EQ(viewer.status, 1) << output;
    EXPECT_NE(viewer.err.find("is the report file"), std::string::npos) << viewer.err;
    EXPECT_EQ(ReadFile(dir.File("r.txt")), "<BODY>\r\nHello\r\n") << output;
  }
}

TEST_F(HostileGenerated, NothingIsDeletedWithoutTheOutput) {
  WriteFile(dir.File("r.txt"), "<BODY>\r\nHello\r\n");
  // An unknown export kind still exits with 0, but /DEL must not delete the report when no output
  // was written.
  const Outcome unknown =
      RunProgram(dir.Path(), {Program("talvern"), "r.txt", "/EXPORT-XYZ", "o.txt", "/DEL", "/NOPROGRESS"});
  EXPECT_EQ(unknown.status, 0) << unknown.err;
  EXPECT_TRUE(fs::exists(dir.File("r.txt")));
  // An output inside a missing directory fails with status 1, names the path, and keeps the
  // report.
  const Outcome unwritable = Pdf({"r.txt", "/PDF", "no-such-dir/o.pdf", "/DEL"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("no-such-dir/o.pdf"), std::string::npos) << unwritable.err;
  EXPECT_TRUE(fs::exists(dir.File("r.txt")));
}

TEST_F(HostileGenerated, AReportComingDownAPipeIsConvertedWhole) {
  // A device is no report; a pipe is (the output of a program, `<(program)`).
  ASSERT_EQ(::mkfifo(dir.File("report.fifo").c_str(), 0600), 0);
  // The writer's open waits for the program to open the FIFO for reading; closing the stream at
  // the end of the lambda gives the program end of file after 200 lines.
  std::thread writer([&] {
    std::ofstream out(dir.File("report.fifo"), std::ios::binary);
    out << "<BODY>\r\n";
    for (int i = 1; i <= 200; ++i) out << "Piped line " << i << "\r\n";
  });
  const Outcome piped = RunProgram(dir.Path(), {Program("talvernpdf"), "report.fifo", "/PDF", "out.pdf"});
  writer.join();
  ExpectBounded(piped, dir.Path(), "a pipe");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(PageText(dir.File("out.pdf"), 1).find("Piped line 1"), std::string::npos);

  // /dev/zero never ends, so it must be refused by its type, with status 1, inside the time and
  // memory bounds.
  const Outcome device = RunProgram(dir.Path(), {Program("talvernpdf"), "/dev/zero", "/PDF", "zero.pdf"});
  ExpectBounded(device, dir.Path(), "/dev/zero");
  EXPECT_EQ(device.status, 1);
  EXPECT_NE(device.err.find("neither a file nor a pipe"), std::string::npos) << device.err;
}

TEST_F(HostileGenerated, SpecialFilesAreRefusedAsSettingsDefinitionsAndIncludes) {
  WriteFile(dir.File("r.txt"), "<BODY>\r\nHello\r\n");
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  // The escape definition: a device and a FIFO without a writer.
  for (const char* definition : {"/dev/zero", "fifo"}) {
    const Outcome run = RunProgram(dir.Path(), {Program("talvern"), "r.txt", "/ESCFILE", definition,
                                         "/EXPORT-PDF", "out.pdf", "/NOPROGRESS"});
    ExpectBounded(run, dir.Path(), definition);
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    EXPECT_NE(PageText(dir.File("out.pdf"), 1).find("Hello"), std::string::npos);
  }
  // The settings file as a link to a device.
  fs::remove(dir.File("talvern.dat"));
  fs::create_symlink("/dev/zero", dir.File("talvern.dat"));
  // With the settings name linked to a device, both programs must fail with status 1 and name
  // talvern.dat.
  for (const char* program : {"talvernpdf", "talvern"}) {
    const Outcome run =
        RunProgram(dir.Path(), {Program(program), "r.txt", std::string(program) == "talvern" ? "/EXPORT-PDF" : "/PDF",
                         "out2.pdf", "/NOPROGRESS"});
    ExpectBounded(run, dir.Path(), program);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("talvern.dat"), std::string::npos) << run.err;
  }
  // The link is removed so the include run below uses default settings.
  fs::remove(dir.File("talvern.dat"));
  // An include of the FIFO.
  WriteFile(dir.File("inc.txt"), "<BODY>\r\nBefore\r\n<INCLUDE \"fifo\">\r\nAfter\r\n");
  const Outcome include = Pdf({"inc.txt", "/PDF", "out3.pdf"});
  ExpectBounded(include, dir.Path(), "include of a FIFO");
  EXPECT_EQ(include.status, 1);
  EXPECT_NE(include.err.find("fifo"), std::string::npos) << include.err;
  EXPECT_NE(PageText(dir.File("out3.pdf"), 1).find("After"), std::string::npos);
}

TEST_F(HostileGenerated, StreamOutputsAreWrittenStraight) {
  WriteFile(dir.File("r.txt"), "<BODY>\r\nTo the pipe\r\n");
  // Standard output, redirected to a file by the caller.
  const Outcome toStdout = RunProgram(dir.Path(), {Program("talvernpdf"), "r.txt", "/PDF", "/dev/stdout"}, {},
                               dir.File("piped.pdf"));
  EXPECT_EQ(toStdout.status, 0) << toStdout.err;
  EXPECT_NE(PageText(dir.File("piped.pdf"), 1).find("To the pipe"), std::string::npos);
  // An existing FIFO stays a FIFO and carries the document.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  std::string received;
  // The reader must be waiting before the program opens the FIFO for writing; what it receives
  // must start as a PDF, and the path must still be a FIFO afterwards.
  std::thread reader([&] { received = ReadFile(dir.File("pipe")); });
  const Outcome toFifo = Pdf({"r.txt", "/PDF", "pipe"});
  reader.join();
  EXPECT_EQ(toFifo.status, 0) << toFifo.err;
  EXPECT_TRUE(received.starts_with("%PDF-1.4")) << received.substr(0, 20);
  struct stat info {};
  ASSERT_EQ(::stat(dir.File("pipe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(HostileGenerated, PictureDataWaitsInTmpdir) {
  fs::copy(std::string(TALVERN_SOURCE_DIR) + "/tests/fixtures/pictures/core24.bmp", dir.File("p.bmp"));
  WriteFile(dir.File("r.txt"), "<BODY>\r\n<IMG SRC=\"p.bmp\" TOP=1 LEFT=1 WIDTH=1 HEIGHT=1>\r\nText\r\n");
  // A TMPDIR that does not exist makes the picture spill fail: it is the one used.
  const Outcome missing = Pdf({"r.txt", "/PDF", "out.pdf"}, {"TMPDIR=" + dir.File("no-such-dir")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("temporary picture file"), std::string::npos) << missing.err;
  // The failed run leaves no output document behind.
  EXPECT_FALSE(fs::exists(dir.File("out.pdf")));
  fs::create_directory(dir.File("spill"));
  const Outcome present = Pdf({"r.txt", "/PDF", "out.pdf"}, {"TMPDIR=" + dir.File("spill")});
  EXPECT_EQ(present.status, 0) << present.err;
  // After a successful run the picture's temporary file in TMPDIR has been removed.
  EXPECT_TRUE(fs::is_empty(dir.File("spill")));
}

TEST_F(HostileGenerated, UnattendedViewerRunsSayWhatFailed) {
  // With the report missing, the unattended viewer must exit with 1 and name the file.
  const Outcome missing =
      RunProgram(dir.Path(), {Program("talvern"), "absent.txt", "/EXPORT-PDF", "o.pdf", "/NOPROGRESS"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("absent.txt"), std::string::npos) << missing.err;
  // The include names the test directory itself. The ASCII export must fail with status 1 and name
  // that path, and /DEL must leave the report in place.
  WriteFile(dir.File("r.txt"), "<BODY>\r\nHello\r\n<INCLUDE \"" + dir.Path().string() + "\">\r\n");
  const Outcome include =
      RunProgram(dir.Path(), {Program("talvern"), "r.txt", "/EXPORT-ASCII", "o.txt", "/NOPROGRESS", "/DEL"});
  EXPECT_EQ(include.status, 1);
  EXPECT_NE(include.err.find(dir.Path().string()), std::string::npos) << include.err;
  EXPECT_TRUE(fs::exists(dir.File("r.txt")));
}

}  // namespace
}  // namespace talvern
