// The small rules by which the configuration tool turns what a user typed into stored
// values, and stored values into list selections.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// A directory as stored: a non-empty one with a trailing "/" (an empty one stays empty,
/// since a lone "/" would name the root directory).
std::string WithTrailingSeparator(std::string_view dir);

/// Seconds as typed: a positive whole number, else the fallback.
int SecondsOrFallback(std::string_view typed, int fallback);

/// Why a name cannot become a section name ("[", "]", "=", control characters,
/// surrounding blanks, empty), or nothing when it can.
std::optional<std::string> SectionNameProblem(std::string_view name);

/// Why a value cannot be stored on one line, or nothing when it can.
std::optional<std::string> ValueProblem(std::string_view value);

/// Why a typed escape-definition file name would leave "spooldrv", or nothing.
std::optional<std::string> EscFileNameProblem(std::string_view name);

/// Position of the entry equal to value in items (exact text), or -1.
int IndexOfEntry(const std::vector<std::string>& items, std::string_view value);

/// A stored index for a list of count entries; -1 (no selection) when out of range.
int ListIndex(int stored, int count);

}  // namespace talvern
