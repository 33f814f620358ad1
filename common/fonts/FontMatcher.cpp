/*
 * Turns a FontKey into fontconfig queries and answers them as font file locations. PatternOf
 * builds the query from the face name (as UTF-8), weight and slant, then applies the
 * configuration's substitutions. Match takes fontconfig's single best font, and Candidates takes
 * its whole sorted list. Both read each result through LocationOf. A failed pattern yields no
 * match or an empty list rather than an exception.
 */
#include "common/fonts/FontMatcher.h"

#include <stdexcept>

#include "common/fonts/Win1252Unicode.h"

namespace talvern::fonts {

namespace {

// fontconfig compares family names as UTF-8; report text is Windows-1252.
std::string Utf8OfWin1252(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char byte : text) {
    char32_t c = UnicodeOfWin1252(byte);
    // One byte below 0x80, two up to 0x7FF, three above; U+00E9 gives C3 A9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::optional<FontLocation> LocationOf(const FcPattern* font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  int index = 0;
  // A font without an index entry is taken as the file's first face, 0.
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  return FontLocation{reinterpret_cast<const char*>(file), index};
}

}  // namespace

FontMatcher::FontMatcher() : config_(FcInitLoadConfigAndFonts()) {
  if (!config_) throw std::runtime_error("fontconfig: cannot load the font configuration");
}

FontMatcher::PatternPtr FontMatcher::PatternOf(const FontKey& key) const {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  // With no family set, the substitutions below choose fontconfig's default family.
  if (!key.face.empty()) {
    std::string family = Utf8OfWin1252(key.face);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, key.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Configuration rules must run before FcDefaultSubstitute, which only fills values still unset.
  if (!FcConfigSubstitute(config_.get(), pattern.get(), FcMatchPattern)) return nullptr;
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

std::optional<FontLocation> FontMatcher::Match(const FontKey& key) const {
  PatternPtr pattern = PatternOf(key);
  if (!pattern) return std::nullopt;
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(config_.get(), pattern.get(), &result));
  if (!match) return std::nullopt;
  return LocationOf(match.get());
}

std::vector<FontLocation> FontMatcher::Candidates(const FontKey& key) const {
  std::vector<FontLocation> locations;
  PatternPtr pattern = PatternOf(key);
  if (!pattern) return locations;
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
      FcFontSort(config_.get(), pattern.get(), FcFalse, nullptr, &result), FcFontSetDestroy);
  if (!fonts) return locations;
  for (int i = 0; i < fonts->nfont; ++i)
    if (auto location = LocationOf(fonts->fonts[i])) locations.push_back(std::move(*location));
  return locations;
}

}  // namespace talvern::fonts
