// Face resolution through fontconfig: the Windows core names reach the metric-compatible
// Liberation faces, unknown names get fontconfig's own default, and keys are cached.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "common/fonts/FontEngine.h"

namespace talvern {
namespace {

// Only file names are compared, because the font directories differ between installations.
std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

struct ResolveCase {
  const char* face;
  bool bold, italic;
  const char* file;
  const char* family;
};

// The last case is in lower case: family names must match regardless of case.
constexpr ResolveCase kResolveCases[] = {
    {"Arial", false, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
    {"Arial", true, false, "LiberationSans-Bold.ttf", "Liberation Sans"},
    {"Arial", false, true, "LiberationSans-Italic.ttf", "Liberation Sans"},
    {"Arial", true, true, "LiberationSans-BoldItalic.ttf", "Liberation Sans"},
    {"Times New Roman", false, false, "LiberationSerif-Regular.ttf", "Liberation Serif"},
    {"Times New Roman", true, false, "LiberationSerif-Bold.ttf", "Liberation Serif"},
    {"Times New Roman", false, true, "LiberationSerif-Italic.ttf", "Liberation Serif"},
    {"Times New Roman", true, true, "LiberationSerif-BoldItalic.ttf", "Liberation Serif"},
    {"Courier New", false, false, "LiberationMono-Regular.ttf", "Liberation Mono"},
    {"Courier New", true, false, "LiberationMono-Bold.ttf", "Liberation Mono"},
    {"Courier New", false, true, "LiberationMono-Italic.ttf", "Liberation Mono"},
    {"Courier New", true, true, "LiberationMono-BoldItalic.ttf", "Liberation Mono"},
    {"arial", false, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
};

TEST(FontResolve, WindowsCoreNamesReachLiberationFaces) {
  FontEngine engine;
  for (const ResolveCase& c : kResolveCases) {
    SCOPED_TRACE(std::string(c.face) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
    const FontFace& face = engine.Resolve({c.face, c.bold, c.italic});
    EXPECT_EQ(BaseName(face.FilePath()), c.file);
    EXPECT_EQ(face.FamilyName(), c.family);
    EXPECT_EQ(face.Bold(), c.bold);
    EXPECT_EQ(face.Italic(), c.italic);
    // Each resolved face is expected at index 0 within its file.
    EXPECT_EQ(face.FaceIndex(), 0);
    EXPECT_TRUE(face.IsTrueType());
  }
}

// fc-match is fontconfig's own answer for a pattern: the engine must agree with it.
std::string FcMatchFile(const std::string& pattern) {
  // The pattern is single-quoted for the shell. -f '%{file}' prints only the path, with no
  // newline, so the output compares directly with FilePath().
  std::string command = "fc-match -f '%{file}' '" + pattern + "'";
  // The deleter is pclose, so the pipe is closed on every return path.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  // A failed popen gives an empty answer, and the ASSERT in the test below stops on that.
  if (!pipe) return {};
  std::string out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

TEST(FontResolve, EmptyAndUnknownNamesGetFontconfigsDefault) {
  struct Case {
    FontKey key;
    // Each pattern mirrors a FontKey. An empty family contributes only weight and slant, bold
    // becomes weight=bold, and italic becomes slant=italic.
    const char* pattern;
  } cases[] = {
      {{"", false, false}, ":weight=regular:slant=roman"},
      {{"", true, true}, ":weight=bold:slant=italic"},
      {{"No Such Face Anywhere", false, false}, "No Such Face Anywhere:weight=regular:slant=roman"},
      {{"No Such Face Anywhere", true, false}, "No Such Face Anywhere:weight=bold:slant=roman"},
  };
  FontEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::string expected = FcMatchFile(c.pattern);
    ASSERT_FALSE(expected.empty()) << "fc-match gave no answer";
    EXPECT_EQ(engine.Resolve(c.key).FilePath(), expected);
  }
}

TEST(FontResolve, SameKeyGivesSameFaceAndNamesShareFiles) {
  FontEngine engine;
  const FontFace& first = engine.Resolve({"Arial", true, false});
  // Resolve caches by key and returns the same object for a repeated key.
  EXPECT_EQ(&engine.Resolve({"Arial", true, false}), &first);
  EXPECT_EQ(&engine.Resolve({"ARIAL", true, false}), &first);
  // A different name that resolves to the same file gives the very same face, so faces are shared
  // by what they resolve to, not by the name asked for.
  EXPECT_EQ(&engine.Resolve({"Liberation Sans", true, false}), &first);
  // Bold is part of the key, so regular Arial is a different object.
  EXPECT_NE(&engine.Resolve({"Arial", false, false}), &first);
}

TEST(FontResolve, SharedEngineIsOneObject) {
  // Shared() returns one engine for every caller.
  EXPECT_EQ(&FontEngine::Shared(), &FontEngine::Shared());
  EXPECT_EQ(FontEngine::Shared().Resolve({"Arial"}).FamilyName(), "Liberation Sans");
}

TEST(FontResolve, CffFontIsNotTrueType) {
  FontEngine engine;
  const FontFace& face = engine.Resolve({"Nimbus Sans", false, false});
  // The family check comes first, so a missing package stops the test with that message rather
  // than failing on the outline type.
  ASSERT_EQ(face.FamilyName(), "Nimbus Sans") << "fonts-urw-base35 is not installed";
  EXPECT_FALSE(face.IsTrueType());
}

}  // namespace
}  // namespace talvern
