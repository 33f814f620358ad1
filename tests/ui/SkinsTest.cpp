/*
 * Checks TTamSkins against a tree of FakeNode components: an application owning two forms, with
 * TxpPanel children and a combo box. Each test writes blue.skn under a Skins directory in a
 * temporary folder, runs ApplySkin from the root, and reads back the integer, string, set and
 * enumeration values the pass wrote. A key is a class name followed by a property path, so one key
 * reaches every component of that class under the root. Warnings are collected through the sink
 * the fixture installs.
 */
#include "common/ui/TTamSkins.h"

#include <gtest/gtest.h>

#include "tests/common/settings/TestSupport.h"
#include "tests/ui/FakeComponents.h"

namespace talvern {
namespace {

using test::AddBool;
using test::AddInteger;
using test::AddString;
using test::FakeComponent;
using test::FakeNode;
using test::MakeFont;
using test::MakeNode;
using test::WriteBytes;

// Every node starts white (0xFFFFFF), so a test can tell an untouched colour from an applied one.
struct SkinnedForms {
  std::shared_ptr<FakeNode> app = MakeNode("", "TApplication");
  std::shared_ptr<FakeNode> preview = MakeNode("PreviewForm", "TPreviewForm", true);
  std::shared_ptr<FakeNode> tools = MakeNode("pnlTools", "TxpPanel");
  std::shared_ptr<FakeNode> pages = MakeNode("pnlPages", "TxpPanel");
  std::shared_ptr<FakeNode> exportForm = MakeNode("FrmExport", "TfrmExport", true);
  std::shared_ptr<FakeNode> exportPanel = MakeNode("pnlExport", "TxpPanel");
  std::shared_ptr<FakeNode> combo = MakeNode("cmbType", "TxpComboBox");

  SkinnedForms() {
    for (auto& node : {preview, tools, pages, exportForm, exportPanel, combo}) {
      AddInteger(*node, "Color", 0xFFFFFF);
    }
    for (auto& panel : {tools, pages, exportPanel}) {
      // Each panel gets a nested TitleFont object to exercise one level of nesting.
      panel->objects.push_back({"TitleFont", MakeFont()});
      // ShowBorder gives each panel a boolean for the enumeration tests.
      AddBool(*panel, "ShowBorder", true);
    }
    combo->objects.push_back({"Font", MakeFont()});
    preview->Add(tools);
    preview->Add(pages);
    exportForm->Add(exportPanel);
    exportForm->Add(combo);
    app->Add(preview);
    app->Add(exportForm);
  }
};

// std::get throws when the property holds a type other than an integer, which fails the test.
std::int64_t Int(FakeNode& node, const char* property) {
  return std::get<std::int64_t>(node[property].value);
}

class Skins : public ::testing::Test {
 protected:
  Skins() {
    std::filesystem::create_directory(dir / "Skins");
    skin.LanguageFile = dir / "Skins" / "blue.skn";
    // Points the pass at the application node, so both forms are in reach unless a test swaps the
    // root.
    skin.ObjStart = &root;
    skin.SetWarningSink([this](const std::string& line) { warnings.push_back(line); });
  }
  void WriteSkin(const std::string& bytes) { WriteBytes(dir / "Skins" / "blue.skn", bytes); }

  test::TempDir dir;
  SkinnedForms forms;
  FakeComponent root{forms.app};
  TTamSkins skin;
  std::vector<std::string> warnings;
};

// Worked values: RGB(255,0,0) puts red in the low byte, giving 255. $00FF0000 is blue in
// blue-green-red order, giving 0xFF0000. Decimal 65280 is 0x00FF00. "rgb( 1, 2, 3 )" with spaces
// and lower case gives 0x030201.
TEST_F(Skins, ColoursInEveryNotation) {
  WriteSkin(
      "[Colors]\n"
      "TPreviewForm.Color=RGB(255,0,0)\n"
      "TxpPanel.Color=$00FF0000\n"
      "TfrmExport.Color=65280\n"
      "TxpComboBox.Color=rgb( 1, 2, 3 )\n");
  skin.ApplySkin();
  EXPECT_EQ(Int(*forms.preview, "Color"), 255);
  EXPECT_EQ(Int(*forms.tools, "Color"), 0xFF0000);  // "$" hex is blue-green-red
  // The single TxpPanel key sets both preview panels and the export form's panel.
  EXPECT_EQ(Int(*forms.pages, "Color"), 0xFF0000);
  EXPECT_EQ(Int(*forms.exportPanel, "Color"), 0xFF0000);
  EXPECT_EQ(Int(*forms.exportForm, "Color"), 0x00FF00);
  EXPECT_EQ(Int(*forms.combo, "Color"), 0x030201);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(Skins, AClassNamedByAFormAppliesToTheFormOnly) {
  // Class and property names match ignoring case. The class key touches only the TPreviewForm
  // node, not its TxpPanel children.
  WriteSkin("[Colors]\ntpreviewform.color=$000000FF\n");
  skin.ApplySkin();
  EXPECT_EQ(Int(*forms.preview, "Color"), 0xFF);
  EXPECT_EQ(Int(*forms.tools, "Color"), 0xFFFFFF);
}

TEST_F(Skins, OneLevelOfNestedObjects) {
  WriteSkin(
      "[Colors]\n"
      "TxpPanel.TitleFont.Color=RGB(0,0,128)\n"
      "TxpPanel.TitleFont.Name=Courier New\n"
      "TxpComboBox.Font.Size=12\n"
      "TxpComboBox.Font.Style=[fsBold,fsItalic,fsWide]\n");
  skin.ApplySkin();
  for (auto& panel : {forms.tools, forms.pages, forms.exportPanel}) {
    auto font = panel->Object("TitleFont");
    // RGB(0,0,128) places 128 in the blue byte, the highest of the three, giving 0x800000.
    EXPECT_EQ(Int(*font, "Color"), 0x800000);
    EXPECT_EQ(std::get<std::string>((*font)["Name"].value), "Courier New");
  }
  auto font = forms.combo->Object("Font");
  EXPECT_EQ(Int(*font, "Size"), 12);
  // Bold and italic set; the unknown element name is skipped.
  EXPECT_EQ(std::get<SetValue>((*font)["Style"].value).bits, 3u);
}

// clRed fails, so the preview keeps white and one warning is issued. "Maybe" fails as a ShowBorder
// value on each panel, yet the later TxpPanel.Color line still applies.
TEST_F(Skins, AValueThatDoesNotConvertIsSkippedWithOneWarningAndTheRestApplied) {
  WriteSkin(
      "[Colors]\n"
      "TPreviewForm.Color=clRed\n"
      "TxpPanel.ShowBorder=Maybe\n"
      "TxpPanel.Color=RGB(0,255,0)\n");
  skin.ApplySkin();
  EXPECT_EQ(Int(*forms.preview, "Color"), 0xFFFFFF);
  EXPECT_EQ(Int(*forms.tools, "Color"), 0x00FF00);
  // One warning for the colour; the enumeration fails once per panel it was tried on.
  ASSERT_GE(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("blue.skn"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("TPreviewForm.Color"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("\"clRed\""), std::string::npos) << warnings[0];
}

TEST_F(Skins, EnumerationsMatchByNameIgnoringCase) {
  // The lower-case "false" matches the enumeration's element name, ignoring case, and selects
  // index 0.
  WriteSkin("[Colors]\nTxpPanel.ShowBorder=false\n");
  skin.ApplySkin();
  EXPECT_EQ(std::get<EnumValue>((*forms.tools)["ShowBorder"].value).index, 0);
}

TEST_F(Skins, AFilledPropertiesListRestrictsTheKeys) {
  WriteSkin(
      "[Colors]\n"
      "TPreviewForm.Color=RGB(255,0,0)\n"
      "TxpPanel.Color=RGB(0,255,0)\n");
  // Entries are trimmed and the empty one is skipped. TPreviewForm.Color is not listed, so the
  // preview keeps white.
  skin.Properties = {"", "  TxpPanel.Color  ", "TxpComboBox.Color"};
  skin.ApplySkin();
  EXPECT_EQ(Int(*forms.preview, "Color"), 0xFFFFFF);
  EXPECT_EQ(Int(*forms.tools, "Color"), 0x00FF00);
  // A listed key missing from the file has an empty value, which changes nothing.
  EXPECT_EQ((*forms.combo)["Color"].writes, 0);
}

TEST_F(Skins, TheSkinsDirectoryAndFileAreFoundIgnoringCase) {
  // Only SKINS/BLUE.SKN exists, so the configured path Skins/blue.skn must resolve element by
  // element, ignoring case. RGB(0,0,255) gives 0xFF0000.
  std::filesystem::remove(dir / "Skins");
  std::filesystem::create_directory(dir / "SKINS");
  WriteBytes(dir / "SKINS" / "BLUE.SKN", "[Colors]\nTPreviewForm.Color=RGB(0,0,255)\n");
  skin.ApplySkin();
  EXPECT_EQ(Int(*forms.preview, "Color"), 0xFF0000);
}

// Each line fails differently: an unknown class, an unknown property, an unknown nested property,
// a key naming an object instead of a value, and an empty value. None of them warns.
TEST_F(Skins, UnknownClassesAndPropertiesAreSkippedSilently) {
  WriteSkin(
      "[Colors]\n"
      "TNoSuchClass.Color=RGB(1,1,1)\n"
      "TxpPanel.NoSuchProperty=1\n"
      "TxpPanel.TitleFont.NoSuch=1\n"
      "TxpPanel.TitleFont=1\n"
      "TPreviewForm.Color=\n");
  skin.ApplySkin();
  EXPECT_EQ(Int(*forms.preview, "Color"), 0xFFFFFF);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(Skins, AFormAsRootSkinsThatFormAlone) {
  // With the export form as root, only its descendants are reached. RGB(0,0,1) gives 0x010000, and
  // the preview's panel stays white.
  FakeComponent form(forms.exportForm);
  skin.ObjStart = &form;
  WriteSkin("[Colors]\nTxpPanel.Color=RGB(0,0,1)\n");
  skin.ApplySkin();
  EXPECT_EQ(Int(*forms.exportPanel, "Color"), 0x010000);
  EXPECT_EQ(Int(*forms.tools, "Color"), 0xFFFFFF);
}

}  // namespace
}  // namespace talvern
