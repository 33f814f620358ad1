// DRAW, IMG and BARCODE on the fake print object (Letter paper, half-inch margins,
// 96 pixels per inch).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/pictures/PictureFile.h"
#include "tests/markup/ReportRunner.h"
#include "tests/markup/ZbarDecode.h"

namespace talvern::test {
namespace {

// A print object that keeps the pictures it is given, for reading barcodes back.
class PictureKeepingPrintObject : public FakePrintObject {
 public:
  std::vector<RgbBitmap> pictures;
  void DrawGraphic(const RgbBitmap& image, double x, double y, double width,
                   double height) override {
    pictures.push_back(image);
    FakePrintObject::DrawGraphic(image, x, y, width, height);
  }
};

// A print object whose output numbers the pictures it stores, as the PDF one does.
class NumberingPrintObject : public FakePrintObject {
 public:
  int LastImageNumber() override { return 7; }
};

// A 96 x 48 pixel picture: one inch by half an inch at the fake's resolution.
void WriteLogo(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  saveBmp(file.string(), RgbBitmap(96, 48), 96);
}

TEST(DrawingTagsTest, BoxAndLinePositionsFollowTheirPrefixes) {
  ReportRun run = RunReport(
      {"<MARGIN LEFT=0.5>", "<DETAIL>", "<SET Y=2>",
       "<DRAW BOX TOP=\"+0\" LEFT=0 WIDTH=2 HEIGHT=1 BGCOLOR=Silver>",
       "<DRAW LINE TOP=\"*0.1\" LEFT=0 WIDTH=\"-0\">",
       "<DRAW TYPE=BOX TOP=\"-0.5\" LEFT=\"+1\" RIGHT=3 BOTTOM=4 BORDER=2 COLOR=Red>",
       "<DRAW ROUNDRECT TOP=1 LEFT=1 RIGHT=3 BOTTOM=2 ROUND=0.2 BGCOLOR=Yellow>",
       "<DRAW LINE TOP=1 LEFT=1 WIDTH=1 HEIGHT=\"-1\" COLOR=Blue BORDER=3>",
       "<DRAW TOP=1 LEFT=1 WIDTH=1 HEIGHT=1>"});
  const FakePrintObject& po = *run.po;
  EXPECT_TRUE(po.Has("DrawFilledBox(0, 0x000000, 0.5, 2, 2.5, 3, 0xC0C0C0)"));
  EXPECT_TRUE(po.Has("DrawLine(0x000000, 0.5, 0.6, 8, 0.6, 0)"));
  // "-" from the current line, "+" LEFT from the left margin, RIGHT after the object margin.
  EXPECT_TRUE(po.Has("DrawBox(2, 0x0000FF, 1.5, 1.5, 3.5, 4)"));
  EXPECT_TRUE(po.Has("DrawRoundBox(0, 0x000000, 1.5, 1, 3.5, 2, 0.2, 0x00FFFF)"));
  // "-" HEIGHT counts from the bottom margin.
  EXPECT_TRUE(po.Has("DrawLine(0xFF0000, 1.5, 1, 2.5, 9.5, 3)"));
  // A DRAW without a kind draws nothing (the watermark drawn at DETAIL is no drawing).
  EXPECT_EQ(po.Count("Draw") - po.Count("DrawWatermark"), 5);
}

TEST(DrawingTagsTest, HeaderDrawingIsRepeatedOnEveryPageAndNothingBeforeDetail) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<HEADER>",
                             "<DRAW BOX TOP=\"+0.1\" LEFT=1 WIDTH=1 HEIGHT=0.5 BORDER=2 COLOR=Red>",
                             "</HEADER>", "<DRAW BOX TOP=5 LEFT=1 WIDTH=1 HEIGHT=1>", "<DETAIL>",
                             "page one", "<NEWPAGE>", "page two"});
  // Drawn at the end of each of the two pages.
  EXPECT_EQ(run.po->Count("DrawBox(2, 0x0000FF, 1.5, 0.6, 2.5, 1.1)"), 2);
  EXPECT_EQ(run.po->Count("DrawBox"), 2);
  ASSERT_EQ(run.parser->Drawings.size(), 1u);
  EXPECT_EQ(run.parser->Drawings[0].Placement, kPlacementHeader);
}

TEST(DrawingTagsTest, HeaderPictureFoundInSearchDirAtHalfItsSize) {
  ReportRun run = RunReport(
      {"<MARGIN LEFT=0.5>", "<HEADER>",
       R"(<IMG SRC="c:\logos\logo.bmp" WIDTH="50%" HEIGHT="50%" TOP=1 LEFT=2>)",
       R"(<IMG SRC="logo.bmp" WIDTH="50%" TOP=2 LEFT=2>)", "</HEADER>", "<DETAIL>", "one",
       "<NEWPAGE>", "two"},
      [](TViewParser& parser, const std::filesystem::path& dir) {
        WriteLogo(dir / "search" / "logo.bmp");
        parser.SearchDir = (dir / "search").string() + "/";
      });
  EXPECT_EQ(run.po->Count("DrawGraphic(96x48, 2.5, 1, 0.5, 0.25)"), 2);
  // Only the width given as a share: the height stays natural.
  EXPECT_EQ(run.po->Count("DrawGraphic(96x48, 2.5, 2, 0.5, 0.5)"), 2);
}

TEST(DrawingTagsTest, PictureWithoutLeftFollowsTheAlignmentMode) {
  auto logo = [](TViewParser& parser, const std::filesystem::path& dir) {
    WriteLogo(dir / "logo.bmp");
    parser.SearchDir = dir.string() + "/";
  };
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<DETAIL>", "<CENTER>",
                             R"(<IMG SRC="logo.bmp" TOP=2>)", "</CENTER>", "<RIGHT>",
                             R"(<IMG SRC="logo.bmp" TOP=3 WIDTH=2>)", "</RIGHT>",
                             R"(<IMG SRC="logo.bmp" TOP=4>)"},
                            logo);
  EXPECT_TRUE(run.po->Has("DrawGraphic(96x48, 3.75, 2, 1, 0.5)"));  // centred on the paper
  // A width in inches is drawn at that size; right-aligned on the right margin.
  EXPECT_TRUE(run.po->Has("DrawGraphic(96x48, 6, 3, 2, 0.5)"));
  EXPECT_TRUE(run.po->Has("DrawGraphic(96x48, 0.53, 4, 1, 0.5)"));
  EXPECT_TRUE(run.parser->Images.empty());  // body pictures are drawn and discarded
}

TEST(DrawingTagsTest, MissingPictureIsNeverDrawn) {
  ReportRun run = RunReport({"<MARGIN LEFT=0.5>", "<HEADER>", R"(<IMG SRC="nothere.bmp" TOP=1>)",
                             "</HEADER>", "<DETAIL>", R"(<IMG SRC="nothere.bmp" TOP=1>)", "x"});
  EXPECT_EQ(run.po->Count("DrawGraphic"), 0);
  ASSERT_EQ(run.parser->Images.size(), 1u);
  EXPECT_TRUE(run.parser->Images[0].Picture.empty());
}

TEST(DrawingTagsTest, RepeatedHeaderPictureIsStoredOnceInTheOutput) {
  ReportRun run = RunReport<NumberingPrintObject>(
      {"<MARGIN LEFT=0.5>", "<HEADER>", R"(<IMG SRC="logo.bmp" TOP=1 LEFT=1>)", "</HEADER>",
       "<DETAIL>", "one", "<NEWPAGE>", "two", "<NEWPAGE>", "three"},
      [](TViewParser& parser, const std::filesystem::path& dir) {
        WriteLogo(dir / "logo.bmp");
        parser.SearchDir = dir.string() + "/";
      });
  EXPECT_EQ(run.po->Count("DrawGraphic(96x48, 1.5, 1, 1, 0.5)"), 1);
  EXPECT_EQ(run.po->Count("DrawStoredImage(7, 1.5, 1, 1, 0.5)"), 2);
  EXPECT_EQ(run.parser->Images[0].PdfImageNumber, 7);
}

TEST(DrawingTagsTest, BarcodeValueIsUpperCasedAndDrawnAtItsPlace) {
  ReportRun run = RunReport<PictureKeepingPrintObject>(
      {"<MARGIN LEFT=0.5>", "<DETAIL>", "<SET Y=2>",
       R"(<BARCODE TYPE=CODE39 VALUE="abc123" TOP="+0" LEFT=1 WIDTH=2 HEIGHT="0.5">)"});
  // Bars are drawn at 300 pixels per inch whatever the print object's resolution.
  EXPECT_TRUE(run.po->Has("DrawGraphic(600x150, 1.5, 2, 2, 0.5)"));
  auto& pictures = static_cast<PictureKeepingPrintObject&>(*run.po).pictures;
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(Decode(pictures[0], "tag-code39"), "ABC123");
}

TEST(DrawingTagsTest, UnlistedBarcodeTypeKeepsThePreviousOne) {
  ReportRun run = RunReport<PictureKeepingPrintObject>(
      {"<MARGIN LEFT=0.5>", "<VAR CODE=x9>", "<DETAIL>",
       R"(<BARCODE TYPE=CODE128B VALUE="first" TOP=1 LEFT=1 WIDTH=2 HEIGHT="0.5">)",
       R"(<BARCODE TYPE=NOSUCH VALUE="%CODE%" TOP=2 LEFT=1 WIDTH="0.5" HEIGHT=2 ANGLE=90>)"});
  auto& pictures = static_cast<PictureKeepingPrintObject&>(*run.po).pictures;
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(Decode(pictures[0], "tag-first", false), "CODE-128:FIRST");
  // The value is expanded after upper-casing; the symbology stays Code 128.
  EXPECT_EQ(Decode(pictures[1], "tag-second", false), "CODE-128:x9");
  // Turned a quarter: the bars run across the 0.5 x 2 inch picture.
  EXPECT_EQ(pictures[1].width(), 150);
  EXPECT_EQ(pictures[1].height(), 600);
}

TEST(DrawingTagsTest, HeaderBarcodeIsStoredAndDrawnOnEveryPage) {
  ReportRun run = RunReport(
      {"<MARGIN LEFT=0.5>", "<HEADER>",
       R"(<BARCODE TYPE=CODEEAN13 VALUE="400638133393" TOP=1 LEFT=1 WIDTH=2 HEIGHT=1>)",
       "</HEADER>", "<DETAIL>", "one", "<NEWPAGE>", "two"});
  ASSERT_EQ(run.parser->Barcodes.size(), 1u);
  EXPECT_EQ(run.parser->Barcodes[0].Placement, kPlacementHeader);
  EXPECT_EQ(run.po->Count("DrawGraphic(600x300, 1.5, 1, 2, 1)"), 2);
}

}  // namespace
}  // namespace talvern::test
