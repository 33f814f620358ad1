#include "viewer/ViewerOptions.h"

#include <cstddef>

#include "pdf/programs/ProgramArguments.h"

namespace talvern {

namespace {

constexpr std::string_view kExportPrefix = "/EXPORT-";
constexpr std::string_view kPrinterPrefix = "/PRN:";

/// A "/COPIES" count: not a number reads as 1.
int CopiesParameter(const std::string& text) {
  const int value = PageNumberParameter(text);
  return value == 0 && text != "0" ? 1 : value;
}

/// "/SEARCH" gets a trailing separator unless it has one; an empty value stays empty so
/// that a missing value never turns into the root directory.
std::string SearchDirectoryParameter(const std::string& text) {
  if (text.empty() || text.back() == '/' || text.back() == '\\') return text;
  return text + "/";
}

/// True for a switch that takes the next parameter as its value.
bool TakesValue(const std::string& name) {
  static constexpr std::string_view kWithValue[] = {
      "/PRINTER", "/FROMPAGE", "/TOPAGE",    "/COPIES",   "/SEARCH",
      "/ESCFILE", "/NOBUTTON", "/LOGEMAIL", "/SAVEPACKAGE"};
  for (const std::string_view s : kWithValue) {
    if (name == s) return true;
  }
  return name.starts_with(kExportPrefix);
}

}  // namespace

ExportType ExportTypeOfSwitch(const std::string& upperSwitch) {
  struct Entry {
    std::string_view name;
    ExportType type;
  };
  static constexpr Entry kKinds[] = {
      {"/EXPORT-ASCII", ExportType::ASCII}, {"/EXPORT-EXCEL", ExportType::Excel},
      {"/EXPORT-SYLK", ExportType::SYLK},   {"/EXPORT-PDF", ExportType::PDF},
      {"/EXPORT-BMP", ExportType::BMP},     {"/EXPORT-JPG", ExportType::JPG},
      {"/EXPORT-HTML", ExportType::HTML}};
  for (const Entry& entry : kKinds) {
    if (upperSwitch == entry.name) return entry.type;
  }
  return ExportType::None;
}

ViewerOptions ParseCommandLine(const std::vector<std::string>& parameters) {
  ViewerOptions options;
  options.hasParameters = !parameters.empty();
  if (parameters.empty()) return options;
  options.reportFile = parameters.front();

  // Absolute paths begin with "/" here: the report file and a switch's value are matched
  // against whole switch names only, never by prefix, so that a queue under "/export-x" or
  // "/prn:x" cannot turn a print into an export or choose a printer.
  bool isValue = true;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string& written = parameters[i];
    const std::string name = SwitchName(written);
    const std::string next = i + 1 < parameters.size() ? parameters[i + 1] : std::string();
    const bool prefixAllowed = !isValue;
    isValue = TakesValue(name);
    if (name == "/PRINT") {
      options.preview = false;
    } else if (name == "/PRINTDIRECT") {
      options.preview = false;
      options.printDialog = false;
    } else if (name == "/PRINTER") {
      options.printerName = next;
    } else if (prefixAllowed && name.starts_with(kPrinterPrefix)) {
      // The name keeps its case: it is taken from the parameter as written.
      options.printerName = written.substr(kPrinterPrefix.size());
    } else if (name == "/FROMPAGE") {
      options.fromPage = PageNumberParameter(next);
    } else if (name == "/TOPAGE") {
      options.toPage = PageNumberParameter(next);
    } else if (name == "/COPIES") {
      options.copies = CopiesParameter(next);
    } else if (prefixAllowed && name.starts_with(kExportPrefix)) {
      options.exportMode = true;
      options.exportType = ExportTypeOfSwitch(name);
      options.exportFile = next;
    } else if (name == "/NOPROGRESS") {
      options.progress = false;
    } else if (name == "/LOG") {
      options.log = true;
    } else if (name == "/NODEL") {
      options.deleteReport = false;
    } else if (name == "/DEL") {
      options.deleteReport = true;
    } else if (name == "/SEARCH") {
      options.searchDir = SearchDirectoryParameter(next);
    } else if (name == "/ESCFILE") {
      options.escFile = next;
    } else if (name == "/NOBUTTON") {
      options.hiddenButtons = next;
    } else if (name == "/EMAIL") {
      options.emailSend = true;
    } else if (name == "/SHOWEMAIL") {
      options.emailShow = true;
    } else if (name == "/LOGEMAIL") {
      options.emailLogFile = next;
    } else if (name == "/WEBREPORTS") {
      options.webReportsSend = true;
    } else if (name == "/SAVEPACKAGE") {
      options.savePackageFile = next;
    }
    // "/CRYPT" is accepted and has no effect; anything else is ignored.
  }
  return options;
}

}  // namespace talvern
