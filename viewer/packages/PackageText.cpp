/*
 * Splits text into lines at CR LF, LF or CR, and joins lines back with CR LF after each one, so a
 * split followed by a join gives every line the same line end.
 */
#include "viewer/packages/PackageText.h"

namespace talvern {

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // A CR directly followed by LF is one line end, so "a\r\nb" gives two lines and no empty
      // line between them.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Text ending in a line end gives no empty last line, so "a\n" and "a" both give one line.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace talvern
