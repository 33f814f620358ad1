#include "common/fonts/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "common/fonts/FontMatcher.h"
#include "common/fonts/FreeTypeFace.h"
#include "common/fonts/StandardFaces.h"

namespace talvern {

namespace {

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

FT_Library NewLibrary() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType: cannot initialise the library");
  return library;
}

// Face names match without regard to ASCII case, as Windows font names do.
std::string FoldCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

struct FontEngine::Impl {
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library{NewLibrary()};
  fonts::FontMatcher matcher;
  // Faces by file and index: several keys (say "Arial" and "Helvetica") may share one.
  std::map<std::pair<std::string, int>, std::unique_ptr<fonts::FreeTypeFace>> faces;
  std::map<std::tuple<std::string, bool, bool>, const FontFace*> byKey;

  const FontFace& Load(const fonts::FontLocation& location) {
    auto id = std::pair{location.path, location.index};
    auto it = faces.find(id);
    if (it == faces.end())
      it = faces.emplace(id, fonts::FreeTypeFace::Open(library.get(), location.path, location.index)).first;
    return *it->second;
  }
};

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {}

FontEngine::~FontEngine() = default;

const FontFace& FontEngine::Resolve(const FontKey& key) {
  auto id = std::tuple{FoldCase(key.face), key.bold, key.italic};
  if (auto it = impl_->byKey.find(id); it != impl_->byKey.end()) return *it->second;

  // A standard name measures and draws as the common face it stands for, whatever
  // fontconfig would make of the name itself.
  if (std::optional<FontKey> common = fonts::CommonFaceFor(key)) {
    const FontFace& face = Resolve(*common);
    impl_->byKey.emplace(id, &face);
    return face;
  }

  std::set<std::pair<std::string, int>> failed;
  std::string firstFailure;
  auto tryLoad = [&](const fonts::FontLocation& location) -> const FontFace* {
    if (!failed.insert({location.path, location.index}).second) return nullptr;
    try {
      return &impl_->Load(location);
    } catch (const fonts::FontFileError& error) {
      if (firstFailure.empty()) firstFailure = error.what();
      return nullptr;
    }
  };

  // The named face first. A missing or damaged font file is no reason to stop a report:
  // then the faces fontconfig prefers by default for the same style, best first.
  const FontFace* face = nullptr;
  if (auto best = impl_->matcher.Match(key)) face = tryLoad(*best);
  if (!face) {
    for (const fonts::FontLocation& location : impl_->matcher.Candidates({"", key.bold, key.italic}))
      if ((face = tryLoad(location))) break;
  }
  if (!face) {
    if (failed.empty()) throw std::runtime_error("no usable font for \"" + key.face + "\": fontconfig lists no font files");
    throw std::runtime_error("no usable font for \"" + key.face + "\": " + firstFailure + " (" +
                             std::to_string(failed.size()) + " font files tried)");
  }
  impl_->byKey.emplace(id, face);
  return *face;
}

FontEngine& FontEngine::Shared() {
  static FontEngine engine;
  return engine;
}

}  // namespace talvern
