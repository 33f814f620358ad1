/*
 * Applies the "Translations" section of the language file to properties reached from ObjStart, and
 * answers run-time message lookups from the "Messages" section. Translate reads the section once
 * per call and fires the before and after events around the pass. It hands each selected entry to
 * TranslateEntry, which walks the dotted key down owned components, lets OnTranslate adjust the
 * text, then converts and writes it. TranslateMessage keeps its section cached between calls.
 */
#include "common/ui/TTamIdioma.h"

#include "common/ui/ComponentWalk.h"
#include "common/ui/UiValues.h"

namespace talvern {
namespace {

bool IsTranslatable(PropertyKind kind) {
  return kind == PropertyKind::String || kind == PropertyKind::Integer ||
         kind == PropertyKind::StringList;
}

}  // namespace

TTamIdioma::TTamIdioma() : separator_(kDefaultListSeparator), warn_(WarnOnStandardError) {}

void TTamIdioma::SetSeparator(std::string_view separator) {
  // Only blank text falls back to the default; a non-blank separator is stored untrimmed, so " ; "
  // keeps its spaces.
  separator_ = TrimUiText(separator).empty() ? std::string(kDefaultListSeparator)
                                             : std::string(separator);
}

void TTamIdioma::Warn(const UiFileSection& file, std::string_view key, std::string_view value,
                      std::string_view reason) const {
  if (warn_) warn_(EntryWarning(file.File().string(), key, value, reason));
}

void TTamIdioma::Translate() {
  if (OnBeforeTranslation) OnBeforeTranslation();
  const UiFileSection file(LanguageFile, "Translations");
  // A file that could not be read still runs the pass over its empty section, so both events fire.
  if (!file.Problem().empty() && warn_) warn_("Warning: " + file.Problem());
  ForEachSelectedEntry(file, Properties,
                       [&](std::string_view key, const std::string& value) {
                         TranslateEntry(file, key, value);
                       });
  if (OnAfterTranslation) OnAfterTranslation();
}

void TTamIdioma::TranslateEntry(const UiFileSection& file, std::string_view key,
                                const std::string& value) {
  if (ObjStart == nullptr) return;
  const std::string_view path = TrimUiText(key);
  std::unique_ptr<UiComponent> held;
  UiComponent* at = ObjStart;
  std::string_view rest = path;
  // For a form root, the first element only has to begin the form's name: key "Main.Caption"
  // reaches form "MainForm". For the application root, the first element is looked up among its
  // owned forms in the loop below.
  if (ObjStart->IsForm()) {
    const PathHead head = SplitPathHead(rest);
    if (!FormNameBeginsWith(ObjStart->Name(), head.first)) return;
    rest = head.rest;
  }
  while (rest.find('.') != std::string_view::npos) {
    const PathHead head = SplitPathHead(rest);
    std::unique_ptr<UiComponent> next = FindOwnedComponent(*at, head.first);
    if (!next) return;
    // Handles belong to the caller, so the current one is kept alive here while `at` points into
    // it; each step replaces the previous handle.
    held = std::move(next);
    at = held.get();
    rest = head.rest;
  }
  const std::string_view property = TrimUiText(rest);
  const std::optional<PropertyInfo> info = at->FindProperty(property);
  // Boolean, enumeration, set, float, char and object properties end here without a warning.
  if (!info || !IsTranslatable(info->kind)) return;
  std::string newValue = value;
  // The handler sees the old value as text and may rewrite newValue; the conversion and any
  // warning use the rewritten text.
  if (OnTranslate) OnTranslate(*at, property, at->ReadProperty(property), newValue);
  std::string reason;
  const std::optional<PropertyValue> converted =
      ConvertForProperty(*info, newValue, separator_, reason);
  if (!converted) {
    Warn(file, key, newValue, reason);
    return;
  }
  at->WriteProperty(property, *converted);
}

std::string TTamIdioma::TranslateMessage(std::string_view text) {
  // The section is reread only when LanguageFile names a different path from the cached one; while
  // the path stays the same, the entries read earlier keep being used.
  if (!messages_ || messagesFile_ != LanguageFile) {
    messages_ = std::make_unique<UiFileSection>(LanguageFile, "Messages");
    messagesFile_ = LanguageFile;
  }
  if (auto found = messages_->Find(text)) return *found;
  return std::string(text);
}

}  // namespace talvern
