// The skin component: applies a skin file's section "Colors" to the forms and to the
// components of a class, addressed as "Class.Property" or "Class.Object.Property"
// ("TxpPanel.TitleFont.Color"). Skin files are data only: values are converted and stored
// into properties, nothing in them is ever run.
//
// Contract:
// - Set LanguageFile (the skin file's full path; found ignoring case), ObjStart (the
//   application owning the forms, or one form) and optionally Properties, then call
//   ApplySkin() after the forms exist. ObjStart is borrowed.
// - Colours may be written "RGB(r,g,b)" or "$00BBGGRR" (red in the low byte) or decimal.
// - A value that does not convert ("clRed" for a colour, an unknown enumeration name) is
//   skipped with one warning line naming the file, key and value; the rest is applied.
//   Unknown classes and properties are skipped silently. Nothing here throws.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/PropertyConversion.h"
#include "common/ui/UiComponent.h"
#include "common/ui/UiFiles.h"

namespace talvern {

/// Looks (colours, fonts) from a skin file.
class TTamSkins {
 public:
  TTamSkins();

  /// Full path of the skin file.
  std::filesystem::path LanguageFile;
  /// Keys to apply, in this order; empty means every key of the section, in file order.
  std::vector<std::string> Properties;
  /// The application (owning the open forms) or one form. Borrowed.
  UiComponent* ObjStart = nullptr;

  /// Separator of list values ("," unless set to something non-blank).
  const std::string& Separator() const { return separator_; }
  /// Sets the separator; an empty or blank text stores ",".
  void SetSeparator(std::string_view separator);

  /// Where warnings go (standard error unless replaced).
  void SetWarningSink(UiWarningSink sink) { warn_ = std::move(sink); }

  /// Applies the skin file to every open form and its components.
  void ApplySkin();

 private:
  void ApplyEntry(const UiFileSection& file, std::string_view key, const std::string& value);
  void ApplyPath(UiObject& target, std::string_view path, const std::string& value,
                 const UiFileSection& file, std::string_view key);

  std::string separator_;
  UiWarningSink warn_;
};

}  // namespace talvern
