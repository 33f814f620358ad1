#include "pdf/FontEngineInfoProvider.h"
#include "pdf/PdfError.h"

namespace talvern {

namespace {
// The face that stands in for one that cannot be embedded: Arial's metric-compatible face.
constexpr const char* kFallbackFace = "Liberation Sans";
}  // namespace

void FontEngineInfoProvider::FillFontData(const TRpPDFFont& font, TRpTTFontData& data) {
  const FontFace* chosen = &engine_.Resolve(FontKey{font.TrueTypeName, font.Bold, font.Italic});
  if (!chosen->IsTrueType()) {
    const std::string refused = chosen->FamilyName();
    const FontFace& fallback = engine_.Resolve(FontKey{kFallbackFace, font.Bold, font.Italic});
    if (!fallback.IsTrueType()) throw PdfError("The font is not TrueType-" + refused);
    if (OnMessage) {
      OnMessage("The font is not TrueType-" + refused + "; \"" + font.TrueTypeName +
                "\" is written in " + fallback.FamilyName() + " instead");
    }
    chosen = &fallback;
  }
  const FontFace& face = *chosen;
  data.PdfName = TrueTypePdfName(face.FamilyName(), font.Bold, font.Italic);
  data.Descriptor = face.PdfDescriptor();
  for (int code = 0; code < 256; ++code) data.Advance[code] = face.AdvanceEm(static_cast<std::uint8_t>(code));
  for (const KerningPair& pair : face.KerningPairs()) data.Kerning.Set(pair.first, pair.second, pair.amount);
  // A font whose file cannot be read is still usable, as a linked font.
  if (font.Kind == PdfFontKind::EmbeddedTrueType) data.FontFile = face.FileBytes();
  data.Embedded = !data.FontFile.empty();
}

}  // namespace talvern
