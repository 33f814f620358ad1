/*
 * Reads every settings key through the shared table, keeping only the limits.
 */
#include "common/settings/ResourceLimits.h"

#include "common/settings/TalvernSettings.h"

namespace talvern {

ResourceLimits ReadResourceLimits(const IniFile& ini) { return ReadTalvernSettings(ini).Limits; }

}  // namespace talvern
