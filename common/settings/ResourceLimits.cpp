#include "common/settings/ResourceLimits.h"

#include <charconv>
#include <string>

#include "common/settings/IniFile.h"

namespace talvern {

namespace {

constexpr std::string_view kLimits = "Limits";

// The key as a positive 64-bit number; def when missing or anything else.
std::int64_t ReadBound(const IniFile& ini, std::string_view key, std::int64_t def) {
  const std::string text = ini.ReadString(kLimits, key, "");
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) {
    return def;
  }
  return value;
}

}  // namespace

ResourceLimits ReadResourceLimits(const IniFile& ini) {
  ResourceLimits limits;
  limits.MaxPicturePixels = ReadBound(ini, "MaxPicturePixels", limits.MaxPicturePixels);
  limits.MaxPages = ReadBound(ini, "MaxPages", limits.MaxPages);
  limits.MaxLineBytes = ReadBound(ini, "MaxLineBytes", limits.MaxLineBytes);
  limits.MaxBlockBytes = ReadBound(ini, "MaxBlockBytes", limits.MaxBlockBytes);
  limits.MaxIncludedLines = ReadBound(ini, "MaxIncludedLines", limits.MaxIncludedLines);
  limits.MaxBandLines = ReadBound(ini, "MaxBandLines", limits.MaxBandLines);
  limits.MaxVariables = ReadBound(ini, "MaxVariables", limits.MaxVariables);
  limits.MaxReportBytes = ReadBound(ini, "MaxReportBytes", limits.MaxReportBytes);
  return limits;
}

}  // namespace talvern
