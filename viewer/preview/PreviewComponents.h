// The components of the preview window and its progress form by name: the name each
// widget carries as its object name, the class the component had, its caption and the
// group it sits in. Language and skin files reach the widgets through these names, so
// this table is the one place where a window part gets its name.
//
// Contract: names are unique within a window; a group is itself a component of the table.
// Also here: which buttons "/NOBUTTON" hides, which buttons open windows that are not in
// this build (hidden the same way), and the rules that hide a group whose buttons are all
// hidden.
#pragma once

#include <set>
#include <span>
#include <string>
#include <string_view>

namespace talvern {

/// One component of a window.
struct ComponentName {
  /// The object name ("btnSearch").
  std::string_view name;
  /// The class the component had ("TxpBitBtn").
  std::string_view className;
  /// Caption or, for a button, its hint; empty when it has none.
  std::string_view caption;
  /// The component it sits in; empty for the window itself.
  std::string_view parent;
};

/// The preview window `TPreviewForm`, in the order its parts are laid out.
std::span<const ComponentName> PreviewFormComponents();

/// The progress form `TPrintBarForm`.
std::span<const ComponentName> PrintBarFormComponents();

/// The print dialog: printer, pages, copies, order, sides and colour.
std::span<const ComponentName> PrintDialogComponents();

/// The entry of a window's table, or null.
const ComponentName* FindComponent(std::span<const ComponentName> table, std::string_view name);

/// The buttons a "/NOBUTTON" value hides: each code character anywhere in the value
/// hides its buttons ("1" `btnSearch` ... "B" `btnPrint`); other characters are ignored.
std::set<std::string> ButtonsOfNoButtonCodes(std::string_view codes);

/// What the preview hides when it is shown.
struct PreviewVisibility {
  /// Hidden buttons and groups.
  std::set<std::string> hidden;
  /// The "Search / Export" tab is removed (all of its groups are hidden).
  bool secondTabRemoved = false;
};

/// The buttons and groups hidden: the buttons named, the e-mail and web-upload buttons
/// unless allowed, the "Save" group and the "Dbg" button, and every group whose buttons
/// are all hidden; the second tab goes when its four groups are hidden.
PreviewVisibility PreviewHiddenParts(const std::set<std::string>& hiddenButtons,
                                     bool allowEmail, bool allowWeb);

}  // namespace talvern
