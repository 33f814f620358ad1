// The viewer's command line: every switch, values examined as switches, bad numbers,
// missing values, paths that start with "/".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "viewer/ViewerOptions.h"

namespace talvern {
namespace {

// One command line: parameters as the program receives them after its own name, holds checks the
// resulting ViewerOptions, and name labels a failing case.
struct OptionCase {
  const char* name;
  std::vector<std::string> parameters;
  std::function<bool(const ViewerOptions&)> holds;
};

// Runs SetsTheOption once for each entry of kCases.
class CommandLine : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, SetsTheOption) {
  const OptionCase& c = GetParam();
  EXPECT_TRUE(c.holds(ParseCommandLine(c.parameters))) << c.name;
}

// The table fixes the rules: a value after /PRINTER is still examined as a switch, a path that
// only begins like a switch is never one, the later of /DEL and /NODEL wins, unknown parameters
// are ignored, and /COPIES with a bad or missing value gives 1 while the page numbers give 0.
const OptionCase kCases[] = {
    {"defaults", {"r.txt"},
     [](const ViewerOptions& o) {
       // copies -1 means the switch was never given, unlike the 1 from /COPIES with a bad value;
       // deleteReport holds no value until /DEL or /NODEL appears.
       return o.hasParameters && o.reportFile == "r.txt" && o.preview && o.printDialog &&
              o.progress && !o.exportMode && o.exportType == ExportType::None && !o.log &&
              o.printerName.empty() && o.fromPage == 0 && o.toPage == 0 && o.copies == -1 &&
              o.searchDir.empty() && o.escFile.empty() && o.hiddenButtons.empty() &&
              !o.emailSend && !o.emailShow && !o.webReportsSend && o.emailLogFile.empty() &&
              !o.deleteReport.has_value();
     }},
    {"print keeps the dialog", {"r.txt", "/print"},
     [](const ViewerOptions& o) { return !o.preview && o.printDialog; }},
    {"printdirect", {"r.txt", "/PRINTDIRECT"},
     [](const ViewerOptions& o) { return !o.preview && !o.printDialog; }},
    {"printer name is also examined as a switch", {"r.txt", "/PRINTDIRECT", "/PRINTER", "Office Laser"},
     [](const ViewerOptions& o) { return o.printerName == "Office Laser" && !o.preview; }},
    {"prn keeps the case as written", {"r.txt", "/prn:Office"},
     [](const ViewerOptions& o) { return o.printerName == "Office"; }},
    {"page range and copies", {"r.txt", "/FROMPAGE", "2", "/TOPAGE", "3", "/COPIES", "4"},
     [](const ViewerOptions& o) { return o.fromPage == 2 && o.toPage == 3 && o.copies == 4; }},
    {"bad numbers", {"r.txt", "/FROMPAGE", "x", "/TOPAGE", "2y", "/COPIES", "many"},
     [](const ViewerOptions& o) { return o.fromPage == 0 && o.toPage == 0 && o.copies == 1; }},
    {"value missing at the end", {"r.txt", "/COPIES"},
     [](const ViewerOptions& o) { return o.copies == 1; }},
    {"printer missing at the end", {"r.txt", "/PRINTER"},
     [](const ViewerOptions& o) { return o.printerName.empty(); }},
    {"export pdf", {"r.txt", "/EXPORT-PDF", "out.pdf", "/FROMPAGE", "2"},
     [](const ViewerOptions& o) {
       // /FROMPAGE after the export file still counts, so the output name takes just one
       // parameter.
       return o.exportMode && o.exportType == ExportType::PDF && o.exportFile == "out.pdf" &&
              o.fromPage == 2;
     }},
    {"export kinds numbered as the dialog", {"r.txt", "/export-sylk", "a"},
     [](const ViewerOptions& o) { return static_cast<int>(o.exportType) == 6; }},
    {"unknown export format", {"r.txt", "/EXPORT-XYZ", "out.txt"},
     [](const ViewerOptions& o) { return o.exportMode && o.exportType == ExportType::None; }},
    {"noprogress log crypt", {"r.txt", "/NOPROGRESS", "/LOG", "/CRYPT"},
     [](const ViewerOptions& o) { return !o.progress && o.log; }},
    {"del then nodel", {"r.txt", "/DEL", "/NODEL"},
     [](const ViewerOptions& o) { return o.deleteReport == false; }},
    {"nodel then del", {"r.txt", "/NODEL", "/DEL"},
     [](const ViewerOptions& o) { return o.deleteReport == true; }},
    {"search gets a separator", {"r.txt", "/SEARCH", "pics"},
     [](const ViewerOptions& o) { return o.searchDir == "pics/"; }},
    {"search keeps a separator", {"r.txt", "/SEARCH", "pics/"},
     [](const ViewerOptions& o) { return o.searchDir == "pics/"; }},
    {"escfile nobutton", {"r.txt", "/ESCFILE", "epson.esc", "/NOBUTTON", "19B"},
     [](const ViewerOptions& o) { return o.escFile == "epson.esc" && o.hiddenButtons == "19B"; }},
    {"delivery switches", {"r.txt", "/EMAIL", "/SHOWEMAIL", "/WEBREPORTS", "/LOGEMAIL", "m.log"},
     [](const ViewerOptions& o) {
       // /LOGEMAIL takes the next parameter, m.log, as its log file; the other three are plain
       // flags.
       return o.emailSend && o.emailShow && o.webReportsSend && o.emailLogFile == "m.log";
     }},
    {"a value that spells a switch acts as it", {"r.txt", "/PRINTER", "/PRINTDIRECT"},
     [](const ViewerOptions& o) { return o.printerName == "/PRINTDIRECT" && !o.printDialog; }},
    {"an absolute path is never a switch", {"/tmp/r.txt", "/EXPORT-PDF", "/tmp/PRINT"},
     [](const ViewerOptions& o) {
       // Both values begin with /, yet neither is read as a switch: preview stays on, so
       // /tmp/PRINT did not act as /PRINT.
       return o.reportFile == "/tmp/r.txt" && o.exportFile == "/tmp/PRINT" && o.preview;
     }},
    {"a report under /export-x is printed, not exported",
     {"/export-x/r.txt", "/NOPROGRESS", "/PRINTDIRECT", "/PRINTER", "P", "/SEARCH", "/export-x"},
     [](const ViewerOptions& o) {
       // The report and the /SEARCH value both begin with /export-x, but only the real switches
       // act, and /SEARCH adds the trailing separator.
       return !o.exportMode && !o.preview && o.searchDir == "/export-x/" && o.printerName == "P";
     }},
    {"a search directory under /export-pdf is no export", {"r.txt", "/SEARCH", "/export-pdf/q"},
     [](const ViewerOptions& o) { return !o.exportMode && o.searchDir == "/export-pdf/q/"; }},
    {"a report under /prn: chooses no printer", {"/prn:x/r.txt", "/PRINTDIRECT"},
     [](const ViewerOptions& o) { return o.printerName.empty() && !o.preview; }},
    {"a printer value beginning with /prn: is the name", {"r.txt", "/PRINTER", "/prn:x"},
     [](const ViewerOptions& o) { return o.printerName == "/prn:x"; }},
    {"an export file under /export-x is the file", {"r.txt", "/EXPORT-PDF", "/export-x/o.pdf"},
     [](const ViewerOptions& o) {
       // The file keeps its full path although its first part looks like an export switch.
       return o.exportType == ExportType::PDF && o.exportFile == "/export-x/o.pdf";
     }},
    {"prefix switches still act in their own place", {"r.txt", "/NOPROGRESS", "/prn:Office"},
     [](const ViewerOptions& o) { return o.printerName == "Office"; }},
    {"unrecognised parameters are ignored", {"r.txt", "/BOGUS", "word"},
     [](const ViewerOptions& o) { return o.preview && o.printerName.empty(); }},
};

// gtest allows only letters, digits and underscores in parameter names, so the readable names,
// which hold spaces, become case0, case1 and so on; the readable name still appears in failure
// messages.
INSTANTIATE_TEST_SUITE_P(Switches, CommandLine, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OptionCase>& param) {
                           return "case" + std::to_string(param.index);
                         });

// An empty list leaves hasParameters false, the state in which the viewer ends at once.
TEST(CommandLine, NoParameters) {
  const ViewerOptions o = ParseCommandLine({});
  EXPECT_FALSE(o.hasParameters);
  EXPECT_TRUE(o.reportFile.empty());
}

}  // namespace
}  // namespace talvern
