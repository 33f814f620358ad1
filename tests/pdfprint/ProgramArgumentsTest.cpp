// Command lines of talvernpdf and talverncgi.
#include <gtest/gtest.h>

#include "pdf/programs/CgiReportJob.h"
#include "pdf/programs/PdfConverterJob.h"
#include "pdf/programs/ProgramArguments.h"
#include "tests/pdfprint/PdfReadBack.h"

namespace talvern {
namespace {

// One row of the converter table: name becomes the test's name suffix, parameters go to
// ParsePdfConverterArguments unchanged, and the remaining fields are the options expected back;
// output already includes whatever extension is expected to be added.
struct ConverterCase {
  const char* name;
  std::vector<std::string> parameters;
  std::string output;
  int fromPage, toPage;
  bool log, deleteReport;
};

class ConverterArguments : public ::testing::TestWithParam<ConverterCase> {};

// Every case expects reportFile to be the first parameter, even when it looks like a switch
// ("/LOG" in first_parameter_is_the_report), so each row must hold at least one parameter or
// front() has nothing to read.
TEST_P(ConverterArguments, Parse) {
  const ConverterCase& c = GetParam();
  const PdfConverterOptions options = ParsePdfConverterArguments(c.parameters);
  EXPECT_EQ(options.reportFile, c.parameters.front());
  EXPECT_EQ(options.outputFile, c.output);
  EXPECT_EQ(options.fromPage, c.fromPage);
  EXPECT_EQ(options.toPage, c.toPage);
  EXPECT_EQ(options.log, c.log);
  EXPECT_EQ(options.deleteReport, c.deleteReport);
}

// Switch names match in any case and by prefix (/PDFFILE acts as /PDF); a switch with no value
// leaves the output at ".pdf"; a non-numeric page leaves 0; a value that is itself a switch is
// taken as the value and also acts as the switch ("/log" gives "/log.pdf" and sets log); of /DEL
// and /NODEL the later one decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConverterArguments,
    ::testing::Values(
        ConverterCase{"no_pdf_switch", {"r.txt"}, ".pdf", 0, 0, false, false},
        ConverterCase{"adds_extension", {"r.txt", "/PDF", "out"}, "out.pdf", 0, 0, false, false},
        ConverterCase{"keeps_extension", {"r.txt", "/pdf", "out.doc"}, "out.doc", 0, 0, false, false},
        ConverterCase{"trims_value", {"r.txt", "/PDF", " out "}, "out.pdf", 0, 0, false, false},
        ConverterCase{"pdf_prefix_counts", {"r.txt", "/PDFFILE", "x"}, "x.pdf", 0, 0, false, false},
        ConverterCase{"pdf_without_value", {"r.txt", "/PDF"}, ".pdf", 0, 0, false, false},
        ConverterCase{"pages", {"r.txt", "/frompage", "2", "/TOPAGE", "5"}, ".pdf", 2, 5, false, false},
        ConverterCase{"page_not_a_number", {"r.txt", "/FROMPAGE", "x2"}, ".pdf", 0, 0, false, false},
        ConverterCase{"value_is_a_switch_too", {"r.txt", "/PDF", "/log"}, "/log.pdf", 0, 0, true, false},
        ConverterCase{"del_then_nodel", {"r.txt", "/DEL", "/NODEL"}, ".pdf", 0, 0, false, false},
        ConverterCase{"nodel_then_del", {"r.txt", "/nodel", "/del"}, ".pdf", 0, 0, false, true},
        ConverterCase{"first_parameter_is_the_report", {"/LOG"}, ".pdf", 0, 0, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

// Absolute paths begin with "/" like switches, so they must still be taken as values: an existing
// file and a not yet existing file in an existing directory both count as paths, while "/LOG"
// after the repeated report path still sets log.
TEST(ConverterArgumentsPaths, AnAbsolutePathIsNeverASwitch) {
  test::TempDir dir;
  const std::string output = dir.File("pdfs-out.pdf");  // in an existing directory
  const std::string report = dir.File("report.txt");
  test::WriteFile(report, "x\n");
  const PdfConverterOptions options =
      ParsePdfConverterArguments({report, "/PDF", output, report, "/LOG"});
  EXPECT_EQ(options.outputFile, output);
  EXPECT_TRUE(options.log);
  EXPECT_FALSE(IsPathParameter("/PDF"));
  EXPECT_FALSE(IsPathParameter("/NODEL"));
  EXPECT_TRUE(IsPathParameter(report));
  EXPECT_TRUE(IsPathParameter(dir.File("not-yet.pdf")));
}

// --help is expected in any position, and an empty list reports no parameters rather than failing.
TEST(ConverterArgumentsHelp, HelpIsRecognisedAnywhere) {
  EXPECT_TRUE(ParsePdfConverterArguments({"--help"}).help);
  EXPECT_TRUE(ParsePdfConverterArguments({"r.txt", "--help"}).help);
  EXPECT_FALSE(ParsePdfConverterArguments({}).hasParameters);
}

// One row of the CGI table, read the same way as ConverterCase but with only the output file and
// log expected.
struct CgiCase {
  const char* name;
  std::vector<std::string> parameters;
  std::string output;
  bool log;
};

class CgiArguments : public ::testing::TestWithParam<CgiCase> {};

TEST_P(CgiArguments, Parse) {
  const CgiCase& c = GetParam();
  const CgiReportOptions options = ParseCgiReportArguments(c.parameters);
  EXPECT_EQ(options.reportFile, c.parameters.front());
  EXPECT_EQ(options.outputFile, c.output);
  EXPECT_EQ(options.log, c.log);
}

// Unlike the converter, the CGI parser needs the whole switch name (case still ignored): /PDFX is
// skipped, so the output stays ".pdf" and "out" is then ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, CgiArguments,
    ::testing::Values(CgiCase{"exact_switch", {"r.txt", "/pdf", "out"}, "out.pdf", false},
                      CgiCase{"prefix_does_not_count", {"r.txt", "/PDFX", "out"}, ".pdf", false},
                      CgiCase{"no_value", {"r.txt", "/PDF"}, ".pdf", false},
                      CgiCase{"log", {"r.txt", "/Log", "/PDF", "a.doc"}, "a.doc", true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvern
