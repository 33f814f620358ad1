// The shipped language and skin files on the windows of a whole talvern run under the
// offscreen platform: the Spanish file changes the preview, its export dialog and the
// progress titles; a skin value that cannot be converted leaves the preview showing.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QImage>
#include <QToolButton>
#include <sstream>

#include "tests/gui/dialogs/DialogsTestSupport.h"
#include "viewer/ViewerJob.h"
#include "viewer/gui/PrintBarForm.h"
#include "viewer/gui/dialogs/ExportForm.h"
#include "viewer/printing/CupsPrintHost.h"

namespace talvern {
namespace {

using namespace gui_testing;

// Each test gets a fresh temporary program directory in dir_. SetUp fills it with the shipped
// Spanish file under a capitalised name and with the Ocean skin. Run then writes talvern.dat and a
// report into that directory and runs a whole ViewerJob on them.
class LanguageAndSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureOffscreenApplication();
    // The program directory holds the shipped files, its names in another case as files
    // copied from other systems arrive.
    fs::copy_file(fs::path(TALVERN_SOURCE_DIR) / "lang" / "spanish.lng", dir_ / "SPANISH.LNG");
    // std::filesystem::copy_file does not create parent directories, so the Skins folder must
    // exist before the skin is copied into it.
    fs::create_directories(dir_ / "Skins");
    fs::copy_file(fs::path(TALVERN_SOURCE_DIR) / "Skins" / "Ocean.skn", dir_ / "Skins" / "Ocean.skn");
  }

  /// Runs a report with talvern.dat's Language and Skin; `inPreview` sees the window.
  int Run(const std::string& language, const std::string& skin,
          const std::function<void(TPreviewForm&, GuiWindows&)>& inPreview,
          const std::string& head = "") {
    // The file is rewritten on every Run, so a test that runs several times, as the caption cases
    // do, reads the Language and Skin of its current case. Entries end in CRLF like the shipped
    // files.
    WriteText(dir_ / "talvern.dat", "[General]\r\nLanguage=" + language + "\r\nSkin=" + skin + "\r\n");
    const fs::path report = dir_ / "report.txt";
    // head goes before the two-page body. For example, the third caption case puts a REPORT TITLE
    // line there.
    WriteText(report, head + PagesReport(2));
    ViewerJob job(ParseCommandLine({report.string()}), dir_.Path().string());
    // The display probe is replaced by a fixed answer that reports the offscreen platform as
    // usable.
    job.Display = [] { return DisplayProbeResult{true, "QT_QPA_PLATFORM=offscreen", ""}; };
    // The job calls this factory with its own CupsPrintHost. The windows get scripted message
    // boxes, a scripted print dialog and a registry file inside the temporary directory, so
    // nothing outside dir_ is touched.
    job.Windows = [this, inPreview](CupsPrintHost& printers) -> std::unique_ptr<ViewerWindows> {
      auto windows = std::make_unique<GuiWindows>(printers, std::make_unique<ScriptedMessages>(),
                                                  std::make_unique<ScriptedPrintDialog>(),
                                                  UserRegistry(dir_ / "registry.ini"));
      // The raw pointer is taken before the unique_ptr is returned, because the callback still
      // needs the windows after ownership has moved out.
      GuiWindows* raw = windows.get();
      windows->QtHost().OnPreviewShown = [inPreview, raw](TPreviewForm& form) {
        inPreview(form, *raw);
        // The form is closed right after the checks, so the run does not stay in the preview.
        form.close();
      };
      return windows;
    };
    std::ostringstream err;
    // The job's error stream goes into err and is dropped. Only the status is returned; warnings
    // are checked through the captured stderr instead.
    return job.Run(err);
  }

  TempDir dir_;
};

// stderr is captured around the whole run, so the check at the end also catches warnings written
// while the language and skin files load.
TEST_F(LanguageAndSkin, TheSpanishFileChangesThePreviewTheExportDialogAndTheProgressTitles) {
  bool shown = false;
  ::testing::internal::CaptureStderr();
  Run("spanish.lng", "Ocean.skn", [&](TPreviewForm& form, GuiWindows& windows) {
    shown = true;
    EXPECT_EQ(Component<QGroupBox>(&form, "panelPages")->title(), "Páginas");
    EXPECT_EQ(Component<QToolButton>(&form, "btnSearch")->text(), "Buscar");
    EXPECT_EQ(Component<QToolButton>(&form, "btnFirstPage")->toolTip(), "Primera página");
    EXPECT_EQ(Component<QTabWidget>(&form, "xpPageControl1")->tabText(1), "Buscar / Exportar");
    auto* exportForm = form.findChild<TFrmExport*>("FrmExport");
    ASSERT_NE(exportForm, nullptr);
    EXPECT_EQ(Component<QPushButton>(exportForm, "btnStart")->text(), "&Iniciar");
    // Prepare sets the export title for the chosen type. The trailing space in the expected title
    // is part of the translated text.
    exportForm->Prepare(ExportType::PDF);
    EXPECT_EQ(exportForm->windowTitle(), "Exportar informe PDF ");
    EXPECT_EQ(Component<QLabel>(exportForm, "lblMsgExport")->text(), "Pulse Iniciar para exportar...");
    // The titles the print object gives the progress form.
    windows.QtHost().ShowProgress({.title = "Printing Report..."});
    ASSERT_NE(windows.QtHost().ProgressForm(), nullptr);
    EXPECT_EQ(windows.QtHost().ProgressForm()->Title(), "Imprimiendo el informe...");
    windows.QtHost().HideProgress();
    // The skin: the preview's own colour.
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(226, 236, 246));
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(shown);
  EXPECT_EQ(err.find("Warning:"), std::string::npos) << err;
}

// The expected caption is the translated "Print Preview", or the report's title, after the prefix
// "TALVERN - ". In the third case the Windows-1252 byte \xe9 in the report must reach the caption
// as the UTF-8 pair \xc3\xa9.
TEST_F(LanguageAndSkin, TheCaptionIsTranslatedThenPrefixedAndAReportTitleIsDecodedLikeItsBody) {
  struct Case {
    const char* language;
    std::string head;
    const char* caption;
  } cases[] = {
      {"spanish.lng", "", "TALVERN - Vista previa"},
      {"english.lng", "", "TALVERN - Print Preview"},
      // A report written in Windows-1252, title included.
      {"spanish.lng", "<REPORT TITLE=\"R\xe9sum\xe9 2026\">\r\n", "TALVERN - R\xc3\xa9sum\xc3\xa9 2026"},
  };
  // Each case runs a complete job in the same directory, and Run overwrites talvern.dat and the
  // report each time.
  for (const Case& c : cases) {
    QString caption;
    Run(c.language, "Default", [&](TPreviewForm& form, GuiWindows&) { caption = form.windowTitle(); },
        c.head);
    EXPECT_EQ(caption.toStdString(), c.caption) << c.language;
  }
}

TEST_F(LanguageAndSkin, WithoutAPrinterThePrintButtonLooksDisabledUnderTheOceanSkin) {
  ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);  // no scheduler answers there: no printer
  bool shown = false;
  Run("english.lng", "Ocean.skn", [&](TPreviewForm& form, GuiWindows&) {
    shown = true;
    auto* print = Component<QToolButton>(&form, "btnPrint");
    EXPECT_FALSE(print->isEnabled());
    EXPECT_EQ(print->toolTip(), "No printer is installed");
    // Two checks are made. First, the palette must give disabled button text its own colour.
    // Second, the rendered button must differ in pixels when enabled.
    const QPalette palette = print->palette();
    EXPECT_NE(palette.color(QPalette::Disabled, QPalette::ButtonText),
              palette.color(QPalette::Active, QPalette::ButtonText));
    const QImage disabled = print->grab().toImage();
    // The button is enabled only to take the comparison picture, then disabled again.
    print->setEnabled(true);
    const QImage enabled = print->grab().toImage();
    print->setEnabled(false);
    EXPECT_NE(disabled, enabled) << "the disabled button looks like an enabled one";
  });
  EXPECT_TRUE(shown);
}

// The broken skin has one value that cannot be converted (clRed) and one that can (RGB(255,0,0)).
// The run must still succeed, apply the good entry and warn exactly once.
TEST_F(LanguageAndSkin, ABrokenSkinValueLeavesThePreviewShowingWithOneWarning) {
  WriteText(dir_ / "Skins" / "broken.skn",
            "[Colors]\r\nTPreviewForm.Color=clRed\r\nTxpPanel.Color=RGB(255,0,0)\r\n");
  bool shown = false;
  QColor panel;
  ::testing::internal::CaptureStderr();
  const int status = Run("english.lng", "broken.skn", [&](TPreviewForm& form, GuiWindows&) {
    // Visibility and the panel colour are read inside the callback, because the form is closed as
    // soon as the callback returns.
    shown = form.isVisible();
    panel = Component(&form, "panelZoom")->palette().color(QPalette::Window);
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(shown);
  // The other entry is applied.
  EXPECT_EQ(panel, QColor(255, 0, 0));
  std::size_t lines = 0;
  std::istringstream text(err);
  // Each line adds 1 if it starts with "Warning:" and 0 otherwise, so lines counts the warning
  // lines.
  for (std::string line; std::getline(text, line);) lines += line.starts_with("Warning:");
  EXPECT_EQ(lines, 1u) << err;
  // The single warning must name the skin file, the key and the value that failed.
  EXPECT_NE(err.find("broken.skn"), std::string::npos) << err;
  EXPECT_NE(err.find("TPreviewForm.Color"), std::string::npos) << err;
  EXPECT_NE(err.find("clRed"), std::string::npos) << err;
}

}  // namespace
}  // namespace talvern
