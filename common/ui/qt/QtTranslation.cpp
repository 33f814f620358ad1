#include "common/ui/qt/QtTranslation.h"

#include "common/ui/TTamSkins.h"
#include "common/ui/qt/QtComponent.h"

namespace talvern {

void TranslateApplication(const std::string& programDir, const GeneralSettings& general) {
  QtApplicationComponent app;
  TTamIdioma lang;
  lang.LanguageFile = LanguageFilePath(programDir, general);
  lang.ObjStart = &app;
  lang.Translate();
}

void ApplySkinToApplication(const std::string& programDir, const GeneralSettings& general,
                            const std::vector<std::string>& properties) {
  if (!UsesSkin(general)) return;
  QtApplicationComponent app;
  TTamSkins skin;
  skin.LanguageFile = SkinFilePath(programDir, general);
  skin.Properties = properties;
  skin.ObjStart = &app;
  skin.ApplySkin();
}

TTamIdioma MessageTranslator(const std::string& programDir, const GeneralSettings& general) {
  TTamIdioma lang;
  lang.LanguageFile = LanguageFilePath(programDir, general);
  return lang;
}

}  // namespace talvern
