// libFuzzer target: one report through the markup engine twice, with the PDF print object
// (talvernpdf, talverncgi) and with the recording print object (the viewer, whose
// /EXPORT-PDF replays the recorded pages). Both must succeed or fail alike (an exception,
// parts of the report left out) and, when they succeed, give the same number of pages: a
// report the viewer shows must never fail in talvernpdf, and the other way round.
// Pictures named by IMG are looked up in TALVERN_FUZZ_SEARCH_DIR, as in
// process_report_fuzz.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include "markup/ViewParser.h"
#include "pdf/PdfPrintObject.h"
#include "print/PrintDrv.h"
#include "tests/fuzz/FuzzDirs.h"

using talvern::fuzz::SearchDir;
using talvern::fuzz::WorkDir;

namespace {

// How one run ended.
struct Outcome {
  std::string error;      // what was thrown, empty when nothing was
  bool omissions = false; // the engine left part of the report out
  int pages = 0;          // pages of the output
};

void Prepare(talvern::TViewParser& parser, const std::string& report) {
  parser.ReportFile = report;
  parser.ProgramDir = WorkDir();
  parser.SearchDir = SearchDir();
  // Runs of many pages or replays only cost time here, twice over.
  parser.Limits.MaxPages = 200;
  parser.Limits.MaxBandLines = 2000;
  parser.Limits.MaxIncludedLines = 20000;
}

Outcome RunPdf(const std::string& report) {
  auto owned = std::make_unique<talvern::TPDFPrintObject>(talvern::PdfPrintSettings{});
  talvern::TPDFPrintObject& pdf = *owned;
  pdf.OnMessage = [](const std::string&) {};
  pdf.SetOutputFileName(WorkDir() + "/out.pdf");
  talvern::TViewParser parser(std::move(owned));
  Prepare(parser, report);
  Outcome outcome;
  try {
    pdf.StartJob();
    parser.ProcessReport();
    pdf.EndJob();
    outcome.pages = pdf.DocumentPages();
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  outcome.omissions = !parser.Omissions.empty();
  return outcome;
}

Outcome RunRecording(const std::string& report) {
  auto owned = std::make_unique<talvern::TMWPrintObject>();
  talvern::TMWPrintObject& recording = *owned;
  recording.OnMessage = [](const std::string&) {};
  recording.ShowProgress = false;
  talvern::TViewParser parser(std::move(owned));
  Prepare(parser, report);
  Outcome outcome;
  try {
    recording.StartJob();
    parser.ProcessReport();
    recording.FinishRecording();
    outcome.pages = recording.TotalPages();
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  outcome.omissions = !parser.Omissions.empty();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string report = WorkDir() + "/report.txt";
  {
    std::ofstream out(report, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const Outcome pdf = RunPdf(report);
  const Outcome viewer = RunRecording(report);
  const bool alike = pdf.error.empty() == viewer.error.empty() &&
                     pdf.omissions == viewer.omissions &&
                     (!pdf.error.empty() || pdf.pages == viewer.pages);
  if (!alike) {
    std::fprintf(stderr,
                 "The print objects disagree.\n  PDF: %d pages, omissions %d, error \"%s\"\n"
                 "  recording: %d pages, omissions %d, error \"%s\"\n",
                 pdf.pages, pdf.omissions ? 1 : 0, pdf.error.c_str(), viewer.pages,
                 viewer.omissions ? 1 : 0, viewer.error.c_str());
    std::abort();
  }
  return 0;
}
