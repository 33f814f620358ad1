// The text search on recorded reports: what it finds, the text it shows, the marks it
// leaves in the pages and where they land when the pages are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "print/CairoCanvas.h"
#include "tests/viewer/search/SearchTestSupport.h"
#include "viewer/exports/ExportReplay.h"
#include "viewer/search/TextSearch.h"

namespace talvern {
namespace {

using test::Record;

// Counts the commands recorded on one 1-based page. Marks added by a search change this count,
// which is how the tests below see them.
int CommandCount(TMWPrintObject& po, int page) { return po.Store().Pages()->Page(page)->Count(); }

TEST(TextSearch, IgnoreCaseFindsEveryCaseAndShowsTheUpperCaseText) {
  auto run = Record("ignore-case", {"<BODY>", "Total of page one", "<NEWPAGE>", "nothing here",
                                    "<NEWPAGE>", "GRAND TOTAL", "<NEWPAGE>", "subtotal"});
  TextSearch search(*run.po);
  std::string text = "total";
  // Empty options ignore case, and the search upper-cases the caller's text in place. Page 4
  // matches because "subtotal" contains "total" as a substring.
  EXPECT_EQ(search.Search(text, {}), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(text, "TOTAL");

  std::string exact = "Total";
  // With case respected, only the exact "Total" on page 1 matches, and the text is left as it was.
  EXPECT_EQ(search.Search(exact, {.ignoreCase = false}), (std::vector<int>{1}));
  EXPECT_EQ(exact, "Total");
}

TEST(TextSearch, UpperCaseFollowsTheReportsCodePage) {
  // "caf\xe9" is "café" in Windows-1252; its upper case is "CAF\xc9".
  auto run = Record("code-page", {"<BODY>", "CAF\xc9 DU PORT"});
  TextSearch search(*run.po);
  std::string text = "caf\xe9";
  EXPECT_EQ(search.Search(text, {}), (std::vector<int>{1}));
  EXPECT_EQ(text, "CAF\xc9");
}

TEST(TextSearch, APhraseSplitOverTwoTextsIsNotFoundAndAnEmptyTextNowhere) {
  // The bold tag splits the line into separate text commands. A match must lie inside a single
  // command, so the phrase spanning two of them is missed.
  auto run = Record("split", {"<BODY>", "Name <B>Gold</B> member"});
  TextSearch search(*run.po);
  std::string phrase = "Name Gold";
  EXPECT_TRUE(search.Search(phrase, {}).empty());
  std::string word = "gold";
  EXPECT_EQ(search.Search(word, {}), (std::vector<int>{1}));
  std::string empty;
  // An empty search text matches no page at all.
  EXPECT_TRUE(search.Search(empty, {}).empty());
}

TEST(TextSearch, ASecondSearchLeavesOnlyItsOwnMarks) {
  auto run = Record("two-searches", {"<BODY>", "alpha beta", "alpha", "<NEWPAGE>", "beta"});
  const int page1 = CommandCount(*run.po, 1);
  const int page2 = CommandCount(*run.po, 2);
  TextSearch search(*run.po);
  const SearchOptions mark{.markText = true};
  std::string alpha = "alpha";
  ASSERT_EQ(search.Search(alpha, mark), (std::vector<int>{1}));
  // Each match adds five commands to its page: page 1 holds "alpha" twice, so it gains 10.
  EXPECT_EQ(CommandCount(*run.po, 1), page1 + 2 * 5);
  std::string beta = "beta";
  // A new search first removes the earlier marks, so page 1 ends up with just the five commands
  // for its single "beta".
  ASSERT_EQ(search.Search(beta, mark), (std::vector<int>{1, 2}));
  EXPECT_EQ(CommandCount(*run.po, 1), page1 + 5);
  EXPECT_EQ(CommandCount(*run.po, 2), page2 + 5);
  // MarkCount counts every added command across pages: two matches of five each.
  EXPECT_EQ(search.MarkCount(), 10u);
  search.RemoveMarks();
  EXPECT_EQ(CommandCount(*run.po, 1), page1);
  EXPECT_EQ(CommandCount(*run.po, 2), page2);
}

TEST(TextSearch, MarksOfADestroyedStoreAreForgottenWithoutTouchingTheNewPages) {
  auto run = Record("new-store", {"<BODY>", "alpha"});
  TextSearch search(*run.po);
  std::string alpha = "alpha";
  ASSERT_EQ(search.Search(alpha, {.markText = true}), (std::vector<int>{1}));
  // The report runs again: a new store whose first page has other commands.
  run.po->Store().Create();
  run.po->Store().Pages()->AddText(1, 1, "fresh", 0);
  search.RemoveMarks();
  EXPECT_EQ(search.MarkCount(), 0u);
  // Only the freshly added text remains on the new page, untouched.
  EXPECT_EQ(CommandCount(*run.po, 1), 1);
}

/// The text command whose text contains `text`, 1-based, on page 1.
int TextIndex(TMWPrintObject& po, const std::string& text) {
  // Returns 0 when no text, aligned text or right-column command on page 1 contains the text.
  const TMWPageList& page = *po.Store().Pages()->Page(1);
  for (int i = 1; i <= page.Count(); ++i) {
    const TMWPrintCommand& c = *page.Item(i);
    std::string_view t;
    if (c.Kind == MWKind::Text) t = static_cast<const TMWText&>(c).Text;
    if (c.Kind == MWKind::TextAlignXY) t = static_cast<const TMWTextAlignXY&>(c).Text;
    if (c.Kind == MWKind::ColRight) t = static_cast<const TMWColRight&>(c).Text;
    if (t.find(text) != std::string_view::npos) return i;
  }
  return 0;
}

struct Box {
  // The box starts inverted so that the first pixel found sets every side. right stays -1 when no
  // pixel matches, which is what empty() tests.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

/// Page 1 drawn at the recording's resolution, and the box of its pixels of `colour`.
Box PixelsOf(TMWPrintObject& po, Color colour) {
  // The page is drawn at the recording's own pixel size, so pixel positions share units with the
  // mark rectangle.
  const PagePixels size = PagePixelsOf(po, PaperOf(po));
  auto canvas = CairoCanvas::CreateImage(size.width, size.height, size.ppiX, size.ppiY);
  {
    // The replay draws onto the canvas only while the redirect is alive, and the scope ends before
    // the bitmap is read.
    const CanvasRedirect redirect(po, canvas.get());
    // A white fill first means only pixels the replay draws can match the searched colour.
    canvas->SetBrush({0xFFFFFF, BrushStyle::Solid});
    canvas->FillRect(0, 0, size.width, size.height);
    po.ReplayPage(*po.Store().Pages()->Page(1), 1);
  }
  const RgbBitmap bitmap = canvas->ToBitmap();
  Box box;
  // Colours hold red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
  const std::uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      const Rgb p = bitmap.pixel(x, y);
      if (p.r == r && p.g == g && p.b == b) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
  }
  return box;
}

struct PlacementCase {
  const char* name;
  std::vector<std::string> report;
  const char* find;
};

class MarkPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The found text is drawn in pure red over a white box: every red pixel is that text,
// and each one must lie inside the box the search recorded for it.
TEST_P(MarkPlacement, TheMarkCoversItsTextWhereTheReplayDrawsIt) {
  const PlacementCase& c = GetParam();
  auto run = Record(c.name, c.report);
  TextSearch search(*run.po);
  std::string text = c.find;
  // The found text is drawn in red on a white mark, and a case-sensitive search keeps matches to
  // the exact FINDME.
  ASSERT_EQ(search.Search(text, {.ignoreCase = false, .markText = true,
                                 .background = 0xFFFFFF, .foreground = 0x0000FF}),
            (std::vector<int>{1}));
  const int index = TextIndex(*run.po, c.find);
  ASSERT_GT(index, 3);
  // The text command's FillRect sits directly before it.
  const TMWPrintCommand& fill = *run.po->Store().Pages()->Page(1)->Item(index - 1);
  ASSERT_EQ(fill.Kind, MWKind::FillRect);
  const auto& mark = static_cast<const TMWFillRect&>(fill);

  const Box ink = PixelsOf(*run.po, 0x0000FF);
  ASSERT_FALSE(ink.empty()) << "the found text was not drawn in the foreground colour";
  // The mark rectangle, in device pixels, must enclose every red pixel the replay drew.
  EXPECT_LE(mark.X1, ink.left);
  EXPECT_GE(mark.X2, ink.right);
  EXPECT_LE(mark.Y1, ink.top);
  EXPECT_GE(mark.Y2, ink.bottom);
}

// The cases cover a plain line, text after a bold tag, a centred cell, a right-aligned column and
// a left margin.
INSTANTIATE_TEST_SUITE_P(
    Texts, MarkPlacement,
    ::testing::Values(
        PlacementCase{"plain", {"<BODY>", "first line", "FINDME here"}, "FINDME"},
        PlacementCase{"after-last-text", {"<BODY>", "leading words <B>FINDME</B> tail"}, "FINDME"},
        PlacementCase{"aligned-cell", {"<BODY>", "cell: <SET W=3 A=C>FINDME"}, "FINDME"},
        PlacementCase{"right-column",
                      {"<DEFCOL 1 WIDTH=2 ALIGN=RIGHT 2 LEFT=3 WIDTH=2>", "<BODY>",
                       "<COL 1>FINDME<COL 2>other"},
                      "FINDME"},
        PlacementCase{"margin", {"<MARGIN LEFT=2>", "<BODY>", "FINDME"}, "FINDME"}),
    [](const auto& info) {
      std::string name = info.param.name;
      // Test names may only contain letters, digits and underscores, so the hyphens in the case
      // names become underscores.
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
}  // namespace talvern
