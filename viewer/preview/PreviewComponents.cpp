/*
 * Holds constant component tables for three windows, a lookup over them, and the rules for which
 * preview parts start hidden. "/NOBUTTON" codes become button names. PreviewHiddenParts adds the
 * buttons the allow flags forbid, always hides the debug button and the Save group, and then hides
 * each group whose children are all hidden. The second tab is reported removed when its four
 * groups are gone. The group rules read only the parent column of the preview table, so a button
 * counts towards a group only through its parent entry.
 */
#include "viewer/preview/PreviewComponents.h"

#include <algorithm>
#include <array>
#include <utility>

namespace talvern {

namespace {

// Laid out in window order; every parent names an earlier entry, and AllHidden scans this table to
// decide group visibility.
constexpr ComponentName kPreviewForm[] = {
    {"PreviewForm", "TPreviewForm", "Print Preview", ""},
    {"xpPageControl1", "TxpPageControl", "", "PreviewForm"},
    {"tabPreview", "TxpTabSheet", "Preview / Print", "xpPageControl1"},
    {"tabSearchExport", "TxpTabSheet", "Search / Export", "xpPageControl1"},
    {"panelZoom", "TxpPanel", "Zoom", "tabPreview"},
    {"btnZoomOut", "TxpBitBtn", "Zoom out", "panelZoom"},
    {"cmbZoom", "TComboBox", "", "panelZoom"},
    {"btnZoomIn", "TxpBitBtn", "Zoom in", "panelZoom"},
    {"panelPages", "TxpPanel", "Pages", "tabPreview"},
    {"btnFirstPage", "TxpBitBtn", "First page", "panelPages"},
    {"btnPreviousPage", "TxpBitBtn", "Previous page", "panelPages"},
    {"txtNumPage", "TEdit", "", "panelPages"},
    {"lblPageCount", "TLabel", "", "panelPages"},
    {"btnNextPage", "TxpBitBtn", "Next page", "panelPages"},
    {"btnLastPage", "TxpBitBtn", "Last page", "panelPages"},
    {"btnPrevHit", "TxpBitBtn", "Previous hit", "panelPages"},
    {"btnNextHit", "TxpBitBtn", "Next hit", "panelPages"},
    {"panelPrint", "TxpPanel", "Print", "tabPreview"},
    {"btnInfo", "TxpBitBtn", "Information", "panelPrint"},
    {"btnPrint", "TxpBitBtn", "Print", "panelPrint"},
    {"btnClose", "TxpBitBtn", "Close", "panelPrint"},
    {"panelTools", "TxpPanel", "Tools", "tabPreview"},
    {"cmbPageSize", "TComboBox", "", "panelTools"},
    {"btnHand", "TxpBitBtn", "Hand tool", "panelTools"},
    {"btnMultiPage", "TxpBitBtn", "Multipage", "panelTools"},
    {"btnWatermark", "TxpBitBtn", "Watermark", "panelTools"},
    {"panelSearch", "TxpPanel", "Search/Chart", "tabSearchExport"},
    {"btnSearch", "TxpBitBtn", "Search", "panelSearch"},
    {"btnGraph", "TxpBitBtn", "Chart", "panelSearch"},
    {"panelExport", "TxpPanel", "Exports", "tabSearchExport"},
    {"btnExportASCII", "TxpBitBtn", "Text", "panelExport"},
    {"btnExportExcel", "TxpBitBtn", "Excel", "panelExport"},
    {"btnExportSYLK", "TxpBitBtn", "SYLK", "panelExport"},
    {"btnExportHTML", "TxpBitBtn", "HTML", "panelExport"},
    {"btnExportPDF", "TxpBitBtn", "PDF", "panelExport"},
    {"btnExportBMP", "TxpBitBtn", "BMP", "panelExport"},
    {"btnExportJPG", "TxpBitBtn", "JPG", "panelExport"},
    {"panelInternet", "TxpPanel", "Internet", "tabSearchExport"},
    {"btnEmail", "TxpBitBtn", "E-mail", "panelInternet"},
    {"btnWeb", "TxpBitBtn", "Web upload", "panelInternet"},
    {"btnLoadWeb", "TxpBitBtn", "Web repository", "panelInternet"},
    {"panelSave", "TxpPanel", "Save", "tabSearchExport"},
    {"btnSaveReport", "TxpBitBtn", "Save report", "panelSave"},
    {"btnLoadReport", "TxpBitBtn", "Load report", "panelSave"},
    {"btnDebug", "TxpBitBtn", "Dbg", "tabSearchExport"},
    {"ScrollBox1", "TEventScrollBox", "", "PreviewForm"},
    {"panelSlot1", "TPanel", "", "ScrollBox1"},
    {"PaintBox1", "TPaintBox", "1", "panelSlot1"},
    {"panelSlot2", "TPanel", "", "ScrollBox1"},
    {"PaintBox2", "TPaintBox", "2", "panelSlot2"},
    {"panelSlot3", "TPanel", "", "ScrollBox1"},
    {"PaintBox3", "TPaintBox", "3", "panelSlot3"},
};

// Names only need to be unique within one window, so btnCancel here does not clash with the print
// dialog's.
constexpr ComponentName kPrintBarForm[] = {
    {"PrintBarForm", "TPrintBarForm", "", ""},
    {"Panel1", "TPanel", "", "PrintBarForm"},
    {"lblTitle", "TLabel", "", "Panel1"},
    {"ProgressBar1", "TProgressBar", "", "Panel1"},
    {"btnCancel", "TButton", "Cancel", "Panel1"},
};

constexpr ComponentName kPrintDialog[] = {
    {"PrintDialog1", "TPrintDialog", "Print", ""},
    {"lblPrinter", "TLabel", "Printer", "PrintDialog1"},
    {"cmbPrinter", "TComboBox", "", "PrintDialog1"},
    {"grpRange", "TGroupBox", "Pages", "PrintDialog1"},
    {"rbAll", "TRadioButton", "All", "grpRange"},
    {"rbPages", "TRadioButton", "Pages", "grpRange"},
    {"txtPages", "TEdit", "", "grpRange"},
    {"lblPageSet", "TLabel", "Print", "grpRange"},
    {"cmbPageSet", "TComboBox", "", "grpRange"},
    {"grpCopies", "TGroupBox", "Copies", "PrintDialog1"},
    {"lblCopies", "TLabel", "Number of copies", "grpCopies"},
    {"spnCopies", "TSpinEdit", "", "grpCopies"},
    {"chkCollate", "TCheckBox", "Collate", "grpCopies"},
    {"chkReverse", "TCheckBox", "Last page first", "grpCopies"},
    {"grpSides", "TGroupBox", "Two-sided", "PrintDialog1"},
    {"cmbSides", "TComboBox", "", "grpSides"},
    {"chkGrayscale", "TCheckBox", "Grayscale", "PrintDialog1"},
    {"btnOK", "TButton", "&Print", "PrintDialog1"},
    {"btnCancel", "TButton", "&Cancel", "PrintDialog1"},
};

// "/NOBUTTON" codes and the buttons each hides.
constexpr std::pair<char, std::string_view> kNoButtonCodes[] = {
    {'1', "btnSearch"},      {'2', "btnGraph"},       {'3', "btnEmail"},
    {'4', "btnWeb"},         {'4', "btnLoadWeb"},     {'5', "btnExportASCII"},
    {'6', "btnExportExcel"}, {'7', "btnExportHTML"},  {'8', "btnExportPDF"},
    {'9', "btnExportBMP"},   {'A', "btnExportJPG"},   {'B', "btnPrint"},
};

// Looks only at direct children of the group. A group with no children counts as all hidden. For
// panelSearch, codes "12" hide btnSearch and btnGraph, so the result is true.
bool AllHidden(const std::set<std::string>& hidden, std::string_view group) {
  for (const ComponentName& c : kPreviewForm) {
    if (c.parent == group && !hidden.contains(std::string(c.name))) return false;
  }
  return true;
}

}  // namespace

// The spans view the static arrays, so they stay valid for the whole program.
std::span<const ComponentName> PreviewFormComponents() { return kPreviewForm; }

std::span<const ComponentName> PrintBarFormComponents() { return kPrintBarForm; }

std::span<const ComponentName> PrintDialogComponents() { return kPrintDialog; }

// Linear search that returns a pointer into the static table at the first entry with the name, or
// null when no entry has it.
const ComponentName* FindComponent(std::span<const ComponentName> table, std::string_view name) {
  const auto found = std::find_if(table.begin(), table.end(),
                                  [name](const ComponentName& c) { return c.name == name; });
  return found != table.end() ? &*found : nullptr;
}

// Each code entry is tested against the whole value, so repeated characters add nothing, and '4'
// hides both btnWeb and btnLoadWeb. Matching is case-sensitive, so 'a' hides nothing. Example:
// "15B" gives btnSearch, btnExportASCII and btnPrint.
std::set<std::string> ButtonsOfNoButtonCodes(std::string_view codes) {
  std::set<std::string> buttons;
  for (const auto& [code, button] : kNoButtonCodes) {
    if (codes.find(code) != std::string_view::npos) buttons.emplace(button);
  }
  return buttons;
}

// Button-level hiding comes first so the group rules see the final set. With no codes and both
// flags false, btnEmail and btnWeb are hidden and panelInternet with them, while Search and Export
// still show, so the tab stays.
PreviewVisibility PreviewHiddenParts(const std::set<std::string>& hiddenButtons,
                                     bool allowEmail, bool allowWeb) {
  PreviewVisibility visibility;
  std::set<std::string>& hidden = visibility.hidden;
  hidden = hiddenButtons;
  if (!allowEmail) hidden.emplace("btnEmail");
  if (!allowWeb) hidden.emplace("btnWeb");
  hidden.emplace("btnDebug");
  hidden.emplace("panelSave");  // the group starts hidden
  // The web repository button is not governed by AllowWeb: the group stays while it shows,
  // but the rule looks at e-mail and upload only.
  if (hidden.contains("btnEmail") && hidden.contains("btnWeb")) hidden.emplace("panelInternet");
  if (AllHidden(hidden, "panelSearch")) hidden.emplace("panelSearch");
  // No "/NOBUTTON" code names btnExportSYLK, so the export group goes only when the caller's set
  // names that button too.
  if (AllHidden(hidden, "panelExport")) hidden.emplace("panelExport");
  // btnDebug sits directly on the tab and is always hidden, so only the four groups decide whether
  // the tab goes.
  visibility.secondTabRemoved = hidden.contains("panelInternet") &&
                                hidden.contains("panelSearch") &&
                                hidden.contains("panelExport") && hidden.contains("panelSave");
  return visibility;
}

}  // namespace talvern
