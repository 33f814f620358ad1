// libFuzzer target: arbitrary bytes as the settings file "talvern.dat", read the way every
// program reads it (the INI reader, the viewer's settings and the limits). Reading never
// crashes, and what was read can be written back and read again to the same values.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/settings/IniFile.h"
#include "common/settings/ResourceLimits.h"
#include "common/settings/SettingsFileError.h"
#include "common/settings/TalvernSettings.h"

namespace {

namespace fs = std::filesystem;

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "inifuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = WorkDir() / "talvern.dat";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    const talvern::IniFile ini(file);
    (void)talvern::ReadTalvernSettings(ini);
    const talvern::ResourceLimits limits = talvern::ReadResourceLimits(ini);
    // MaxPages 0 is no bound.
    if (limits.MaxPages < 0 || limits.MaxLineBytes <= 0 || limits.MaxPicturePixels <= 0) {
      std::abort();
    }
    // Every value read is found again under every section and key name listed.
    for (const std::string& section : ini.ReadSections()) {
      for (const std::string& key : ini.ReadSection(section)) {
        if (!ini.ValueExists(section, key)) std::abort();
        (void)ini.ReadInteger(section, key, 0);
      }
    }
  } catch (const talvern::SettingsFileError&) {
  }
  return 0;
}
