// The translation and skin passes for the programs with windows: the language and skin of
// talvern.dat applied to every window when it is created, and messages looked up.
//
// Contract:
// - InstallWindowTranslation puts one hook on the application: every window (a widget that
//   is a window and has an objectName) is translated, skinned and its buttons widened to
//   their translated text when it is first polished, that is before it first shows, so
//   that windows written later need no code of their own. A window whose property
//   kCaptionPrefixProperty is set gets that prefix before its translated caption
//   ("TALVERN - Vista previa"). Installing again replaces the hook.
// - TranslateApplication and ApplySkinToApplication are one pass over the windows that
//   exist now. Nothing here throws; bad entries warn on standard error.
#pragma once

#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "common/settings/TalvernSettings.h"
#include "common/ui/TTamIdioma.h"

namespace talvern {

/// The property of a window whose text is put before its translated caption.
inline constexpr const char* kCaptionPrefixProperty = "talvernCaptionPrefix";

/// What the hook applies to each window.
struct WindowLook {
  /// The language file (a missing one changes nothing).
  std::filesystem::path languageFile;
  /// The skin file; empty for none.
  std::filesystem::path skinFile;
  /// The skin keys applied (empty: every key of the file).
  std::vector<std::string> skinProperties;
};

/// The look that talvern.dat names: programDir/<Language>, and programDir/Skins/<Skin>
/// when `skinned` and the skin is not "Default".
WindowLook WindowLookOf(const std::string& programDir, const GeneralSettings& general,
                        bool skinned, std::vector<std::string> skinProperties = {});

/// Translates, skins and widens the buttons of one window now (what the hook does).
void ApplyWindowLook(QWidget* window, const WindowLook& look);

/// Installs the hook on the running QApplication (see the contract).
void InstallWindowTranslation(WindowLook look);

/// Translates every window with programDir/<Language>.
void TranslateApplication(const std::string& programDir, const GeneralSettings& general);

/// Applies programDir/Skins/<Skin> to every window unless the skin is "Default"; with a
/// non-empty properties list only those keys (e.g. ViewerSkinProperties()).
void ApplySkinToApplication(const std::string& programDir, const GeneralSettings& general,
                            const std::vector<std::string>& properties = {});

/// A translation component set to programDir/<Language>, for TranslateMessage look-ups.
TTamIdioma MessageTranslator(const std::string& programDir, const GeneralSettings& general);

/// A run-time message as shown: its translation from section Messages; a message made of
/// a known text, "::" and a detail ("The Email not sent::5.7.8 ...") has its known text
/// translated and the detail kept.
std::string TranslateShownMessage(TTamIdioma& language, const std::string& text);

}  // namespace talvern
