// The Qt adapter under the offscreen platform: translations and skins reach real widgets.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

#include "common/ui/TTamIdioma.h"
#include "common/ui/TTamSkins.h"
#include "common/ui/ViewerSkinProperties.h"
#include "common/ui/qt/QtComponent.h"
#include "common/ui/qt/QtTranslation.h"
#include "tests/common/settings/TestSupport.h"
#include "tests/ui/FakeComponents.h"

namespace talvern {
namespace {

// Returns one QApplication shared by every test in the binary. The offscreen platform has to be in
// the environment before that object is built, so no display is needed. argc and argv are static
// because QApplication keeps referring to them for as long as it lives.
QApplication& App() {
  static int argc = 1;
  static char name[] = "ui_qt_tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// Finds a descendant of root by object name, ignoring letter case, then casts it. The result is
// null when no object matches or the object is of another type, so callers dereference only names
// that QtForms builds.
template <typename T>
T* Named(QObject* root, const char* name) {
  return qobject_cast<T*>(FindComponentIgnoringCase(root, QString::fromLatin1(name)));
}

// A preview-like form with a tab page, a panel, buttons and a combo box, and an export
// dialog as a second window.
struct QtForms {
  // Every QtForms binds to the same static instance. Because members are built in declaration
  // order, this line must stay above preview.
  QApplication& app = App();  // before the first widget
  QWidget preview;
  // Parented to preview, so preview's destruction deletes it. As a QDialog it is still a separate
  // top-level window, which the ownership test relies on.
  QDialog* exportDialog;

  QtForms() {
    preview.setObjectName("PreviewForm");
    // Skin keys address these class names (TPreviewForm, TxpPanel, TxpBitBtn, TxpComboBox), not
    // the Qt class names, so each skinned widget carries one.
    SetTalvernClass(&preview, "TPreviewForm");
    auto* layout = new QVBoxLayout(&preview);
    auto* panel = new QGroupBox("Tools", &preview);
    panel->setObjectName("pnlTools");
    SetTalvernClass(panel, "TxpPanel");
    layout->addWidget(panel);
    auto* inner = new QVBoxLayout(panel);
    auto* email = new QPushButton("Email", panel);
    email->setObjectName("btnEmail");
    SetTalvernClass(email, "TxpBitBtn");
    inner->addWidget(email);
    auto* tabs = new QTabWidget(&preview);
    tabs->setObjectName("PageControl1");
    // Created without a parent. addTab reparents it into the tab widget, which makes it a
    // descendant of preview, so the path PreviewForm.tabGeneral reaches it.
    auto* page = new QWidget;
    page->setObjectName("tabGeneral");
    tabs->addTab(page, "General");
    layout->addWidget(tabs);
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName("txtTalvernDef");

    exportDialog = new QDialog(&preview);
    exportDialog->setObjectName("FrmExport");
    SetTalvernClass(exportDialog, "TfrmExport");
    auto* label = new QLabel("Click start to export now", exportDialog);
    label->setObjectName("lblMsgExport");
    auto* kinds = new QComboBox(exportDialog);
    kinds->setObjectName("cmbType");
    kinds->addItems({"Text", "SYLK"});
    // Selecting index 1 lets the translation test check that replacing the items keeps the current
    // selection.
    kinds->setCurrentIndex(1);
    SetTalvernClass(kinds, "TxpComboBox");
  }
};

// Each translated property lands on its Qt counterpart: a form's Caption on the window title,
// Caption on button text, group box title and tab text, Hint on the tool tip, Lines on the memo's
// text, Items on the combo's entries.
TEST(QtAdapter, TranslationReachesWidgetsByCaseInsensitiveNames) {
  QtForms forms;
  test::TempDir dir;
  test::WriteBytes(dir / "SPANISH.LNG",
                   "[Translations]\n"
                   "PreviewForm.Caption=Vista previa\n"
                   "previewform.BTNEMAIL.caption=Correo\n"
                   "PreviewForm.btnEmail.Hint=Enviar por correo\n"
                   "PreviewForm.btnEmail.Visible=False\n"
                   "PreviewForm.pnlTools.Caption=Herramientas\n"
                   "PreviewForm.tabGeneral.Caption=General \xE9\n"
                   "PreviewForm.txtTalvernDef.Lines=uno,dos\n"
                   "FrmExport.Caption=Exportar\n"
                   "FrmExport.lblMsgExport.Caption=Pulse iniciar\n"
                   "FrmExport.cmbType.Items=Texto,SYLK,HTML\n"
                   "FrmExport.Width=ancho\n");
  std::vector<std::string> warnings;
  QtApplicationComponent app;
  TTamIdioma lang;
  // The file on disk is SPANISH.LNG, so asking for spanish.lng shows that the file lookup ignores
  // case.
  lang.LanguageFile = dir / "spanish.lng";
  // With the application as root, the pass reaches both top-level windows: the preview and the
  // export dialog.
  lang.ObjStart = &app;
  lang.SetWarningSink([&](const std::string& line) { warnings.push_back(line); });
  lang.Translate();

  EXPECT_EQ(forms.preview.windowTitle(), "Vista previa");
  auto* email = Named<QPushButton>(&forms.preview, "btnEmail");
  EXPECT_EQ(email->text(), "Correo");
  EXPECT_EQ(email->toolTip(), "Enviar por correo");
  EXPECT_FALSE(email->isHidden());  // Booleans are not translated
  EXPECT_EQ(Named<QGroupBox>(&forms.preview, "pnlTools")->title(), "Herramientas");
  // The single byte in the file is read as Windows-1252 and reaches the tab text as its UTF-8
  // encoding.
  EXPECT_EQ(Named<QTabWidget>(&forms.preview, "PageControl1")->tabText(0),
            QString::fromUtf8("General \xC3\xA9"));
  // The comma-separated Lines value becomes one line per item, joined by a newline.
  EXPECT_EQ(Named<QPlainTextEdit>(&forms.preview, "txtTalvernDef")->toPlainText(), "uno\ndos");
  EXPECT_EQ(forms.exportDialog->windowTitle(), "Exportar");
  EXPECT_EQ(Named<QLabel>(forms.exportDialog, "lblMsgExport")->text(), "Pulse iniciar");
  auto* kinds = Named<QComboBox>(forms.exportDialog, "cmbType");
  ASSERT_EQ(kinds->count(), 3);
  EXPECT_EQ(kinds->itemText(2), "HTML");
  // Replacing the two items with three leaves the selection at index 1.
  EXPECT_EQ(kinds->currentIndex(), 1);
  // Only FrmExport.Width warns, because "ancho" does not convert to an integer. The Visible
  // boolean is skipped without any warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("FrmExport.Width"), std::string::npos);
}

TEST(QtAdapter, SkinsReachWidgetsByTheirOriginalClassAndABrokenValueLeavesTheRest) {
  QtForms forms;
  test::TempDir dir;
  std::filesystem::create_directory(dir / "Skins");
  test::WriteBytes(dir / "Skins" / "blue.skn",
                   "[Colors]\n"
                   "TPreviewForm.Color=RGB(0,0,128)\n"
                   "TxpPanel.Color=clRed\n"
                   "TxpPanel.TitleFont.Style=[fsBold]\n"
                   "TxpBitBtn.Font.Color=$000000FF\n"
                   "TxpComboBox.Font.Size=14\n"
                   "TxpComboBox.Font.Name=Courier New\n");
  std::vector<std::string> warnings;
  QtApplicationComponent app;
  TTamSkins skin;
  skin.LanguageFile = dir / "Skins" / "blue.skn";
  skin.ObjStart = &app;
  skin.SetWarningSink([&](const std::string& line) { warnings.push_back(line); });
  // A skin key names a class and a property. It reaches every widget tagged with that class under
  // the root, whichever window holds it.
  skin.ApplySkin();

  // RGB(0,0,128) becomes the window palette colour. The failed TxpPanel.Color does not stop
  // TxpPanel.TitleFont.Style, which is checked on the next line.
  EXPECT_EQ(forms.preview.palette().color(QPalette::Window), QColor(0, 0, 128));
  EXPECT_TRUE(Named<QGroupBox>(&forms.preview, "pnlTools")->font().bold());
  // "$" hex is blue-green-red, so in $000000FF the low byte FF is red and the button text becomes
  // (255,0,0).
  EXPECT_EQ(Named<QPushButton>(&forms.preview, "btnEmail")->palette().color(QPalette::ButtonText),
            QColor(255, 0, 0));
  auto* kinds = Named<QComboBox>(forms.exportDialog, "cmbType");
  EXPECT_EQ(kinds->font().pointSize(), 14);
  EXPECT_EQ(kinds->font().family(), "Courier New");
  // clRed is the only value that fails to convert, and its one warning names both the key and the
  // value.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("TxpPanel.Color"), std::string::npos);
  EXPECT_NE(warnings[0].find("clRed"), std::string::npos);
}

TEST(QtAdapter, AFormOwnsItsNamedObjectsButNotOtherWindows) {
  QtForms forms;
  QtComponent preview(&forms.preview);
  std::vector<std::string> names;
  // The first five names must be exactly these, in this order, so unnamed objects such as the
  // layouts created before the panel are not listed.
  for (const auto& owned : preview.OwnedComponents()) names.push_back(owned->Name());
  // Qt's own inner parts may follow (a tab bar's scroll buttons); the dialog's are not there.
  ASSERT_GE(names.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
            (std::vector<std::string>{"pnlTools", "btnEmail", "PageControl1", "tabGeneral",
                                      "txtTalvernDef"}));
  // In Qt the dialog is a child of preview, but as another window its label must not count among
  // preview's owned components.
  EXPECT_EQ(std::ranges::count(names, "lblMsgExport"), 0);
  EXPECT_TRUE(preview.IsForm());
  EXPECT_EQ(preview.ClassName(), "TPreviewForm");
}

TEST(QtAdapter, TheSettingsChooseTheLanguageAndTheSkinOfEveryWindow) {
  QtForms forms;
  test::TempDir dir;
  test::WriteBytes(dir / "Spanish.lng",
                   "[Translations]\nPreviewForm.Caption=Vista previa\n[Messages]\nExporting=Exportando\n");
  std::filesystem::create_directory(dir / "Skins");
  test::WriteBytes(dir / "Skins" / "blue.skn",
                   "[Colors]\nTPreviewForm.Color=RGB(0,0,128)\nTxpComboBox.Font.Size=15\n");
  GeneralSettings general;
  // Spanish.lng is the file on disk, so this lower-case name has to resolve ignoring case; the
  // skin is looked up under the Skins directory.
  general.Language = "spanish.lng";
  general.Skin = "blue.skn";
  TranslateApplication(dir.path().string(), general);
  // Passing ViewerSkinProperties restricts the pass to the viewer's key list, so only listed keys
  // such as TxpComboBox.Font.Size apply.
  ApplySkinToApplication(dir.path().string(), general, ViewerSkinProperties());
  EXPECT_EQ(forms.preview.windowTitle(), "Vista previa");
  EXPECT_EQ(forms.preview.palette().color(QPalette::Window), QColor(0, 0, 128));
  // Font.Size of a combo box is one of the viewer's skin keys.
  EXPECT_EQ(Named<QComboBox>(forms.exportDialog, "cmbType")->font().pointSize(), 15);
  // MessageTranslator reads the [Messages] section of the same chosen language file.
  EXPECT_EQ(MessageTranslator(dir.path().string(), general).TranslateMessage("Exporting"), "Exportando");

  general.Skin = "Default";
  // The file named Default exists and would paint the form red. The colour stays navy because the
  // name Default selects no skin, so that file is not applied.
  test::WriteBytes(dir / "Skins" / "Default", "[Colors]\nTPreviewForm.Color=RGB(255,0,0)\n");
  ApplySkinToApplication(dir.path().string(), general);
  EXPECT_EQ(forms.preview.palette().color(QPalette::Window), QColor(0, 0, 128)) << "Default is no skin";
}

TEST(QtAdapter, TheViewerSkinListHoldsItsKeysAsSpelled) {
  const auto& keys = ViewerSkinProperties();
  EXPECT_EQ(keys.size(), 80u);
  EXPECT_EQ(keys.front(), "TPreviewForm.Color");
  EXPECT_EQ(keys.back(), "TStringGrid.FixedColor");
  EXPECT_NE(std::ranges::find(keys, "TxpPanel.TitleShadowOnMoseEnter"), keys.end());
  EXPECT_NE(std::ranges::find(keys, "TxpButton.Font.Size"), keys.end());
  EXPECT_EQ(std::ranges::find(keys, "TxpBitBtn.Font.Size"), keys.end());
}

}  // namespace
}  // namespace talvern
