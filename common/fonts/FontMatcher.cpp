#include "common/fonts/FontMatcher.h"

#include <stdexcept>

#include "common/fonts/Win1252Unicode.h"

namespace talvern::fonts {

namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// fontconfig compares family names as UTF-8; report text is Windows-1252.
std::string Utf8OfWin1252(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char byte : text) {
    char32_t c = UnicodeOfWin1252(byte);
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

}  // namespace

FontMatcher::FontMatcher() : config_(FcInitLoadConfigAndFonts()) {
  if (!config_) throw std::runtime_error("fontconfig: cannot load the font configuration");
}

std::optional<FontLocation> FontMatcher::Match(const FontKey& key) const {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  if (!key.face.empty()) {
    std::string family = Utf8OfWin1252(key.face);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, key.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (!FcConfigSubstitute(config_.get(), pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(config_.get(), pattern.get(), &result));
  if (!match) return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  int index = 0;
  if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  return FontLocation{reinterpret_cast<const char*>(file), index};
}

}  // namespace talvern::fonts
