// TrueType fonts through the system's font engine: linked and embedded, widths, refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/FontEngineInfoProvider.h"
#include "pdf/PdfError.h"
#include "tests/pdf/PdfTestSupport.h"

namespace talvern {
namespace {

using testing::Count;
using testing::ExpectValid;
using testing::PdfOnDisk;

// Builds a 12-point font for the named face. TrueTypeNameNoSpaces keeps every character except
// spaces, so "Liberation Sans" gives "LiberationSans". A later test clears that field to show that
// faces are still told apart without it.
TRpPDFFont TrueType(const std::string& name, PdfFontKind kind, bool bold = false) {
  TRpPDFFont font;
  font.Kind = kind;
  font.TrueTypeName = name;
  for (char c : name)
    if (c != ' ') font.TrueTypeNameNoSpaces.push_back(c);
  font.Size = 12;
  font.Bold = bold;
  return font;
}

// Wraps BuildPdf so that every drawing runs on a canvas that takes TrueType faces from the shared
// font engine. The provider lives only in this frame, which is enough because BuildPdf calls
// EndDoc before it returns.
std::string Build(bool compressed, const std::function<void(TRpPDFCanvas&)>& draw) {
  FontEngineInfoProvider fonts(FontEngine::Shared());
  return testing::BuildPdf(
      [&](TRpPDFFile& doc) {
        // The provider has to be set before draw runs. Without one, the last test shows that
        // measuring TrueType text throws PdfError.
        doc.Canvas().SetInfoProvider(&fonts);
        draw(doc.Canvas());
      },
      compressed);
}

TEST(PdfTrueType, LinkedAndEmbeddedFontsAsPdffontsSeesThem) {
  const struct {
    PdfFontKind kind;
    bool compressed;
    const char* embedded;
  } cases[] = {
      {PdfFontKind::LinkedTrueType, false, "no "},
      {PdfFontKind::EmbeddedTrueType, false, "yes"},
      {PdfFontKind::EmbeddedTrueType, true, "yes"},
  };
  // Linked and embedded fonts are written the same way except for the font file, so each case
  // checks both the regular and the bold face in one document.
  for (const auto& c : cases) {
    const std::string pdf = Build(c.compressed, [&](TRpPDFCanvas& canvas) {
      canvas.Font = TrueType("Liberation Sans", c.kind);
      canvas.TextOut(1440, 1440, "TrueType text");
      canvas.Font.Bold = true;
      canvas.TextOut(1440, 2880, "Bold text");
    });
    ExpectValid(pdf);
    PdfOnDisk file(pdf);
    const std::string fonts = file.Tool("pdffonts").output;
    // The trailing space in each name keeps "LiberationSans " from matching the start of the bold
    // row "LiberationSans,Bold".
    for (const char* name : {"LiberationSans ", "LiberationSans,Bold "}) {
      const std::size_t line = fonts.find(std::string("\n") + name);
      ASSERT_NE(line, std::string::npos) << name << fonts;
      const std::string row = fonts.substr(line + 1, fonts.find('\n', line + 1) - line - 1);
      EXPECT_NE(row.find("TrueType"), std::string::npos) << row;
      EXPECT_NE(row.find("WinAnsi"), std::string::npos) << row;
      // The space before the flag keeps "yes" or "no " from matching inside a longer word of the
      // row.
      EXPECT_NE(row.find(std::string(" ") + c.embedded), std::string::npos) << row;
    }
    // When uncompressed, the selection operator must appear in the bytes, so "not found" must be
    // false. When compressed, the content stream is deflated and the operator must not be visible
    // in plain text.
    EXPECT_NE(pdf.find("/FLiberationSans0 12 Tf") == std::string::npos, !c.compressed);
    // Embedding writes one /FontFile2 per face, which is two here for regular and bold. Linked
    // fonts write none.
    EXPECT_EQ(Count(pdf, "/FontFile2 "), c.kind == PdfFontKind::EmbeddedTrueType ? 2 : 0);
    const std::string text = file.Text();
    // On failure this also prints 300 bytes from the first BT, so the text operators can be read.
    EXPECT_NE(text.find("TrueType text"), std::string::npos) << text << pdf.substr(pdf.find("BT"), 300);
    EXPECT_NE(text.find("Bold text"), std::string::npos) << text;
  }
}

// Every text item selects its font; consecutive items in one font and colour repeat the
// same operators, which must follow every change of font, style, size and colour, and
// start afresh with a new document.
TEST(PdfTrueType, EveryTextItemSelectsItsOwnFontAndColour) {
  // One expected text item: the font set before it, and the operator lines the content must
  // contain just after and just before its BT.
  struct Step {
    TRpPDFFont font;
    const char* selection;  // the item's font selection
    const char* colour;     // the item's fill colour operator
  };
  const auto standard = [](PdfFontKind kind, int size, bool bold, bool italic, std::uint32_t color) {
    TRpPDFFont font;
    font.Kind = kind;
    font.Size = size;
    font.Bold = bold;
    font.Italic = italic;
    font.Color = color;
    return font;
  };
  TRpPDFFont sansBold = TrueType("Liberation Sans", PdfFontKind::LinkedTrueType, true);
  TRpPDFFont sans = TrueType("Liberation Sans", PdfFontKind::LinkedTrueType);
  sans.Size = 9;
  // The repeated first step checks that an unchanged font is still selected again. Going back to
  // sansBold after sans checks that it gets its earlier resource name back. The colour 0x008000
  // has the middle byte 0x80, which gives 128/256 = 0.50 for green.
  const std::vector<Step> steps = {
      {standard(PdfFontKind::Helvetica, 8, false, false, 0), "/F1 8 Tf", "0.00 0.00 0.00 rg"},
      {standard(PdfFontKind::Helvetica, 8, false, false, 0), "/F1 8 Tf", "0.00 0.00 0.00 rg"},
      {standard(PdfFontKind::Helvetica, 8, true, false, 0), "/F2 8 Tf", "0.00 0.00 0.00 rg"},
      {standard(PdfFontKind::Helvetica, 10, true, false, 0xFF), "/F2 10 Tf", "1.00 0.00 0.00 rg"},
      {standard(PdfFontKind::Courier, 10, true, true, 0xFF), "/F8 10 Tf", "1.00 0.00 0.00 rg"},
      {sansBold, "/FLiberationSans1 12 Tf", "0.00 0.00 0.00 rg"},
      {sans, "/FLiberationSans0 9 Tf", "0.00 0.00 0.00 rg"},
      {sansBold, "/FLiberationSans1 12 Tf", "0.00 0.00 0.00 rg"},
      {standard(PdfFontKind::ZapfDingbats, 12, false, false, 0x008000), "/F14 12 Tf", "0.00 0.50 0.00 rg"},
      {standard(PdfFontKind::Symbol, 12, false, false, 0x008000), "/F13 12 Tf", "0.00 0.50 0.00 rg"},
  };
  const std::string content = testing::FirstContent(Build(false, [&](TRpPDFCanvas& canvas) {
    for (const Step& step : steps) {
      canvas.Font = step.font;
      canvas.TextOut(1440, 1440, "x");
    }
  }));
  std::size_t at = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Each item's fill colour is the line that ends right before "BT". Searching for this pattern
    // finds the items in order.
    at = content.find("rg\r\nBT\r\n", at);
    ASSERT_NE(at, std::string::npos) << i;
    // Goes back to the start of the colour line so that the whole "r g b rg" operator is compared,
    // not just its tail.
    const std::size_t colour = content.rfind("\n", at) + 1;
    EXPECT_EQ(content.substr(colour, at + 2 - colour), steps[i].colour) << i;
    // The selection line begins 8 bytes after the match, which is the length of "rg\r\nBT\r\n".
    const std::size_t selection = at + 8;
    EXPECT_EQ(content.substr(selection, content.find("\r\n", selection) - selection), steps[i].selection) << i;
    // Moves one byte past this match so the next search finds the next item's BT.
    ++at;
  }
}

// A new document numbers its TrueType fonts afresh: the first face it meets takes the
// first place even when another face held it in the document before.
TEST(PdfTrueType, ANewDocumentSelectsItsOwnFirstFont) {
  // A single TRpPDFFile writes two documents. Only the destination changes between EndDoc and the
  // next BeginDoc, so any font numbering carried over from the first document would show in the
  // second.
  FontEngineInfoProvider fonts(FontEngine::Shared());
  TRpPDFFile pdf;
  pdf.Compressed = false;
  pdf.Canvas().SetInfoProvider(&fonts);
  std::ostringstream first, second;
  pdf.SetDestination(&first);
  pdf.BeginDoc();
  pdf.Canvas().Font = TrueType("Liberation Sans", PdfFontKind::LinkedTrueType, true);
  pdf.Canvas().TextOut(1440, 1440, "bold");
  pdf.EndDoc();
  pdf.SetDestination(&second);
  pdf.BeginDoc();
  pdf.Canvas().Font = TrueType("Liberation Sans", PdfFontKind::LinkedTrueType);
  pdf.Canvas().TextOut(1440, 1440, "regular");
  pdf.EndDoc();
  EXPECT_NE(testing::FirstContent(first.str()).find("/FLiberationSans1 12 Tf"), std::string::npos);
  EXPECT_NE(testing::FirstContent(second.str()).find("/FLiberationSans0 12 Tf"), std::string::npos);
  ExpectValid(second.str());
}

// The range runs from 'A' (65) to 'E' (69). That makes five widths, with zero for codes that were
// never drawn.
TEST(PdfTrueType, FontDictionaryListsTheWidthsOfTheCodesUsed) {
  const std::string pdf = Build(false, [](TRpPDFCanvas& canvas) {
    canvas.Font = TrueType("Liberation Sans", PdfFontKind::LinkedTrueType);
    canvas.TextOut(0, 0, "ACE");
  });
  ExpectValid(pdf);
  // A (667), B unused (0), C (722), D unused, E (667): Liberation Sans has Arial's widths.
  EXPECT_NE(pdf.find("/Name /FLiberationSans0\r\n/BaseFont /LiberationSans\r\n/FirstChar 65\r\n/LastChar 69\r\n"
                     "/Widths [667 0 722 0 667 ]"),
            std::string::npos)
      << pdf.substr(pdf.find("/Subtype /TrueType"), 300);
  EXPECT_NE(pdf.find("/FLiberationSans0 "), std::string::npos);
  EXPECT_NE(pdf.find("/Type /FontDescriptor\r\n/FontName /LiberationSans\r\n/Flags "), std::string::npos);
  EXPECT_NE(pdf.find("/StemV 0\r\n"), std::string::npos);
}

// Loading the face without drawing text leaves no codes used. The dictionary then falls back to
// the single code 32 with one zero width, so /Widths still has LastChar - FirstChar + 1 entries.
TEST(PdfTrueType, AFontSelectedButNeverUsedHasAValidRange) {
  const std::string pdf = Build(false, [](TRpPDFCanvas& canvas) {
    canvas.Font = TrueType("Liberation Serif", PdfFontKind::LinkedTrueType);
    canvas.LoadTrueTypeFont();
  });
  ExpectValid(pdf);
  EXPECT_NE(pdf.find("/FirstChar 32\r\n/LastChar 32\r\n/Widths [0 ]"), std::string::npos);
}

TEST(PdfTrueType, MeasuresWithTheFontsAdvances) {
  FontEngineInfoProvider fonts(FontEngine::Shared());
  TRpPDFFile doc;
  doc.Canvas().SetInfoProvider(&fonts);
  doc.Canvas().Font = TrueType("Liberation Mono", PdfFontKind::LinkedTrueType);
  doc.Canvas().Font.Size = 10;
  // Three advances of 600/1000 at size 10 give 3 × 6 = 18 points. The trailing CR LF adds no
  // width.
  EXPECT_NEAR(doc.Canvas().TextWidthPoints("abc\r\n"), 18.0, 0.01);  // 600 per character
  PdfRect rect{0, 0, 0, 0};
  doc.Canvas().TextExtent("abc", rect);
  EXPECT_EQ(rect.Right, 380);
}

TEST(PdfTrueType, KerningPairsWriteATextArray) {
  FontEngine& engine = FontEngine::Shared();
  // Only the first family that has kerning pairs is tested: the loop returns after it. If no
  // family has any, the test is skipped.
  for (const char* family : {"Liberation Sans", "Liberation Serif", "DejaVu Sans"}) {
    const FontFace& face = engine.Resolve(FontKey{family});
    if (face.KerningPairs().empty()) continue;
    const KerningPair pair = face.KerningPairs().front();
    // A two-character text made of the pair's first and second codes, so at least one kerned pair
    // falls inside it.
    const std::string text = {static_cast<char>(pair.first), static_cast<char>(pair.second)};
    const std::string pdf = Build(false, [&](TRpPDFCanvas& canvas) {
      canvas.Font = TrueType(family, PdfFontKind::LinkedTrueType);
      canvas.TextOut(0, 0, text);
    });
    ExpectValid(pdf);
    EXPECT_NE(pdf.find(" TJ\r\n"), std::string::npos) << family;
    return;
  }
  GTEST_SKIP() << "no installed font has kerning pairs; the array format is covered by PdfText tests";
}

TEST(PdfTrueType, OutlinesThatAreNotTrueTypeFallBackToLiberationSans) {
  FontEngineInfoProvider fonts(FontEngine::Shared());
  std::string message;
  // Keeps the last message the provider reports, which names both the refused face and its
  // replacement.
  fonts.OnMessage = [&message](const std::string& text) { message = text; };
  std::ostringstream sink;
  TRpPDFFile doc;
  doc.SetDestination(&sink);
  doc.Canvas().SetInfoProvider(&fonts);
  doc.BeginDoc();
  doc.Canvas().Font = TrueType("Nimbus Sans", PdfFontKind::EmbeddedTrueType);
  // One face that cannot be embedded must not lose the document: its stand-in is named.
  doc.Canvas().TextOut(0, 0, "x");
  doc.EndDoc();
  EXPECT_EQ(message, "The font is not TrueType-Nimbus Sans; \"Nimbus Sans\" is written in "
                     "Liberation Sans instead");
  ExpectValid(sink.str());
  EXPECT_NE(sink.str().find("LiberationSans"), std::string::npos);
}

// Clearing TrueTypeNameNoSpaces shows that /BaseFont and the resource names are still found for
// each face, and that the two faces stay apart.
TEST(PdfTrueType, FacesAreToldApartWithoutTheSpaceFreeName) {
  const std::string pdf = Build(false, [](TRpPDFCanvas& canvas) {
    for (const char* name : {"Liberation Sans", "Liberation Serif"}) {
      canvas.Font = TrueType(name, PdfFontKind::LinkedTrueType);
      canvas.Font.TrueTypeNameNoSpaces.clear();
      canvas.TextOut(0, 0, name);
    }
  });
  ExpectValid(pdf);
  EXPECT_NE(pdf.find("/BaseFont /LiberationSans\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/BaseFont /LiberationSerif\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/FLiberationSerif0 12 Tf"), std::string::npos);
}

// With no provider set, TrueType metrics cannot be looked up, so even a width query fails.
TEST(PdfTrueType, WithoutAProviderTrueTypeIsAnError) {
  TRpPDFFile doc;
  doc.Canvas().Font = TrueType("Liberation Sans", PdfFontKind::LinkedTrueType);
  EXPECT_THROW(doc.Canvas().TextWidthPoints("x"), PdfError);
}

}  // namespace
}  // namespace talvern
