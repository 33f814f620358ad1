// Conversion of a file's text value into the value a property of a given kind takes, the
// one rule set shared by the translation and the skin passes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/ui/UiComponent.h"

namespace talvern {

/// The converted value, or nothing with `reason` saying why ("not an integer", ...).
/// Integer: "$" hexadecimal accepted. Char: the first character. Enumeration: the name
/// that equals the text ignoring case. Set: the known element names listed (unknown names
/// skipped). StringList: the text cut at separator. Object: never convertible.
std::optional<PropertyValue> ConvertForProperty(const PropertyInfo& info, std::string_view text,
                                                std::string_view separator, std::string& reason);

/// Where warnings about entries that were skipped go: one line each, without line end.
using UiWarningSink = std::function<void(const std::string& line)>;

/// The default sink: the line on standard error.
void WarnOnStandardError(const std::string& line);

/// The warning line for an entry that cannot be applied: file, key, value and reason.
std::string EntryWarning(const std::string& file, std::string_view key, std::string_view value,
                         std::string_view reason);

}  // namespace talvern
