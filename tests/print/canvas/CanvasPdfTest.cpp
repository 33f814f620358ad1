// The printer's canvas: a PDF at the printer's resolution, read back with poppler-utils.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "print/CairoCanvas.h"
#include "tests/print/canvas/CanvasTestSupport.h"

namespace talvern {
namespace {

using namespace canvas_test;

// The process id keeps files of concurrent runs apart.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("talvern-canvas-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// The text with every run of blanks made one blank, so that column layouts compare simply.
std::string SingleSpaced(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

TEST(CanvasPdf, EveryPageHasItsSizeAndText) {
  const std::string path = TempPath("pages.pdf");
  // Letter at 600 pixels per inch with a quarter-inch unprintable margin all round.
  const PageGeometry letter{600, 600, 5100, 6600, 150, 150, 4800, 6300};
  // A4 landscape at 300 pixels per inch without margins.
  const PageGeometry a4 = PageGeometry::Whole(3508, 2480, 300, 300);
  {
    // The geometry is 600 by 600 pixels per inch, 5100 by 6600 physical, offset 150 by 150 and
    // 4800 by 6300 printable, as the checks below read back.
    auto canvas = CairoCanvas::CreatePdf(path, letter);
    EXPECT_EQ(canvas->PixelsPerInchX(), 600);
    EXPECT_EQ(canvas->OffsetX(), 150);
    EXPECT_EQ(canvas->PrintableHeight(), 6300);
    canvas->Font().size = 12;
    // The single byte E9 in the text must come back from pdftotext as the UTF-8 pair C3 A9.
    canvas->TextOut(0, 0, "First page \xE9t\xE9");
    canvas->Rectangle(600, 600, 1200, 1200);
    canvas->ShowPage();
    // After ShowPage the next page may take another geometry; the physical width reads back at
    // once.
    canvas->SetPageGeometry(a4);
    EXPECT_EQ(canvas->PhysicalWidth(), 3508);
    canvas->TextOut(300, 300, "Second page");
    RgbBitmap picture(2, 2);
    picture.fill({0, 0, 255});
    canvas->StretchDraw(300, 600, 600, 900, picture);
    canvas->Finish();
  }
  // pdfinfo pads its columns, which the single spacing evens out so the strings below match.
  const std::string info = SingleSpaced(RunCommand("pdfinfo -f 1 -l 2 '" + path + "'"));
  EXPECT_NE(info.find("Pages: 2\n"), std::string::npos) << info;
  // Points are pixels / resolution x 72: 5100 / 600 x 72 = 612, 6600 / 600 x 72 = 792, 3508 / 300
  // x 72 = 841.92, 2480 / 300 x 72 = 595.2.
  EXPECT_NE(info.find("Page 1 size: 612 x 792 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page 2 size: 841.92 x 595.2 pts"), std::string::npos) << info;

  const std::string first = RunCommand("pdftotext -f 1 -l 1 -enc UTF-8 '" + path + "' -");
  EXPECT_NE(first.find("First page \xC3\xA9t\xC3\xA9"), std::string::npos) << first;
  const std::string second = RunCommand("pdftotext -f 2 -l 2 '" + path + "' -");
  EXPECT_NE(second.find("Second page"), std::string::npos) << second;

  // Device (0, 0) is the corner of the printable area: a quarter inch (18 points) in.
  const std::string boxes = RunCommand("pdftotext -f 1 -l 1 -bbox '" + path + "' -");
  const auto word = boxes.find("<word");
  ASSERT_NE(word, std::string::npos) << boxes;
  double xMin = 0, yMin = 0;
  // Reads the first word's box; if the attributes do not match the format the values stay 0 and
  // the checks fail.
  std::sscanf(boxes.c_str() + word, "<word xMin=\"%lf\" yMin=\"%lf\"", &xMin, &yMin);
  EXPECT_NEAR(xMin, 18, 1.5);
  EXPECT_NEAR(yMin, 18, 3);
  std::filesystem::remove(path);
}

// The error may come from CreatePdf or from Finish; either must be a CanvasError naming the path,
// and reaching FAIL means neither threw.
TEST(CanvasPdf, AFileThatCannotBeWrittenIsReported) {
  const std::string path = "/nonexistent-folder/out.pdf";
  try {
    auto canvas = CairoCanvas::CreatePdf(path, PageGeometry::Whole(100, 100, 72, 72));
    canvas->Finish();
    FAIL() << "no error";
  } catch (const CanvasError& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
}

TEST(CanvasPdf, InvalidGeometryIsReported) {
  const std::string path = TempPath("bad.pdf");
  // An offset of 50 plus a printable width of 100 does not fit a physical width of 100, so
  // creation throws.
  EXPECT_THROW(CairoCanvas::CreatePdf(path, PageGeometry{600, 600, 100, 100, 50, 0, 100, 100}), CanvasError);
  auto canvas = CairoCanvas::CreatePdf(path, PageGeometry::Whole(100, 100, 72, 72));
  // A page geometry of zero height is refused when the page changes too.
  EXPECT_THROW(canvas->SetPageGeometry(PageGeometry::Whole(100, 0, 72, 72)), CanvasError);
  canvas->Finish();
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace talvern
