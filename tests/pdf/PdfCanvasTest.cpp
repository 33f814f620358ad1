// Page-content operators of the canvas, and text read back where it was written.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/pdf/PdfTestSupport.h"

namespace talvern {
namespace {

using testing::BuildPdf;
using testing::ExpectValid;
using testing::FirstContent;
using testing::PdfOnDisk;

// Draws on the canvas of a document built by BuildPdf with its default, uncompressed output, and
// returns the first page's content stream as plain text for the operator searches below.
std::string Content(const std::function<void(TRpPDFCanvas&)>& draw) {
  return FirstContent(BuildPdf([&](TRpPDFFile& doc) { draw(doc.Canvas()); }));
}

TEST(PdfCanvas, TextIsReadBackWhereItWasWritten) {
  const struct {
    PdfFontKind kind;
    int x, y;  // twips
    const char* text;
  } cases[] = {
      {PdfFontKind::Courier, 1440, 1440, "Courier"},
      {PdfFontKind::Helvetica, 2880, 4320, "Helvetica"},
      {PdfFontKind::TimesRoman, 720, 10000, "Times"},
  };
  const std::string pdf = BuildPdf([&](TRpPDFFile& doc) {
    for (const auto& c : cases) {
      doc.Canvas().Font.Kind = c.kind;
      doc.Canvas().Font.Size = 12;
      doc.Canvas().TextOut(c.x, c.y, c.text);
    }
  });
  ExpectValid(pdf);
  PdfOnDisk file(pdf);
  const auto words = testing::Words(file);
  for (const auto& c : cases) {
    const auto word = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == c.text; });
    ASSERT_NE(word, words.end()) << c.text;
    // Twips become points by dividing by 20, and word boxes count from the top of the page.
    // Courier at (1440, 1440) is expected to start at x = 72 with its top at 72. At size 12 its
    // baseline is then at 84.
    const double left = c.x / 20.0, top = c.y / 20.0, baseline = top + 12;
    EXPECT_NEAR(word->xMin, left, 0.5) << c.text;
    // The word box spans the font's ascent and descent around the baseline, one font
    // size below the top edge.
    EXPECT_GT(baseline, word->yMin + 6) << c.text;
    EXPECT_LT(baseline, word->yMax) << c.text;
    EXPECT_NEAR(word->yMax, baseline, 4) << c.text;
    // Widths agree with the viewer's metrics.
    TRpPDFFile measure;
    measure.Canvas().Font.Kind = c.kind;
    measure.Canvas().Font.Size = 12;
    EXPECT_NEAR(word->xMax - word->xMin, measure.Canvas().TextWidthPoints(c.text), 0.5) << c.text;
  }
  const std::string layout = file.Text();
  EXPECT_NE(layout.find("Courier"), std::string::npos);
}

TEST(PdfCanvas, TextIsEscapedAndColoured) {
  const std::string content = Content([](TRpPDFCanvas& canvas) {
    canvas.Font.Color = 0x808080;
    canvas.TextOut(0, 0, "a(b\\c\x80");
  });
  // 0x80 is 128 of 255, about 0.502, written with two decimals as 0.50. It appears first as the
  // stroking colour (RG), then as the filling colour (rg).
  EXPECT_NE(content.find("0.50 0.50 0.50 RG\r\n0.50 0.50 0.50 rg\r\n"), std::string::npos);
  // The opening parenthesis and the backslash each get a backslash in front, while the byte 0x80
  // goes into the string as it is.
  EXPECT_NE(content.find("(a\\(b\\\\c\x80) Tj\r\n"), std::string::npos) << content;
}

TEST(PdfCanvas, WhiteIsWrittenAsOnes) {
  const std::string content = Content([](TRpPDFCanvas& canvas) {
    canvas.Font.Color = 0xFFFFFF;
    canvas.TextOut(0, 0, "x");
  });
  EXPECT_NE(content.find("1.00 1.00 1.00 RG\r\n1.00 1.00 1.00 rg\r\n"), std::string::npos);
}

// Each standard font has its own resource name at the default size 10. Helvetica, Courier and
// Times take four numbers each, in the order plain, bold, italic, bold italic (F1 to F12). Symbol
// is F13 and ZapfDingbats F14 with the flags given here.
TEST(PdfCanvas, StandardFontResources) {
  const struct {
    PdfFontKind kind;
    bool bold, italic;
    const char* selection;
  } cases[] = {
      {PdfFontKind::Helvetica, false, false, "/F1 10 Tf"},  {PdfFontKind::Helvetica, true, true, "/F4 10 Tf"},
      {PdfFontKind::Courier, false, false, "/F5 10 Tf"},    {PdfFontKind::Courier, true, false, "/F6 10 Tf"},
      {PdfFontKind::Courier, false, true, "/F7 10 Tf"},     {PdfFontKind::TimesRoman, false, false, "/F9 10 Tf"},
      {PdfFontKind::TimesRoman, true, true, "/F12 10 Tf"},  {PdfFontKind::Symbol, true, true, "/F13 10 Tf"},
      {PdfFontKind::ZapfDingbats, false, true, "/F14 10 Tf"},
  };
  for (const auto& c : cases) {
    const std::string content = Content([&](TRpPDFCanvas& canvas) {
      canvas.Font.Kind = c.kind;
      canvas.Font.Bold = c.bold;
      canvas.Font.Italic = c.italic;
      canvas.TextOut(0, 0, "x");
    });
    EXPECT_NE(content.find(std::string(c.selection) + "\r\n"), std::string::npos) << c.selection;
  }
}

TEST(PdfCanvas, RotationWritesTheMatrixBeforeTheTextObject) {
  const std::string content = Content([](TRpPDFCanvas& canvas) { canvas.TextOut(1440, 1440, "up", 0, 900); });
  // Text turned by 900 tenths of a degree is written inside q/Q: colours, a translation to the
  // origin, then the matrix cos, sin, -sin, cos, so no Td is needed. The origin is x = 1440 / 20 =
  // 72 and y = 851.95 - 72 - 10 = 769.95, the baseline one font size below the top edge.
  EXPECT_NE(content.find("q\r\n0.00 0.00 0.00 RG\r\n0.00 0.00 0.00 rg\r\n1 0 0 1 72.00 769.95 cm\r\n"
                         "0.00 1.00 -1.00 0.00 0 0 cm\r\nBT\r\n/F5 10 Tf\r\n(up) Tj\r\nET\r\nQ\r\n"),
            std::string::npos)
      << content;
  const std::string tilted = Content([](TRpPDFCanvas& canvas) { canvas.TextOut(0, 0, "t", 0, 300); });
  // 300 tenths is 30 degrees: cos 0.866 rounds to 0.87 and sin gives 0.50; the position lives in
  // the cm translation, so no Td appears.
  EXPECT_NE(tilted.find("0.87 0.50 -0.50 0.87 0 0 cm"), std::string::npos) << tilted;
  EXPECT_EQ(tilted.find(" Td"), std::string::npos);
}

TEST(PdfCanvas, RightToLeftReversesTheText) {
  // The last argument asks for right-to-left output, and the string's bytes are written in reverse
  // order.
  const std::string content = Content([](TRpPDFCanvas& canvas) { canvas.TextOut(0, 0, "abc", 0, 0, true); });
  EXPECT_NE(content.find("(cba) Tj"), std::string::npos);
}

TEST(PdfCanvas, UnderlineAndStrikeOutAreSolidLinesInTheFontColour) {
  int penStyle = -1, penWidth = -1;
  std::uint32_t penColor = 0;
  const std::string content = Content([&](TRpPDFCanvas& canvas) {
    canvas.Font.Size = 20;
    // 0x0000FF is written below as 1.00 0.00 0.00, so the colour's low byte is red.
    canvas.Font.Color = 0x0000FF;
    canvas.Font.Underline = true;
    canvas.Font.StrikeOut = true;
    canvas.PenStyle = kPenDot;
    // The lines run 2880 twips, from x = 72 to 72 + 144 = 216 points.
    canvas.TextOut(1440, 1440, "line", 2880);
    penStyle = canvas.PenStyle;
    penWidth = canvas.PenWidth;
    penColor = canvas.PenColor;
  });
  // Top edge at 779.95 points: underline 22 points below it, strike-out 14.
  EXPECT_NE(content.find("[] 0 d\r\n1 J\r\n2.00 w\r\n1.00 0.00 0.00 RG\r\n1.00 0.00 0.00 rg\r\n"
                         "72.00 757.95 m\r\n216.00 757.95 l\r\nS\r\n"),
            std::string::npos)
      << content;
  EXPECT_NE(content.find("72.00 765.95 m\r\n216.00 765.95 l\r\nS\r\n"), std::string::npos) << content;
  // TextOut leaves the pen as it set it for the decoration lines: solid in place of the dotted
  // pen, 40 twips (written as 2.00 w), in the font colour.
  EXPECT_EQ(penStyle, kPenSolid);
  EXPECT_EQ(penWidth, 40);
  EXPECT_EQ(penColor, 0x0000FFu);
}

// Each pen style writes its dash array at the very start of the content, then a round cap (1 J)
// and the width. A pen width of 0 is written as 0.05 points.
TEST(PdfCanvas, DashPatternPerPenStyle) {
  const struct {
    int style;
    const char* dash;
  } cases[] = {{kPenSolid, "[] 0 d"},     {kPenDash, "[16 8] 0 d"},        {kPenDot, "[3] 0 d"},
               {kPenDashDot, "[8 7 2 7] 0 d"}, {kPenDashDotDot, "[8 4 2 4 2 4] 0 d"}};
  for (const auto& c : cases) {
    const std::string content = Content([&](TRpPDFCanvas& canvas) {
      canvas.PenStyle = c.style;
      canvas.PenWidth = 0;
      canvas.Line(0, 0, 1440, 1440);
    });
    EXPECT_EQ(content.find(std::string(c.dash) + "\r\n1 J\r\n0.05 w\r\n"), 0u) << c.style << content;
    // The line from (0, 0) to (1440, 1440) twips runs from the top-left corner at 851.95 points
    // down to 72, 779.95.
    EXPECT_NE(content.find("0.00 851.95 m\r\n72.00 779.95 l\r\nS\r\n"), std::string::npos);
  }
  // A clear pen draws nothing, so the content holds only its trailing line end.
  EXPECT_EQ(Content([](TRpPDFCanvas& canvas) {
              canvas.PenStyle = kPenClear;
              canvas.Line(0, 0, 10, 10);
            }),
            "\r\n");
}

// The operator follows pen and brush: both give B, a pen alone gives S and a brush alone gives f.
// Without a pen no dash array is written, though width and colours still are; with neither,
// nothing is written.
TEST(PdfCanvas, RectanglesStrokeFillOrBoth) {
  const struct {
    int pen, brush;
    const char* expected;
  } cases[] = {
      {kPenSolid, kBrushSolid, "[] 0 d\r\n1.00 w\r\n0.00 0.00 0.00 RG\r\n0.50 0.50 0.50 rg\r\n"
                               "72.00 779.95 144.00 -36.00 re\r\nB\r\n\r\n"},
      {kPenSolid, kBrushClear, "[] 0 d\r\n1.00 w\r\n0.00 0.00 0.00 RG\r\n0.50 0.50 0.50 rg\r\n"
                               "72.00 779.95 144.00 -36.00 re\r\nS\r\n\r\n"},
      {kPenClear, kBrushSolid, "1.00 w\r\n0.00 0.00 0.00 RG\r\n0.50 0.50 0.50 rg\r\n"
                               "72.00 779.95 144.00 -36.00 re\r\nf\r\n\r\n"},
      {kPenClear, kBrushClear, "\r\n"},
  };
  for (const auto& c : cases) {
    const std::string pdf = BuildPdf([&](TRpPDFFile& doc) {
      TRpPDFCanvas& canvas = doc.Canvas();
      canvas.PenStyle = c.pen;
      canvas.BrushStyle = c.brush;
      canvas.PenWidth = 20;
      canvas.BrushColor = 0x808080;
      // The box (1440, 1440)-(4320, 2160) twips becomes x 72, top 779.95, width 144 and height -36
      // points; the height is negative because the box grows down from its top edge. The pen width
      // of 20 twips is written as 1.00 w.
      canvas.Rectangle(1440, 1440, 4320, 2160);
    });
    EXPECT_EQ(FirstContent(pdf), c.expected) << c.pen << " " << c.brush;
    ExpectValid(pdf);
  }
}

TEST(PdfCanvas, RoundRectRunsAroundTheBoxWithCornerCurves) {
  const std::string pdf = BuildPdf([](TRpPDFFile& doc) {
    doc.Canvas().BrushStyle = kBrushClear;
    // Corner sizes are halved with integer division, 401 to 200 and 201 to 100 twips, that is 10
    // points across and 5 down.
    doc.Canvas().RoundRect(1440, 1440, 4320, 2880, 401, 201);  // halves 200 and 100
  });
  ExpectValid(pdf);
  // The path starts on the left edge 5 points below the top (774.95) and goes down to 5 above the
  // bottom (712.95). Each corner is one v curve whose second control point is the corner itself.
  // The path closes with h and is only stroked, as the brush is clear.
  EXPECT_NE(FirstContent(pdf).find("72.00 774.95 m\r\n72.00 712.95 l\r\n72.00 707.95 82.00 707.95 v\r\n"
                                   "206.00 707.95 l\r\n216.00 707.95 216.00 712.95 v\r\n216.00 774.95 l\r\n"
                                   "216.00 779.95 206.00 779.95 v\r\n82.00 779.95 l\r\n72.00 779.95 72.00 774.95 v\r\n"
                                   "h\r\nS\r\n"),
            std::string::npos)
      << FirstContent(pdf);
}

// TextExtent sets Right to Left plus the text width with one point added, converted to the
// document's resolution per inch and rounded half to even.
TEST(PdfCanvas, TextExtentRoundsWidthPlusOnePoint) {
  const struct {
    PdfFontKind kind;
    int size, resolution;
    const char* text;
    int right;
  } cases[] = {
      {PdfFontKind::Courier, 10, 1440, "ABC", 380},           // (18 + 1) points
      {PdfFontKind::Courier, 10, 1440, "\xE9\x80~", 380},     // Courier is 600 for every code
      {PdfFontKind::Courier, 10, 1440, "A\r\nB", 260},        // line breaks have no width
      {PdfFontKind::Courier, 10, 1440, "\x01", 140},          // control codes are 600
      {PdfFontKind::Helvetica, 10, 1440, "A", 153},           // 6.67 + 1 = 7.67 points = 153.4
      {PdfFontKind::Helvetica, 10, 1440, "W", 209},           // 944
      {PdfFontKind::TimesRoman, 10, 1440, "A", 164},          // 722: 8.22 points = 164.4
      {PdfFontKind::Symbol, 10, 1440, "AB", 260},
      {PdfFontKind::Courier, 10, 36, "A", 4},                 // 3.5 rounds to even 4
      {PdfFontKind::Courier, 10, 36, "AA", 6},                // 6.5 rounds to even 6
  };
  for (const auto& c : cases) {
    TRpPDFFile doc;
    doc.Resolution = c.resolution;
    doc.Canvas().Font.Kind = c.kind;
    doc.Canvas().Font.Size = c.size;
    PdfRect rect{100, 50, 0, 0};
    // Example: Courier is 600/1000 em, so "ABC" at 10 points is 18 points. Adding 1 gives 19, and
    // 19 × 20 twips per point is 380.
    doc.Canvas().TextExtent(c.text, rect);
    EXPECT_EQ(rect.Right, 100 + c.right) << c.text << " at " << c.resolution;
  }
}

// At size 1000 a width in points equals the metric width in thousandths of an em, so each expected
// value is the metric number itself. A two-byte string sums its two widths.
TEST(PdfCanvas, CoreWidthsFollowTheAdobeMetrics) {
  const struct {
    PdfFontKind kind;
    bool bold, italic;
    const char* text;
    double points;  // at 1000 points: the widths in 1/1000 em
  } cases[] = {
      {PdfFontKind::Helvetica, false, false, " ", 278},     {PdfFontKind::Helvetica, true, false, "A", 722},
      {PdfFontKind::Helvetica, false, true, "m", 833},      {PdfFontKind::TimesRoman, false, false, "a", 444},
      {PdfFontKind::TimesRoman, true, false, "a", 500},     {PdfFontKind::TimesRoman, false, true, "W", 833},
      {PdfFontKind::TimesRoman, true, true, "\x80", 500},   {PdfFontKind::Helvetica, false, false, "\x80", 556},
      {PdfFontKind::Helvetica, false, false, "\xA0\xAD", 278 + 333},
  };
  for (const auto& c : cases) {
    TRpPDFFile doc;
    doc.Canvas().Font = TRpPDFFont{c.kind, "", "", 1000, 0, c.bold, c.italic};
    EXPECT_DOUBLE_EQ(doc.Canvas().TextWidthPoints(c.text), c.points) << c.text;
  }
}

}  // namespace
}  // namespace talvern
