// One call per pass for the programs with windows: translate every open window with the
// language of talvern.dat, skin them with its skin, look up messages.
//
// Contract: call after the windows exist (they are found as the application's top-level
// widgets with an objectName). Nothing here throws; bad entries warn on standard error.
#pragma once

#include <string>
#include <vector>

#include "common/settings/TalvernSettings.h"
#include "common/ui/TTamIdioma.h"

namespace talvern {

/// Translates every window with programDir/<Language>.
void TranslateApplication(const std::string& programDir, const GeneralSettings& general);

/// Applies programDir/Skins/<Skin> to every window unless the skin is "Default"; with a
/// non-empty properties list only those keys (e.g. ViewerSkinProperties()).
void ApplySkinToApplication(const std::string& programDir, const GeneralSettings& general,
                            const std::vector<std::string>& properties = {});

/// A translation component set to programDir/<Language>, for TranslateMessage look-ups.
TTamIdioma MessageTranslator(const std::string& programDir, const GeneralSettings& general);

}  // namespace talvern
