/*
 * Applies the "Colors" section of a skin file to forms and their components, chosen by class name.
 * ApplySkin selects the entries. ApplyEntry rewrites an "RGB(...)" value as "$00BBGGRR" text and
 * picks the targets whose class matches the key's first element. ApplyPath converts and writes the
 * property, following one Object property when the key has a third element. Unlike the translation
 * pass, no events fire.
 */
#include "common/ui/TTamSkins.h"

#include "common/ui/ComponentWalk.h"
#include "common/ui/UiValues.h"

namespace talvern {

TTamSkins::TTamSkins() : separator_(kDefaultListSeparator), warn_(WarnOnStandardError) {}

void TTamSkins::SetSeparator(std::string_view separator) {
  // A blank separator stores the default, and any other text is kept as given.
  separator_ = TrimUiText(separator).empty() ? std::string(kDefaultListSeparator)
                                             : std::string(separator);
}

void TTamSkins::ApplySkin() {
  const UiFileSection file(LanguageFile, "Colors");
  // An unreadable file leaves an empty section, so the pass below applies nothing.
  if (!file.Problem().empty() && warn_) warn_("Warning: " + file.Problem());
  ForEachSelectedEntry(file, Properties, [&](std::string_view key, const std::string& value) {
    ApplyEntry(file, key, value);
  });
}

void TTamSkins::ApplyEntry(const UiFileSection& file, std::string_view key,
                           const std::string& value) {
  // An empty value is skipped without a warning, so a listed key that is missing from the file
  // changes nothing.
  if (ObjStart == nullptr || value.empty()) return;
  const PathHead head = SplitPathHead(TrimUiText(key));
  // Converted once per entry: "RGB(255,128,0)" becomes "$000080FF", which the integer conversion
  // reads as 33023.
  const std::string converted = ConvertSkinRgb(value);

  auto applyToForm = [&](UiComponent& form) {
    // A form whose own class matches takes the entry itself, and its components are not examined.
    // Otherwise each component the form owns directly with that class takes it, so
    // "TxpPanel.Color" reaches every such panel.
    if (EqualsIgnoringCase(form.ClassName(), head.first)) {
      ApplyPath(form, head.rest, converted, file, key);
      return;
    }
    for (auto& component : form.OwnedComponents()) {
      if (EqualsIgnoringCase(component->ClassName(), head.first)) {
        ApplyPath(*component, head.rest, converted, file, key);
      }
    }
  };
  // A single form as the root stands for itself alone; the application stands for its forms.
  if (ObjStart->IsForm()) {
    applyToForm(*ObjStart);
    return;
  }
  // Only the forms among the application's owned components are visited.
  for (auto& owned : ObjStart->OwnedComponents()) {
    if (owned->IsForm()) applyToForm(*owned);
  }
}

void TTamSkins::ApplyPath(UiObject& target, std::string_view path, const std::string& value,
                          const UiFileSection& file, std::string_view key) {
  const PathHead head = SplitPathHead(path);
  const std::optional<PropertyInfo> info = target.FindProperty(head.first);
  if (!info) return;
  if (info->kind == PropertyKind::Object && head.hasRest) {
    // One level of nesting: the object held by the property takes the second element.
    std::unique_ptr<UiObject> held = target.PropertyObject(head.first);
    if (!held) return;
    // Only the element right after the object property names the inner property; any further
    // elements are not read.
    const std::string_view name = SplitPathHead(head.rest).first;
    const std::optional<PropertyInfo> inner = held->FindProperty(name);
    // Objects held inside the held object are not followed.
    if (!inner || inner->kind == PropertyKind::Object) return;
    std::string reason;
    if (auto converted = ConvertForProperty(*inner, value, separator_, reason)) {
      held->WriteProperty(name, *converted);
    } else if (warn_) {
      warn_(EntryWarning(file.File().string(), key, value, reason));
    }
    return;
  }
  // An Object property named without a further element is skipped silently.
  if (info->kind == PropertyKind::Object) return;
  std::string reason;
  if (auto converted = ConvertForProperty(*info, value, separator_, reason)) {
    target.WriteProperty(head.first, *converted);
  } else if (warn_) {
    warn_(EntryWarning(file.File().string(), key, value, reason));
  }
}

}  // namespace talvern
