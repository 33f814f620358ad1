// Which PDF font a report font becomes in each font mode.
#include <gtest/gtest.h>

#include "pdf/PdfPrintObject.h"

namespace talvern {
namespace {

// One row of the mapping table: the report font's name and the font mode go in. The PDF font kind,
// the name the print object reports, and the TrueType name with its blanks removed are expected
// out.
struct MappingCase {
  const char* name;
  PdfFontMode mode;
  PdfFontKind kind;
  const char* pdfName;    // the name the print object reports and measures by
  const char* noSpaces;   // TrueType name without blanks, empty for standard fonts
};

class PdfFontMappingTest : public ::testing::TestWithParam<MappingCase> {};

// Size, colour and bold are given values other than their defaults, so each row also checks that
// they reach the PDF font unchanged whatever kind is chosen, and that italic stays off.
TEST_P(PdfFontMappingTest, MapsNameToKind) {
  const MappingCase& c = GetParam();
  PrintFont font;
  font.name = c.name;
  font.size = 12;
  font.color = 0x0000FF;
  font.style.bold = true;
  const TRpPDFFont pdf = MapPdfFont(font, c.mode);
  EXPECT_EQ(pdf.Kind, c.kind);
  EXPECT_EQ(PdfFontName(pdf), c.pdfName);
  EXPECT_EQ(pdf.TrueTypeNameNoSpaces, c.noSpaces);
  EXPECT_EQ(pdf.Size, 12);
  EXPECT_EQ(pdf.Color, 0x0000FFu);
  EXPECT_TRUE(pdf.Bold);
  EXPECT_FALSE(pdf.Italic);
}

// In Internals mode every name lands on a standard font: "courier" matches Courier despite its
// case, while "Courier New" and "Arial" fall to Helvetica. Names that match a standard font stay
// standard in Linked and Embedded modes too. Only "Courier New" becomes TrueType there, linked in
// Linked mode and embedded in both Embedded and Images modes.
INSTANTIATE_TEST_SUITE_P(
    Modes, PdfFontMappingTest,
    ::testing::Values(
        MappingCase{"Courier New", PdfFontMode::Internals, PdfFontKind::Helvetica, "Helvetica", ""},
        MappingCase{"courier", PdfFontMode::Internals, PdfFontKind::Courier, "Courier", ""},
        MappingCase{"Times New Roman", PdfFontMode::Internals, PdfFontKind::TimesRoman, "Times Roman", ""},
        MappingCase{"Symbol", PdfFontMode::Internals, PdfFontKind::Symbol, "Symbol", ""},
        MappingCase{"Arial", PdfFontMode::Internals, PdfFontKind::Helvetica, "Helvetica", ""},
        MappingCase{"Arial", PdfFontMode::Linked, PdfFontKind::Helvetica, "Helvetica", ""},
        MappingCase{"helvetica", PdfFontMode::Embedded, PdfFontKind::Helvetica, "Helvetica", ""},
        MappingCase{"Courier New", PdfFontMode::Linked, PdfFontKind::LinkedTrueType, "Courier New", "CourierNew"},
        MappingCase{"Courier New", PdfFontMode::Embedded, PdfFontKind::EmbeddedTrueType, "Courier New", "CourierNew"},
        MappingCase{"Courier New", PdfFontMode::Images, PdfFontKind::EmbeddedTrueType, "Courier New", "CourierNew"}));

// Settings 2 and 3 name Embedded and Images. Both 7, above the list, and -1, below it, read as
// Internals instead of failing.
TEST(PdfFontModeTest, SettingValuesOutsideTheListReadAsInternals) {
  EXPECT_EQ(PdfFontModeFromSetting(2), PdfFontMode::Embedded);
  EXPECT_EQ(PdfFontModeFromSetting(3), PdfFontMode::Images);
  EXPECT_EQ(PdfFontModeFromSetting(7), PdfFontMode::Internals);
  EXPECT_EQ(PdfFontModeFromSetting(-1), PdfFontMode::Internals);
}

}  // namespace
}  // namespace talvern
