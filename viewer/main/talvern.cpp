// talvern: the viewer. Interprets a report file and prints or exports it.
#include <exception>
#include <iostream>
#include <string_view>

#include "common/settings/ProgramDirectory.h"
#include "pdf/programs/ProgramArguments.h"
#include "viewer/ViewerJob.h"
#include "viewer/ViewerOptions.h"
#include "viewer/gui/GuiWindows.h"

namespace {

constexpr const char* kUsage =
    "usage: talvern REPORT [switches]\n"
    "  REPORT                  a report file, or a report package (.pdv) opened as its report\n"
    "  /PRINTDIRECT            print without a dialog on the chosen CUPS destination\n"
    "  /PRINTER NAME           the destination (default: the default destination)\n"
    "  /COPIES n  /FROMPAGE n  /TOPAGE n\n"
    "  /EXPORT-PDF FILE        also /EXPORT-BMP, /EXPORT-JPG, /EXPORT-ASCII,\n"
    "                          /EXPORT-SYLK, /EXPORT-HTML, /EXPORT-EXCEL\n"
    "  /ESCFILE FILE.esc       convert a plain print file with printer escape sequences\n"
    "  /SEARCH DIR             directory searched first for pictures and included files\n"
    "  /LOG  /DEL  /NODEL  /NOPROGRESS\n"
    "  /EMAIL                  send the report as PDF to the recipients of its EMAIL tag\n"
    "  /LOGEMAIL FILE          e-mail log (default qevemail.log in the program directory)\n"
    "  /WEBREPORTS             upload the report to the section its WEBREPORTS tag names\n"
    "  /PRINT                  print after the print dialog, without the preview\n"
    "  /NOBUTTON CODES         hide preview buttons (1 search ... B print)\n"
    "  /SAVEPACKAGE FILE.pdv   write the report with its pictures and included files\n"
    "                          into a report package, and nothing else\n"
    "Without /PRINT, /PRINTDIRECT or an /EXPORT- switch the report is shown in the preview\n"
    "window, which needs a display.\n"
    "A PDF export to a FIFO or a device is written straight, without a temporary file:\n"
    "  talvern report.txt /EXPORT-PDF /dev/stdout /NOPROGRESS | lp\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  try {
    talvern::ViewerJob job(talvern::ParseCommandLine(talvern::ProgramParameters(argc, argv)),
                           talvern::ProgramDirectory());
    // Qt gets only the program name: no report parameter may be read as a Qt option.
    job.Windows = talvern::MakeViewerWindowsFactory(argc > 0 ? argv[0] : "talvern");
    return job.Run(std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "talvern: " << e.what() << '\n';
    return 1;
  }
}
