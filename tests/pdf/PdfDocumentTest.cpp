// Document structure: objects in order, cross-reference table, pages, information.
#include <gtest/gtest.h>

#include "pdf/PdfError.h"
#include "tests/pdf/PdfTestSupport.h"

namespace talvern {
namespace {

using testing::BuildPdf;
using testing::Count;
using testing::ExpectValid;
using testing::PdfOnDisk;

TEST(PdfDocument, EmptyDocumentHasOnePageFourteenFontsAndAValidXref) {
  const std::string pdf = BuildPdf([](TRpPDFFile&) {});
  ExpectValid(pdf);
  // rfind from position 0 matches only at the start, so the file must begin with the version
  // header.
  EXPECT_EQ(pdf.rfind("%PDF-1.4\r\n", 0), 0u);
  EXPECT_EQ(Count(pdf, "/Subtype /Type1"), 14);
  EXPECT_EQ(Count(pdf, "/Type /Page\r\n"), 1);
  PdfOnDisk file(pdf);
  // PdfOnDisk puts the bytes where command-line tools such as pdfinfo can run on them.
  EXPECT_NE(file.Tool("pdfinfo").output.find("Pages:           1"), std::string::npos);

  // Objects: info 1, content 2 and its length 3, outlines 4, fonts 5..18, page tree 19,
  // resources 20, page 21, catalog 22.
  const char* objects[] = {"1 0 obj\r\n<<\r\n/Producer", "2 0 obj\r\n<< /Length 3 0 R\r\n >>",
                           "4 0 obj\r\n<< /Type /Outlines\r\n/Count 0\r\n>>",
                           "5 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F1\r\n/BaseFont /Helvetica\r\n"
                           "/Encoding /WinAnsiEncoding\r\n>>",
                           "18 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F14\r\n/BaseFont /ZapfDingbats",
                           "19 0 obj\r\n<< /Type /Pages\r\n/Kids [21 0 R ]\r\n/Count 1\r\n>>",
                           "20 0 obj\r\n<< /ProcSet [ /PDF /Text /ImageC]\r\n/XObject << >>\r\n/Font << /F1 5 0 R "
                           "/F2 6 0 R ",
                           "21 0 obj\r\n<< /Type /Page\r\n/Parent 19 0 R\r\n/MediaBox [ 0 0 602.40 851.95]\r\n"
                           "/Contents 2 0 R\r\n/Resources 20 0 R\r\n>>",
                           "22 0 obj\r\n<< /Type /Catalog\r\n/Pages 19 0 R\r\n/Outlines 4 0 R\r\n>>",
                           "xref\r\n0 23\r\n0000000000 65535 f\r\n0000000010 00000 n\r\n",
                           "trailer\r\n<< /Size 23\r\n/Root 22 0 R\r\n/Info 1 0 R\r\n>>\r\nstartxref\r\n"};
  for (const char* object : objects) EXPECT_NE(pdf.find(object), std::string::npos) << object;
  // The last seven bytes are the end marker and its line end.
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "%%EOF\r\n");

  // Every cross-reference entry points at its object's header.
  const std::size_t xref = pdf.find("xref\r\n");
  // Each entry is 20 bytes: ten-digit offset, space, five-digit generation, space, type letter, CR
  // LF. Entry n therefore starts 20 × n bytes after the free entry for object 0. Entry 1 reads
  // 0000000010, just past the 10-byte "%PDF-1.4\r\n".
  const std::size_t entries = pdf.find("0000000000 65535 f\r\n", xref);
  for (int n = 1; n <= 22; ++n) {
    const std::size_t offset = std::stoull(pdf.substr(entries + 20 * n, 10));
    // " 0 obj" adds 6 bytes to the digits of n.
    EXPECT_EQ(pdf.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
  }
  // startxref must give the offset of the xref keyword itself.
  EXPECT_NE(pdf.find("startxref\r\n" + std::to_string(xref) + "\r\n"), std::string::npos);
}

TEST(PdfDocument, InformationTextsAreEscaped) {
  const std::string title = "Sales (Q1) \\ summary";
  std::ostringstream stream;
  TRpPDFFile pdf;
  pdf.SetDestination(&stream);
  pdf.DocTitle = title;
  pdf.DocAuthor = "TALVERN";
  pdf.DocProducer = "Producer)";
  pdf.BeginDoc();
  pdf.EndDoc();
  // Parentheses and backslash are escaped in the file, and pdfinfo below shows the title
  // unescaped.
  EXPECT_NE(stream.str().find("/Title (Sales \\(Q1\\) \\\\ summary)\r\n"), std::string::npos);
  // The creation date is written in the PDF date form that starts with D:.
  EXPECT_NE(stream.str().find("/CreationDate (D:"), std::string::npos);
  ExpectValid(stream.str());
  const std::string info = PdfOnDisk(stream.str()).Tool("pdfinfo").output;
  EXPECT_NE(info.find("Title:           " + title + "\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          TALVERN\n"), std::string::npos) << info;
  // The producer set above is the one stored, its lone closing parenthesis read back intact.
  EXPECT_NE(info.find("Producer:        Producer)\n"), std::string::npos) << info;
}

TEST(PdfDocument, PagesKeepTheirOwnSizes) {
  const std::string pdf = BuildPdf([](TRpPDFFile& doc) {
    // Page sizes are in twips: 15840 × 12240 is 792 × 612 points and 11906 × 16838 is 595.3 ×
    // 841.9. The first page keeps the document's default of 602.4 × 851.95.
    doc.NewPage(15840, 12240);  // landscape letter
    doc.NewPage(11906, 16838);  // A4
  });
  ExpectValid(pdf);
  // With -f 1 -l 3, pdfinfo prints the size of each of the three pages.
  const std::string info = PdfOnDisk(pdf).Tool("pdfinfo -f 1 -l 3").output;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 size:  602.4 x 851.95 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  792 x 612 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  595.3 x 841.9 pts"), std::string::npos) << info;
  // Content objects 2, 4, 6 with their lengths 3, 5, 7.
  EXPECT_NE(pdf.find("6 0 obj\r\n<< /Length 7 0 R"), std::string::npos);
}

TEST(PdfDocument, ResolutionScalesThePage) {
  const std::string pdf = [] {
    std::ostringstream stream;
    TRpPDFFile doc;
    doc.Compressed = false;
    // At a resolution of 72 units per inch, coordinates are points. The page is 612 × 792, and
    // text at (72, 72) gets its baseline at 792 - 72 - 10 = 710, one default font size below its
    // top.
    doc.Resolution = 72;
    doc.PageWidth = 612;
    doc.PageHeight = 792;
    doc.SetDestination(&stream);
    doc.BeginDoc();
    doc.Canvas().TextOut(72, 72, "one inch");
    doc.EndDoc();
    return stream.str();
  }();
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 612.00 792.00]"), std::string::npos);
  EXPECT_NE(pdf.find("72.00 710.00 Td"), std::string::npos);
}

TEST(PdfDocument, UncompressedContentIsPlainOperators) {
  const std::string pdf = BuildPdf([](TRpPDFFile& doc) { doc.Canvas().TextOut(1440, 1440, "Hello"); });
  EXPECT_EQ(pdf.find("/Filter"), std::string::npos);
  // Default state: black stroke and fill, Courier as /F5 at size 10, and baseline 851.95 - 72 - 10
  // = 769.95. The stream ends with an extra line end.
  EXPECT_EQ(testing::FirstContent(pdf),
            "0.00 0.00 0.00 RG\r\n0.00 0.00 0.00 rg\r\nBT\r\n/F5 10 Tf\r\n72.00 769.95 Td\r\n(Hello) Tj\r\nET\r\n\r\n");
  // The length object holds the stream's exact byte count (without the line end that
  // precedes "endstream").
  EXPECT_NE(pdf.find("3 0 obj\r\n" + std::to_string(testing::FirstContent(pdf).size() - 2) + "\r\nendobj"),
            std::string::npos);
}

TEST(PdfDocument, CompressedContentIsDeflatedAndReadable) {
  const std::string pdf = BuildPdf(
      [](TRpPDFFile& doc) {
        doc.Canvas().TextOut(1440, 1440, "Compressed page one");
        doc.NewPage();
        doc.Canvas().TextOut(1440, 1440, "Compressed page two");
      },
      true);
  ExpectValid(pdf);
  // There is one deflated content stream per page, and no uncompressed Tj operator remains
  // anywhere in the file.
  EXPECT_EQ(Count(pdf, "/Filter [/FlateDecode]"), 2);
  EXPECT_EQ(pdf.find("Tj"), std::string::npos);
  const std::string text = PdfOnDisk(pdf).Text();
  EXPECT_NE(text.find("Compressed page one"), std::string::npos) << text;
  EXPECT_NE(text.find("Compressed page two"), std::string::npos) << text;
}

TEST(PdfDocument, AllFourteenStandardFontsAreListed) {
  const std::string fonts = PdfOnDisk(BuildPdf([](TRpPDFFile&) {})).Tool("pdffonts").output;
  // The line break before each name and the space after it keep Helvetica from matching
  // Helvetica-Bold.
  for (const char* name : {"Helvetica ", "Helvetica-Bold ", "Helvetica-Oblique ", "Helvetica-BoldOblique ",
                           "Courier ", "Courier-Bold ", "Courier-Oblique ", "Courier-BoldOblique ", "Times-Roman ",
                           "Times-Bold ", "Times-Italic ", "Times-BoldItalic ", "Symbol ", "ZapfDingbats "})
    EXPECT_NE(fonts.find(std::string("\n") + name), std::string::npos) << name << fonts;
}

TEST(PdfDocument, OperationsOutsideADocumentAreRefused) {
  TRpPDFFile pdf;
  PdfRect rect{0, 0, 100, 100};
  // These are two bytes that start a JPEG. The message checked below shows that the state is
  // refused before the picture is looked at.
  const std::string jpeg = "\xFF\xD8";
  const std::function<void()> operations[] = {
      [&] { pdf.Canvas().TextOut(0, 0, "x"); },
      [&] { pdf.Canvas().DrawImage(rect, jpeg); },
      [&] { pdf.Canvas().DrawStoredImage(rect, 1); },
      [&] { pdf.Canvas().Line(0, 0, 1, 1); },
      [&] { pdf.Canvas().Rectangle(0, 0, 1, 1); },
      [&] { pdf.Canvas().RoundRect(0, 0, 1, 1, 1, 1); },
      [&] { pdf.NewPage(); },
      [&] { pdf.EndDoc(); },
  };
  // Runs every operation, each of which must throw PdfError with the state message; one that
  // returns normally counts as a failure.
  const auto expectRefused = [&](const char* when) {
    for (std::size_t i = 0; i < std::size(operations); ++i) {
      try {
        operations[i]();
        ADD_FAILURE() << "operation " << i << " accepted " << when;
      } catch (const PdfError& e) {
        EXPECT_STREQ(e.what(), "Not in pdf printing state") << i;
      }
    }
  };
  expectRefused("before BeginDoc");
  std::ostringstream sink;
  pdf.SetDestination(&sink);
  pdf.BeginDoc();
  // After EndDoc the same refusals hold, a second EndDoc included.
  pdf.EndDoc();
  expectRefused("after EndDoc");
}

TEST(PdfDocument, BeginDocStartsOver) {
  std::ostringstream stream;
  TRpPDFFile pdf;
  pdf.Compressed = false;
  // BeginDoc runs here before any destination is set.
  pdf.BeginDoc();
  pdf.Canvas().TextOut(0, 0, "discarded");
  pdf.NewPage();
  pdf.SetDestination(&stream);
  // A second BeginDoc drops the page and text of the first, so only one page, holding "kept",
  // reaches the stream.
  pdf.BeginDoc();
  pdf.Canvas().TextOut(0, 0, "kept");
  pdf.EndDoc();
  EXPECT_EQ(pdf.PageCount(), 1);
  EXPECT_EQ(stream.str().find("discarded"), std::string::npos);
  EXPECT_NE(stream.str().find("(kept) Tj"), std::string::npos);
  ExpectValid(stream.str());
}

}  // namespace
}  // namespace talvern
