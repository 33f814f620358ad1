/*
 * Maps a TRpPDFFont to one of the fourteen standard font resources and to a table of 256 widths.
 * Tables are built once, on first use. Helvetica and Times get their core metrics, with their
 * style offset choosing the face. Every other kind, including Courier and the TrueType kinds, gets
 * the fixed table.
 */
#include "pdf/PdfFont.h"

#include "pdf/CoreFontMetrics.h"

namespace talvern {

namespace {

// Entry k-1 is resource /Fk; families come in blocks of four: plain, bold, oblique, bold oblique.
constexpr const char* kStandardNames[kStandardFontCount] = {
    "Helvetica",   "Helvetica-Bold",   "Helvetica-Oblique",   "Helvetica-BoldOblique",
    "Courier",     "Courier-Bold",     "Courier-Oblique",     "Courier-BoldOblique",
    "Times-Roman", "Times-Bold",       "Times-Italic",        "Times-BoldItalic",
    "Symbol",      "ZapfDingbats"};

using WidthTable = std::array<std::uint16_t, 256>;

// Codes below 32 take the fixed width, except the line-break and null codes.
WidthTable MakeTable(const std::uint16_t* core) {
  WidthTable table{};
  for (int code = 0; code < 256; ++code)
    table[code] = code < 32 ? 600 : (core ? core[code - 32] : 600);
  table[0] = table[10] = table[13] = 0;
  return table;
}

struct Tables {
  WidthTable fixed = MakeTable(nullptr);
  std::array<WidthTable, kCoreFaceCount> core{};
  Tables() {
    for (int face = 0; face < kCoreFaceCount; ++face) core[face] = MakeTable(kCoreFontWidths[face]);
  }
};

// A function-local static builds the tables on the first call.
const Tables& AllTables() {
  static const Tables tables;
  return tables;
}

// Example: bold italic Times gives 9 + 3 = 12, "Times-BoldItalic".
int StyleOffset(const TRpPDFFont& font) { return (font.Bold ? 1 : 0) + (font.Italic ? 2 : 0); }

}  // namespace

const char* StandardFontName(int k) {
  // A number outside 1..14 gives an empty name.
  return k >= 1 && k <= kStandardFontCount ? kStandardNames[k - 1] : "";
}

int StandardFontResource(const TRpPDFFont& font) {
  switch (font.Kind) {
    case PdfFontKind::Courier: return 5 + StyleOffset(font);
    case PdfFontKind::TimesRoman: return 9 + StyleOffset(font);
    case PdfFontKind::Symbol: return 13;
    case PdfFontKind::ZapfDingbats: return 14;
    // Helvetica and both TrueType kinds land here, on resources 1 to 4.
    default: return 1 + StyleOffset(font);
  }
}

const std::array<std::uint16_t, 256>& StandardFontWidths(const TRpPDFFont& font) {
  const Tables& tables = AllTables();
  switch (font.Kind) {
    case PdfFontKind::Helvetica: return tables.core[StyleOffset(font)];
    case PdfFontKind::TimesRoman: return tables.core[4 + StyleOffset(font)];
    default: return tables.fixed;
  }
}

}  // namespace talvern
