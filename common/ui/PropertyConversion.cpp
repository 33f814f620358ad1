/*
 * Turns one text value from a language or skin file into the typed value that a property kind
 * takes, and says through `reason` why a value is refused. It also supplies the default warning
 * sink and the warning line text. ConvertForProperty picks its rule by PropertyKind and relies on
 * the parsers of UiValues. Callers write the result straight into the property, so each case
 * returns the variant alternative that its kind expects.
 */
#include "common/ui/PropertyConversion.h"

#include <algorithm>
#include <iostream>

#include "common/ui/UiValues.h"

namespace talvern {
namespace {

// Length of the UTF-8 sequence that starts with byte c (1 for a stray continuation byte).
std::size_t Utf8Length(unsigned char c) {
  // The lead byte alone sets the length: 0xC3 gives 2 and 0xE2 gives 3.
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::optional<PropertyValue> ConvertForProperty(const PropertyInfo& info, std::string_view text,
                                                std::string_view separator, std::string& reason) {
  switch (info.kind) {
    case PropertyKind::String:
      return std::string(text);
    case PropertyKind::Char: {
      if (text.empty()) {
        reason = "not a character";
        return std::nullopt;
      }
      // The length is held to the text's size, so a sequence cut short at the end yields only the
      // bytes present. "é" (0xC3 0xA9) gives both bytes, and "ab" gives "a".
      const std::size_t length =
          std::min(Utf8Length(static_cast<unsigned char>(text.front())), text.size());
      return std::string(text.substr(0, length));
    }
    case PropertyKind::Integer:
      if (auto value = ReadUiInteger(text)) return *value;
      reason = "not an integer";
      return std::nullopt;
    case PropertyKind::Float:
      if (auto value = ReadUiFloat(text)) return *value;
      reason = "not a number";
      return std::nullopt;
    case PropertyKind::Enumeration: {
      const std::string_view name = TrimUiText(text);
      for (std::size_t i = 0; i < info.names.size(); ++i) {
        // The first matching name wins, and its position is the stored index: with names {"False",
        // "True"}, " true " trims and gives index 1.
        if (EqualsIgnoringCase(info.names[i], name)) return EnumValue{static_cast<int>(i)};
      }
      reason = "not one of the property's values";
      return std::nullopt;
    }
    case PropertyKind::Set: {
      SetValue set;
      for (const std::string& element : SplitSetValue(text)) {
        // Only the first 64 names can own a bit of the 64-bit mask. Names that match nothing are
        // dropped without a reason, so a set never fails to convert: "[a, zz]" sets only a's bit.
        for (std::size_t i = 0; i < info.names.size() && i < 64; ++i) {
          if (EqualsIgnoringCase(info.names[i], element)) set.bits |= std::uint64_t{1} << i;
        }
      }
      return set;
    }
    case PropertyKind::StringList:
      return SplitListValue(text, separator);
    case PropertyKind::Object:
      break;
  }
  // Object properties are only reached through PropertyObject, never by converting text.
  reason = "the property holds an object";
  return std::nullopt;
}

void WarnOnStandardError(const std::string& line) { std::cerr << line << '\n'; }

std::string EntryWarning(const std::string& file, std::string_view key, std::string_view value,
                         std::string_view reason) {
  return "Warning: " + file + ": entry \"" + std::string(key) + "\" with value \"" +
         std::string(value) + "\" skipped: " + std::string(reason);
}

}  // namespace talvern
