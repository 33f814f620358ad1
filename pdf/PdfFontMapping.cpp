// Which PDF font a report font becomes in each font mode: one table for talvernpdf, the
// CGI program and the viewer's PDF export, so that a report is written alike by all.
#include <algorithm>
#include <cctype>

#include "pdf/PdfPrintObject.h"

namespace talvern {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace

PdfFontMode PdfFontModeFromSetting(int value) {
  if (value < 0 || value > 3) return PdfFontMode::Internals;
  return static_cast<PdfFontMode>(value);
}

TRpPDFFont PdfFontStyledAs(const PrintFont& font) {
  TRpPDFFont pdf;
  pdf.Kind = PdfFontKind::Helvetica;
  pdf.Size = font.size;
  pdf.Color = font.color;
  pdf.Bold = font.style.bold;
  pdf.Italic = font.style.italic;
  pdf.Underline = font.style.underline;
  pdf.StrikeOut = font.style.strikeOut;
  return pdf;
}

void UseTrueTypeFace(TRpPDFFont& pdf, const PrintFont& font, PdfFontMode mode) {
  pdf.Kind = mode == PdfFontMode::Linked ? PdfFontKind::LinkedTrueType : PdfFontKind::EmbeddedTrueType;
  pdf.TrueTypeName = font.name;
  pdf.TrueTypeNameNoSpaces = WithoutSpaces(font.name);
}

TRpPDFFont MapPdfFont(const PrintFont& font, PdfFontMode mode) {
  TRpPDFFont pdf = PdfFontStyledAs(font);
  const std::string name = Upper(font.name);
  if (mode == PdfFontMode::Internals) {
    // Only these exact names count: "Courier New" is written in Helvetica.
    if (name == "COURIER") {
      pdf.Kind = PdfFontKind::Courier;
    } else if (name == "TIMES NEW ROMAN") {
      pdf.Kind = PdfFontKind::TimesRoman;
    } else if (name == "SYMBOL") {
      pdf.Kind = PdfFontKind::Symbol;
    }
  } else if (name == "COURIER") {
    // The standard Courier, as the viewer's export writes it: its metrics are those the
    // name is measured by, and it needs no font file.
    pdf.Kind = PdfFontKind::Courier;
  } else if (name != "ARIAL" && name != "HELVETICA") {
    UseTrueTypeFace(pdf, font, mode);
  }
  return pdf;
}

std::string PdfFontName(const TRpPDFFont& font) {
  switch (font.Kind) {
    case PdfFontKind::Helvetica:
      return "Helvetica";
    case PdfFontKind::Courier:
      return "Courier";
    case PdfFontKind::TimesRoman:
      return "Times Roman";
    case PdfFontKind::Symbol:
      return "Symbol";
    case PdfFontKind::ZapfDingbats:
      return "ZapfDingbats";
    case PdfFontKind::LinkedTrueType:
    case PdfFontKind::EmbeddedTrueType:
      break;
  }
  return font.TrueTypeName;
}

}  // namespace talvern
