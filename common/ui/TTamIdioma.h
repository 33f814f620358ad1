// The translation component: applies a language file's section "Translations" to the
// properties of the components reachable from ObjStart, and looks up run-time messages in
// its section "Messages".
//
// Contract:
// - Set LanguageFile (full path; found ignoring case) and ObjStart, then call Translate()
//   after the forms exist. ObjStart is borrowed and must outlive the call.
// - Keys are dotted paths: form name (any leading part of it when ObjStart is a form),
//   owned component names, property name; matched ignoring case.
// - Only string, integer and string-list properties are translated; other kinds (a
//   Boolean "Visible", a font) are skipped silently, as are paths that lead nowhere.
// - A value that does not convert (a non-number for an integer) is skipped with one
//   warning line naming the file, key and value; the other entries are applied.
// - A missing file changes nothing and TranslateMessage gives the English text back.
// - Nothing here throws for bad file content.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/PropertyConversion.h"
#include "common/ui/UiComponent.h"
#include "common/ui/UiFiles.h"

namespace talvern {

/// Translation of forms and run-time messages from a language file.
class TTamIdioma {
 public:
  /// Called for each property about to be set; may change NewValue.
  using TranslateEvent = std::function<void(UiComponent& component, std::string_view propertyName,
                                            const std::string& oldValue, std::string& newValue)>;

  TTamIdioma();

  /// Full path of the language file.
  std::filesystem::path LanguageFile;
  /// Keys to apply, in this order; empty means every key of the section, in file order.
  std::vector<std::string> Properties;
  /// Root of the paths: the application (owning the forms) or one form. Borrowed.
  UiComponent* ObjStart = nullptr;
  /// Fired before a translation pass.
  std::function<void()> OnBeforeTranslation;
  /// Fired after a translation pass.
  std::function<void()> OnAfterTranslation;
  /// Fired for each property about to be set.
  TranslateEvent OnTranslate;

  /// Separator of list values ("," unless set to something non-blank).
  const std::string& Separator() const { return separator_; }
  /// Sets the separator; an empty or blank text stores ",".
  void SetSeparator(std::string_view separator);

  /// Where warnings go (standard error unless replaced).
  void SetWarningSink(UiWarningSink sink) { warn_ = std::move(sink); }

  /// Applies the language file to everything reachable from ObjStart.
  void Translate();
  /// The "Messages" value for the English text, or the text itself.
  std::string TranslateMessage(std::string_view text);

 private:
  void TranslateEntry(const UiFileSection& file, std::string_view key, const std::string& value);
  void Warn(const UiFileSection& file, std::string_view key, std::string_view value,
            std::string_view reason) const;

  std::string separator_;
  UiWarningSink warn_;
  // Messages of the file last looked up, kept while LanguageFile names the same file.
  std::filesystem::path messagesFile_;
  std::unique_ptr<UiFileSection> messages_;
};

}  // namespace talvern
