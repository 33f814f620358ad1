// Throughput of the PDF document writer on line-printer pages: 60 lines of 132 Courier
// characters each, one TextOut per line, uncompressed and compressed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pdf/PdfFile.h"

namespace {

std::vector<std::string> PageLines(int page) {
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) {
    std::string line = "ACCOUNT " + std::to_string(100000 + page * 60 + i) +
                       " JOURNAL (ENTRY) DESCRIPTION \\ AMOUNT 1,234.56 DR ";
    while (line.size() < 132) line += static_cast<char>('A' + (line.size() + i) % 26);
    lines.push_back(line);
  }
  return lines;
}

void WritePages(benchmark::State& state, bool compressed) {
  const int pages = static_cast<int>(state.range(0));
  // The lines are built once, outside the timed loop, so each iteration times only the writer;
  // every page repeats page 7's text.
  const std::vector<std::string> lines = PageLines(7);
  const std::string file = "/tmp/talvern-writer-bench.pdf";
  for (auto _ : state) {
    talvern::TRpPDFFile pdf;
    pdf.Compressed = compressed;
    pdf.Filename = file;
    pdf.PageWidth = 11 * 1440;
    pdf.PageHeight = 17 * 720;
    pdf.BeginDoc();
    auto& canvas = pdf.Canvas();
    canvas.Font.Kind = talvern::PdfFontKind::Courier;
    canvas.Font.Size = 7;
    for (int p = 0; p < pages; ++p) {
      if (p > 0) pdf.NewPage();
      // Lines are 160 units apart from 576, so the 60th sits at 576 + 59 × 160 = 10016, inside the
      // page height of 17 × 720 = 12240.
      for (int i = 0; i < 60; ++i) canvas.TextOut(576, 576 + i * 160, lines[i]);
    }
    pdf.EndDoc();
  }
  // Every iteration rewrites the same file, so it is removed once after the loop.
  std::remove(file.c_str());
  // Pages written across all iterations, reported as a rate, that is, divided by the elapsed time.
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_WriterUncompressed(benchmark::State& state) { WritePages(state, false); }
void BM_WriterCompressed(benchmark::State& state) { WritePages(state, true); }

BENCHMARK(BM_WriterUncompressed)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriterCompressed)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
