/*
 * Finds the file names a report refers to. ReferencedNames cuts the text into lines, ScanLine
 * walks the chain of tags at each line's start, and SplitTagTokens turns one tag into tokens from
 * which INCLUDE and IMG names are picked. SafeBareName, ReferenceDirectory and IsPictureName then
 * work on each found name on its own.
 */
#include "spooler/ReferencedFiles.h"

namespace talvern {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Strips spaces, tabs and carriage returns, so CRLF lines read like LF lines; an all-blank line
// gives empty.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

void ScanLine(std::string_view line, std::vector<std::string>& names) {
  // The comment test runs before trimming, so only a "#" in the very first column makes a comment
  // line.
  if (!line.empty() && line.front() == '#') return;
  line = Trim(line);
  while (!line.empty()) {
    // Scanning stops at the first text that is not a tag, or at a tag without ">".
    if (line.front() != '<') return;
    const auto close = line.find('>');
    if (close == std::string_view::npos) return;
    const std::vector<std::string> tokens = SplitTagTokens(line);
    if (tokens.empty()) return;
    if (tokens[0] == "INCLUDE" && tokens.size() > 1) {
      names.push_back(tokens[1]);
    } else if (tokens[0] == "IMG") {
      std::string src;
      // Only an SRC followed by two more tokens counts, and the last such SRC wins. <IMG
      // SRC=logo.gif> gives IMG, SRC, =, LOGO, GIF, so the name taken is LOGO.
      for (std::size_t i = 1; i + 2 < tokens.size(); ++i) {
        if (tokens[i] == "SRC") src = tokens[i + 2];
      }
      if (!src.empty()) names.push_back(src);
    }
    // Continues after the ">" so that a directly following tag is read too.
    line = line.substr(close + 1);
  }
}

}  // namespace

std::vector<std::string> SplitTagTokens(std::string_view line) {
  std::vector<std::string> tokens;
  const auto close = line.find('>');
  // Without a ">" the whole line is split.
  const std::string_view tag = line.substr(0, close);
  std::size_t i = 0;
  // The leading "<" and other punctuation fall into the last branch and only advance i.
  while (i < tag.size() && tokens.size() < kMaxTagTokens) {
    const char c = tag[i];
    if (c == '"' || c == '\'') {
      const auto end = tag.find(c, i + 1);
      // An unclosed quote runs to the end of the tag.
      const std::size_t stop = end == std::string_view::npos ? tag.size() : end;
      tokens.emplace_back(tag.substr(i + 1, stop - i - 1));
      i = stop + 1;
    } else if (IsLetter(c) || c == '/') {
      std::string word;
      while (i < tag.size() && (IsLetter(tag[i]) || IsDigit(tag[i]) || tag[i] == '/' || tag[i] == '-'))
        word += Upper(tag[i++]);
      tokens.push_back(std::move(word));
    } else if (IsDigit(c)) {
      std::string number;
      while (i < tag.size() && (IsDigit(tag[i]) || tag[i] == '%' || tag[i] == '-' || tag[i] == '.'))
        number += tag[i++];
      tokens.push_back(std::move(number));
    } else if (c == '=') {
      tokens.emplace_back("=");
      ++i;
    } else {
      ++i;
    }
  }
  return tokens;
}

// A text ending in a line break adds no empty last line, and an empty text gives no names.
std::vector<std::string> ReferencedNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ScanLine(text.substr(start, end - start), names);
    start = end + 1;
  }
  return names;
}

bool IsPictureName(std::string_view name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  std::string ext;
  // The extension includes the dot and is upper-cased, so "a.Jpeg" gives ".JPEG". A name without
  // any dot is never a picture.
  for (const char c : name.substr(dot)) ext += Upper(c);
  for (const char* picture : {".GIF", ".JPG", ".JPEG", ".BMP", ".PNG", ".KVX"}) {
    if (ext == picture) return true;
  }
  return false;
}

// "..\pics\a.gif" gives "a.gif". NUL counts as a control character and is refused like the others.
std::string SafeBareName(std::string_view name) {
  const auto cut = name.find_last_of("/\\");
  const std::string_view bare = cut == std::string_view::npos ? name : name.substr(cut + 1);
  if (bare.empty() || bare == "." || bare == "..") return {};
  for (const char c : bare) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return {};
  }
  return std::string(bare);
}

std::string ReferenceDirectory(std::string_view name) {
  const auto cut = name.find_last_of("/\\");
  // "pics\sub\a.gif" gives "pics/sub". A name whose only separator is its first character gives an
  // empty directory.
  if (cut == std::string_view::npos) return {};
  std::string dir(name.substr(0, cut));
  for (char& c : dir) {
    if (c == '\\') c = '/';
  }
  return dir;
}

}  // namespace talvern
