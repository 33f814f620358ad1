// Steps shared by the translation and skin passes: choosing the entries of a pass and
// finding components by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/UiComponent.h"
#include "common/ui/UiFiles.h"

namespace talvern {

/// Calls apply for the entries of one pass: with `properties` empty, every entry of the
/// section whose trimmed key is not empty, in file order; otherwise each non-blank listed
/// key (trimmed) in list order with its value from the file, empty when it is missing.
void ForEachSelectedEntry(const UiFileSection& section, const std::vector<std::string>& properties,
                          const std::function<void(std::string_view key,
                                                   const std::string& value)>& apply);

/// True when `element` is a leading part of the form's name, ignoring case.
bool FormNameBeginsWith(std::string_view formName, std::string_view element);

/// The first owned component of that name (ignoring case), or nothing.
std::unique_ptr<UiComponent> FindOwnedComponent(const UiComponent& owner, std::string_view name);

}  // namespace talvern
