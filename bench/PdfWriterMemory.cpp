// Peak memory of the PDF document writer for a long document: writes PAGES (default
// 100000) line-printer pages and prints the elapsed time and the process's peak RSS.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pdf/PdfFile.h"

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 100000;
  const bool compressed = argc > 2 && std::string(argv[2]) == "compressed";
  const std::string file = "/tmp/talvern-writer-memory.pdf";
  std::string line(132, 'X');
  const auto start = std::chrono::steady_clock::now();
  talvern::TRpPDFFile pdf;
  pdf.Compressed = compressed;
  pdf.Filename = file;
  pdf.BeginDoc();
  pdf.Canvas().Font.Size = 7;
  for (int p = 0; p < pages; ++p) {
    if (p > 0) pdf.NewPage();
    for (int i = 0; i < 60; ++i) {
      line[0] = static_cast<char>('A' + i % 26);
      pdf.Canvas().TextOut(576, 576 + i * 160, line);
    }
  }
  pdf.EndDoc();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%d pages (%s): %.2f s, %.0f pages/s, peak RSS %.1f MB\n", pages,
              compressed ? "compressed" : "uncompressed", seconds, pages / seconds,
              usage.ru_maxrss / 1024.0);
  std::remove(file.c_str());
  return 0;
}
