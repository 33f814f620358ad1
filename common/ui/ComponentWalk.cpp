/*
 * Helpers for walking UI description data: selecting entries of a section, testing a form-name
 * prefix, and locating an owned component by name. The last two compare names without regard to
 * case.
 */
#include "common/ui/ComponentWalk.h"

#include "common/ui/UiValues.h"

namespace talvern {

void ForEachSelectedEntry(const UiFileSection& section, const std::vector<std::string>& properties,
                          const std::function<void(std::string_view key,
                                                   const std::string& value)>& apply) {
  // With no list given, every entry whose key is not blank is passed on, with its key exactly as
  // stored.
  if (properties.empty()) {
    for (const UiFileSection::Entry& entry : section.Entries()) {
      if (!TrimUiText(entry.key).empty()) apply(entry.key, entry.value);
    }
    return;
  }
  for (const std::string& listed : properties) {
    const std::string_view key = TrimUiText(listed);
    if (key.empty()) continue;
    // Listed names are trimmed. A missing key gives an empty value, and a name listed twice is
    // applied twice.
    apply(key, section.Find(key).value_or(std::string()));
  }
}

bool FormNameBeginsWith(std::string_view formName, std::string_view element) {
  // This is a case-insensitive prefix test: "frmMain" begins with "FRM", and an empty element
  // always matches.
  return element.size() <= formName.size() &&
         EqualsIgnoringCase(formName.substr(0, element.size()), element);
}

std::unique_ptr<UiComponent> FindOwnedComponent(const UiComponent& owner, std::string_view name) {
  for (std::unique_ptr<UiComponent>& component : owner.OwnedComponents()) {
    if (EqualsIgnoringCase(component->Name(), name)) return std::move(component);
  }
  return nullptr;
}

}  // namespace talvern
