// Directories the report fuzz targets share: a private working directory made once per
// process, and the directory IMG looks in first (TALVERN_FUZZ_SEARCH_DIR, set by
// scripts/fuzz.sh to a few small pictures, so that IMG reaches the picture loaders).
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace talvern::fuzz {

inline const std::string& WorkDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/talvern-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return dir;
}

/// The search directory with its trailing "/", or empty when none is given.
inline const std::string& SearchDir() {
  static const std::string dir = [] {
    const char* given = std::getenv("TALVERN_FUZZ_SEARCH_DIR");
    return given != nullptr && *given != '\0' ? std::string(given) + "/" : std::string();
  }();
  return dir;
}

}  // namespace talvern::fuzz
