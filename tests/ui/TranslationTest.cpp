/*
 * Checks TTamIdioma against a FakeNode tree: an application owning an export form and a preview
 * form. Each [Translations] key is a dotted path, form then component then property. It is walked
 * from ObjStart by name, ignoring case, and its value is converted to the property's type (string,
 * list or integer) before being written. Tests also cover the Properties list, the OnTranslate,
 * OnBeforeTranslation and OnAfterTranslation hooks, quote stripping, encoding, a custom separator
 * and [Messages] lookup through TranslateMessage. Warnings are collected by the fixture's sink.
 */
#include "common/ui/TTamIdioma.h"

#include <gtest/gtest.h>

#include "tests/common/settings/TestSupport.h"
#include "tests/ui/FakeComponents.h"

namespace talvern {
namespace {

using test::AddBool;
using test::AddInteger;
using test::AddList;
using test::AddString;
using test::FakeComponent;
using test::FakeNode;
using test::MakeNode;
using test::WriteBytes;

// The application owning two forms: the export dialog and the preview.
struct Forms {
  std::shared_ptr<FakeNode> app = MakeNode("", "TApplication");
  std::shared_ptr<FakeNode> exportForm = MakeNode("FrmExport", "TfrmExport", true);
  std::shared_ptr<FakeNode> label = MakeNode("lblMsgExport", "TLabel");
  std::shared_ptr<FakeNode> kinds = MakeNode("cmbType", "TxpComboBox");
  std::shared_ptr<FakeNode> preview = MakeNode("PreviewForm", "TPreviewForm", true);
  std::shared_ptr<FakeNode> email = MakeNode("btnEmail", "TxpBitBtn");
  std::shared_ptr<FakeNode> panel = MakeNode("pnlTools", "TxpPanel");

  Forms() {
    AddString(*exportForm, "Caption", "Export");
    AddString(*label, "Caption", "Click start to export now");
    AddList(*kinds, "Items");
    AddString(*preview, "Caption", "Preview");
    AddString(*email, "Caption", "Email");
    AddString(*email, "Hint", "");
    // Visible is a boolean, there to show that boolean entries are never written.
    AddBool(*email, "Visible", true);
    // Width is an integer, used for both a "$" hex value and a value that fails to convert.
    AddInteger(*panel, "Width", 100);
    exportForm->Add(label);
    exportForm->Add(kinds);
    preview->Add(email);
    preview->Add(panel);
    app->Add(exportForm);
    app->Add(preview);
  }
};

std::string Text(FakeNode& node, const char* property) {
  return std::get<std::string>(node[property].value);
}

class Translation : public ::testing::Test {
 protected:
  Translation() {
    // Each test writes this file itself, or leaves it missing on purpose.
    lang.LanguageFile = dir / "english.lng";
    lang.ObjStart = &root;
    lang.SetWarningSink([this](const std::string& line) { warnings.push_back(line); });
  }
  void WriteLanguage(const std::string& bytes) { WriteBytes(dir / "english.lng", bytes); }

  test::TempDir dir;
  Forms forms;
  FakeComponent root{forms.app};
  TTamIdioma lang;
  std::vector<std::string> warnings;
};

TEST_F(Translation, EveryKeyIsAppliedWhenThePropertiesListIsEmpty) {
  // Two spellings of the label key are the same key, and the first one wins. "$40" converts to 64.
  // Lines end in CRLF.
  WriteLanguage(
      "[Translations]\r\n"
      "FrmExport.lblMsgExport.Caption=Pulse iniciar\r\n"
      "frmexport.LBLMSGEXPORT.caption=second spelling is the same key\r\n"
      "PreviewForm.Caption=Vista previa\r\n"
      "FrmExport.cmbType.Items=Texto, SYLK ,HTML,\r\n"
      "PreviewForm.pnlTools.Width=$40\r\n");
  lang.Translate();
  EXPECT_EQ(Text(*forms.label, "Caption"), "Pulse iniciar");
  EXPECT_EQ(Text(*forms.preview, "Caption"), "Vista previa");
  // Each item is trimmed, and the empty item after the trailing comma is dropped.
  EXPECT_EQ(std::get<std::vector<std::string>>((*forms.kinds)["Items"].value),
            (std::vector<std::string>{"Texto", "SYLK", "HTML"}));
  EXPECT_EQ(std::get<std::int64_t>((*forms.panel)["Width"].value), 64);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(Translation, KeysMatchInAnyLetterCase) {
  WriteLanguage("[TRANSLATIONS]\nfrmEXPORT.LblMsgExport.CAPTION=Pulse iniciar\n");
  lang.Translate();
  EXPECT_EQ(Text(*forms.label, "Caption"), "Pulse iniciar");
}

TEST_F(Translation, AFilledPropertiesListAppliesOnlyItsKeysInListOrder) {
  WriteLanguage(
      "[Translations]\n"
      "PreviewForm.Caption=Vista previa\n"
      "FrmExport.Caption=Exportar\n"
      "PreviewForm.btnEmail.Caption=Correo\n");
  std::vector<std::string> order;
  // Records each write as component name plus property. For a nested path, only the leaf
  // component's name appears.
  lang.OnTranslate = [&](UiComponent& c, std::string_view property, const std::string&,
                         std::string&) { order.push_back(c.Name() + "." + std::string(property)); };
  // Entries are trimmed and the empty one is skipped. Only listed keys apply, and they apply in
  // list order, not file order.
  lang.Properties = {" FrmExport.Caption ", "", "PreviewForm.Caption", "PreviewForm.btnEmail.Hint"};
  lang.Translate();
  EXPECT_EQ(Text(*forms.exportForm, "Caption"), "Exportar");
  EXPECT_EQ(Text(*forms.preview, "Caption"), "Vista previa");
  EXPECT_EQ(Text(*forms.email, "Caption"), "Email");  // not listed
  // A listed key missing from the file is applied with an empty value.
  EXPECT_EQ((*forms.email)["Hint"].writes, 1);
  // FrmExport.Caption comes first because the list names it first, though the file has
  // PreviewForm.Caption first.
  EXPECT_EQ(order, (std::vector<std::string>{"FrmExport.Caption", "PreviewForm.Caption",
                                             "btnEmail.Hint"}));
}

TEST_F(Translation, ABooleanEntryIsSkippedAndTheRestApplied) {
  WriteLanguage(
      "[Translations]\n"
      "PreviewForm.btnEmail.Visible=False\n"
      "PreviewForm.btnEmail.Caption=Correo\n");
  lang.Translate();
  // A boolean entry leads to no write and no warning, and the following caption line still
  // applies.
  EXPECT_EQ((*forms.email)["Visible"].writes, 0);
  EXPECT_EQ(Text(*forms.email, "Caption"), "Correo");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(Translation, AValueThatDoesNotConvertIsSkippedWithOneWarning) {
  WriteLanguage(
      "[Translations]\n"
      "PreviewForm.pnlTools.Width=wide\n"
      "PreviewForm.Caption=Vista previa\n");
  lang.Translate();
  // "wide" is not an integer, so Width keeps 100. The single warning carries the full file path,
  // the key and the quoted value.
  EXPECT_EQ(std::get<std::int64_t>((*forms.panel)["Width"].value), 100);
  EXPECT_EQ(Text(*forms.preview, "Caption"), "Vista previa");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find((dir / "english.lng").string()), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("PreviewForm.pnlTools.Width"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("\"wide\""), std::string::npos) << warnings[0];
}

TEST_F(Translation, PathsThatLeadNowhereAreIgnored) {
  // The lines are an unknown form, an unknown child, an unknown property, a path with no property,
  // and a blank key. All are ignored without warnings, and the last line still applies.
  WriteLanguage(
      "[Translations]\n"
      "NoSuchForm.Caption=x\n"
      "PreviewForm.noSuchButton.Caption=x\n"
      "PreviewForm.btnEmail.NoSuchProperty=x\n"
      "PreviewForm=x\n"
      " = x\n"
      "PreviewForm.Caption=ok\n");
  lang.Translate();
  EXPECT_EQ(Text(*forms.preview, "Caption"), "ok");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(Translation, AFormAsRootTakesAnyLeadingPartOfItsName) {
  FakeComponent form(forms.exportForm);
  lang.ObjStart = &form;
  // With a form as root, the first path element matches when it is a leading part of the form's
  // name, ignoring case. "Frm" matches, while "FrmExportX" (longer than the name) and "Other" do
  // not. The single write to Caption comes from frmexport.Caption.
  WriteLanguage(
      "[Translations]\n"
      "Frm.lblMsgExport.Caption=by a prefix\n"
      "FrmExportX.Caption=longer than the name\n"
      "Other.Caption=another form\n"
      "frmexport.Caption=Exportar\n");
  lang.Translate();
  EXPECT_EQ(Text(*forms.label, "Caption"), "by a prefix");
  EXPECT_EQ(Text(*forms.exportForm, "Caption"), "Exportar");
  EXPECT_EQ((*forms.exportForm)["Caption"].writes, 1);
}

TEST_F(Translation, FilesAreWindows1252WithOnePairOfQuotesStripped) {
  // One enclosing pair of quotes is stripped, keeping the trailing space inside. A single-quote
  // pair around double-quoted text leaves the inner quotes. The file byte arrives as its UTF-8
  // encoding.
  WriteLanguage(
      "[Translations]\n"
      "FrmExport.Caption=\"Exportaci\xF3n \"\n"
      "PreviewForm.Caption='\"Vista\"'\n");
  lang.Translate();
  EXPECT_EQ(Text(*forms.exportForm, "Caption"), "Exportaci\xC3\xB3n ");
  EXPECT_EQ(Text(*forms.preview, "Caption"), "\"Vista\"");
}

TEST_F(Translation, TheFileIsFoundIgnoringCase) {
  // Only ENGLISH.LNG exists, so the configured english.lng must be found ignoring case.
  WriteBytes(dir / "ENGLISH.LNG", "[Translations]\nPreviewForm.Caption=upper-case file\n");
  lang.Translate();
  EXPECT_EQ(Text(*forms.preview, "Caption"), "upper-case file");
}

TEST_F(Translation, ASeparatorOfItsOwnCutsLists) {
  WriteLanguage("[Translations]\nFrmExport.cmbType.Items=a,b;c\n");
  // With ";" as separator, the comma stays inside an item. An empty or blank separator falls back
  // to ",".
  lang.SetSeparator(";");
  lang.Translate();
  EXPECT_EQ(std::get<std::vector<std::string>>((*forms.kinds)["Items"].value),
            (std::vector<std::string>{"a,b", "c"}));
  lang.SetSeparator("");
  EXPECT_EQ(lang.Separator(), ",");
  lang.SetSeparator("  ");
  EXPECT_EQ(lang.Separator(), ",");
}

TEST_F(Translation, EventsSurroundThePassAndOnTranslateMayChangeTheValue) {
  WriteLanguage("[Translations]\nPreviewForm.Caption=Vista\n");
  std::vector<std::string> calls;
  lang.OnBeforeTranslation = [&] { calls.push_back("before"); };
  lang.OnAfterTranslation = [&] { calls.push_back("after"); };
  lang.OnTranslate = [&](UiComponent&, std::string_view, const std::string& oldValue,
                         std::string& newValue) {
    calls.push_back("translate " + oldValue);
    newValue += " previa";
  };
  lang.Translate();
  // OnTranslate receives the current value, and whatever it leaves in newValue is what gets
  // written.
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "translate Preview", "after"}));
  EXPECT_EQ(Text(*forms.preview, "Caption"), "Vista previa");
}

TEST_F(Translation, AMissingFileChangesNothingAndMessagesStayEnglish) {
  // With no file, nothing changes, no warning is issued, and messages come back unchanged.
  lang.Translate();
  EXPECT_EQ(Text(*forms.preview, "Caption"), "Preview");
  EXPECT_EQ(lang.TranslateMessage("Preparing Report"), "Preparing Report");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(Translation, MessagesAreLookedUpByTheirEnglishText) {
  // [Messages] keys are the English text. Quotes are stripped, and an unknown message is returned
  // as given.
  WriteLanguage("[Messages]\nPreparing Report=Preparando informe\nExporting=\"Exportando\"\n");
  EXPECT_EQ(lang.TranslateMessage("Preparing Report"), "Preparando informe");
  EXPECT_EQ(lang.TranslateMessage("Exporting"), "Exportando");
  EXPECT_EQ(lang.TranslateMessage("Printing Report"), "Printing Report");
  // Another file named later is read afresh.
  WriteBytes(dir / "spanish.lng", "[Messages]\nPrinting Report=Imprimiendo\n");
  // Naming another file makes the next lookup read that file rather than reuse the earlier one.
  lang.LanguageFile = dir / "spanish.lng";
  EXPECT_EQ(lang.TranslateMessage("Printing Report"), "Imprimiendo");
}

TEST_F(Translation, AnUnreadableFileWarnsAndChangesNothing) {
  // Reading fails, so exactly one warning names the file and no property changes.
  std::filesystem::create_directory(dir / "english.lng");  // a directory cannot be read as a file
  lang.Translate();
  EXPECT_EQ(Text(*forms.preview, "Caption"), "Preview");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("english.lng"), std::string::npos);
}

}  // namespace
}  // namespace talvern
