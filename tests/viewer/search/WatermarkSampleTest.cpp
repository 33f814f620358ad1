// The watermark dialog's sample page: its font size, its transparency and its directions.
#include <gtest/gtest.h>

#include "viewer/watermark/WatermarkSample.h"

namespace talvern {
namespace {

int InkedPixels(const RgbBitmap& bitmap) {
  int inked = 0;
  for (int y = 0; y < bitmap.height(); ++y) {
    // A pixel counts as inked when it is anything but pure white.
    for (int x = 0; x < bitmap.width(); ++x) inked += bitmap.pixel(x, y) != Rgb{255, 255, 255};
  }
  return inked;
}

TEST(WatermarkSample, FontSizeStandsForAPageEightAndAHalfInchesWide) {
  struct Case {
    int size, expected;
  } cases[] = {{48, 11}, {72, 17}, {10, 2}, {5, 1}, {4, 1}, {1, 1}};
  for (const Case& c : cases) EXPECT_EQ(SampleFontSize(c.size, kSampleWidth), c.expected) << c.size;
}

TEST(WatermarkSample, TransparencyTenGivesAWhiteSampleAndAnEmptyTextDrawsNothing) {
  WatermarkSampleSettings settings;
  settings.text = "CONFIDENTIAL";
  settings.font.size = 48;
  // With red in the low byte, 0xFF0000 is blue.
  settings.font.color = 0xFF0000;  // blue
  settings.transparency = 5;
  EXPECT_GT(InkedPixels(WatermarkSample(settings)), 50);
  settings.transparency = 10;
  // Transparency 10 leaves no ink at all, while 5 still draws visibly.
  EXPECT_EQ(InkedPixels(WatermarkSample(settings)), 0);
  settings.transparency = 0;
  settings.text.clear();
  // With no text there is nothing to draw, even at full opacity.
  EXPECT_EQ(InkedPixels(WatermarkSample(settings)), 0);
}

TEST(WatermarkSample, EveryDirectionDrawsInsideTheSampleAndASmallFontStillShows) {
  WatermarkSampleSettings settings;
  settings.text = "DRAFT";
  settings.font.size = 48;
  settings.transparency = 0;
  // Directions 0 to 3 must each put ink inside the sample.
  for (int direction = 0; direction <= 3; ++direction) {
    settings.direction = direction;
    EXPECT_GT(InkedPixels(WatermarkSample(settings)), 50) << direction;
  }
  // Size 3 is still drawn; the minimum of 1 keeps small fonts visible.
  settings.font.size = 3;
  settings.direction = 0;
  EXPECT_GT(InkedPixels(WatermarkSample(settings)), 0);
}

}  // namespace
}  // namespace talvern
