// The private CUPS scheduler of the window tests and what they read back from its jobs.
#pragma once

#include <filesystem>
#include <string>

#include "tests/infra/CupsScheduler.h"

namespace talvern::gui_testing {

using test::CupsScheduler;
using test::ShellOutput;

/// Number of pages of a PDF file (pdfinfo).
inline int PdfPages(const std::filesystem::path& pdf) {
  const std::string info = ShellOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

/// The text of a PDF file (pdftotext).
inline std::string PdfText(const std::filesystem::path& pdf) {
  return ShellOutput("pdftotext '" + pdf.string() + "' - 2>/dev/null");
}

}  // namespace talvern::gui_testing
