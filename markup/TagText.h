// Small text operations the tag handlers share. Report text is Windows-1252 bytes; case
// folding is ASCII only, so that names compare the same whatever the process locale.
#pragma once

#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <string_view>

namespace talvern {

/// ASCII upper case of a text.
inline std::string UpperText(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

/// True for the characters a trim removes: blanks and control characters.
inline bool IsTrimmable(char c) { return static_cast<unsigned char>(c) <= ' '; }

/// The text without leading and trailing blanks and control characters.
inline std::string TrimText(std::string_view text) {
  while (!text.empty() && IsTrimmable(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmable(text.back())) text.remove_suffix(1);
  return std::string(text);
}

/// The part of text left without leading and trailing blanks and control characters.
inline std::string_view TrimView(std::string_view text) {
  while (!text.empty() && IsTrimmable(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmable(text.back())) text.remove_suffix(1);
  return text;
}

/// The part of text left without trailing blanks and control characters.
inline std::string_view TrimRightView(std::string_view text) {
  while (!text.empty() && IsTrimmable(text.back())) text.remove_suffix(1);
  return text;
}

/// The text without trailing blanks and control characters.
inline std::string TrimRightText(std::string_view text) {
  while (!text.empty() && IsTrimmable(text.back())) text.remove_suffix(1);
  return std::string(text);
}

/// The text without leading blanks and control characters.
inline std::string TrimLeftText(std::string_view text) {
  while (!text.empty() && IsTrimmable(text.front())) text.remove_prefix(1);
  return std::string(text);
}

/// True when text contains part.
inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

/// True when text holds a "$" or a "%", the characters that start an expansion.
inline bool HasExpansion(std::string_view text) {
  // memchr scans a line many bytes at a time; this test runs on every text segment.
  return std::memchr(text.data(), '$', text.size()) != nullptr ||
         std::memchr(text.data(), '%', text.size()) != nullptr;
}

/// True when a token is the given name. Tag names are compared for every tag; compared in
/// place, a short name costs a few instructions instead of a call to memcmp.
inline bool IsToken(std::string_view token, std::string_view name) {
  if (token.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (token[i] != name[i]) return false;
  }
  return true;
}

/// True when text begins with prefix.
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

/// Whole part of a value read from a report, clamped into the int range (a report may
/// write any number; a cast of an out-of-range double would be undefined).
inline int TruncToInt(double value) {
  if (!std::isfinite(value)) return 0;
  const double whole = std::trunc(value);
  if (whole >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (whole <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(whole);
}

}  // namespace talvern
