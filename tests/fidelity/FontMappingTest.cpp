// One font mapping for talvernpdf and the viewer's PDF export: the standard names keep
// their standard fonts in every mode, and a font is measured in the report's own face.
#include <gtest/gtest.h>

#include "common/fonts/FontEngine.h"
#include "pdf/PdfPrintObject.h"

namespace talvern {
namespace {

TEST(FontMapping, StandardNamesKeepTheirStandardFontsInEveryMode) {
  const struct {
    const char* face;
    PdfFontMode mode;
    PdfFontKind kind;
  } cases[] = {
      {"Arial", PdfFontMode::Internals, PdfFontKind::Helvetica},
      {"Courier New", PdfFontMode::Internals, PdfFontKind::Helvetica},
      {"Courier", PdfFontMode::Internals, PdfFontKind::Courier},
      {"Courier", PdfFontMode::Linked, PdfFontKind::Courier},
      {"COURIER", PdfFontMode::Embedded, PdfFontKind::Courier},
      {"courier", PdfFontMode::Images, PdfFontKind::Courier},
      {"Helvetica", PdfFontMode::Linked, PdfFontKind::Helvetica},
      {"Arial", PdfFontMode::Embedded, PdfFontKind::Helvetica},
      {"Courier New", PdfFontMode::Linked, PdfFontKind::LinkedTrueType},
      {"Times New Roman", PdfFontMode::Embedded, PdfFontKind::EmbeddedTrueType},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " in mode " + std::to_string(static_cast<int>(c.mode)));
    PrintFont font;
    font.name = c.face;
    font.size = 10;
    EXPECT_EQ(MapPdfFont(font, c.mode).Kind, c.kind);
  }
}

// Courier New written as Helvetica in mode 0 is still measured as Courier New, at the
// 13-pixel em of a 10-point screen font, as the viewer measures it.
TEST(FontMapping, TextIsMeasuredInTheReportsOwnFace) {
  TPDFPrintObject pdf(PdfPrintSettings{false, PdfFontMode::Internals});
  PrintFont font;
  font.name = "Courier New";
  font.size = 10;
  pdf.SetFont(font);
  ASSERT_EQ(pdf.CurrentPdfFont().Kind, PdfFontKind::Helvetica);
  const SizedFont& screen = FontEngine::Shared().Resolve({"Courier New"}).AtSize(13);
  EXPECT_DOUBLE_EQ(pdf.TextWidth("WWWW iiii"), screen.Width("WWWW iiii") / 96.0);
  EXPECT_DOUBLE_EQ(pdf.LineHeight(), screen.height / 96.0);
  EXPECT_EQ(pdf.GetFont().name, "Courier New");
  // A size change keeps the face; a pushed font comes back with it.
  pdf.PushFont();
  font.name = "Times New Roman";
  pdf.SetFont(font);
  pdf.SetFontSize(12);
  EXPECT_DOUBLE_EQ(pdf.TextWidth("Wide"),
                   FontEngine::Shared().Resolve({"Times New Roman"}).AtSize(16).Width("Wide") / 96.0);
  pdf.PopFont();
  EXPECT_EQ(pdf.GetFont().name, "Courier New");
  EXPECT_DOUBLE_EQ(pdf.TextWidth("WWWW iiii"), screen.Width("WWWW iiii") / 96.0);
}

}  // namespace
}  // namespace talvern
