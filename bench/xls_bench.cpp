// Speed and memory of the Excel export for a long column report: ROWS (default 70,000)
// rows of four columns (two texts, two right-aligned amounts) are processed by the markup
// engine on the viewer's recording print object, then exported with TexpXLSfile the way
// /EXPORT-EXCEL does. Prints the export's rows per second (by elapsed and by processor
// time) and the heap it held at its peak, per cell; then the same for the workbook writer
// alone (cells set directly).
//
// usage: xls_bench [ROWS]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "markup/ViewParser.h"
#include "print/PrintDrv.h"
#include "viewer/exports/XlsExport.h"
#include "xls/XlsWorkbook.h"

namespace {

// Live and peak heap bytes, counted by the replaced global allocation functions below.
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + 16);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  liveBytes += size;
  if (liveBytes > peakBytes) peakBytes = liveBytes;
  return static_cast<char*>(block) + 16;
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - 16;
  liveBytes -= *static_cast<std::size_t*>(block);
  std::free(block);
}

/// Heap held at the peak since Start, beyond what was live at Start.
struct PeakMeter {
  std::size_t base = 0;
  void Start() {
    base = liveBytes;
    peakBytes = liveBytes;
  }
  std::size_t Peak() const { return peakBytes - base; }
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Processor time of the process so far: unlike the elapsed time, it leaves out the wait
/// for the disk (the save syncs the file) and for other processes on a busy machine.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 70000;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvern-xls-bench";
  std::filesystem::create_directories(dir);
  const std::filesystem::path report = dir / "report.txt";
  {
    std::ofstream out(report, std::ios::binary);
    out << "<DEFCOL 1 TITLE=\"Code\" SIZE=8 2 TITLE=\"Customer\" SIZE=20 3 TITLE=\"Quantity\" "
           "ALIGN=RIGHT SIZE=8 4 TITLE=\"Amount\" ALIGN=RIGHT SIZE=12>\r\n<DETAIL>\r\n";
    for (int r = 1; r <= rows; ++r) {
      out << "<COL 1>C" << r << "<COL 2>Customer " << r % 997 << "<COL 3>" << r % 50
          << "<COL 4>" << r % 9973 << "," << r % 1000 << "." << r % 100 << "\r\n";
    }
  }
  const long cells = static_cast<long>(rows) * 4;

  // The report processed as the viewer does before an unattended export.
  auto recording = std::make_unique<talvern::TMWPrintObject>();
  talvern::TMWPrintObject& printObject = *recording;
  talvern::TViewParser parser(std::move(recording));
  parser.ReportFile = report.string();
  parser.ProgramDir = dir.string();
  auto start = std::chrono::steady_clock::now();
  printObject.StartJob();
  parser.ProcessReport();
  printObject.FinishRecording();
  std::printf("report of %d rows processed in %.2f s (not counted below)\n", rows, Seconds(start));

  PeakMeter meter;
  meter.Start();
  double cpu = CpuSeconds();
  start = std::chrono::steady_clock::now();
  talvern::TexpXLSfile exporter(parser);
  exporter.FileName = (dir / "export.xls").string();
  exporter.OnMessage = [](const std::string&) {};
  exporter.Execute();
  double seconds = Seconds(start);
  cpu = CpuSeconds() - cpu;
  std::printf("export:  %d rows, %ld cells in %.3f s (%.3f s processor): %.0f rows/s (%.0f by processor time); "
              "peak heap %.1f MB, %.0f bytes a cell; file %.1f MB\n",
              rows, cells, seconds, cpu, rows / seconds, rows / cpu, meter.Peak() / 1e6,
              static_cast<double>(meter.Peak()) / static_cast<double>(cells),
              std::filesystem::file_size(exporter.FileName) / 1e6);
  printObject.DiscardPages();

  // The writer alone: the same cells set directly, then saved.
  meter.Start();
  cpu = CpuSeconds();
  start = std::chrono::steady_clock::now();
  {
    talvern::XlsWorkbook book;
    talvern::XlsFont font;
    int sheet = 0;
    for (int r = 0, row = 0; r < rows; ++r, ++row) {
      if (row == talvern::kXlsMaxRows) {
        sheet = book.AddSheet("More");
        row = 0;
      }
      talvern::XlsSheet& s = book.Sheet(sheet);
      const std::string code = "C" + std::to_string(r);
      const std::string name = "Customer " + std::to_string(r % 997);
      s.Cell(row, 0).SetValue(code);
      s.Cell(row, 1).SetValue(name);
      s.Cell(row, 2).SetNumber(r % 50);
      s.Cell(row, 3).SetNumber(r % 9973 + 0.25);
      for (int c = 0; c < 4; ++c) {
        talvern::XlsRange cell = s.Cell(row, c);
        cell.SetHorizontalAlignment(c < 2 ? talvern::kXlsAlignLeft : talvern::kXlsAlignRight);
        cell.SetFont(font);
        if (c >= 2) cell.SetNumberFormat(c == 2 ? talvern::kXlsFormatInteger : talvern::kXlsFormatTwoDecimals);
      }
    }
    book.Save((dir / "writer.xls").string());
  }
  seconds = Seconds(start);
  cpu = CpuSeconds() - cpu;
  std::printf("writer:  %d rows, %ld cells in %.3f s (%.3f s processor): %.0f rows/s (%.0f by processor time); "
              "peak heap %.1f MB, %.0f bytes a cell\n",
              rows, cells, seconds, cpu, rows / seconds, rows / cpu, meter.Peak() / 1e6,
              static_cast<double>(meter.Peak()) / static_cast<double>(cells));
  std::filesystem::remove_all(dir);
  return 0;
}
