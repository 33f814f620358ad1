// The search, watermark and listing dialogs of the preview, opened by its buttons and
// driven by their component names under the offscreen platform.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>

#include "tests/gui/dialogs/DialogsTestSupport.h"
#include "viewer/watermark/WatermarkSample.h"
#include "viewer/gui/PageSlot.h"
#include "viewer/gui/dialogs/DebugForm.h"
#include "viewer/gui/dialogs/SearchForm.h"
#include "viewer/gui/dialogs/WatermarkForm.h"

namespace talvern {
namespace {

using namespace gui_testing;

// Each line gets CRLF after it, the last one included. For example, {"<BODY>", "x"} becomes
// "<BODY>\r\nx\r\n".
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Collects the FillRect items of one page, which is how search marks are counted. Items are
// numbered from 1 to Count inclusive. The static_cast relies on the Kind check just before it.
std::vector<const TMWBoxShape*> Fills(TMWPrintObject& po, int page) {
  std::vector<const TMWBoxShape*> fills;
  const TMWPageList& list = *po.Store().Pages()->Page(page);
  for (int i = 1; i <= list.Count(); ++i) {
    if (list.Item(i)->Kind == MWKind::FillRect) fills.push_back(static_cast<const TMWBoxShape*>(list.Item(i)));
  }
  return fills;
}

// Search opens the dialog with the preview's btnSearch button, fills in the text and the two check
// boxes, picks the background colour by its shown name, and clicks the dialog's search button.
class SearchDialog : public DialogFixture {
 protected:
  TfrmSearch& Search(const std::string& text, bool ignoreCase, bool mark,
                     const char* background = "Navy") {
    TfrmSearch& dialog = OpenDialog<TfrmSearch>("btnSearch");
    Component<QLineEdit>(&dialog, "txtSearch")->setText(QString::fromStdString(text));
    Component<QCheckBox>(&dialog, "chkIgnoreCase")->setChecked(ignoreCase);
    Component<QCheckBox>(&dialog, "chkMarkText")->setChecked(mark);
    auto* list = Component<QComboBox>(&dialog, "cmbBackground");
    // If the name is not in the list, findText returns -1 and setCurrentIndex(-1) leaves no colour
    // selected.
    list->setCurrentIndex(list->findText(background));
    Component<QPushButton>(&dialog, "btnSearch")->click();
    return dialog;
  }
};

// NEWPAGE splits the report into four pages. "total" appears on page 2 ("Total") and page 4
// ("TOTAL"), so an ignore-case search must list exactly 2 and 4.
TEST_F(SearchDialog, IgnoreCaseFindsEveryCaseListsThePagesAndGoesToTheFirst) {
  Open(Lines({"<BODY>", "nothing", "<NEWPAGE>", "Total of page two", "<NEWPAGE>", "none",
              "<NEWPAGE>", "GRAND TOTAL"}));
  TfrmSearch& dialog = Search("total", true, false);
  EXPECT_FALSE(dialog.isVisible());
  // With ignore case on, the search field shows the text in capitals after the search.
  EXPECT_EQ(Component<QLineEdit>(&dialog, "txtSearch")->text(), "TOTAL");
  auto* results = Component<QListWidget>(&dialog, "lstResults");
  ASSERT_EQ(results->count(), 2);
  EXPECT_EQ(results->item(0)->text(), "2");
  EXPECT_EQ(results->item(1)->text(), "4");
  EXPECT_EQ(form_->CurrentPage(), 2);
  // A double click on a result goes to its page; the next opening shows the results.
  emit results->itemDoubleClicked(results->item(1));
  EXPECT_EQ(form_->CurrentPage(), 4);
  TfrmSearch& again = OpenDialog<TfrmSearch>("btnSearch");
  // Tab index 1 is the results page. Reopening the dialog must start on the results already found.
  EXPECT_EQ(Component<QTabWidget>(&again, "PageControl1")->currentIndex(), 1);
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(SearchDialog, APhraseOverTwoTextsIsNotFoundAndNothingFoundSaysSo) {
  // The <B> tag splits the line into separate texts. "Name Gold" therefore spans two texts and is
  // not found, and the preview stays on page 1.
  Open(Lines({"<BODY>", "Name <B>Gold</B> member"}));
  Search("Name Gold", true, false);
  EXPECT_EQ(messages_.messages, std::vector<std::string>{"Text not found"});
  EXPECT_EQ(form_->CurrentPage(), 1);
}

TEST_F(SearchDialog, F3OpensTheSearchAndTheColourListsFollowMarking) {
  Open(Lines({"<BODY>", "text"}));
  // dialog_ is cleared so that a non-null value afterwards can only come from the F3 key.
  dialog_ = nullptr;
  QTest::keyClick(form_.get(), Qt::Key_F3);
  auto* dialog = qobject_cast<TfrmSearch*>(dialog_);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Component<QComboBox>(dialog, "cmbBackground")->currentText(), "Black");
  EXPECT_EQ(Component<QComboBox>(dialog, "cmbForeground")->currentText(), "White");
  EXPECT_EQ(Component<QComboBox>(dialog, "cmbForeground")->count(), 18);
  // The background list stays disabled until marking is switched on. One click on chkMarkText
  // enables it.
  EXPECT_FALSE(Component(dialog, "cmbBackground")->isEnabled());
  Component<QCheckBox>(dialog, "chkMarkText")->click();
  EXPECT_TRUE(Component(dialog, "cmbBackground")->isEnabled());
  EXPECT_TRUE(Component<QCheckBox>(dialog, "chkIgnoreCase")->isChecked());
}

// The first search marks "alpha" twice on page 1. After the second search only "beta" is marked:
// once on page 1 and once on page 2, so the alpha marks must have been removed.
TEST_F(SearchDialog, TwoSearchesLeaveOnlyTheMarksOfTheSecond) {
  Open(Lines({"<BODY>", "alpha beta", "alpha", "<NEWPAGE>", "beta"}));
  Search("alpha", true, true);
  EXPECT_EQ(Fills(PrintObject(), 1).size(), 2u);
  Search("beta", true, true);
  EXPECT_EQ(Fills(PrintObject(), 1).size(), 1u);
  EXPECT_EQ(Fills(PrintObject(), 2).size(), 1u);
}

struct MarkCase {
  const char* name;
  std::vector<std::string> report;
};

// Each MarkCase places the same found text in a different layout: a plain line, after a bold tag,
// in an aligned cell, and in a column.
class MarkPixels : public SearchDialog, public ::testing::WithParamInterface<MarkCase> {};

// The found text has blanks in its middle, so the centre of its mark shows the background.
TEST_P(MarkPixels, TheCentreOfAMarkHasTheBackgroundAtEveryZoom) {
  Open(Lines(GetParam().report));
  // The search is case-sensitive and marks with Navy, which is (0, 0, 128) in the check below.
  Search("FIND      ME", false, true, "Navy");
  const std::vector<const TMWBoxShape*> fills = Fills(PrintObject(), 1);
  ASSERT_EQ(fills.size(), 1u);
  // The centre of the mark is taken in the units of the page at zoom 1.0. For example, X1 = 100
  // and X2 = 200 give cx = 150, which is pixel 78 when the factor is 0.52.
  const double cx = (fills[0]->X1 + fills[0]->X2) / 2.0;
  const double cy = (fills[0]->Y1 + fills[0]->Y2) / 2.0;
  auto* zoom = Component<QComboBox>(form_.get(), "cmbZoom");
  // Each pair ties a zoom list entry to the scale the test expects it to give the page picture.
  for (const auto& [entry, factor] : {std::pair{0, 0.52}, std::pair{4, 1.0}, std::pair{8, 3.0}}) {
    zoom->setCurrentIndex(entry);
    const QImage page = form_->Slot(1)->PaintBox()->Picture();
    const QColor pixel = page.pixelColor(static_cast<int>(cx * factor), static_cast<int>(cy * factor));
    // The centre falls between FIND and ME, on blanks, so no glyph covers it and the pixel must be
    // the background itself.
    EXPECT_EQ(pixel, QColor(0, 0, 128)) << zoom->currentText().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MarkPixels,
    ::testing::Values(MarkCase{"plain_line", {"<BODY>", "first line", "FIND      ME here"}},
                      MarkCase{"after_last_text", {"<BODY>", "leading words <B>FIND      ME</B> tail"}},
                      MarkCase{"aligned_cell", {"<BODY>", "cell: <SET W=4 A=C>FIND      ME"}},
                      MarkCase{"column_tab",
                               {"<DEFCOL 1 WIDTH=2 2 LEFT=3 WIDTH=3>", "<BODY>", "<COL 1>first<COL 2>FIND      ME"}}),
    [](const auto& info) { return std::string(info.param.name); });

class WatermarkDialog : public DialogFixture {};

TEST_F(WatermarkDialog, TheReportsWatermarkIsLoadedIntoTheDialog) {
  Open(PagesReport(3));
  PrintFont font;
  font.name = "Times New Roman";
  font.size = 30;
  font.color = 0x0000FF;
  // The dialog checks below map the arguments as follows: direction 1 is list index 1,
  // transparency 2 is the slider value, and the range "2-3" selects rbRange.
  PrintObject().SetWatermark("DRAFT", 1, font, 2, false, "2-3");
  TfrmWatermark& dialog = OpenDialog<TfrmWatermark>("btnWatermark");
  EXPECT_EQ(Component<QLineEdit>(&dialog, "txtText")->text(), "DRAFT");
  EXPECT_EQ(Component<QComboBox>(&dialog, "cmbDirection")->currentIndex(), 1);
  EXPECT_EQ(Component<QSlider>(&dialog, "tbTransparency")->value(), 2);
  EXPECT_TRUE(Component<QRadioButton>(&dialog, "rbRange")->isChecked());
  EXPECT_EQ(Component<QLineEdit>(&dialog, "txtRange")->text(), "2-3");
  EXPECT_TRUE(Component(&dialog, "txtRange")->isEnabled());
  EXPECT_EQ(dialog.ChosenFont().name, "Times New Roman");
  EXPECT_EQ(dialog.ChosenFont().size, 30);
}

TEST_F(WatermarkDialog, TransparencyTenGivesAWhiteSample) {
  Open(PagesReport(1));
  TfrmWatermark& dialog = OpenDialog<TfrmWatermark>("btnWatermark");
  Component<QLineEdit>(&dialog, "txtText")->setText("SAMPLE");
  // Counts every pixel of the sample that is not pure white. Each comparison adds 0 or 1.
  auto nonWhite = [&] {
    const QImage image = dialog.SampleImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) != QColor(Qt::white);
    }
    return count;
  };
  EXPECT_GT(nonWhite(), 0);
  // At transparency 10 the sample must have no non-white pixel left.
  Component<QSlider>(&dialog, "tbTransparency")->setValue(10);
  EXPECT_EQ(nonWhite(), 0);
}

TEST_F(WatermarkDialog, ARangeMarksOnlyItsPagesInThePreview) {
  Open(PagesReport(12));
  services_.color = 0x0000FF;  // red, from the colour button beside "Font"
  TfrmWatermark& dialog = OpenDialog<TfrmWatermark>("btnWatermark");
  Component<QLineEdit>(&dialog, "txtText")->setText("COPY");
  Component<QPushButton>(&dialog, "btnColor")->click();
  Component<QSlider>(&dialog, "tbTransparency")->setValue(0);
  Component<QRadioButton>(&dialog, "rbRange")->click();
  Component<QLineEdit>(&dialog, "txtRange")->setText("1-5");
  // OK must close the dialog and store the watermark in the print object.
  Component<QPushButton>(&dialog, "btnOK")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(PrintObject().WaterMark().text, "COPY");
  auto redPixels = [&](int page) {
    form_->GoToPage(page);
    const QImage image = form_->Slot(1)->PaintBox()->Picture();
    int count = 0;
    // Only every second pixel in each direction is sampled, a quarter of the picture. The
    // thresholds of 50 below count sampled pixels.
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) {
        const QColor c = image.pixelColor(x, y);
        // A pixel counts as red only if it is strongly red with little green and blue, which
        // leaves grey or black report text out of the count.
        count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
      }
    }
    return count;
  };
  for (int page = 1; page <= 12; ++page) {
    // WatermarkOnPage must be true exactly for pages 1 to 5 of the 12.
    EXPECT_EQ(PrintObject().WatermarkOnPage(page), page <= 5) << page;
  }
  EXPECT_GT(redPixels(1), 50);
  EXPECT_GT(redPixels(5), 50);
  EXPECT_EQ(redPixels(6), 0);
  EXPECT_EQ(redPixels(12), 0);
}

class ListingWindow : public DialogFixture {};

// The report has two pages. The listing must start with page 1, hold the watermark line twice, and
// end with one of those lines.
TEST_F(ListingWindow, DbgListsEveryPageWithItsCommandsAndTheWatermarkLine) {
  Open(PagesReport(2));
  PrintFont font;
  font.name = "Arial";
  font.size = 40;
  PrintObject().SetWatermark("SECRET", 3, font, 5, true, "");
  Component<QToolButton>(form_.get(), "btnDebug")->click();
  auto* listing = form_->findChild<TfrmDebug*>();
  ASSERT_NE(listing, nullptr);
  EXPECT_TRUE(listing->isVisible());
  // The listing opens non-modal, so the preview stays usable while it is shown.
  EXPECT_FALSE(listing->isModal());
  EXPECT_EQ(listing->windowTitle(), "Debug de TMWPrintObject");
  QAbstractItemModel* model = Component<QListView>(listing, "lstDebug")->model();
  std::vector<std::string> lines;
  for (int row = 0; row < model->rowCount(); ++row) {
    lines.push_back(model->data(model->index(row, 0)).toString().toStdString());
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "PAGINA: 1");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "   *)TMWText - Page 1"), lines.end());
  const std::string watermark = "WATERMARK: SECRET font: Arial fontSize: 40";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), watermark), 2);
  EXPECT_EQ(lines.back(), watermark);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PAGINA: 2"), lines.end());
  Component<QPushButton>(listing, "btnCerrar")->click();
  EXPECT_FALSE(listing->isVisible());
}

TEST(WatermarkFont, TheFontDialogGetsTheReportsFaceAndStyleAndKeepsThem) {
  EnsureOffscreenApplication();
  QtDialogServices services;
  PrintFont arialBold;
  arialBold.name = "Arial";
  arialBold.size = 48;
  arialBold.style.bold = true;
  QString shownFamily;
  bool shownBold = false;
  // A zero-delay timer fires once the modal font dialog's event loop is running. It reads the font
  // the dialog shows and accepts it, so ChooseFont returns.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    // A failing ASSERT here only leaves the lambda. The dialog is then never accepted by this
    // code.
    ASSERT_NE(dialog, nullptr);
    shownFamily = dialog->currentFont().family();
    shownBold = dialog->currentFont().bold();
    dialog->accept();
  });
  const std::optional<PrintFont> chosen = services.ChooseFont(nullptr, arialBold);
  // The face fontconfig gives for Arial, not the dialog's default family.
  EXPECT_EQ(shownFamily, QFontInfo(QFont("Arial")).family());
  EXPECT_TRUE(shownBold);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name, "Arial");
  EXPECT_TRUE(chosen->style.bold);
  // Accepting the dialog without changes must return the report's name, bold style and size 48.
  EXPECT_EQ(chosen->size, 48);
}

TEST(WatermarkFont, ALongTextFitsTheSamplePage) {
  // Every direction 0 to 3 is tried with the same long text.
  for (int direction = 0; direction < 4; ++direction) {
    WatermarkSampleSettings settings;
    settings.text = "CONFIDENTIAL - NOT FOR DISTRIBUTION";
    settings.direction = direction;
    settings.font.name = "Arial";
    settings.font.size = 48;
    settings.font.color = 0x000000;
    settings.transparency = 0;
    const RgbBitmap sample = WatermarkSample(settings);
    int ink = 0;
    bool edge = false;
    for (int y = 0; y < sample.height(); ++y) {
      for (int x = 0; x < sample.width(); ++x) {
        // Each pixel is three bytes in the row. A pixel counts as ink when all three channels are
        // below 128.
        const std::uint8_t* p = sample.row(y) + 3 * x;
        if (p[0] < 128 && p[1] < 128 && p[2] < 128) {
          ++ink;
          // Ink on the outermost row or column means the text was cut at the edge of the sample.
          edge |= x == 0 || y == 0 || x == sample.width() - 1 || y == sample.height() - 1;
        }
      }
    }
    EXPECT_GT(ink, 50) << "direction " << direction;
    EXPECT_FALSE(edge) << "direction " << direction << ": the text runs off the sample";
  }
}

}  // namespace
}  // namespace talvern
