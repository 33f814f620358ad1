// Report packages from the viewer's command line: "/SAVEPACKAGE" writes the package of a
// report with its pictures and included files, and a package given in place of a report
// is opened as that report for every unattended output. Hostile packages are refused with
// a message and leave nothing behind. The built talvern runs as a user would run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/packages/PackageCompression.h"
#include "viewer/packages/PackageFormat.h"

namespace talvern {
namespace {

using namespace testing_support;

const fs::path kSource = TALVERN_SOURCE_DIR;

class PackageCommandLine : public ViewerHome {
 protected:
  void SetUp() override {
    ViewerHome::SetUp();
    fs::create_directories(Path("tmp"));
    fs::create_directories(Path("made"));
    fs::create_directories(Path("elsewhere"));
  }

  /// The viewer with a private temporary directory, so that what extraction leaves can be
  /// seen.
  RunResult Run(const std::vector<std::string>& parameters) {
    return Talvern(parameters, "TMPDIR=" + Quote(Path("tmp").string()));
  }

  /// A report in "made" with a PNG and a JPEG picture and an included file.
  fs::path MadeReport() {
    fs::copy_file(kSource / "examples" / "logo.png", Path("made/logo.png"));
    fs::copy_file(kSource / "tests" / "fixtures" / "pictures" / "gray.jpg", Path("made/gray.jpg"));
    WriteFile(Path("made/part.txt"), "Included part text\r\n");
    return Report("made/report.txt",
                  "<PAGE SIZE=LETTER>\r\n<DEFCOL 1 LEFT=1 WIDTH=2 2 LEFT=3.5 WIDTH=2>\r\n<BODY>\r\n"
                  "Main report text\r\n<COL 1>Cell one<COL 2>Cell two\r\nLast line\r\n"
                  "<IMG SRC=\"logo.png\" TOP=2 LEFT=1 WIDTH=1 HEIGHT=0.75>"
                  "<IMG SRC=\"gray.jpg\" TOP=3 LEFT=1 WIDTH=1 HEIGHT=1>\r\n"
                  "<INCLUDE \"part.txt\">\r\n");
  }

  /// Saves the made report's package and moves it where none of its files are.
  fs::path PackageElsewhere() {
    const fs::path report = MadeReport();
    // The pictures and includes are found as when the report is shown: here through
    // the search directory.
    const RunResult saved = Run({report.string(), "/SAVEPACKAGE", Path("made/report.pdv").string(),
                                 "/SEARCH", Path("made").string()});
    EXPECT_EQ(saved.status, 0) << saved.err;
    fs::rename(Path("made/report.pdv"), Path("elsewhere/report.pdv"));
    return Path("elsewhere/report.pdv");
  }

  std::vector<std::string> TemporaryLeftovers() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(Path("tmp")))
      names.push_back(entry.path().lexically_relative(Path("tmp")).string());
    return names;
  }
};

TEST_F(PackageCommandLine, SavedPackageOpensAsTheReportWithItsPicturesAndIncludes) {
  const fs::path package = PackageElsewhere();
  ASSERT_TRUE(fs::is_regular_file(package));
  const fs::path pdf = Path("elsewhere/out.pdf");
  const RunResult run = Run({package.string(), "/EXPORT-PDF", pdf.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Main report text"), std::string::npos) << text;
  EXPECT_NE(text.find("Included part text"), std::string::npos) << text;
  // Both pictures, the PNG one too (the package holds it as a bitmap stream).
  const std::string images = CommandOutput("pdfimages -list " + Quote(pdf.string()));
  EXPECT_NE(images.find(" 160   120 "), std::string::npos) << images;
  int count = 0;
  for (std::size_t at = images.find(" image "); at != std::string::npos; at = images.find(" image ", at + 1)) ++count;
  EXPECT_EQ(count, 2) << images;
  EXPECT_TRUE(TemporaryLeftovers().empty());
  EXPECT_TRUE(fs::is_regular_file(package)) << "the package is kept without /DEL";
}

TEST_F(PackageCommandLine, EveryUnattendedOutputOpensAPackage) {
  const fs::path package = PackageElsewhere();
  const struct {
    const char* exportSwitch;
    const char* file;
    const char* expected;  // what the output holds of the report
  } outputs[] = {{"/EXPORT-PDF", "out.pdf", "Cell two"},
                 {"/EXPORT-ASCII", "out.txt", "Main report text"},
                 {"/EXPORT-HTML", "out.htm", "Cell two"},
                 {"/EXPORT-SYLK", "out.slk", "Cell two"}};
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.exportSwitch);
    const fs::path file = Path("elsewhere") / output.file;
    const RunResult run = Run({package.string(), output.exportSwitch, file.string(), "/NOPROGRESS"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string content = std::string(output.file) == "out.pdf" ? PdfText(file) : ReadFile(file);
    EXPECT_NE(content.find(output.expected), std::string::npos) << content;
    EXPECT_TRUE(TemporaryLeftovers().empty());
  }
  // "/DEL" deletes what was opened: the package.
  ASSERT_EQ(Run({package.string(), "/EXPORT-PDF", Path("elsewhere/del.pdf").string(), "/DEL"}).status, 0);
  EXPECT_FALSE(fs::exists(package));
}

std::string Int32(std::int32_t v) {
  std::string s;
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) s += static_cast<char>((u >> (8 * i)) & 0xFF);
  return s;
}

std::string Entry(char type, const std::string& name, const std::string& content) {
  return std::string(1, type) + '\0' + Int32(static_cast<std::int32_t>(name.size())) + name +
         Int32(static_cast<std::int32_t>(content.size())) + content;
}

TEST_F(PackageCommandLine, HostilePackagesAreRefusedAndLeaveNothing) {
  const std::string header = PackageContentWriter().Content();
  const std::string good = Entry(1, "ok.txt", "fine\r\n");
  const struct {
    std::string file;  // the package file as written
    const char* expected;
    const char* comment;
  } cases[] = {
      {DeflatePackage(header + good + Entry(1, "../evil.txt", "x"), "p"), "not a plain file name",
       "a name that climbs out of the directory"},
      {DeflatePackage(header + good + Entry(3, "/tmp/abs.gif", "x"), "p"), "not a plain file name",
       "an absolute name"},
      {DeflatePackage(std::string("\0\x14\0\0\0", 5) + "TALVERN Report Filx\xFF" + good, "p"),
       "wrong magic", "not a package"},
      {"this is not a zlib stream at all", "not a valid compressed package", "not compressed"},
      {DeflatePackage(header, "p"), "holds no report", "no entries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    const fs::path package = Path("elsewhere/hostile.pdv");
    WriteFile(package, c.file);
    const fs::path pdf = Path("elsewhere/out.pdf");
    const RunResult run = Run({package.string(), "/EXPORT-PDF", pdf.string(), "/DEL"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(package.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(fs::exists(package)) << "a refused package is not deleted";
    EXPECT_TRUE(TemporaryLeftovers().empty());
    EXPECT_FALSE(fs::exists(Path("evil.txt")));
  }
}

TEST_F(PackageCommandLine, SavingRefusesWhatCannotBecomeAPackage) {
  const fs::path report = MadeReport();
  const std::string original = ReadFile(report);
  const struct {
    std::string reportFile;
    std::string packageFile;
    const char* expected;
    const char* comment;
  } cases[] = {
      {Path("made/nosuch.txt").string(), Path("made/n.pdv").string(), "does not exist", "missing report"},
      {report.string(), report.string(), "would replace the report", "the package is the report"},
      {report.string(), Path("made/no/such/dir/r.pdv").string(), "cannot save report package",
       "a directory that does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    const RunResult run = Run({c.reportFile, "/SAVEPACKAGE", c.packageFile});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(report), original);
  }
  EXPECT_FALSE(fs::exists(Path("made/n.pdv")));
}

}  // namespace
}  // namespace talvern
