/*
 * Builds, on first use, the fixed list of skin keys the viewer applies, each written
 * "Class.Property" in the order the entries are added below, and hands out that one list by
 * reference. Build starts from the preview form's colour and appends one group per class through
 * AddAll.
 */
#include "common/ui/ViewerSkinProperties.h"

namespace talvern {
namespace {

// Appends cls + "." + prop for each property in the given order, e.g. "TxpPanel" and "Color" give
// "TxpPanel.Color"; nested properties keep their own dots.
void AddAll(std::vector<std::string>& keys, const char* cls, std::initializer_list<const char*> props) {
  for (const char* prop : props) keys.push_back(std::string(cls) + "." + prop);
}

std::vector<std::string> Build() {
  std::vector<std::string> keys = {"TPreviewForm.Color"};
  AddAll(keys, "TxpPageControl",
         {"BorderColor", "TabFontNormal.Color", "TabFontNormal.Name", "TabFontNormal.Size",
          "TabFontSelected.Color", "TabFontSelected.Name", "TabFontSelected.Size",
          "TabTextAlignment", "TextShadow"});
  AddAll(keys, "TxpTabSheet", {"GradientStartColor", "GradientEndColor", "Color", "ColorInActive"});
  // "TitleShadowOnMoseEnter" is spelled so in the original list.
  AddAll(keys, "TxpPanel",
         {"GradientFill", "StartColor", "EndColor", "Color", "ShowBorder", "BorderColor",
          "TitleGradient", "TitleColor", "TitleStartColor", "TitleEndColor",
          "TitleShadowOnMoseEnter", "TitleTextShadow", "TitleFont.Color", "TitleFont.Name",
          "TitleFont.Size"});
  AddAll(keys, "TxpComboBox",
         {"Color", "XPStyle.ActiveBorderColor", "XPStyle.ActiveButtonColor", "XPStyle.BGStyle",
          "XPStyle.BGStartColor", "XPStyle.BGEndColor", "XPStyle.InActiveBorderColor",
          "XPStyle.InActiveButtonColor", "XPStyle.SelStartColor", "XPStyle.SelEndColor",
          "Font.Color", "Font.Name", "Font.Size"});
  // Shared by TxpBitBtn and TxpButton; only TxpButton also gets the three Font keys after them.
  const std::initializer_list<const char*> buttonKeys = {
      "BaseColor",        "InactiveStartColor", "InactiveEndColor",   "ActiveStartColor",
      "ActiveEndColor",   "ClickStartColor",    "ClickEndColor",      "Int3DBorderColor",
      "MouseOverColor",   "ShowBorder",         "InactiveBorderColor", "ActiveBorderColor"};
  AddAll(keys, "TxpBitBtn", buttonKeys);
  AddAll(keys, "TxpButton", buttonKeys);
  AddAll(keys, "TxpButton", {"Font.Color", "Font.Name", "Font.Size"});
  // Each of these classes contributes only its Color key, in this order.
  for (const char* form : {"TFrmWaterMark", "TfrmExport", "TfrmSendEmail", "TfrmSendWeb",
                           "TfrmWebRepLogin", "TfrmWebRepRepository", "TPanel", "TGroupBox",
                           "TXpGroupBox", "TStringGrid"}) {
    keys.push_back(std::string(form) + ".Color");
  }
  keys.push_back("TStringGrid.FixedColor");
  return keys;
}

}  // namespace

const std::vector<std::string>& ViewerSkinProperties() {
  // A function-local static is initialised once on the first call, even across threads, and lives
  // for the whole program, so the returned reference stays valid.
  static const std::vector<std::string> keys = Build();
  return keys;
}

}  // namespace talvern
