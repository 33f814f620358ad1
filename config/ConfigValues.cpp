/*
 * Pure helpers that check and normalise typed configuration text: directory suffixes, positive
 * second counts, section names, one-line values and escape-file names, plus index lookups for list
 * selections. EscFileNameProblem builds on SectionNameProblem. Each problem function returns
 * either a message to show or nothing.
 */
#include "config/ConfigValues.h"

#include <charconv>

namespace talvern {

std::string WithTrailingSeparator(std::string_view dir) {
  std::string stored(dir);
  if (!stored.empty() && stored.back() != '/') stored += '/';
  return stored;
}

// Surrounding blanks and tabs are trimmed, then the whole rest must parse: a padded "30" gives 30,
// while "30s", "0", "-5" and an out-of-range number all give fallback.
int SecondsOrFallback(std::string_view typed, int fallback) {
  while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) typed.remove_prefix(1);
  while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.remove_suffix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
  if (typed.empty() || error != std::errc() || end != typed.data() + typed.size() || value <= 0) {
    return fallback;
  }
  return value;
}

std::optional<std::string> SectionNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.front() == ' ' || name.back() == ' ' || name.front() == '\t' || name.back() == '\t') {
    return "the name begins or ends with a blank";
  }
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return "the name contains a control character";
    if (c == '[' || c == ']' || c == '=') {
      return std::string("the name contains \"") + static_cast<char>(c) + "\"";
    }
  }
  return std::nullopt;
}

std::optional<std::string> ValueProblem(std::string_view value) {
  for (unsigned char c : value) {
    if (c == '\n' || c == '\r') return "the value holds a line break";
  }
  return std::nullopt;
}

std::optional<std::string> EscFileNameProblem(std::string_view name) {
  if (auto problem = SectionNameProblem(name)) return problem;
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return "the name contains a directory separator";
  }
  // front() can be called here because SectionNameProblem has already refused an empty name.
  if (name.front() == '.') return "the name begins with \".\"";
  return std::nullopt;
}

int IndexOfEntry(const std::vector<std::string>& items, std::string_view value) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == value) return static_cast<int>(i);
  }
  return -1;
}

// With count 3, stored 2 stays 2, while 3 or -2 give -1.
int ListIndex(int stored, int count) { return (stored >= 0 && stored < count) ? stored : -1; }

}  // namespace talvern
