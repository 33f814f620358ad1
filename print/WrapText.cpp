#include "print/WrapText.h"

#include <cstddef>

namespace talvern {

namespace {

// Tabs as two spaces, every line end as a single LF, no trailing line ends.
std::string CleanText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t') {
      out += "  ";
    } else if (c == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Characters from..to-1; empty when to <= from.
std::string Slice(const std::string& s, std::ptrdiff_t from, std::ptrdiff_t to) {
  if (to <= from) return {};
  return s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, double width,
                                  const MeasureTextWidth& measure) {
  const std::string clean = CleanText(text);
  std::vector<std::string> lines;
  // 0-based positions: breakPos is the last space or line break seen (-1 before the first
  // one); a line always starts right after the break position, as in the original rule,
  // so a stale break position yields an empty line and leaves the start where it is.
  const auto size = static_cast<std::ptrdiff_t>(clean.size());
  std::ptrdiff_t lineStart = 0;
  std::ptrdiff_t breakPos = -1;
  std::string buffer;
  for (std::ptrdiff_t i = 0; i < size; ++i) {
    const char c = clean[static_cast<std::size_t>(i)];
    if (c == '\n') {
      breakPos = i;
    } else {
      buffer += c;
    }
    if (c == ' ') breakPos = i;
    if (c == '\n' || measure(buffer) > width) {
      lines.push_back(Slice(clean, lineStart, breakPos));
      lineStart = breakPos + 1;
      buffer = Slice(clean, lineStart, i);
    }
  }
  if (lines.empty()) {
    lines.push_back(clean);
  } else {
    lines.push_back(Slice(clean, lineStart, size));
  }
  return lines;
}

std::vector<std::string> MemoLines(std::string_view text, bool joinLines, double width,
                                   const MeasureTextWidth& measure) {
  std::string source;
  source.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (joinLines && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      source += ' ';
      ++i;
    } else {
      source += text[i];
    }
  }
  std::vector<std::string> lines = WrapText(source, width, measure);
  const auto blank = [](const std::string& line) {
    for (char c : line) {
      if (static_cast<unsigned char>(c) > ' ') return false;
    }
    return true;
  };
  while (!lines.empty() && blank(lines.back())) lines.pop_back();
  return lines;
}

}  // namespace talvern
