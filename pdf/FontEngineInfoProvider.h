// The font-data provider of the programs: TrueType data from the system's font engine.
//
// Contract: the engine must outlive the provider; faces are resolved by the font's
// TrueType name and its bold and italic flags.
#pragma once

#include "common/fonts/FontEngine.h"
#include "pdf/PdfTrueTypeFonts.h"

namespace talvern {

/// A TRpGDIInfoProvider backed by a FontEngine (fontconfig and FreeType).
class FontEngineInfoProvider : public TRpGDIInfoProvider {
 public:
  /// Uses the given engine, which must outlive the provider.
  explicit FontEngineInfoProvider(FontEngine& engine) : engine_(engine) {}
  /// Resolves the face by TrueType name, bold and italic, and copies its PDF data.
  void FillFontData(const TRpPDFFont& font, TRpTTFontData& data) override;

 private:
  FontEngine& engine_;
};

}  // namespace talvern
