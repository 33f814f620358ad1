// The markup engine driving the recording print object on small reports, replayed onto
// Cairo image canvases; and the memory a recorded page takes.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "print/CairoCanvas.h"
#include "print/PrintDrv.h"
#include "tests/print/mwprint/FakeCanvas.h"

namespace talvern {
namespace {

// Each report gets its own emptied directory under the temporary one; lines end in CRLF, written
// in binary mode so nothing rewrites them, and the directory, not the file, is returned.
std::filesystem::path WriteReport(const std::string& name, const std::vector<std::string>& lines) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "talvern-mwprint-test" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / "report.txt", std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
  return dir;
}

// Runs a report as the viewer does, without a host: the pages stay recorded.
struct Run {
  // The parser owns the print object; po only points into it and is valid while parser lives.
  std::unique_ptr<TViewParser> parser;
  TMWPrintObject* po = nullptr;
  std::vector<std::string> messages;
};

// Run stays on the heap because the message callback keeps a pointer to it, which must not move.
// Recording needs StartJob before ProcessReport and FinishRecording after it.
std::unique_ptr<Run> RunReport(const std::string& name, const std::vector<std::string>& lines) {
  auto run = std::make_unique<Run>();
  const std::filesystem::path dir = WriteReport(name, lines);
  auto po = std::make_unique<TMWPrintObject>();
  // The pointer is taken before ownership moves into the parser.
  run->po = po.get();
  po->OnMessage = [r = run.get()](const std::string& m) { r->messages.push_back(m); };
  run->parser = std::make_unique<TViewParser>(std::move(po));
  run->parser->ReportFile = (dir / "report.txt").string();
  run->parser->ProgramDir = dir.string();
  run->po->StartJob();
  run->parser->ProcessReport();
  run->po->FinishRecording();
  return run;
}

// The fake canvas lives on this stack frame, so it is detached again before returning.
std::vector<std::string> ReplayTexts(TMWPrintObject& po, int page) {
  test::FakeCanvas canvas;
  po.SetCanvas(&canvas);
  po.ReplayPage(*po.Store().Pages()->Page(page), page);
  po.SetCanvas(nullptr);
  return canvas.Texts();
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts) {
    if (t == text) return true;
  }
  return false;
}

// 150 detail lines under half-inch margins must fill at least three pages, each carrying "Page  N
// of M" with two spaces after "Page", and raise no message.
TEST(TMWPrintObjectMarkup, PagedReportWithPageNumbersAndTotals) {
  std::vector<std::string> lines = {"<MARGIN LEFT=0.5 TOP=0.5 BOTTOM=0.5>",
                                    R"(<SET PAGE TITLE="Page" TITTOTAL="of" TOP="10.5" LEFT="4">)",
                                    "<DETAIL>"};
  for (int i = 1; i <= 150; ++i) lines.push_back("line " + std::to_string(i));
  auto run = RunReport("paged", lines);
  TMWPrintObject& po = *run->po;
  const int total = po.TotalPages();
  ASSERT_GE(total, 3);
  EXPECT_TRUE(run->messages.empty());
  for (int p = 1; p <= total; ++p) {
    const auto texts = ReplayTexts(po, p);
    EXPECT_TRUE(Contains(texts, "Page  " + std::to_string(p) + " of " + std::to_string(total)))
        << "page " << p;
  }
  EXPECT_TRUE(Contains(ReplayTexts(po, 1), "line 1"));
  EXPECT_TRUE(Contains(ReplayTexts(po, total), "line 150"));
}

TEST(TMWPrintObjectMarkup, ColumnsAndBoxesReplayOntoACairoImage) {
  auto run = RunReport("columns", {"<MARGIN LEFT=0.5>",
                                   R"(<DEFCOL 1 LEFT=0 WIDTH=2 TITLE="Name" 2 LEFT="+0.1" WIDTH=1 TITLE="Qty" ALIGN=RIGHT>)",
                                   "<DETAIL>", "<COL 1>Apples<COL 2>12", "<COL 1>Pears<COL 2>1,250",
                                   R"(<DRAW TYPE=BOX TOP=3 LEFT=1 WIDTH=2 HEIGHT=1>)"});
  TMWPrintObject& po = *run->po;
  ASSERT_EQ(po.TotalPages(), 1);
  const auto texts = ReplayTexts(po, 1);
  for (const char* t : {"Name", "Qty", "Apples", "12", "Pears", "1,250"}) {
    EXPECT_TRUE(Contains(texts, t)) << t;
  }
  auto image = CairoCanvas::CreateImage(816, 1056, 96, 96);
  po.SetCanvas(image.get());
  po.ReplayPage(*po.Store().Pages()->Page(1), 1);
  po.SetCanvas(nullptr);
  const RgbBitmap bitmap = image->ToBitmap();
  int dark = 0;
  // Pixels are stored as RGB triples, so stepping by 3 reads each pixel's red channel; a value
  // under 128 counts as dark ink from text or the box.
  for (std::size_t i = 0; i < bitmap.pixels().size(); i += 3) {
    if (bitmap.pixels()[i] < 128) ++dark;
  }
  EXPECT_GT(dark, 100);
}

// The exporters place right-aligned column text from the column recorded with it.
TEST(TMWPrintObjectMarkup, RightAlignedColumnTextRecordsItsColumn) {
  // The DEFCOL title and the two values of column 2 each record the column's start and width,
  // which must match ColumnStart(2) and ColumnEnd(2).
  auto run = RunReport("colright", {"<MARGIN LEFT=0.5>",
                                    R"(<DEFCOL 1 LEFT=0.5 WIDTH=2 TITLE="Name" 2 LEFT=3 WIDTH=1.25 TITLE="Qty" ALIGN=RIGHT>)",
                                    "<DETAIL>", "<COL 1>Apples<COL 2>12", "<COL 1>Pears<COL 2>1,250"});
  TMWPrintObject& po = *run->po;
  std::vector<const TMWColRight*> right;
  for (const TMWPrintCommand* c : *po.Store().Pages()->Page(1)) {
    if (c->Kind == MWKind::ColRight) right.push_back(static_cast<const TMWColRight*>(c));
  }
  ASSERT_EQ(right.size(), 3u) << "the title and two values";
  for (const TMWColRight* c : right) {
    EXPECT_EQ(c->Index, 2) << c->Text.view();
    EXPECT_FLOAT_EQ(c->Start, static_cast<float>(po.ColumnStart(2))) << c->Text.view();
    EXPECT_FLOAT_EQ(c->Start + c->Width, static_cast<float>(po.ColumnEnd(2))) << c->Text.view();
    EXPECT_GT(c->Width, 0) << c->Text.view();
  }
  // The last right-aligned command is the second data row.
  EXPECT_EQ(right[2]->Text, "1,250");
}

// A column report of many pages, recorded through the print object as the engine records
// one (five columns, a header line and a page number on each page), to measure what a
// page costs in memory.
TEST(TMWPrintObjectMemory, BytesPerPageOfATenThousandPageColumnReport) {
  constexpr int kPages = 10000;
  // mallinfo2().uordblks is the number of bytes malloc has handed out; the difference from here is
  // what recording costs.
  const std::size_t before = mallinfo2().uordblks;
  {
    TMWPrintObject po(std::make_unique<test::FakeCanvas>(), nullptr);
    po.StartJob();
    po.SetAutomaticPaging(true);
    po.SetMargins(0.5, 10.5, 0.5, 8);
    po.SetDetailArea(1, 10);
    po.SetHeaderLine(1, "Monthly sales by customer", 0.5, 1, PrintFont{});
    po.SetPrintPageNumbers(true);
    po.SetPageNumber("Page %d", 1, 0, 10.5, true, PrintFont{});
    for (int c = 1; c <= 5; ++c) po.SetColumn(c, 0.5 + 1.5 * (c - 1), 1.4);
    // Rows go on until the page count reaches 10000: kNextLine starts each row in column 1, and
    // the other columns stay on that line.
    while (po.TotalPages() < kPages) {
      po.WriteColumn(1, "CUST" + std::to_string(po.TotalPages()), kNextLine);
      po.WriteColumn(2, "Widget blue", kCurrentLine);
      po.WriteColumn(3, "2024-03-31", kCurrentLine);
      po.WriteColumnRight(4, "12", kCurrentLine);
      po.WriteColumnRight(5, "1,234.50", kCurrentLine);
    }
    po.FinishRecording();
    const std::size_t after = mallinfo2().uordblks;
    // The growth spread over all pages, e.g. 100,000,000 bytes over 10000 pages is 10,000 bytes
    // per page, under the 16 KiB limit.
    const double perPage = static_cast<double>(after - before) / kPages;
    const TMWPageList& page = *po.Store().Pages()->Page(2);
    std::printf("recorded %d pages, %d commands on a page, %.0f bytes per page\n",
                po.TotalPages(), page.Count(), perPage);
    EXPECT_LT(perPage, 16 * 1024.0) << "commands packed in one buffer per page";
  }
  // Everything recorded is released with the print object.
  EXPECT_LT(mallinfo2().uordblks, before + 64 * 1024);
}

}  // namespace
}  // namespace talvern
