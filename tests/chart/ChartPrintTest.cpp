// The chart window's print button against a real CUPS scheduler: a private cupsd on
// 127.0.0.1 whose queue writes every job to a PDF file, started and stopped here (skipped
// without cupsd). The chart arrives as vector PDF: its texts are text.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QToolButton>
#include <chrono>
#include <thread>

#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/gui/chart/ChartDialogs.h"
#include "viewer/gui/chart/GraphView.h"

namespace talvern {
namespace {

using namespace testing_support;

// Stands in for the chart window's dialogs: shown messages are recorded rather than displayed,
// every text, colour and font question is declined, and the printer question always answers
// chartpdf, the queue that the start script is given, so the print runs with nobody at the screen.
class ChartPrinter final : public ChartDialogs {
 public:
  void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
  std::optional<std::string> AskText(QWidget*, const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<Color> ChooseColor(QWidget*, Color) override { return std::nullopt; }
  std::optional<std::pair<std::string, int>> ChooseFont(QWidget*, const std::string&, int) override {
    return std::nullopt;
  }
  std::optional<std::string> ChoosePrinter(QWidget*) override { return std::string("chartpdf"); }
  // Every text the view tried to show; the test expects none.
  std::vector<std::string> messages;
};

TEST(ChartPrint, PrintButtonSendsAVectorPdfThroughCups) {
  if (!fs::exists("/usr/sbin/cupsd")) GTEST_SKIP() << "cupsd is not installed";
  // Named after the process id so that runs side by side keep apart; any leftover of an earlier
  // run is removed first.
  const fs::path root = fs::temp_directory_path() / ("talvern-chart-cups-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const std::string script = std::string(TALVERN_SOURCE_DIR) + "/tests/infra/start-cups.sh";
  // The script is expected to print the port; its error output is captured too (2>&1), so a
  // failure shows up as text that is not a port.
  const std::string port = CommandOutput(Quote(script) + " " + Quote(root.string()) + " chartpdf 2>&1");
  const std::string pidText = ReadFile(root / "cupsd.pid");
  // Only digits and line ends count as a port; if a pid file exists but the output is wrong, that
  // server is stopped before skipping.
  if (pidText.empty() || port.find_first_not_of("0123456789\n") != std::string::npos) {
    if (!pidText.empty()) ::kill(std::stoi(pidText), SIGTERM);
    GTEST_SKIP() << "the private cupsd did not start: " << port;
  }
  // Stopped by its pid however the test ends.
  struct Stop {
    pid_t pid;
    fs::path root;
    // Sends SIGTERM, then polls with signal 0 up to 100 times at 50 ms (about 5 s) until the
    // process is gone, and only then removes the directory, ignoring errors.
    ~Stop() {
      ::kill(pid, SIGTERM);
      for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  } stop{std::stoi(pidText), root};
  ::setenv("CUPS_SERVER", ("127.0.0.1:" + port.substr(0, port.find('\n'))).c_str(), 1);

  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char name[] = "chart-print-test";
  char* argv[] = {name, nullptr};
  // A QApplication must exist before any widget; argc and argv are kept in locals because Qt
  // refers to them for its whole life.
  QApplication app(argc, argv);
  ZERIzaraZizaz chart;
  // The title, label and series name set here are the words later searched for in the printed
  // PDF's text.
  chart.Data().SetTitle("Printed sales");
  chart.Data().SetValue(1, 1, 3);
  chart.Data().SetValue(1, 2, 5);
  chart.Data().SetLabel(1, "Spring");
  chart.Data().SetName(1, "North");
  ChartPrinter dialogs;
  TfrmGraphView view(chart, dialogs, root / "talvern.dat");
  // Clicking this button prints; ChartPrinter answers the printer question with chartpdf.
  view.findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();

  const fs::path jobs = root / "out" / "jobs.tsv";
  // Waits up to 600 × 50 ms = 30 s for the queue to write its job log.
  for (int i = 0; i < 600 && ReadFile(jobs).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string log = ReadFile(jobs);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.find("Printed sales"), std::string::npos) << log;
  // In IPP, orientation-requested 4 means landscape.
  EXPECT_NE(log.find("orientation-requested=4"), std::string::npos) << log;
  // The job id is the log's first tab-separated field; the queue names each PDF after it.
  const std::string id = log.substr(0, log.find('\t'));
  const std::string text = PdfText(root / "out" / ("job-" + id + ".pdf"));
  // Finding these words by text extraction shows the chart's texts arrived as text and not as
  // pixels.
  for (const char* word : {"Printed sales", "Spring", "North"}) EXPECT_NE(text.find(word), std::string::npos) << text;
}

}  // namespace
}  // namespace talvern
