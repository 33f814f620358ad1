// The PDF and page-image exports of recorded pages, read back with poppler and by their
// file headers; the PDF export compared word by word with talvernpdf's output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "common/values/PaperSizes.h"
#include "print/PrintFont.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/exports/ImageExport.h"
#include "viewer/exports/PdfExport.h"

namespace talvern {
namespace {

using namespace testing_support;

// Adds nothing to ViewerHome; it only gathers these tests under one fixture name.
class PageExport : public ViewerHome {};

// Returns five Letter pages in Courier 10, each holding one line that names it (alpha to echo), so
// each page's text shows which page it is.
std::string FivePages(const std::string& head = "") {
  // The page tag starts the job anew, so the options of `head` follow it.
  std::string report = "<PAGE SIZE=LETTER>\r\n" + head + "<FONT NAME=\"Courier\" SIZE=10>\r\n<BODY>\r\n";
  const char* names[] = {"alpha", "bravo", "charlie", "delta", "echo"};
  for (int p = 0; p < 5; ++p) {
    if (p > 0) report += "<NEWPAGE>\r\n";
    report += std::string("Text of page ") + names[p] + "\r\n";
  }
  return report;
}

TEST_F(PageExport, PdfMatchesTalvernpdfWordForWord) {
  // Courier in both programs, and Courier in force when the page tag restarts the job,
  // so that both lay the report out with the same metrics.
  std::string content =
      "<FONT NAME=\"Courier\" SIZE=10>\r\n<PAGE SIZE=A4>\r\n<MARGIN LEFT=0.8 TOP=0.7>\r\n"
      "<FONT NAME=\"Courier\" SIZE=11>\r\n<BODY>\r\n";
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) content += "<NEWPAGE>\r\n";
    for (int line = 1; line <= 12; ++line) {
      content += std::string(static_cast<std::size_t>(line % 4) * 3, ' ') + "Page " +
                 std::to_string(page) + " line " + std::to_string(line) +
                 (line % 3 == 0 ? " <B>bold part</B> after" : "") + "\r\n";
    }
  }
  const fs::path report = Report("r.txt", content);
  ASSERT_EQ(Talvern({report.string(), "/EXPORT-PDF", Path("viewer.pdf").string()}).status, 0);
  ASSERT_EQ(TalvernPdf(report, Path("converter.pdf")).status, 0);

  const std::vector<PdfWord> exported = PdfWords(Path("viewer.pdf"));
  const std::vector<PdfWord> converted = PdfWords(Path("converter.pdf"));
  ASSERT_EQ(exported.size(), 3u * (12 * 4 + 4 * 3));
  // Equal counts come first so that index i names the same word in both files before any box is
  // compared.
  ASSERT_EQ(exported.size(), converted.size());
  for (std::size_t i = 0; i < exported.size(); ++i) {
    const PdfWord& a = exported[i];
    const PdfWord& b = converted[i];
    ASSERT_EQ(a.page, b.page) << i;
    ASSERT_EQ(a.text, b.text) << i;
    // Word boxes may differ by at most 0.1 PDF points on each edge.
    EXPECT_NEAR(a.xMin, b.xMin, 0.1) << a.text << " on page " << a.page;
    EXPECT_NEAR(a.yMin, b.yMin, 0.1) << a.text << " on page " << a.page;
    EXPECT_NEAR(a.xMax, b.xMax, 0.1) << a.text << " on page " << a.page;
    EXPECT_NEAR(a.yMax, b.yMax, 0.1) << a.text << " on page " << a.page;
  }
}

TEST_F(PageExport, PdfPageRangeSizeAndNumbers) {
  const fs::path report = Report(
      "r.txt", FivePages("<SET PAGE TITLE=\"Page\" TITTOTAL=\"of\" LEFT=6 TOP=10>\r\n"));
  const RunResult run = Talvern({report.string(), "/EXPORT-PDF", Path("range").string(),
                                 "/FROMPAGE", "2", "/TOPAGE", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path pdf = Path("range.PDF");
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
  EXPECT_EQ(PdfInfo(pdf, "Creator"), "TALVERN 4.82F");
  EXPECT_EQ(PdfInfo(pdf, "Producer"), "MARWENDA PDF Exporter");
  EXPECT_EQ(PdfInfo(pdf, "Author"), "WWW.MARWENDA.EXAMPLE");
  EXPECT_NE(PdfInfo(pdf, "Page size").find("612 x 792"), std::string::npos);
  const std::string first = PdfText(pdf, 1), second = PdfText(pdf, 2);
  EXPECT_NE(first.find("bravo"), std::string::npos) << first;
  // The page number and total are the report's own ("2 of 5"), not renumbered for the two exported
  // pages.
  EXPECT_NE(first.find("2 of 5"), std::string::npos) << first;
  EXPECT_NE(second.find("charlie"), std::string::npos) << second;
  EXPECT_NE(second.find("3 of 5"), std::string::npos) << second;
  // Page 1 (alpha) must be left out of a range that starts at 2.
  EXPECT_EQ((first + second).find("alpha"), std::string::npos);
  // qpdf --check exits with 0 only when the file's structure reads back without errors.
  EXPECT_EQ(std::system(("qpdf --check " + Quote(pdf.string()) + " >/dev/null").c_str()), 0);
}

TEST_F(PageExport, PageNumbersTakeTheFormatInForceAtTheEnd) {
  // The format changes before the last page; every page is numbered in the last one, as
  // the store remembers it while recording rather than reading the pages back.
  const fs::path report = Report(
      "r.txt",
      "<PAGE SIZE=LETTER>\r\n<SET PAGE TITLE=\"Page\" LEFT=6 TOP=10>\r\n"
      "<FONT NAME=\"Courier\" SIZE=10>\r\n<BODY>\r\nalpha\r\n<NEWPAGE>\r\nbravo\r\n"
      "<SET PAGE TITLE=\"Sheet\" LEFT=6 TOP=10>\r\n<NEWPAGE>\r\ncharlie\r\n");
  const RunResult run = Talvern({report.string(), "/EXPORT-PDF", Path("n.pdf").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Pages 1 and 2 were recorded before the change, yet they too show "Sheet" and never "Page".
  for (int page = 1; page <= 3; ++page) {
    const std::string text = PdfText(Path("n.pdf"), page);
    EXPECT_NE(text.find("Sheet"), std::string::npos) << page << ": " << text;
    EXPECT_EQ(text.find("Page"), std::string::npos) << page << ": " << text;
  }
}

TEST_F(PageExport, PdfLandscapeLetterAndRangeBeyondTheEnd) {
  const fs::path report =
      Report("r.txt", "<PAGE SIZE=LETTER ORIENTATION=LANDSCAPE>\r\n<BODY>\r\nWide\r\n");
  // /TOPAGE past the end is accepted and yields only the one page there is.
  const RunResult run = Talvern({report.string(), "/EXPORT-PDF", Path("l.pdf").string(),
                                 "/TOPAGE", "9"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PdfInfo(Path("l.pdf"), "Pages"), "1");
  // Landscape Letter reports its width first: 792 x 612 points instead of 612 x 792.
  EXPECT_NE(PdfInfo(Path("l.pdf"), "Page size").find("792 x 612"), std::string::npos);
  const RunResult empty =
      Talvern({report.string(), "/EXPORT-PDF", Path("e.pdf").string(), "/FROMPAGE", "4"});
  // Starting after the last page leaves nothing to export: the run fails with status 1, names the
  // file in its error and writes no file.
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("e.pdf"), std::string::npos) << empty.err;
  EXPECT_FALSE(fs::exists(Path("e.pdf")));
}

TEST_F(PageExport, WatermarkOnlyOnItsPages) {
  const fs::path report =
      Report("r.txt", FivePages("<FONT NAME=\"Courier\" SIZE=40><WATERMARK TEXT=\"CONFIDENTIAL\" "
                                "PAGES=\"1,3\">\r\n"));
  ASSERT_EQ(Talvern({report.string(), "/EXPORT-PDF", Path("w.pdf").string()}).status, 0);
  for (int page = 1; page <= 5; ++page) {
    const bool marked = PdfText(Path("w.pdf"), page).find("CONFIDENTIAL") != std::string::npos;
    // PAGES="1,3" selects single pages, so only pages 1 and 3 carry the text.
    EXPECT_EQ(marked, page == 1 || page == 3) << "page " << page;
  }
}

TEST_F(PageExport, EmbeddedTrueTypeFonts) {
  // PDFfonts=2 and compressed streams. The font must show as TrueType in pdffonts' table with a
  // "yes" flag, and its text must still be extractable.
  Settings("PDFfonts=2\r\nPDFcompress=1\r\n");
  const fs::path report = Report(
      "r.txt", "<PAGE SIZE=A4>\r\n<FONT NAME=\"Times New Roman\" SIZE=12>\r\n<BODY>\r\nSerif text\r\n");
  ASSERT_EQ(Talvern({report.string(), "/EXPORT-PDF", Path("t.pdf").string()}).status, 0);
  const std::string fonts = CommandOutput("pdffonts " + Quote(Path("t.pdf").string()));
  EXPECT_NE(fonts.find("TrueType"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;
  EXPECT_NE(PdfText(Path("t.pdf")).find("Serif text"), std::string::npos);
}

TEST_F(PageExport, PagesAsPictures) {
  // PDFfonts=3 draws each page as a picture. pdfimages must list an 816 by 1056 image (Letter at
  // 96 pixels per inch), and no text can be extracted.
  Settings("PDFfonts=3\r\n");
  const fs::path report = Report("r.txt", FivePages());
  ASSERT_EQ(Talvern({report.string(), "/EXPORT-PDF", Path("i.pdf").string(), "/TOPAGE", "2"}).status, 0);
  EXPECT_EQ(PdfInfo(Path("i.pdf"), "Pages"), "2");
  const std::string images = CommandOutput("pdfimages -list " + Quote(Path("i.pdf").string()));
  EXPECT_NE(images.find("816  1056"), std::string::npos) << images;
  EXPECT_EQ(PdfText(Path("i.pdf")).find("alpha"), std::string::npos);
}

// One mapping row: the face and size given, the export font mode, and the kind, PDF size and
// space-free TrueType name expected back.
struct FontCase {
  const char* face;
  int size;
  PdfFontMode mode;
  PdfFontKind kind;
  int pdfSize;
  const char* trueTypeName;
};

TEST(MapExportFont, Table) {
  // "Courier New" maps to Helvetica while "courier" and "Courier" map to Courier, and "ARIAL"
  // matches like "Arial", so case is ignored. In Linked mode Helvetica stays built in, while
  // Verdana and Times New Roman become linked TrueType with spaces removed. In Images mode Verdana
  // becomes embedded TrueType. No row changes the size.
  const FontCase cases[] = {
      {"Arial", 10, PdfFontMode::Internals, PdfFontKind::Helvetica, 10, ""},
      {"Helvetica", 10, PdfFontMode::Linked, PdfFontKind::Helvetica, 10, ""},
      {"Times New Roman", 10, PdfFontMode::Internals, PdfFontKind::TimesRoman, 10, ""},
      {"Courier New", 10, PdfFontMode::Internals, PdfFontKind::Helvetica, 10, ""},
      {"courier", 8, PdfFontMode::Internals, PdfFontKind::Courier, 8, ""},
      {"Symbol", 12, PdfFontMode::Internals, PdfFontKind::Symbol, 12, ""},
      {"Verdana", 12, PdfFontMode::Linked, PdfFontKind::LinkedTrueType, 12, "Verdana"},
      {"Times New Roman", 12, PdfFontMode::Linked, PdfFontKind::LinkedTrueType, 12, "TimesNewRoman"},
      {"ARIAL", 11, PdfFontMode::Embedded, PdfFontKind::Helvetica, 11, ""},
      {"Courier", 11, PdfFontMode::Images, PdfFontKind::Courier, 11, ""},
      {"Verdana", 9, PdfFontMode::Images, PdfFontKind::EmbeddedTrueType, 9, "Verdana"},
  };
  for (const FontCase& c : cases) {
    PrintFont font;
    font.name = c.face;
    font.size = c.size;
    // Colour and bold are set on every case so the loop can check that each mode carries them
    // through unchanged.
    font.color = 0x0000FF;
    font.style.bold = true;
    const TRpPDFFont pdf = MapExportFont(font, c.mode);
    EXPECT_EQ(pdf.Kind, c.kind) << c.face;
    EXPECT_EQ(pdf.Size, c.pdfSize) << c.face;
    EXPECT_EQ(pdf.TrueTypeNameNoSpaces, c.trueTypeName) << c.face;
    EXPECT_EQ(pdf.Color, 0x0000FFu) << c.face;
    EXPECT_TRUE(pdf.Bold) << c.face;
  }
}

TEST(PlaceExportWatermark, Directions) {
  // Page width and height, text width, line height and an offset, given in the same unit.
  const double PW = 8.5, PH = 11, TW = 4, LH = 0.5, O = 0.4;
  // The slant angle in degrees, from the page's diagonal plus one line height: atan(11.5 / 8.5) is
  // about 53.5 degrees.
  const double D = std::atan((PH + LH) / PW) * 180 / M_PI;
  const auto h = PlaceExportWatermark(0, PaperSizes::PAPER_LETTER, PW, PH, TW, LH, O);
  // Direction 0 centres the text flat: x = (8.5 - 4) / 2 = 2.25 and y = (11 - 0.5) / 2 = 5.25.
  EXPECT_DOUBLE_EQ(h.x, 2.25);
  EXPECT_DOUBLE_EQ(h.y, 5.25);
  EXPECT_DOUBLE_EQ(h.angle, 0);
  const auto v = PlaceExportWatermark(1, PaperSizes::PAPER_LETTER, PW, PH, TW, LH, O);
  // Direction 1 stands the text upright at mid-width: x = 8.5 / 2 = 4.25 and y = 11 / 2 + 4 / 2 =
  // 7.5.
  EXPECT_DOUBLE_EQ(v.x, 4.25);
  EXPECT_DOUBLE_EQ(v.y, 7.5);
  EXPECT_DOUBLE_EQ(v.angle, 90);
  const auto back = PlaceExportWatermark(2, PaperSizes::PAPER_A4, PW, PH, TW, LH, O);
  EXPECT_DOUBLE_EQ(back.x, PW / 2 - TW / 3.5);
  EXPECT_DOUBLE_EQ(back.y, PH / 2 - TW / 2.1);
  EXPECT_DOUBLE_EQ(back.angle, -D);
  // For direction 3 the paper size picks the divisors: Legal uses TW/5 and TW/2.7, while Letter
  // uses TW/3.2 and TW/2.2 and also adds the offset and takes off a line height. The angle of the
  // Letter case is not checked.
  const auto legal = PlaceExportWatermark(3, PaperSizes::PAPER_LEGAL, PW, PH, TW, LH, O);
  EXPECT_DOUBLE_EQ(legal.x, PW / 2 - TW / 5);
  EXPECT_DOUBLE_EQ(legal.y, PH / 2 + TW / 2.7);
  EXPECT_DOUBLE_EQ(legal.angle, D);
  const auto other = PlaceExportWatermark(3, PaperSizes::PAPER_LETTER, PW, PH, TW, LH, O);
  EXPECT_DOUBLE_EQ(other.x, PW / 2 - TW / 3.2 + O);
  EXPECT_DOUBLE_EQ(other.y, PH / 2 + TW / 2.2 - LH);
}

TEST(PageImageFileName, Pattern) {
  // The page number is padded to three digits, grows past that (1234), and is appended after any
  // extension the name already has.
  EXPECT_EQ(PageImageFileName("report", 7, ImageType::Jpeg), "report_007.jpg");
  EXPECT_EQ(PageImageFileName("report", 1234, ImageType::Bitmap), "report_1234.bmp");
  EXPECT_EQ(PageImageFileName("report.bmp", 1, ImageType::Bitmap), "report.bmp_001.bmp");
}

/// Width and height from a BMP header, and whether a JPEG holds a progressive frame.
struct ImageFacts {
  int width = 0;
  int height = 0;
  bool progressive = false;
};

// Returns zeros unless the file is at least 26 bytes and starts with "BM". Width and height are
// the little-endian 32-bit fields at offsets 18 and 22. The height's sign marks top-down row
// order, hence std::abs.
ImageFacts BmpFacts(const fs::path& file) {
  const std::string data = ReadFile(file);
  ImageFacts facts;
  if (data.size() < 26 || data.compare(0, 2, "BM") != 0) return facts;
  // The top byte is shifted as unsigned so a set high bit does not overflow a signed int; the cast
  // back to int gives negative heights their sign.
  auto le32 = [&data](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(data[at]) |
                            static_cast<unsigned char>(data[at + 1]) << 8 |
                            static_cast<unsigned char>(data[at + 2]) << 16 |
                            static_cast<unsigned>(static_cast<unsigned char>(data[at + 3])) << 24);
  };
  facts.width = le32(18);
  facts.height = std::abs(le32(22));
  return facts;
}

// Starts at offset 2, after the start-of-image marker. Each segment is 0xFF, a marker byte and a
// big-endian length that counts itself but not the two marker bytes, so the next segment is at at
// + 2 + length. For example, a 16-byte APP0 segment at offset 2 leads to offset 20.
ImageFacts JpegFacts(const fs::path& file) {
  const std::string data = ReadFile(file);
  ImageFacts facts;
  // Walk the marker segments up to the frame header.
  std::size_t at = 2;
  // Stops on a byte that is not 0xFF or with fewer than ten bytes left, leaving the facts zero.
  while (at + 9 < data.size() && static_cast<unsigned char>(data[at]) == 0xFF) {
    const auto marker = static_cast<unsigned char>(data[at + 1]);
    const std::size_t length = static_cast<unsigned char>(data[at + 2]) << 8 |
                               static_cast<unsigned char>(data[at + 3]);
    // 0xC0 is a baseline frame and 0xC2 a progressive one. After the length come one precision
    // byte, then the height and the width as big-endian 16-bit values, at offsets 5 to 8.
    if (marker == 0xC0 || marker == 0xC2) {
      facts.progressive = marker == 0xC2;
      facts.height = static_cast<unsigned char>(data[at + 5]) << 8 | static_cast<unsigned char>(data[at + 6]);
      facts.width = static_cast<unsigned char>(data[at + 7]) << 8 | static_cast<unsigned char>(data[at + 8]);
      break;
    }
    at += 2 + length;
  }
  return facts;
}

TEST_F(PageExport, PageImagesHaveThePapersSizeAndNames) {
  const fs::path report = Report("r.txt", FivePages());
  ASSERT_EQ(Talvern({report.string(), "/EXPORT-JPG", Path("page").string(), "/FROMPAGE", "2",
                     "/TOPAGE", "4"}).status, 0);
  for (int p = 2; p <= 4; ++p) {
    const ImageFacts facts = JpegFacts(Path(PageImageFileName("page", p, ImageType::Jpeg)));
    EXPECT_TRUE(facts.progressive) << p;
    EXPECT_EQ(facts.width, 816) << p;  // Letter at the print object's 96 pixels per inch
    EXPECT_EQ(facts.height, 1056) << p;
  }
  // Only pages 2 to 4 are written, each under its own page number.
  EXPECT_FALSE(fs::exists(Path("page_001.jpg")));
  EXPECT_FALSE(fs::exists(Path("page_005.jpg")));

  const fs::path landscape =
      Report("l.txt", "<PAGE SIZE=A4 ORIENTATION=LANDSCAPE>\r\n<BODY>\r\nWide\r\n");
  ASSERT_EQ(Talvern({landscape.string(), "/EXPORT-BMP", Path("wide.bmp").string()}).status, 0);
  // The name "wide.bmp" keeps its extension and gets the page suffix after it.
  const ImageFacts bmp = BmpFacts(Path("wide.bmp_001.bmp"));
  const PaperDimensions a4 = ViewerPaperDimensions(PaperSizes::PAPER_A4);
  // Landscape swaps the sides: the picture's width is the A4 height times 96 and its height the A4
  // width times 96, truncated.
  EXPECT_EQ(bmp.width, static_cast<int>(a4.height * 96));
  EXPECT_EQ(bmp.height, static_cast<int>(a4.width * 96));
}

TEST_F(PageExport, PageImageShowsTheText) {
  const fs::path report = Report("r.txt", "<PAGE SIZE=LETTER>\r\n<FONT NAME=\"Courier\" SIZE=30>\r\n"
                                          "<BODY>\r\n<B>XXXXXXXX</B>\r\n");
  ASSERT_EQ(Talvern({report.string(), "/EXPORT-BMP", Path("ink").string()}).status, 0);
  const std::string data = ReadFile(Path("ink_001.bmp"));
  ASSERT_GT(data.size(), 54u);
  std::size_t dark = 0;
  // Skips the 54-byte file and info header and counts every byte below 128. Each colour byte
  // counts on its own, so more than 1000 only shows that the bold Xs left dark ink.
  for (std::size_t i = 54; i < data.size(); ++i) dark += static_cast<unsigned char>(data[i]) < 128;
  EXPECT_GT(dark, 1000u);
}

// std::system returns 0 only when the interpreter exits 0, that is, when PIL imports.
bool HavePil() { return std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0; }

// PIL reads a bitmap page as the 32 bits per pixel it is written with: an opaque page, white
// paper and the text in black.
TEST_F(PageExport, BitmapPagesHaveThirtyTwoBitsPerPixel) {
  if (!HavePil()) GTEST_SKIP() << "/usr/bin/python3 with PIL (python3-pil) reads the pictures back";
  const fs::path report = Report("r.txt", "<PAGE SIZE=LETTER>\r\n<FONT NAME=\"Courier\" SIZE=30>\r\n"
                                          "<BODY>\r\n<B>XXXXXXXX</B>\r\n");
  ASSERT_EQ(Talvern({report.string(), "/EXPORT-BMP", Path("deep").string()}).status, 0);
  const std::string data = ReadFile(Path("deep_001.bmp"));
  ASSERT_GT(data.size(), 30u);
  // The low byte of the 16-bit bits-per-pixel field at offset 28 of the info header.
  EXPECT_EQ(static_cast<unsigned char>(data[28]), 32);
  const fs::path py = Path("pil.py");
  // Prints the format, the size, the top-left pixel after RGB conversion, and whether more than
  // 1000 pixels are pure black. getcolors with a limit of 1 << 24 covers every RGB colour, so it
  // never returns None.
  std::ofstream(py) << "import sys\n"
                       "from PIL import Image\n"
                       "im = Image.open(sys.argv[1])\n"
                       "rgb = im.convert('RGB')\n"
                       "colours = dict((c, n) for n, c in rgb.getcolors(1 << 24))\n"
                       "print(im.format, im.size, rgb.getpixel((0, 0)),\n"
                       "      colours.get((0, 0, 0), 0) > 1000)\n";
  EXPECT_EQ(CommandOutput("/usr/bin/python3 " + Quote(py.string()) + " " +
                          Quote(Path("deep_001.bmp").string()) + " 2>&1"),
            "BMP (816, 1056) (255, 255, 255) True\n");
}

// The shipped example shows its watermark whole: as many pixels of the watermark's colour
// as a page that holds nothing else (no opaque row fills over it).
TEST_F(PageExport, TheExampleShowsItsWatermark) {
  if (!HavePil()) GTEST_SKIP() << "/usr/bin/python3 with PIL (python3-pil) reads the pictures back";
  const fs::path source = fs::path(TALVERN_SOURCE_DIR) / "examples";
  fs::copy_file(source / "invoices.txt", Path("invoices.txt"));
  fs::copy_file(source / "logo.png", Path("logo.png"));
  std::string example = ReadFile(Path("invoices.txt"));
  // The watermark line is found by its font tag and taken up to and including its newline.
  const std::size_t at = example.find("<FONT SAVE><FONT NAME=\"Arial\" SIZE=96");
  ASSERT_NE(at, std::string::npos);
  const std::string watermarkLine = example.substr(at, example.find('\n', at) - at + 1);
  // A4 portrait with only the watermark and a blank body, so every non-white pixel here belongs to
  // the watermark.
  const fs::path alone = Report("alone.txt", "<PAGE SIZE=A4 ORIENTATION=PORTRAIT>\r\n" + watermarkLine +
                                                 "<BODY>\r\n \r\n");
  ASSERT_EQ(Talvern({Path("invoices.txt").string(), "/EXPORT-BMP", Path("example").string(),
                     "/TOPAGE", "1"}).status, 0);
  ASSERT_EQ(Talvern({alone.string(), "/EXPORT-BMP", Path("alone").string()}).status, 0);
  const fs::path py = Path("watermark.py");
  // Counts the colours of the watermark-only page and drops white. The most frequent remaining
  // colour is taken as the watermark's, and the script prints how much of it the example shows, as
  // a ratio with two decimals, or "whole".
  std::ofstream(py) << "import sys\n"
                       "from PIL import Image\n"
                       "def counts(name):\n"
                       "    im = Image.open(name).convert('RGB')\n"
                       "    return dict((c, n) for n, c in im.getcolors(1 << 24))\n"
                       "alone = counts(sys.argv[2])\n"
                       "alone.pop((255, 255, 255), None)\n"
                       "colour = max(alone, key=alone.get)\n"
                       "shown = counts(sys.argv[1]).get(colour, 0)\n"
                       "print('%.2f' % (shown / alone[colour]) if shown < alone[colour] else 'whole')\n";
  // The example page is argv[1] and the watermark-only page argv[2]. Standard error is merged, so
  // a Python error makes std::stod throw and the test fail.
  const std::string share = CommandOutput("/usr/bin/python3 " + Quote(py.string()) + " " +
                                          Quote(Path("example_001.bmp").string()) + " " +
                                          Quote(Path("alone_001.bmp").string()) + " 2>&1");
  // The text drawn over the letters takes some 20 %; the opaque row fills the example had
  // took two thirds.
  EXPECT_TRUE(share == "whole\n" || std::stod(share) >= 0.7) << share;
}

}  // namespace
}  // namespace talvern
