// The standard family names resolve to the faces of the common faces they stand for,
// before fontconfig: Helvetica measures and draws exactly as Arial does.
#include <gtest/gtest.h>

#include <string>

#include "common/fonts/FontEngine.h"
#include "common/fonts/StandardFaces.h"

namespace talvern {
namespace {

struct StandardCase {
  FontKey standard;
  FontKey common;
};

const StandardCase kCases[] = {
    {{"Helvetica", false, false}, {"Arial", false, false}},
    {{"helvetica", true, false}, {"Arial", true, false}},
    {{"Helvetica-Bold", false, false}, {"Arial", true, false}},
    {{"Helvetica-Oblique", false, false}, {"Arial", false, true}},
    {{"Helvetica-BoldOblique", false, false}, {"Arial", true, true}},
    {{"Times", false, false}, {"Times New Roman", false, false}},
    {{"Times-Roman", false, true}, {"Times New Roman", false, true}},
    {{"Times Roman", false, false}, {"Times New Roman", false, false}},
    {{"TIMES-BOLD", false, false}, {"Times New Roman", true, false}},
    {{"Times-Italic", true, false}, {"Times New Roman", true, true}},
    {{"Times-BoldItalic", false, false}, {"Times New Roman", true, true}},
    {{"Courier", false, false}, {"Courier New", false, false}},
    {{"Courier-Bold", false, false}, {"Courier New", true, false}},
    {{"Courier-Oblique", false, false}, {"Courier New", false, true}},
    {{"courier-boldoblique", false, false}, {"Courier New", true, true}},
};

TEST(StandardFaces, NamesStandForTheCommonFaces) {
  FontEngine engine;
  for (const StandardCase& c : kCases) {
    SCOPED_TRACE(c.standard.face + (c.standard.bold ? " bold" : "") + (c.standard.italic ? " italic" : ""));
    const std::optional<FontKey> common = fonts::CommonFaceFor(c.standard);
    ASSERT_TRUE(common.has_value());
    EXPECT_EQ(*common, c.common);
    // The very face the common name gets: same file, same measurements.
    EXPECT_EQ(&engine.Resolve(c.standard), &engine.Resolve(c.common));
  }
}

TEST(StandardFaces, ReachTheMetricCompatibleTrueTypeFaces) {
  FontEngine engine;
  const struct {
    const char* name;
    const char* family;
  } cases[] = {{"Helvetica", "Liberation Sans"}, {"Times", "Liberation Serif"},
               {"Times Roman", "Liberation Serif"}, {"Courier", "Liberation Mono"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FontFace& face = engine.Resolve({c.name, false, false});
    EXPECT_EQ(face.FamilyName(), c.family);
    // TrueType, so that the linked and embedded font modes can write it.
    EXPECT_TRUE(face.IsTrueType());
  }
  // A 10-point Helvetica line is as high as a 10-point Arial line (15 pixels at 96 dpi).
  EXPECT_EQ(engine.Resolve({"Helvetica"}).AtSize(10 * 96 / 72.0).height,
            engine.Resolve({"Arial"}).AtSize(10 * 96 / 72.0).height);
}

TEST(StandardFaces, OtherNamesAreLeftToFontconfig) {
  for (const char* name : {"Arial", "Courier New", "Times New Roman", "Helvetica Neue", "Courier10",
                           "TimesNewRoman", "Nimbus Sans", "", "Symbol"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fonts::CommonFaceFor({name, false, false}).has_value());
  }
}

}  // namespace
}  // namespace talvern
