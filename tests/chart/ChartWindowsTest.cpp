// The chart wizard and the chart window under the offscreen platform, driven by their
// component names with scripted dialogs: every kind button, transposing, colours, the
// header font, copying, saving the scheme, and the wizard's three pages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart/ChartColors.h"
#include "common/settings/IniFile.h"
#include "tests/chart/ChartPixels.h"
#include "tests/markup/ReportRunner.h"
#include "viewer/chartwizard/ChartWindowCore.h"
#include "viewer/gui/chart/ChartDialogs.h"
#include "viewer/gui/chart/GraphGen.h"
#include "viewer/gui/chart/GraphView.h"
#include "common/settings/UserRegistry.h"
#include "print/PrintDrv.h"
#include "viewer/gui/GuiServices.h"
#include "viewer/gui/PreviewForm.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

void EnsureApplication() {
  // Returns early when an application object already exists, so the platform variable and
  // construction happen only on the first call. The variable is set without overwriting, so a
  // platform already given in the environment wins.
  if (QApplication::instance()) return;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // argc and argv are static because QApplication keeps references to them for its whole lifetime,
  // and locals would be gone once this function returns.
  static int argc = 1;
  static char name[] = "chart-windows-test";
  static char* argv[] = {name, nullptr};
  // The application object is never deleted and lives until the process ends, so every later test
  // reuses it.
  new QApplication(argc, argv);
}

// Records every prompt the chart windows show and returns the answer the test loaded beforehand,
// so code that would wait on a dialog runs straight through. An unset optional answer acts as a
// cancelled dialog.
class ScriptedDialogs final : public ChartDialogs {
 public:
  void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
  std::optional<std::string> AskText(QWidget*, const std::string& title, const std::string& prompt,
                                     const std::string& initial) override {
    // Each text question is logged as title|prompt|initial, the form the series colour test
    // compares against.
    asked.push_back(title + "|" + prompt + "|" + initial);
    return answer;
  }
  std::optional<Color> ChooseColor(QWidget*, Color initial) override {
    // The colour offered as the starting choice is logged before answering, so a test can check
    // which default the window proposed.
    colorsOffered.push_back(initial);
    return color;
  }
  std::optional<std::pair<std::string, int>> ChooseFont(QWidget*, const std::string& name, int size) override {
    // Fonts are logged as name, a space and size, for example "Arial 12".
    fontsOffered.push_back(name + " " + std::to_string(size));
    return font;
  }
  // Printer choice always comes back cancelled.
  std::optional<std::string> ChoosePrinter(QWidget*) override { return std::nullopt; }

  // Logs in call order of what the window showed or asked.
  std::vector<std::string> messages, asked, fontsOffered;
  std::vector<Color> colorsOffered;
  // Answers for the next calls. std::nullopt stands for the user cancelling.
  std::optional<std::string> answer;
  std::optional<Color> color;
  std::optional<std::pair<std::string, int>> font;
};

// Message boxes for the preview form that show nothing, refuse every confirmation and ignore
// About.
class ScriptedBoxes final : public MessageBoxes {
 public:
  void ShowMessage(QWidget*, const std::string&) override {}
  bool Confirm(QWidget*, const std::string&) override { return false; }
  void About(QWidget*) override {}
};

// Copies a Qt image into an RgbBitmap so the shared pixel helpers can inspect it. Converting to
// RGB888 first gives three bytes per pixel, red then green then blue, whatever the source format.
RgbBitmap ToBitmap(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  RgbBitmap bitmap(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* line = rgb.constScanLine(y);
    // Pixel x starts at byte 3*x of its scan line, so x=2 reads bytes 6, 7 and 8. Each row is read
    // through its own scan line because Qt may pad a line past 3*width bytes.
    for (int x = 0; x < rgb.width(); ++x) bitmap.setPixel(x, y, {line[3 * x], line[3 * x + 1], line[3 * x + 2]});
  }
  return bitmap;
}

class ChartWindows : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary directory named after the process id, and a chart of two
  // series over three points labelled Q1 to Q3.
  void SetUp() override {
    EnsureApplication();
    dir = fs::temp_directory_path() / ("talvern-chart-windows-" + std::to_string(::getpid()));
    // Removing first clears anything left by an earlier run that had the same process id.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int p = 1; p <= 3; ++p) {
      // Arguments are series, point, value: for p = 1..3 North gets 1, 2, 3 and South 3, 2, 1, so
      // both series stay positive.
      chart.Data().SetValue(1, p, p);
      chart.Data().SetValue(2, p, 4 - p);
      chart.Data().SetLabel(p, "Q" + std::to_string(p));
    }
    chart.Data().SetName(1, "North");
    chart.Data().SetName(2, "South");
    chart.Data().SetTitle("Sales");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Looks up a child widget by object name and records a failure naming it when absent; the caller
  // still receives null in that case.
  template <typename W = QToolButton>
  static W* Find(QWidget& window, const char* name) {
    W* widget = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  fs::path dir;
  // The model the windows are built on; tests change it before constructing a window.
  ZERIzaraZizaz chart;
  ScriptedDialogs dialogs;
};

// For each kChartKindButtons entry, clicking must switch the chart kind, keep the tooltip from the
// table, and render more than 100 lime and 100 blue pixels, with no message shown along the way.
TEST_F(ChartWindows, EveryKindButtonDrawsItsKind) {
  TfrmGraphView view(chart, dialogs, dir / "talvern.dat");
  view.resize(700, 500);
  EXPECT_EQ(view.windowTitle(), "Graph View");
  for (const ChartKindButton& button : kChartKindButtons) {
    Find(view, button.name)->click();
    EXPECT_EQ(view.Chart().Kind(), button.kind) << button.name;
    EXPECT_EQ(Find(view, button.name)->toolTip().toStdString(), button.hint);
    const RgbBitmap picture = ToBitmap(view.Panel().Picture());
    ASSERT_FALSE(picture.empty());
    // Series 1 (or the pie's first slice) is lime; series 2 (or slice 2) blue.
    EXPECT_GT(test::CountColor(picture, {0, 255, 0}), 100) << button.name;
    EXPECT_GT(test::CountColor(picture, {0, 0, 255}), 100) << button.name;
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// In the middle of the first lime column run, the blue segment must end exactly one pixel above
// where lime starts, so series 1 lies under series 2 with no gap.
TEST_F(ChartWindows, StackedBarsPutSeriesOneAtTheBottom) {
  TfrmGraphView view(chart, dialogs, dir / "talvern.dat");
  view.resize(700, 500);
  Find(view, "SpeedButton6")->click();
  const RgbBitmap picture = ToBitmap(view.Panel().Picture());
  const auto run = test::FirstColumnRun(picture, {0, 255, 0});
  // Midpoint of the lime run's x range; a run from 100 to 120 gives x = 110.
  const int x = (run.first + run.last) / 2;
  EXPECT_EQ(test::ColumnExtent(picture, x, {0, 0, 255}).last + 1, test::ColumnExtent(picture, x, {0, 255, 0}).first);
}

// A negative value at series 1, point 2: after Line is chosen, each of the three refusing buttons
// shows one message and leaves the kind at Line.
TEST_F(ChartWindows, NegativeValuesAreRefusedInABox) {
  chart.Data().SetValue(1, 2, -5);
  TfrmGraphView view(chart, dialogs, dir / "talvern.dat");
  Find(view, "SpeedButton4")->click();  // line
  for (const char* refusing : {"SpeedButton5", "SpeedButton6", "SpeedButton10"}) {
    Find(view, refusing)->click();
    EXPECT_EQ(view.Chart().Kind(), ChartKind::Line) << refusing;
  }
  EXPECT_EQ(dialogs.messages, std::vector<std::string>(3, "Not supported for negative values."));
}

// Two series of three points become three series of two, the old point labels turning into series
// names, so series 2 is called Q2.
TEST_F(ChartWindows, TransposeSwapsSeriesAndPoints) {
  TfrmGraphView view(chart, dialogs, dir / "talvern.dat");
  Find(view, "SpeedButton7")->click();
  EXPECT_EQ(view.Chart().Data().SeriesCount(), 3);
  EXPECT_EQ(view.Chart().Data().PointCount(), 2);
  EXPECT_EQ(view.Chart().Data().Name(2), "Q2");
}

// Series 0, 201, a non-number, an empty answer and 2.5 are all rejected without offering a colour.
// " 3 " is accepted despite its spaces, series 3's default colour is offered, and the dialog's
// colour is stored. A cancelled question offers nothing.
TEST_F(ChartWindows, SeriesColourOnlyForOneTo200) {
  TfrmGraphView view(chart, dialogs, dir / "talvern.dat");
  dialogs.color = 0x123456;
  for (const char* answer : {"0", "201", "abc", "", "2.5"}) {
    dialogs.answer = answer;
    Find(view, "SpeedButton9")->click();
  }
  EXPECT_TRUE(dialogs.colorsOffered.empty());
  // The first question proposes series 1 as its initial answer.
  EXPECT_EQ(dialogs.asked.front(), "Color for series|Series to change (1-200)?|1");
  dialogs.answer = " 3 ";
  Find(view, "SpeedButton9")->click();
  EXPECT_EQ(dialogs.colorsOffered, std::vector<Color>{DefaultSeriesColor(3)});
  EXPECT_EQ(view.Chart().SeriesColor(3), 0x123456u);
  dialogs.answer.reset();  // cancelled
  Find(view, "SpeedButton9")->click();
  EXPECT_EQ(dialogs.colorsOffered.size(), 1u);
}

// The font dialog opens on the current header font, Arial 12, and its answer becomes the header
// font name and size.
TEST_F(ChartWindows, HeaderFontComesFromTheFontDialog) {
  TfrmGraphView view(chart, dialogs, dir / "talvern.dat");
  dialogs.font = std::make_pair(std::string("Courier New"), 20);
  Find(view, "SpeedButton11")->click();
  EXPECT_EQ(dialogs.fontsOffered, std::vector<std::string>{"Arial 12"});
  EXPECT_EQ(view.Chart().HeaderFontName(), "Courier New");
  EXPECT_EQ(view.Chart().HeaderFontSize(), 20);
}

// The clipboard image has the panel's size rather than the window's and shows series 1 in lime.
TEST_F(ChartWindows, CopyPutsThePictureOnTheClipboard) {
  TfrmGraphView view(chart, dialogs, dir / "talvern.dat");
  view.resize(640, 480);
  Find(view, "SpeedButton1")->click();
  const QImage copied = QApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), view.Panel().size());
  EXPECT_GT(test::CountColor(ToBitmap(copied), {0, 255, 0}), 100);
}

// After series 2 is changed, saving must append exactly one line and keep every other section,
// key, CRLF ending and the 0600 permission bits.
TEST_F(ChartWindows, SaveSchemeKeepsTheModeAndOtherKeys) {
  const fs::path settings = dir / "talvern.dat";
  {
    std::ofstream out(settings, std::ios::binary);
    out << "[General]\r\nLanguage=english.lng\r\n[Email]\r\nPassword=s3cret\r\n[Scheme1]\r\n1=clRed\r\n";
  }
  ::chmod(settings.c_str(), 0600);
  // Scheme 1 is read before the window opens, so the window starts from series 1 = clRed.
  chart.SetScheme(ReadColorScheme(IniFile(settings), 1));
  TfrmGraphView view(chart, dialogs, settings);
  dialogs.answer = "2";
  dialogs.color = 0x0080FF;
  Find(view, "SpeedButton9")->click();
  Find(view, "btnSaveScheme")->click();
  // The streamed messages.front() is only evaluated when the assertion fails, that is, when
  // messages is not empty.
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();

  struct stat info {};
  ASSERT_EQ(::stat(settings.c_str(), &info), 0);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
  // type bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // Only the series the user changed is written; the others keep what the file says.
  std::ifstream in(settings, std::ios::binary);
  // The whole file is read as raw bytes so line endings are compared exactly.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes,
            "[General]\r\nLanguage=english.lng\r\n[Email]\r\nPassword=s3cret\r\n[Scheme1]\r\n1=clRed\r\n"
            "2=$000080FF\r\n");
}

// Another writer changes series 1 and 3 after the window opens. The save must keep that writer's
// series 1, replace series 3 with the window's colour, written by name as clPurple, and add no
// other key.
TEST_F(ChartWindows, SaveSchemeKeepsColoursAnotherProgramSavedMeanwhile) {
  const fs::path settings = dir / "talvern.dat";
  { std::ofstream(settings, std::ios::binary) << "[Scheme1]\r\n1=clRed\r\n"; }
  chart.SetScheme(ReadColorScheme(IniFile(settings), 1));
  TfrmGraphView view(chart, dialogs, settings);
  // Meanwhile the configuration tool saves series 1 and 3.
  {
    // This writer saves and goes out of scope before the window saves.
    IniFile tool(settings);
    tool.WriteString("Scheme1", "1", "clBlue");
    tool.WriteString("Scheme1", "3", "clLime");
    tool.Save();
  }
  dialogs.answer = "3";
  dialogs.color = 0x800080;  // changed on both sides: the window's colour wins
  Find(view, "SpeedButton9")->click();
  Find(view, "btnSaveScheme")->click();
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  const IniFile saved(settings);
  EXPECT_EQ(saved.ReadString("Scheme1", "1", ""), "clBlue");
  EXPECT_EQ(saved.ReadString("Scheme1", "3", ""), "clPurple");
  EXPECT_EQ(saved.ReadSection("Scheme1").size(), 2u);
}

// With the file at 0444, saving must show one message that contains the file's path and leave both
// contents and permission bits unchanged.
TEST_F(ChartWindows, SaveSchemeRefusesAReadOnlySettingsFile) {
  const fs::path settings = dir / "talvern.dat";
  { std::ofstream(settings, std::ios::binary) << "[Scheme1]\r\n1=clRed\r\n"; }
  ::chmod(settings.c_str(), 0444);
  TfrmGraphView view(chart, dialogs, settings);
  dialogs.answer = "1";
  dialogs.color = 0xFF0000;
  Find(view, "SpeedButton9")->click();
  Find(view, "btnSaveScheme")->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find(settings.string()), std::string::npos) << dialogs.messages[0];
  std::ifstream in(settings, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            "[Scheme1]\r\n1=clRed\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(settings.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
}

// btnExit hides the shown window and ends it with the Accepted result.
TEST_F(ChartWindows, ExitClosesTheWindow) {
  TfrmGraphView view(chart, dialogs, dir / "talvern.dat");
  view.show();
  Find(view, "btnExit")->click();
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(view.result(), QDialog::Accepted);
}

// Checks the PDF with the pdftotext, pdfimages and pdfinfo tools, which must be on the PATH; a
// missing tool gives empty output and the checks fail.
TEST_F(ChartWindows, PrintedChartIsVectorPdf) {
  WriteChartPdf(chart, (dir / "chart.pdf").string(), 300);
  const std::string pdf = (dir / "chart.pdf").string();
  // Runs a shell command and returns everything it writes to standard output, read in 4096-byte
  // blocks until fread returns 0.
  auto output = [](const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
      ::pclose(pipe);
    }
    return out;
  };
  // Single quotes around the path keep spaces in the temporary directory intact through the shell.
  const std::string text = output("pdftotext '" + pdf + "' - 2>/dev/null");
  for (const char* word : {"Sales", "North", "South", "Q1", "Q3"}) EXPECT_NE(text.find(word), std::string::npos) << word;
  // No pictures: the chart is drawn with shapes and text.
  const std::string images = output("pdfimages -list '" + pdf + "' 2>/dev/null");
  // pdfimages -list prints a two-line header, so exactly two newlines means no image is listed.
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
  // 792 x 612 points is an 11 by 8.5 inch landscape page at 72 points per inch.
  EXPECT_NE(output("pdfinfo '" + pdf + "' 2>/dev/null").find("792 x 612"), std::string::npos);
}

// ----- the wizard ---------------------------------------------------------------------------

TEST_F(ChartWindows, WizardRefusesAReportWithoutColumns) {
  // Without column definitions Prepare returns false and shows the refusal once.
  test::ReportRun run = test::RunReport({"<BODY>", "text"});
  TFrmGraphGen wizard(*run.parser, dialogs, dir / "talvern.dat");
  EXPECT_FALSE(wizard.Prepare());
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Only reports in columns can do Charts"});
}

// Column 3 is invisible, so both lists offer Region, Q1 and Q3. Selecting South and East and
// pressing the last Next hands the chart to ShowGraph, series named by the legend column, points
// labelled by the ticked column titles.
TEST_F(ChartWindows, WizardWalksItsThreePagesIntoTheChart) {
  test::ReportRun run = test::RunReport(
      {"<DEFCOL 1 LEFT=0 WIDTH=1 TITLE=\"Region\" 2 LEFT=1.1 WIDTH=0.8 TITLE=\"Q1\" 3 LEFT=2 WIDTH=0.8 "
       "TITLE=\"Q2\" VISIBLE=NO 4 LEFT=3 WIDTH=0.8 TITLE=\"Q3\">",
       "<BODY>", "<COL 1>North<COL 2>10<COL 3>5<COL 4>11", "<COL 1>South<COL 2>20<COL 3>6<COL 4>21",
       "<COL 1>East<COL 2>30<COL 3>7<COL 4>31"});
  TFrmGraphGen wizard(*run.parser, dialogs, dir / "talvern.dat");
  EXPECT_EQ(wizard.windowTitle(), "Graph Generator");
  ASSERT_TRUE(wizard.Prepare());
  auto* pages = Find<QTabWidget>(wizard, "PageControl");
  auto* title = Find<QLineEdit>(wizard, "txtTitle");
  EXPECT_EQ(title->text(), "Graph Title");
  // An empty title keeps Next on the first page.
  title->clear();
  Find<QPushButton>(wizard, "btnNextGeneral")->click();
  EXPECT_EQ(pages->currentWidget()->objectName(), "TabGeneral");  // an empty title stays
  title->setText("Sales");
  Find<QPushButton>(wizard, "btnNextGeneral")->click();
  EXPECT_EQ(pages->currentWidget()->objectName(), "TabSeries");

  auto* legend = Find<QComboBox>(wizard, "cmbLegend");
  auto* series = Find<QListWidget>(wizard, "lstSeries");
  ASSERT_EQ(legend->count(), 3);  // Region, Q1, Q3: the invisible column is not offered
  ASSERT_EQ(series->count(), 3);
  legend->setCurrentIndex(0);
  // Items 1 and 2 are Q1 and Q3; item 0, Region, is the legend.
  series->item(1)->setCheckState(Qt::Checked);
  series->item(2)->setCheckState(Qt::Checked);
  Find<QPushButton>(wizard, "btnNextSeries")->click();
  EXPECT_EQ(pages->currentWidget()->objectName(), "TabRanges");
  auto* grid = Find<QTableWidget>(wizard, "GridData");
  ASSERT_EQ(grid->rowCount(), 3);
  ASSERT_EQ(grid->columnCount(), 3);
  EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Q3");

  grid->clearSelection();
  // Rows 1 to 2 and columns 0 to 2 of the grid, that is, South and East in full.
  grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 2), true);  // South and East
  ZERIzaraZizaz shown;
  // Replacing ShowGraph captures the finished chart instead of opening a window.
  wizard.ShowGraph = [&shown](const ZERIzaraZizaz& c) { shown = c; };
  Find<QPushButton>(wizard, "btnNextRanges")->click();
  const ChartData& d = shown.Data();
  EXPECT_EQ(d.Title(), "Sales");
  EXPECT_EQ(d.SeriesCount(), 2);
  EXPECT_EQ(d.Name(1), "South");
  EXPECT_EQ(d.Name(2), "East");
  EXPECT_EQ(d.Label(1), "Q1");
  EXPECT_EQ(d.Label(2), "Q3");
  // Value(1, 2) is South's Q3 cell, 21; Value(2, 1) is East's Q1 cell, 30.
  EXPECT_EQ(d.Value(1, 2), 21);
  EXPECT_EQ(d.Value(2, 1), 30);
}

// No tooltip may hold a lowercase letter directly followed by a capital. The pie note stays hidden
// until the pie button is pressed, then names the first series, and hides again for another kind.
TEST_F(ChartWindows, HintsAreWordsAndAPieSaysWhichSeriesItShows) {
  TfrmGraphView view(chart, dialogs, dir / "talvern.dat");
  for (QToolButton* button : view.findChildren<QToolButton*>()) {
    const std::string hint = button->toolTip().toStdString();
    // A code identifier runs words together: a small letter followed by a capital.
    for (std::size_t i = 1; i < hint.size(); ++i) {
      // Casting to unsigned char keeps islower and isupper defined for bytes above 127.
      EXPECT_FALSE(std::islower(static_cast<unsigned char>(hint[i - 1])) &&
                   std::isupper(static_cast<unsigned char>(hint[i])))
          << button->objectName().toStdString() << ": " << hint;
    }
  }
  auto* note = Find<QLabel>(view, "lblPieSeries");
  EXPECT_TRUE(note->isHidden());
  Find(view, "SpeedButton10")->click();
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text(), "Pie chart of the first series: North");
  Find(view, "SpeedButton3")->click();
  EXPECT_TRUE(note->isHidden());
}

TEST_F(ChartWindows, WizardGoesBackCancelsAndSaysWhatIsMissing) {
  test::ReportRun run = test::RunReport(
      {"<DEFCOL 1 LEFT=0 WIDTH=1 TITLE=\"Region\" 2 LEFT=1.1 WIDTH=0.8 TITLE=\"Q1\">", "<BODY>",
       "<COL 1>North<COL 2>10"});
  TFrmGraphGen wizard(*run.parser, dialogs, dir / "talvern.dat");
  ASSERT_TRUE(wizard.Prepare());
  auto* pages = Find<QTabWidget>(wizard, "PageControl");
  // Back is disabled on the first page since there is no earlier page.
  EXPECT_FALSE(Find<QPushButton>(wizard, "btnBackGeneral")->isEnabled());
  Find<QLineEdit>(wizard, "txtTitle")->clear();
  Find<QPushButton>(wizard, "btnNextGeneral")->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "Type a title for the chart.");
  Find<QLineEdit>(wizard, "txtTitle")->setText("Sales");
  Find<QPushButton>(wizard, "btnNextGeneral")->click();
  EXPECT_EQ(pages->currentWidget()->objectName(), "TabSeries");
  // Nothing is ticked, so the page stays and a second message is shown.
  Find<QPushButton>(wizard, "btnNextSeries")->click();  // no data column ticked
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1], "Tick at least one column with the data to chart.");
  EXPECT_EQ(pages->currentWidget()->objectName(), "TabSeries");
  Find<QPushButton>(wizard, "btnBackSeries")->click();
  EXPECT_EQ(pages->currentWidget()->objectName(), "TabGeneral");
  wizard.show();
  // Cancel hides the shown wizard with the Rejected result.
  Find<QPushButton>(wizard, "btnCancelGeneral")->click();
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_EQ(wizard.result(), QDialog::Rejected);
}

// AttachGraphButton returns false for a widget with no child named btnGraph and true when one
// exists. Clicking the attached button then runs the wizard, which refuses this column-less report
// with one message.
TEST_F(ChartWindows, GraphButtonOfAWindowOpensTheWizard) {
  test::ReportRun run = test::RunReport({"<BODY>", "no columns"});
  QWidget preview;
  auto* graph = new QToolButton(&preview);
  graph->setObjectName(QStringLiteral("btnGraph"));
  QWidget without;
  EXPECT_FALSE(AttachGraphButton(without, *run.parser, dialogs, dir / "talvern.dat"));
  ASSERT_TRUE(AttachGraphButton(preview, *run.parser, dialogs, dir / "talvern.dat"));
  graph->click();  // a report without columns: the wizard refuses at once
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Only reports in columns can do Charts"});

  // The preview window's own button.
  ScriptedBoxes boxes;
  TMWPrintObject printObject;
  // The preview form is expected to carry its own btnGraph; clicking it adds a second refusal
  // message.
  TPreviewForm form(printObject, boxes, UserRegistry(dir / "registry.ini"));
  ASSERT_TRUE(AttachGraphButton(form, *run.parser, dialogs, dir / "talvern.dat"));
  form.findChild<QToolButton*>(QStringLiteral("btnGraph"))->click();
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

}  // namespace
}  // namespace talvern
