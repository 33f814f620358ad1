// The export dialog driven by its component names: where the file goes, which kinds it
// offers, what it refuses, failures that keep the preview, and the pages kept afterwards.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <sys/stat.h>

#include <fstream>

#include "tests/gui/dialogs/DialogsTestSupport.h"
#include "viewer/gui/dialogs/ExportForm.h"

namespace talvern {
namespace {

using namespace gui_testing;

// Export clicks the named preview button and returns the TFrmExport it opened. Type fills a text
// field found by object name, and Start clicks btnStart.
class ExportDialog : public DialogFixture {
 protected:
  TFrmExport& Export(const char* button) { return OpenDialog<TFrmExport>(button); }
  void Type(TFrmExport& dialog, const char* field, const std::string& text) {
    Component<QLineEdit>(&dialog, field)->setText(QString::fromStdString(text));
  }
  void Start(TFrmExport& dialog) { Component<QPushButton>(&dialog, "btnStart")->click(); }
};

struct NameCase {
  const char* name;
  const char* button;
  const char* field;
  bool exportDir;
  const char* typed;     // typed name, relative to nothing
  const char* expected;  // where the file lands, relative to the test directory
};

// The lambda in the instantiation below turns each case's name field into the test's name.
class ExportFileNames : public ExportDialog, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ExportFileNames, TheFileLandsWhereTheNameSays) {
  const NameCase& c = GetParam();
  fs::create_directories(dir_ / "exports");
  const fs::path cwd = fs::current_path();
  // The current directory is moved to the test directory, so that a bare name with no export
  // directory lands there. It is restored right after Start.
  fs::current_path(dir_.Path());
  Open(PagesReport(3), c.exportDir ? (dir_ / "exports").string() : "");
  TFrmExport& dialog = Export(c.button);
  Type(dialog, c.field, c.typed);
  Start(dialog);
  fs::current_path(cwd);
  // gtest evaluates the streamed front() only when the expectation fails, that is, only when a
  // message exists.
  EXPECT_TRUE(messages_.messages.empty()) << messages_.messages.front();
  EXPECT_TRUE(fs::exists(dir_ / c.expected)) << c.expected;
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A bare name gets its kind's default extension (upper-case TXT, XLS and PDF, lower-case slk),
// while a typed extension such as table.csv is kept. SYLK and Excel share the HTML name field.
INSTANTIATE_TEST_SUITE_P(
    Names, ExportFileNames,
    ::testing::Values(
        NameCase{"bare_name_into_export_dir", "btnExportASCII", "txtFileNameAscii", true, "report", "exports/report.TXT"},
        NameCase{"no_export_dir_current_directory", "btnExportASCII", "txtFileNameAscii", false, "report", "report.TXT"},
        NameCase{"extension_kept", "btnExportHTML", "txtFileNameHtml", true, "table.csv", "exports/table.csv"},
        NameCase{"sylk_default_extension", "btnExportSYLK", "txtFileNameHtml", true, "sheet", "exports/sheet.slk"},
        NameCase{"excel_offered", "btnExportExcel", "txtFileNameHtml", true, "book", "exports/book.XLS"},
        NameCase{"pdf_default_extension", "btnExportPDF", "txtFileNamePDF", true, "pages", "exports/pages.PDF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportDialog, ANameChosenByBrowsingIsNeverPutInTheExportDirectory) {
  fs::create_directories(dir_ / "exports");
  fs::create_directories(dir_ / "elsewhere");
  Open(PagesReport(2), (dir_ / "exports").string());
  // The scripted save dialog will return this path, which lies outside the export directory.
  services_.saveFile = (dir_ / "elsewhere" / "picked").string();
  TFrmExport& dialog = Export("btnExportASCII");
  Component<QPushButton>(&dialog, "btnBrowseAscii")->click();
  // The save dialog was opened once, with this title, starting in the export directory.
  ASSERT_EQ(services_.saveTitles, std::vector<std::string>{"File Name to Export"});
  EXPECT_EQ(services_.saveDirectories.front(), (dir_ / "exports").string());
  // After browsing, ApplyExportDir is false: a browsed name is taken as a whole path.
  EXPECT_FALSE(dialog.ApplyExportDir());
  Start(dialog);
  // The default extension is still added: "picked" becomes picked.TXT.
  EXPECT_TRUE(fs::exists(dir_ / "elsewhere" / "picked.TXT"));
  EXPECT_FALSE(fs::exists(dir_ / "exports" / "picked.TXT"));
}

TEST_F(ExportDialog, ShowsTheKindsPanelCaptionAndSeparators) {
  Open(PagesReport(4));
  TFrmExport& dialog = Export("btnExportASCII");
  // The title ends with a space after the kind's name.
  EXPECT_EQ(dialog.windowTitle(), "Export Report ASCII ");
  EXPECT_TRUE(Component(&dialog, "PanelAscii")->isVisible());
  EXPECT_FALSE(Component(&dialog, "PanelPDF")->isVisible());
  auto* separators = Component<QComboBox>(&dialog, "ComboSeparator");
  // There are 14 separators, "," first and "(space)" at index 5, and two delimiters.
  ASSERT_EQ(separators->count(), 14);
  EXPECT_EQ(separators->itemText(0), ",");
  EXPECT_EQ(separators->itemText(5), "(space)");
  EXPECT_EQ(Component<QComboBox>(&dialog, "ComboDelimiter")->count(), 2);
  // BMP uses the PDF panel, with the page fields filled in from 1 to the page count, 4.
  TFrmExport& pdf = Export("btnExportBMP");
  EXPECT_EQ(pdf.windowTitle(), "Export Report BMP ");
  EXPECT_TRUE(Component(&pdf, "PanelPDF")->isVisible());
  EXPECT_EQ(Component<QLineEdit>(&pdf, "txtFromPage")->text(), "1");
  EXPECT_EQ(Component<QLineEdit>(&pdf, "txtToPage")->text(), "4");
}

TEST_F(ExportDialog, RefusedInputOnlyMovesTheFocus) {
  Open(PagesReport(4), dir_.Path().string());
  struct Refusal {
    const char* button;
    const char* name;
    const char* from;
    const char* to;
    const char* focused;
  };
  // Each case has one bad input: from after to (3 > 2), from 0, an empty from, a to past the 4
  // pages, a name of spaces, or an empty name. Focus must land on the offending field.
  for (const Refusal& r : {Refusal{"btnExportBMP", "pic", "3", "2", "txtToPage"},
                           Refusal{"btnExportJPG", "pic", "0", "2", "txtFromPage"},
                           Refusal{"btnExportPDF", "doc", "", "2", "txtFromPage"},
                           Refusal{"btnExportPDF", "doc", "1", "9", "txtToPage"},
                           Refusal{"btnExportPDF", "  ", "1", "2", "txtFileNamePDF"},
                           Refusal{"btnExportASCII", "", "", "", "txtFileNameAscii"}}) {
    TFrmExport& dialog = Export(r.button);
    // The dialog is activated so that the focus moves below take effect in it.
    dialog.activateWindow();
    if (std::string(r.button) == "btnExportASCII") {
      Type(dialog, "txtFileNameAscii", r.name);
    } else {
      Type(dialog, "txtFileNamePDF", r.name);
      Type(dialog, "txtFromPage", r.from);
      Type(dialog, "txtToPage", r.to);
    }
    // Focus is moved away and ends on the checkbox, so the focus after Start shows where the
    // dialog put it rather than where it already was.
    Component<QLineEdit>(&dialog, "txtFileNamePDF")->setFocus();
    Component<QCheckBox>(&dialog, "chkOpenFileHTML")->setFocus();
    Start(dialog);
    EXPECT_TRUE(dialog.isVisible()) << r.button << " " << r.from << "-" << r.to;
    ASSERT_NE(dialog.focusWidget(), nullptr);
    EXPECT_EQ(dialog.focusWidget()->objectName(), r.focused) << r.button << " " << r.from << "-" << r.to;
    // Hidden before the next case opens its dialog, so that isVisible in the next round reflects
    // only that round.
    dialog.hide();
  }
  // No refusal reached the export call, showed a message or wrote a file.
  EXPECT_EQ(exports_, 0);
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_TRUE(fs::is_empty(dir_.Path()) || !fs::exists(dir_ / "pic"));
}

TEST_F(ExportDialog, AFailedWriteNamesTheFileKeepsThePreviewAndLeavesNoFile) {
  // A directory that cannot take the file: read-only, or (as root, who may write there)
  // a directory that does not exist.
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  ::chmod(locked.c_str(), 0555);
  // Root can write into the read-only directory, so for root the target sits in a directory that
  // does not exist.
  const fs::path target = ::geteuid() == 0 ? dir_ / "missing" / "report.html" : locked / "report.html";
  TPreviewForm& preview = Open(PagesReport(3));
  TFrmExport& dialog = Export("btnExportHTML");
  Type(dialog, "txtFileNameHtml", target.string());
  Start(dialog);
  ::chmod(locked.c_str(), 0755);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_NE(messages_.messages.front().find(target.string()), std::string::npos) << messages_.messages.front();
  EXPECT_FALSE(fs::exists(target));
  // No partial file is left in the locked directory.
  EXPECT_TRUE(fs::is_empty(locked));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(Component(&dialog, "PanelHtml")->isVisible());
  EXPECT_TRUE(preview.isVisible());
  // The report still has its 3 pages after the failed write.
  EXPECT_EQ(PrintObject().TotalPages(), 3);
}

TEST_F(ExportDialog, OpenOnFinishOpensSpreadsheetsAndHtmlButNeverPdf) {
  Open(PagesReport(2), dir_.Path().string());
  TFrmExport& html = Export("btnExportHTML");
  Type(html, "txtFileNameHtml", "page");
  Component<QCheckBox>(&html, "chkOpenFileHTML")->setChecked(true);
  Start(html);
  // The opener gets the name with its lower-case .html extension added, in the export directory.
  ASSERT_EQ(services_.opened, std::vector<std::string>{(dir_ / "page.html").string()});
  TFrmExport& pdf = Export("btnExportPDF");
  Component<QCheckBox>(&pdf, "chkOpenFileHTML")->setChecked(true);  // on a hidden panel
  Type(pdf, "txtFileNamePDF", "doc");
  Start(pdf);
  EXPECT_TRUE(fs::exists(dir_ / "doc.PDF"));
  // Even with its box checked, the PDF export opens nothing; the list still holds one file.
  EXPECT_EQ(services_.opened.size(), 1u);
}

TEST_F(ExportDialog, ATypedNameOfAnExistingFileAsksBeforeReplacingIt) {
  Open(PagesReport(2), dir_.Path().string());
  const fs::path existing = dir_ / "report.TXT";
  { std::ofstream(existing) << "earlier"; }
  // A "no" refuses to replace the file.
  messages_.answerYes = false;
  TFrmExport& dialog = Export("btnExportASCII");
  Type(dialog, "txtFileNameAscii", "report");
  Start(dialog);
  ASSERT_EQ(messages_.questions.size(), 1u);
  EXPECT_NE(messages_.questions[0].find("already exists"), std::string::npos);
  EXPECT_NE(messages_.questions[0].find(existing.string()), std::string::npos);
  EXPECT_EQ(exports_, 0);
  EXPECT_TRUE(dialog.isVisible());
  // "earlier" is 7 bytes, so an unchanged size shows the file was left alone.
  EXPECT_EQ(fs::file_size(existing), 7u);
  messages_.answerYes = true;
  // Start asks again; this time the answer is yes, and the export replaces the file.
  Start(dialog);
  EXPECT_EQ(messages_.questions.size(), 2u);
  EXPECT_EQ(exports_, 1);
  EXPECT_NE(fs::file_size(existing), 7u);
  // A page picture that exists counts as the export's file; a new name asks nothing.
  { std::ofstream(dir_ / "pic_002.bmp") << "earlier"; }
  messages_.answerYes = false;
  // For a picture export, an existing numbered page picture counts: "pic" with pic_002.bmp present
  // asks a question, and the refusal exports nothing.
  TFrmExport& bmp = Export("btnExportBMP");
  Type(bmp, "txtFileNamePDF", "pic");
  Start(bmp);
  EXPECT_EQ(messages_.questions.size(), 3u);
  EXPECT_EQ(exports_, 1);
  // A name with no existing file asks nothing, and the export count rises to 2.
  TFrmExport& fresh = Export("btnExportASCII");
  Type(fresh, "txtFileNameAscii", "fresh");
  Start(fresh);
  EXPECT_EQ(messages_.questions.size(), 3u);
  EXPECT_EQ(exports_, 2);
}

// A name picked in the save dialog is not asked about again, even though the file exists.
TEST_F(ExportDialog, AnExistingFileChosenByBrowsingWasAskedAboutThere) {
  Open(PagesReport(2), dir_.Path().string());
  services_.saveFile = (dir_ / "picked.TXT").string();
  { std::ofstream(dir_ / "picked.TXT") << "earlier"; }
  TFrmExport& dialog = Export("btnExportASCII");
  Component<QPushButton>(&dialog, "btnBrowseAscii")->click();
  Start(dialog);
  EXPECT_TRUE(messages_.questions.empty());
  EXPECT_EQ(exports_, 1);
}

// With no export directory a bare name lands in the current directory; the desktop's
// opener is given the whole path, which it needs.
TEST_F(ExportDialog, OpenOnFinishGivesTheAbsolutePath) {
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.Path());
  Open(PagesReport(2));
  TFrmExport& sheet = Export("btnExportSYLK");
  Type(sheet, "txtFileNameHtml", "sheet");
  Component<QCheckBox>(&sheet, "chkOpenFileHTML")->setChecked(true);
  Start(sheet);
  fs::current_path(cwd);
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_TRUE(fs::path(services_.opened[0]).is_absolute()) << services_.opened[0];
  // fs::equivalent compares the files themselves, so a path spelt differently from dir_ still
  // matches.
  EXPECT_TRUE(fs::equivalent(services_.opened[0], dir_ / "sheet.slk"));
}

// Column 300 lies beyond what the workbook can hold. The export still finishes as Accepted, with
// one message naming row 2, column 300.
TEST_F(ExportDialog, WhatTheWorkbookCannotHoldIsShownNamingRowAndColumn) {
  Open("<DETAIL>\r\n<PRINT \"far\" XLSCOL=300>\r\n", dir_.Path().string());
  TFrmExport& dialog = Export("btnExportExcel");
  Type(dialog, "txtFileNameHtml", "book");
  Start(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_NE(messages_.messages[0].find("row 2, column 300: cell left out"), std::string::npos)
      << messages_.messages[0];
}

// Exporting leaves the pages in place: the total stays 5, and the preview can still go to page 4.
TEST_F(ExportDialog, ThePagesStayForThePreviewAfterAnExport) {
  TPreviewForm& preview = Open(PagesReport(5), dir_.Path().string());
  TFrmExport& dialog = Export("btnExportPDF");
  Type(dialog, "txtFileNamePDF", "all");
  Start(dialog);
  ASSERT_TRUE(fs::exists(dir_ / "all.PDF"));
  EXPECT_EQ(PrintObject().TotalPages(), 5);
  preview.GoToPage(4);
  EXPECT_EQ(preview.CurrentPage(), 4);
  EXPECT_TRUE(messages_.messages.empty());
}

}  // namespace
}  // namespace talvern
