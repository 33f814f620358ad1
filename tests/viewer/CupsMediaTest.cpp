// Paper kinds as CUPS media names, and the printer choice without a server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/values/PaperSizes.h"
#include "viewer/printing/CupsDestinations.h"
#include "viewer/printing/CupsJob.h"

namespace talvern {
namespace {

struct MediaCase {
  PaperSizes kind;
  PaperDimensions inches;
  const char* media;
};

TEST(CupsMediaName, StandardNamesForTheKinds) {
  const MediaCase cases[] = {
      {PaperSizes::PAPER_LETTER, {8.5, 11}, "na_letter_8.5x11in"},
      {PaperSizes::PAPER_LEGAL, {8.5, 14}, "na_legal_8.5x14in"},
      // The viewer's table rounds A4 to 8.3 x 11.7 inches; the kind decides the name.
      {PaperSizes::PAPER_A4, ViewerPaperDimensions(PaperSizes::PAPER_A4), "iso_a4_210x297mm"},
      {PaperSizes::PAPER_A3, ViewerPaperDimensions(PaperSizes::PAPER_A3), "iso_a3_297x420mm"},
      {PaperSizes::PAPER_ENV_DL, ViewerPaperDimensions(PaperSizes::PAPER_ENV_DL), "iso_dl_110x220mm"},
      {PaperSizes::PAPER_CUSTOM, {4, 6}, "na_index-4x6_4x6in"},
  };
  for (const MediaCase& c : cases) {
    EXPECT_EQ(CupsMediaName(c.kind, c.inches), c.media) << static_cast<int>(c.kind);
  }
}

TEST(CupsMediaName, CustomSizesAreNamedBySize) {
  const std::string name = CupsMediaName(PaperSizes::PAPER_CUSTOM, {3.1, 7.3});
  EXPECT_EQ(name.rfind("custom_", 0), 0u) << name;
}

TEST(SelectPrinter, NothingWithoutAServer) {
  // Port 1 on the loopback never answers: there are no destinations and no default.
  ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  EXPECT_TRUE(InstalledPrinters().empty());
  EXPECT_FALSE(DefaultPrinter().has_value());
  EXPECT_FALSE(SelectPrinter("Office").has_value());
  EXPECT_EQ(PrinterResolution("Office"), kFallbackPrinterResolution);
}

}  // namespace
}  // namespace talvern
