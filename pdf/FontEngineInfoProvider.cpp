#include "pdf/FontEngineInfoProvider.h"
#include "pdf/PdfError.h"

namespace talvern {

void FontEngineInfoProvider::FillFontData(const TRpPDFFont& font, TRpTTFontData& data) {
  const FontFace& face = engine_.Resolve(FontKey{font.TrueTypeName, font.Bold, font.Italic});
  if (!face.IsTrueType()) throw PdfError("The font is not TrueType-" + face.FamilyName());
  data.PdfName = TrueTypePdfName(face.FamilyName(), font.Bold, font.Italic);
  data.Descriptor = face.PdfDescriptor();
  for (int code = 0; code < 256; ++code) data.Advance[code] = face.AdvanceEm(static_cast<std::uint8_t>(code));
  for (const KerningPair& pair : face.KerningPairs()) data.Kerning.Set(pair.first, pair.second, pair.amount);
  // A font whose file cannot be read is still usable, as a linked font.
  if (font.Kind == PdfFontKind::EmbeddedTrueType) data.FontFile = face.FileBytes();
  data.Embedded = !data.FontFile.empty();
}

}  // namespace talvern
