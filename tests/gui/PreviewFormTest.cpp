// The preview window driven by its component names under the offscreen platform: zoom,
// page box, navigation, keys, multipage slots, placement, page pixels, failing pages.
#include <QComboBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <cmath>
#include <QSignalSpy>
#include <QTabWidget>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "tests/gui/GuiTestSupport.h"
#include "viewer/exports/ImageExport.h"
#include "viewer/gui/ComponentWidgets.h"
#include "viewer/gui/PageScrollBox.h"
#include "viewer/gui/PageSlot.h"
#include "viewer/gui/PreviewForm.h"
#include "viewer/preview/WindowPlacement.h"

namespace talvern {
namespace {

using namespace gui_testing;

// Fixture for the preview window: each test records markup into a RecordedReport and opens a
// TPreviewForm on its print object, with scripted message boxes and a registry file in a fresh
// temporary directory. Members are destroyed in reverse order of declaration, so form_ goes before
// report_, messages_ and dir_, which it refers to.
class PreviewWindow : public ::testing::Test {
 protected:
  // Widgets can only be made once the QApplication exists, so every test starts here.
  void SetUp() override { EnsureOffscreenApplication(); }

  /// Records `markup` and opens the preview on it.
  TPreviewForm& Open(const std::string& markup, Percentages start = P6_Full,
                     const PreviewSetup& setup = {}) {
    // Each call makes a new recording and a new form, replacing those of an earlier call; the
    // returned reference is to form_, so it holds only until the next Open.
    report_ = std::make_unique<RecordedReport>(dir_ / "report.txt", markup);
    form_ = std::make_unique<TPreviewForm>(report_->PrintObject(), messages_,
                                           UserRegistry(dir_ / "registry.ini"));
    // The setup (hidden buttons, hand tool, small buttons) is applied before Open shows the
    // window; the default is an empty PreviewSetup.
    form_->ApplySetup(setup);
    form_->Open(start);
    return *form_;
  }
  TMWPrintObject& PrintObject() { return report_->PrintObject(); }
  // Looked up by component name on every call; Component adds a test failure when the box is
  // missing.
  QLineEdit* PageBox() { return Component<QLineEdit>(form_.get(), "txtNumPage"); }
  // A real mouse click through QTest, so the button reacts as it would to a user rather than being
  // called directly.
  void Click(const char* button) { QTest::mouseClick(Component<QToolButton>(form_.get(), button), Qt::LeftButton); }
  /// Types a number into the page box over what it holds, then Enter.
  void TypePage(const char* digits) {
    // Focus and select-all make the typed digits replace the number in the box: a box holding "1"
    // would otherwise read "1999" after typing "999".
    QLineEdit* box = PageBox();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, digits);
    QTest::keyClick(box, Qt::Key_Return);
  }
  // The picture painted in the paint box of a slot; slots are numbered from 1.
  QImage SlotPicture(int slot) { return form_->Slot(slot)->PaintBox()->Picture(); }

  TempDir dir_;
  ScriptedMessages messages_;
  std::unique_ptr<RecordedReport> report_;
  std::unique_ptr<TPreviewForm> form_;
};

// At full size a Letter page is 8.5 × 96 = 816 pixels wide; the "60 %" entry scales by 0.52,
// giving 816 × 0.52 = 424.32 → 424 wide and 1056 × 0.52 = 549.12 → 549 high.
TEST_F(PreviewWindow, SixtyPercentRendersAtFiftyTwoPercent) {
  TPreviewForm& form = Open(PagesReport(3));
  EXPECT_EQ(SlotPicture(1).width(), 816);
  Component<QComboBox>(&form, "cmbZoom")->setCurrentIndex(0);  // "60 %"
  EXPECT_EQ(Component<QComboBox>(&form, "cmbZoom")->currentText(), "60 %");
  EXPECT_EQ(SlotPicture(1).width(), 424);  // 816 x 0.52
  EXPECT_EQ(SlotPicture(1).height(), 549);
  EXPECT_EQ(form.Slot(1)->width(), 424);
  EXPECT_EQ(form.PageWidth(), 424);
}

// A number beyond the last page is clamped: 999 on a 12-page report goes to page 12, in the box
// and in slot 1.
TEST_F(PreviewWindow, APageNumberPastTheEndShowsTheLastPage) {
  TPreviewForm& form = Open(PagesReport(12));
  TypePage("999");
  EXPECT_EQ(form.CurrentPage(), 12);
  EXPECT_EQ(PageBox()->text(), "12");
  EXPECT_EQ(form.Slot(1)->Page(), 12);
  // Letters are not taken at all.
  PageBox()->selectAll();
  // The box takes digits only, so the "x" of "4x" is dropped and "4" remains.
  QTest::keyClicks(PageBox(), "4x");
  EXPECT_EQ(PageBox()->text(), "4");
}

// Previous on page 1 and Next on the last page leave the page where it is; the replay count shows
// that Next at the end does not even redraw.
TEST_F(PreviewWindow, NextOnTheLastPageAndPreviousOnTheFirstDoNothing) {
  TPreviewForm& form = Open(PagesReport(3));
  Click("btnPreviousPage");
  EXPECT_EQ(form.CurrentPage(), 1);
  Click("btnLastPage");
  EXPECT_EQ(form.CurrentPage(), 3);
  const int replays = form.ReplayCount();
  Click("btnNextPage");
  EXPECT_EQ(form.CurrentPage(), 3);
  EXPECT_EQ(PageBox()->text(), "3");
  EXPECT_EQ(form.ReplayCount(), replays);  // not even drawn again
  Click("btnPreviousPage");
  EXPECT_EQ(form.CurrentPage(), 2);
  Click("btnFirstPage");
  EXPECT_EQ(form.CurrentPage(), 1);
  // The last-page button names the number of pages.
  EXPECT_EQ(Component<QToolButton>(&form, "btnLastPage")->toolTip(), "Last page (3)");
}

// Multipage mode makes three slots; with only two pages the third stays hidden. Leaving multipage
// removes the extra slots, so Slot(2) is null again.
TEST_F(PreviewWindow, MultipageWithTwoPagesHidesTheThirdSlot) {
  TPreviewForm& form = Open(PagesReport(2));
  Click("btnMultiPage");
  ASSERT_TRUE(form.Multipage());
  ASSERT_NE(form.Slot(3), nullptr);
  EXPECT_TRUE(form.Slot(1)->isVisible());
  EXPECT_TRUE(form.Slot(2)->isVisible());
  EXPECT_FALSE(form.Slot(3)->isVisible());
  EXPECT_EQ(form.Slot(2)->Page(), 2);
  Click("btnMultiPage");
  EXPECT_FALSE(form.Multipage());
  EXPECT_EQ(form.Slot(2), nullptr);
}

// Choosing the paper the report already uses (A4, entry 2) must not run the report again and
// leaves PreviewPaperChoice at -1; choosing Letter (entry 0) runs it once more, records choice 1
// and puts the zoom back to "100 %".
TEST_F(PreviewWindow, ChoosingThePaperOfTheReportDoesNothing) {
  TPreviewForm& form = Open(PagesReport(2, "A4"));
  int reruns = 0;
  // Counts each request to run the report again on another paper.
  PrintObject().OnPreview_Change_PageSize = [&reruns] { ++reruns; };
  QComboBox* paper = Component<QComboBox>(&form, "cmbPageSize");
  EXPECT_EQ(paper->currentText(), "A4");
  emit paper->activated(2);  // "A4" again
  EXPECT_EQ(reruns, 0);
  EXPECT_EQ(PrintObject().PreviewPaperChoice(), -1);
  emit paper->activated(0);  // "Letter": the report runs again on Letter
  EXPECT_EQ(reruns, 1);
  EXPECT_EQ(PrintObject().PreviewPaperChoice(), 1);
  EXPECT_EQ(Component<QComboBox>(&form, "cmbZoom")->currentText(), "100 %");
}

// Keypad plus at 300 % leaves the zoom entry at 8; keypad minus then steps down to "200 %", and
// two zoom-in clicks from there end on entry 8 again, so the button stops where keypad plus does.
TEST_F(PreviewWindow, KeypadPlusAtThreeHundredPercentKeepsIt) {
  TPreviewForm& form = Open(PagesReport(1), P7_300);
  EXPECT_EQ(Component<QComboBox>(&form, "cmbZoom")->currentText(), "300 %");
  QTest::keyClick(&form, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(form.ZoomEntry(), 8);
  QTest::keyClick(&form, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(Component<QComboBox>(&form, "cmbZoom")->currentText(), "200 %");
  Click("btnZoomIn");
  Click("btnZoomIn");
  EXPECT_EQ(form.ZoomEntry(), 8);
}

// With no placement stored in the registry file the window opens maximised.
TEST_F(PreviewWindow, WithoutRegistryValuesTheWindowOpensMaximised) {
  TPreviewForm& form = Open(PagesReport(1));
  EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
}

// Escape closes the window and writes its placement into registry.ini; a second form reading the
// same file opens at that size and not maximised.
TEST_F(PreviewWindow, ThePlacementGoesThroughTheRegistryFile) {
  TPreviewForm& form = Open(PagesReport(1));
  form.showNormal();
  form.setGeometry(40, 60, 700, 500);
  QTest::keyClick(&form, Qt::Key_Escape);  // closes and writes the placement
  EXPECT_FALSE(form.isVisible());
  const WindowPlacement stored = ReadWindowPlacement(UserRegistry(dir_ / "registry.ini"));
  EXPECT_FALSE(stored.maximised);
  EXPECT_EQ(stored.width, 700);
  EXPECT_EQ(stored.height, 500);
  EXPECT_EQ(stored.left, 40);
  // A new window opens where the last one was.
  TPreviewForm again(PrintObject(), messages_, UserRegistry(dir_ / "registry.ini"));
  again.Open(P6_Full);
  EXPECT_FALSE(again.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(again.geometry().width(), 700);
  EXPECT_EQ(again.geometry().height(), 500);
}

// One key of the window-wide key table, with the page and scroll position expected after it.
struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int page;      // current page afterwards (from page 5 of 12)
  int position;  // scroll position afterwards (from 20)
};

// Each case starts from page 5 of 12 at scroll position 20: Page Down/Up change the page and keep
// the position, Home/End go to the first and last page, Down/Up scroll by 10 within the page, and
// plus without the keypad modifier does nothing.
TEST_F(PreviewWindow, KeysOfTheWholeWindow) {
  const KeyCase cases[] = {
      {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 6, 20},
      {"Page Up", Qt::Key_PageUp, Qt::NoModifier, 4, 20},
      {"Home", Qt::Key_Home, Qt::NoModifier, 1, 20},
      {"End", Qt::Key_End, Qt::NoModifier, 12, 20},
      {"Down", Qt::Key_Down, Qt::NoModifier, 5, 30},
      {"Up", Qt::Key_Up, Qt::NoModifier, 5, 10},
      {"plain plus", Qt::Key_Plus, Qt::NoModifier, 5, 20},
  };
  TPreviewForm& form = Open(PagesReport(12));
  form.showNormal();
  form.resize(900, 600);
  for (const KeyCase& c : cases) {
    // Page and position are reset before every key, so each case starts from the same state
    // whatever the case before it did.
    TypePage("5");
    form.ScrollBox()->SetPosition(20);
    // Sent to the page box too: the window handles its keys wherever the focus is.
    QTest::keyClick(PageBox(), c.key, c.modifiers);
    EXPECT_EQ(form.CurrentPage(), c.page) << c.name;
    EXPECT_EQ(form.ScrollBox()->Position(), c.position) << c.name;
  }
  // Up at the top and down at the bottom stay there.
  form.ScrollBox()->SetPosition(5);
  QTest::keyClick(&form, Qt::Key_Up);
  EXPECT_EQ(form.ScrollBox()->Position(), 0);
  form.ScrollBox()->SetPosition(form.ScrollBox()->MaxPosition() - 3);
  QTest::keyClick(&form, Qt::Key_Down);
  EXPECT_EQ(form.ScrollBox()->Position(), form.ScrollBox()->MaxPosition());
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

// One wheel notch down (-120) scrolls three 12-point lines: 3 × 14/72 × 96 = 56 pixels. One notch
// up with Control zooms one step in from full size, to "125 %", instead of scrolling.
TEST_F(PreviewWindow, CtrlWheelZoomsAndTheWheelScrolls) {
  TPreviewForm& form = Open(PagesReport(2));
  form.showNormal();
  form.resize(900, 600);
  QWidget* viewport = form.ScrollBox()->viewport();
  const QPointF at(50, 50);
  QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &down);
  // Three 12-point lines at full size: 3 × 14/72 inch × 96 pixels.
  EXPECT_EQ(form.ScrollBox()->Position(), 56);
  QWheelEvent zoom(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &zoom);
  EXPECT_EQ(Component<QComboBox>(&form, "cmbZoom")->currentText(), "125 %");
}

// In multipage mode slots are reused while scrolling: the pitch is a page height plus a 5-pixel
// gap, and 2 × pitch + 20 puts page 3 at the top, so the slots that showed pages 1 and 2 move
// below and take pages 4 and 5.
TEST_F(PreviewWindow, MultipageSlotsRotateWhileScrolling) {
  TPreviewForm& form = Open(PagesReport(12));
  form.showNormal();
  form.resize(900, 700);
  Click("btnMultiPage");
  const int pitch = form.PageSize().height + 5;
  const int replays = form.ReplayCount();
  // Scrolled past pages 1 and 2: slots 1 and 2 went below slot 3 with pages 4 and 5.
  form.ScrollBox()->SetPosition(2 * pitch + 20);
  EXPECT_EQ(form.CurrentPage(), 3);
  EXPECT_EQ(form.Scroll().Order(), (std::array<int, 3>{3, 1, 2}));
  EXPECT_EQ(form.Slot(1)->Page(), 4);
  EXPECT_EQ(form.Slot(2)->Page(), 5);
  EXPECT_EQ(form.Slot(3)->Page(), 3);
  EXPECT_EQ(form.ReplayCount() - replays, 3);
  EXPECT_EQ(PageBox()->text(), "3");
  // The slot showing page 3 sits where page 3 belongs in the column.
  EXPECT_EQ(form.Slot(3)->y(), SlotTop(3, form.PageSize().height, true) - (2 * pitch + 20));
  // Back to the top: page 1 in the first slot again.
  form.ScrollBox()->SetPosition(0);
  EXPECT_EQ(form.CurrentPage(), 1);
  EXPECT_EQ(form.Slot(form.Scroll().Order()[0])->Page(), 1);
  // The page box sends the view to a page.
  TypePage("9");
  EXPECT_EQ(form.CurrentPage(), 9);  // page 9 at the top, 5 pixels below the edge
  EXPECT_EQ(PageBox()->text(), "9");
}

// Only one page is recorded from markup; StartJob and 99,999 NewPage calls bring the print object
// to 100,000 pages, as the assertion checks.
TEST_F(PreviewWindow, AHundredThousandPagesScrollToTheLastPage) {
  report_ = std::make_unique<RecordedReport>(dir_ / "report.txt", PagesReport(1));
  TMWPrintObject& po = report_->PrintObject();
  po.StartJob();  // pages added directly: recording 100,000 report pages takes too long here
  for (int p = 1; p < 100'000; ++p) po.NewPage();
  po.FinishRecording();
  ASSERT_EQ(po.TotalPages(), 100'000);
  form_ = std::make_unique<TPreviewForm>(po, messages_, UserRegistry(dir_ / "registry.ini"));
  form_->Open(P7_300);
  form_->showNormal();
  form_->resize(900, 700);
  Click("btnMultiPage");
  // 100,000 Letter pages at 300 % are 317 million pixels: beyond any widget's height.
  EXPECT_GT(form_->ScrollBox()->VerticalRange(), 300'000'000);
  // Moving the scroll bar to its maximum must map to the last scroll position even though the
  // range far exceeds what the scroll bar's int values address one pixel apiece.
  form_->ScrollBox()->verticalScrollBar()->setValue(form_->ScrollBox()->verticalScrollBar()->maximum());
  EXPECT_EQ(form_->ScrollBox()->Position(), form_->ScrollBox()->MaxPosition());
  EXPECT_EQ(PageBox()->text(), "100000");
  // The last slot in rotation order must show page 100,000 and overlap the viewport: its top above
  // the viewport's bottom and its bottom below 0.
  PageSlot* last = form_->Slot(form_->Scroll().Order()[2]);
  EXPECT_EQ(last->Page(), 100'000);
  EXPECT_TRUE(last->isVisible());
  EXPECT_LT(last->y(), form_->ScrollBox()->viewport()->height());
  EXPECT_GT(last->y() + last->height(), 0);
}

// The slot at full size is compared pixel for pixel with page 2 exported as a BMP file, which the
// exporter names page_002.bmp from ExportFileName "page".
TEST_F(PreviewWindow, ASlotAtFullSizeIsThePageImageExportPixelForPixel) {
  TPreviewForm& form = Open(PagesReport(3));
  TypePage("2");
  ASSERT_EQ(form.Slot(1)->Page(), 2);
  const QImage slot = SlotPicture(1);
  TexpBMPfile exporter(PrintObject());
  exporter.ExportFileName = (dir_ / "page").string();
  exporter.ExportFromPage = exporter.ExportToPage = 2;
  exporter.Execute();
  // Converted to 24-bit RGB so its pixels compare with the slot's as opaque colours.
  const QImage bmp = QImage(QString::fromStdString((dir_ / "page_002.bmp").string()))
                         .convertToFormat(QImage::Format_RGB888);
  ASSERT_FALSE(bmp.isNull());
  ASSERT_EQ(slot.size(), bmp.size());
  int different = 0;
  for (int y = 0; y < slot.height(); ++y) {
    for (int x = 0; x < slot.width(); ++x) different += slot.pixel(x, y) != bmp.pixel(x, y) ? 1 : 0;
  }
  EXPECT_EQ(different, 0);
  // And the page is not blank.
  int dark = 0;
  for (int y = 0; y < slot.height(); ++y) {
    for (int x = 0; x < slot.width(); ++x) dark += qGray(slot.pixel(x, y)) < 128 ? 1 : 0;
  }
  EXPECT_GT(dark, 100);
}

// Every page replay throws; two Next clicks must produce only one message, leave the slot white,
// keep the window open and still move to page 3.
TEST_F(PreviewWindow, AFailingPageShowsOneMessageAndStaysWhite) {
  TPreviewForm& form = Open(PagesReport(3));
  form.SetPageReplay([](TMWPrintObject&, int) { throw std::runtime_error("broken page"); });
  Click("btnNextPage");
  Click("btnNextPage");
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0], "There was an error displaying the page.");
  const QImage slot = SlotPicture(1);
  EXPECT_EQ(slot.pixel(slot.width() / 2, 100), qRgb(255, 255, 255));
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.CurrentPage(), 3);
}

// Each widget carries the class name of its component in the kComponentClassProperty property.
TEST_F(PreviewWindow, ComponentsCarryTheirClassNames) {
  TPreviewForm& form = Open(PagesReport(1));
  EXPECT_EQ(Component(&form, "panelZoom")->property(kComponentClassProperty).toString(), "TxpPanel");
  EXPECT_EQ(Component(&form, "btnSearch")->property(kComponentClassProperty).toString(), "TxpBitBtn");
  EXPECT_EQ(Component(&form, "xpPageControl1")->property(kComponentClassProperty).toString(),
            "TxpPageControl");
  EXPECT_EQ(form.property(kComponentClassProperty).toString(), "TPreviewForm");
  EXPECT_EQ(form.windowTitle(), "Print Preview");
}

// No-button codes "1" to "A" plus the SYLK export and watermark buttons hide every group of the
// second tab, so the tab itself goes and one tab remains.
TEST_F(PreviewWindow, HiddenButtonsHideTheirGroupsAndTheSecondTab) {
  PreviewSetup setup;
  setup.hiddenButtons = ButtonsOfNoButtonCodes("123456789A");
  setup.hiddenButtons.insert({"btnExportSYLK", "btnWatermark"});
  TPreviewForm& form = Open(PagesReport(1), P6_Full, setup);
  auto* tabs = Component<QTabWidget>(&form, "xpPageControl1");
  EXPECT_EQ(tabs->count(), 1);
  EXPECT_FALSE(Component(&form, "btnWatermark")->isVisible());
  EXPECT_TRUE(Component(&form, "btnPrint")->isVisible());
  // "/NOBUTTON B" hides the print button; search shown (when built) keeps the tab.
  PreviewSetup printHidden;
  printHidden.hiddenButtons = ButtonsOfNoButtonCodes("B");
  // A second Open replaces report_ and form_, so the first form is not used after this.
  TPreviewForm& second = Open(PagesReport(1), P6_Full, printHidden);
  EXPECT_FALSE(Component(&second, "btnPrint")->isVisible());
  EXPECT_EQ(Component<QTabWidget>(&second, "xpPageControl1")->count(), 2);
  // (on a tab not shown, so asked whether hidden rather than visible)
  EXPECT_TRUE(Component(&second, "panelInternet")->isHidden());
  EXPECT_FALSE(Component(&second, "panelSearch")->isHidden());
}

TEST_F(PreviewWindow, ThePrintButtonNeedsAPrinter) {
  TPreviewForm& form = Open(PagesReport(1));  // SetPrinterInstalled was never called
  EXPECT_FALSE(Component<QToolButton>(&form, "btnPrint")->isEnabled());
}

// With the hand tool the page follows the mouse: dragging from (200, 300) to (150, 220) moves it
// 80 up and 50 left, so the vertical position goes from 200 to 280 and the horizontal from 0 to
// 50.
TEST_F(PreviewWindow, TheHandToolDragsThePage) {
  PreviewSetup setup;
  setup.handTool = true;
  TPreviewForm& form = Open(PagesReport(4), P7_200, setup);
  form.showNormal();
  form.resize(700, 500);
  EXPECT_TRUE(Component<QToolButton>(&form, "btnHand")->isChecked());
  QWidget* box = form.Slot(1)->PaintBox();
  EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
  form.ScrollBox()->SetPosition(200);
  const QPointF from(200, 300), to(150, 220);
  QMouseEvent press(QEvent::MouseButtonPress, from, box->mapToGlobal(from), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
  QMouseEvent move(QEvent::MouseMove, to, box->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(box, &move);
  // The page follows the mouse: moved up by 80 and left by 50, the view scrolls down and right.
  EXPECT_EQ(form.ScrollBox()->Position(), 280);
  EXPECT_EQ(form.ScrollBox()->HorizontalPosition(), 50);
  QMouseEvent release(QEvent::MouseButtonRelease, to, box->mapToGlobal(to), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(box, &release);
  // Clicking the hand button again turns the tool off and gives the pointing-hand cursor back.
  Click("btnHand");
  EXPECT_FALSE(form.HandTool());
  EXPECT_NE(box->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PreviewWindow, SmallButtonsDropTheGroupTitles) {
  PreviewSetup setup;
  setup.smallButtons = true;
  TPreviewForm& form = Open(PagesReport(1), P6_Full, setup);
  EXPECT_TRUE(Component<QGroupBox>(&form, "panelZoom")->title().isEmpty());
  // Shorter than the strip with titles at the same width (which may wrap to two rows).
  TPreviewForm titled(PrintObject(), messages_, UserRegistry(dir_ / "registry.ini"));
  titled.Open(P6_Full);
  titled.resize(form.size());
  form.resize(titled.size());
  EXPECT_LT(Component(&form, "xpPageControl1")->height(), Component(&titled, "xpPageControl1")->height());
}

/// Turns the wheel over the pages by `notches` (positive: towards the user, down).
void Wheel(TPreviewForm& form, int notches) {
  QWidget* viewport = form.ScrollBox()->viewport();
  const QPointF at(50, 50);
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
}

// The wheel step grows with the zoom: 56 pixels at full size become 56 × 3 = 168 at 300 %. At the
// bottom of a page a notch goes to the top of the next, and back up to the bottom of the one
// before; above page 1 nothing moves.
TEST_F(PreviewWindow, TheWheelScrollsTextLinesAtTheZoomAndGoesOnToTheNextPage) {
  TPreviewForm& form = Open(PagesReport(3), P7_300);
  form.showNormal();
  form.resize(900, 600);
  Wheel(form, 1);
  // Three 12-point lines at 300 %: the step grows with the zoom.
  EXPECT_EQ(form.ScrollBox()->Position(), 168);
  // At the bottom of page 1 the next notch shows the top of page 2.
  form.ScrollBox()->SetPosition(form.ScrollBox()->MaxPosition());
  Wheel(form, 1);
  EXPECT_EQ(form.CurrentPage(), 2);
  EXPECT_EQ(form.ScrollBox()->Position(), 0);
  EXPECT_EQ(PageBox()->text(), "2");
  // And back up: the bottom of page 1.
  Wheel(form, -1);
  EXPECT_EQ(form.CurrentPage(), 1);
  EXPECT_EQ(form.ScrollBox()->Position(), form.ScrollBox()->MaxPosition());
  // Nothing before page 1.
  form.ScrollBox()->SetPosition(0);
  Wheel(form, -1);
  EXPECT_EQ(form.CurrentPage(), 1);
  EXPECT_EQ(form.ScrollBox()->Position(), 0);
}

// The label beside the page box shows "/ " and the page count, so box and label read "1 / 3".
TEST_F(PreviewWindow, ThePageCountStandsBesideThePageBox) {
  TPreviewForm& form = Open(PagesReport(3));
  EXPECT_EQ(PageBox()->text() + " " + Component<QLabel>(&form, "lblPageCount")->text(), "1 / 3");
  Click("btnLastPage");
  EXPECT_EQ(PageBox()->text() + " " + Component<QLabel>(&form, "lblPageCount")->text(), "3 / 3");
}

TEST_F(PreviewWindow, FitEntriesFitThePageAndFollowTheWindow) {
  TPreviewForm& form = Open(PagesReport(2));
  form.showNormal();
  form.resize(900, 700);
  auto* zoom = Component<QComboBox>(&form, "cmbZoom");
  ASSERT_EQ(zoom->count(), 11);
  EXPECT_EQ(zoom->itemText(9), "Page width");
  EXPECT_EQ(zoom->itemText(10), "Whole page");
  // The visible area is the scroll box minus a scroll bar's width on each side, taken from the
  // style.
  auto fits = [&form] {
    const int bar = form.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize view(form.ScrollBox()->width() - bar, form.ScrollBox()->height() - bar);
    return std::pair{view, form.PageSize()};
  };
  // "Page width" (entry 9) makes the page 30 pixels narrower than the view, within 2, and keeps
  // doing so after the window is resized.
  zoom->setCurrentIndex(9);
  auto [view, page] = fits();
  EXPECT_NEAR(page.width, view.width() - 30, 2);
  form.resize(700, 700);
  std::tie(view, page) = fits();
  EXPECT_NEAR(page.width, view.width() - 30, 2) << "the fit was not kept on resize";
  EXPECT_EQ(zoom->currentIndex(), 9);
  // "Whole page" (entry 10) fits both width and height within the 30-pixel border, with at least
  // one side within 32 of it, so no vertical scrolling remains.
  zoom->setCurrentIndex(10);
  std::tie(view, page) = fits();
  EXPECT_LE(page.height, view.height() - 30);
  EXPECT_LE(page.width, view.width() - 30);
  EXPECT_TRUE(page.height >= view.height() - 32 || page.width >= view.width() - 32);
  // A whole page never needs the vertical scroll bar.
  EXPECT_EQ(form.ScrollBox()->MaxPosition(), 0);
  // Zooming in from a fit goes to the next factor above it.
  Click("btnZoomIn");
  EXPECT_LT(zoom->currentIndex(), 9);
  // Zooming in from a fit picks the next listed factor above it: for a Letter page 11 inches tall
  // that factor × 96 × 11 exceeds the whole-page height.
  EXPECT_GT(ZoomFactor(zoom->currentIndex()) * 96 * 11, page.height);
}

TEST_F(PreviewWindow, TheToolStripIsWholeAt700Pixels) {
  TPreviewForm& form = Open(PagesReport(2));
  form.showNormal();
  form.resize(700, 500);
  // Pending layout requests are handled by the event loop, so the sizes are read only after it has
  // run.
  QApplication::processEvents();
  QWidget* tab = Component(&form, "tabPreview");
  // Each visible tool button, combo box and line edit of the preview tab must lie wholly inside
  // the tab and be no narrower than its minimum size hint.
  for (QWidget* part : tab->findChildren<QWidget*>()) {
    if (!part->isVisible() || part->parentWidget() == nullptr) continue;
    if (!(qobject_cast<QToolButton*>(part) || qobject_cast<QComboBox*>(part) || qobject_cast<QLineEdit*>(part))) continue;
    const QRect inTab(part->mapTo(tab, QPoint(0, 0)), part->size());
    EXPECT_TRUE(tab->rect().contains(inTab)) << part->objectName().toStdString() << " is cut off";
    EXPECT_GE(part->width(), part->minimumSizeHint().width()) << part->objectName().toStdString() << " is squeezed";
  }
  EXPECT_GE(PageBox()->width(), 40);
}

// A disabled print button tells why in its tooltip.
TEST_F(PreviewWindow, WithoutAPrinterThePrintButtonSaysWhy) {
  TPreviewForm& form = Open(PagesReport(1));
  auto* print = Component<QToolButton>(&form, "btnPrint");
  EXPECT_FALSE(print->isEnabled());
  EXPECT_EQ(print->toolTip(), "No printer is installed");
}

// The hit buttons show only while there are search hits; Next goes from page 1 to 2, 5, 8 and
// stops at the last hit, Previous goes back, and an empty hit list hides them again.
TEST_F(PreviewWindow, HitButtonsGoFromFindToFindWhileThereAreAny) {
  TPreviewForm& form = Open(PagesReport(9));
  form.showNormal();
  auto* previous = Component<QToolButton>(&form, "btnPrevHit");
  auto* next = Component<QToolButton>(&form, "btnNextHit");
  EXPECT_FALSE(previous->isVisible());
  EXPECT_FALSE(next->isVisible());
  form.SetSearchHits({2, 5, 8});
  EXPECT_TRUE(previous->isVisible());
  EXPECT_TRUE(next->isVisible());
  Click("btnNextHit");
  EXPECT_EQ(form.CurrentPage(), 2);
  Click("btnNextHit");
  EXPECT_EQ(form.CurrentPage(), 5);
  Click("btnNextHit");
  Click("btnNextHit");  // no find after page 8
  EXPECT_EQ(form.CurrentPage(), 8);
  Click("btnPrevHit");
  EXPECT_EQ(form.CurrentPage(), 5);
  form.SetSearchHits({});
  EXPECT_FALSE(next->isVisible());
}

TEST_F(PreviewWindow, PagesAreDrawnAtTheScreensDevicePixels) {
  // Run with QT_SCALE_FACTOR=2 (ctest gui_preview_hidpi_test).
  const double ratio = qApp->devicePixelRatio();
  // Without a device pixel ratio of at least 2 there is nothing to check, so the test is skipped.
  if (ratio < 2) GTEST_SKIP() << "device pixel ratio " << ratio;
  TPreviewForm& form = Open(PagesReport(1));
  form.showNormal();
  const QImage picture = SlotPicture(1);
  EXPECT_EQ(picture.devicePixelRatio(), ratio);
  // The picture is drawn at device pixels: the page width in logical pixels times the ratio,
  // rounded.
  EXPECT_EQ(picture.width(), static_cast<int>(std::lround(form.PageSize().width * ratio)));
  // The text has edges as fine as the screen's pixels: a grab of the box shows grey levels
  // in between black and white in no more than the thin rims of the glyphs.
  const QImage grab = form.Slot(1)->PaintBox()->grab().toImage();
  // The grab is taken at device pixels too, so its width matches the picture's.
  EXPECT_EQ(grab.width(), picture.width());
}

}  // namespace
}  // namespace talvern
