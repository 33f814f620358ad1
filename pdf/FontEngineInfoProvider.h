// The font-data provider of the programs: TrueType data from the system's font engine.
//
// Contract: the engine must outlive the provider; faces are resolved by the font's
// TrueType name and its bold and italic flags. A face that is not TrueType (a Type 1 or
// CFF font that fontconfig found for the name) cannot be written as a TrueType font: the
// metric-compatible face of Arial (Liberation Sans) takes its place, with a message to
// OnMessage, so that one face never loses a whole report. Only when that face is missing
// too is PdfError thrown.
#pragma once

#include <functional>
#include <string>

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

  /// Receives the message of a face replaced by the fallback (none: no message).
  std::function<void(const std::string&)> OnMessage;

 private:
  FontEngine& engine_;
};

}  // namespace talvern
