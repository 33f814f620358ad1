/*
 * Keeps an INI file as a vector of parsed lines whose text is written back verbatim, with lookups
 * that scan that vector. Parse fills the vector once per load. FindSection, SectionEnd and FindKey
 * find the first matching section and key by index, and every read goes through them. Each write
 * method checks its names and value, applies the change through Apply and records it as an Edit.
 * Save takes the directory lock, loads the file again, replays the recorded edits with the same
 * Apply, writes the result atomically and adopts it, so Apply is the one place where an edit
 * changes lines.
 */
#include "common/settings/IniFile.h"

#include <algorithm>
#include <charconv>

#include "common/settings/AtomicFile.h"
#include "common/settings/RegularFile.h"
#include "common/settings/SettingsFileError.h"

namespace talvern {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// Examples: "+5" gives 5 and "-5" gives -5, while "+-1" and "5x" fail. A value outside the int
// range makes from_chars report an error, so the caller falls back to its default.
bool ParseDecimal(std::string_view text, int& out) {
  // The sign may be "+" or "-", once; from_chars alone would refuse "+" and accept "+-1".
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
  // A settings name may be a link to a device or a FIFO: only a bounded regular file is
  // read, so such a name cannot hang the program or fill its memory.
  const RegularFileRead read = ReadRegularFile(path_, kMaxSettingsFileBytes);
  // Any result other than success or Missing throws, so a file that exists but is refused never
  // reads as empty.
  if (read.ok()) {
    Parse(read.content);
  } else if (read.status != RegularFileStatus::Missing) {
    throw SettingsFileError("Cannot read settings file " + read.problem);
  }
}

void IniFile::Parse(std::string_view content) {
  // Editors on Windows start UTF-8 files with a byte-order mark; read as text it would
  // make the first header "\xEF\xBB\xBF[General]" and hide that section.
  byteOrderMark_ = content.starts_with(kUtf8ByteOrderMark);
  if (byteOrderMark_) content.remove_prefix(kUtf8ByteOrderMark.size());
  // The line end is taken from the first line only; a file with no line break keeps the CR LF
  // default.
  const std::size_t firstBreak = content.find('\n');
  if (firstBreak != std::string_view::npos) {
    lineEnd_ = (firstBreak > 0 && content[firstBreak - 1] == '\r') ? "\r\n" : "\n";
  }
  // An empty file counts as ending with a line end, so after keys are added to it each line is
  // followed by one.
  endsWithLineEnd_ = content.empty() || content.back() == '\n';
  while (!content.empty()) {
    const std::size_t brk = content.find('\n');
    std::string_view raw = content.substr(0, brk);
    // When no further break exists, the rest is the last line, and the loop ends after it.
    content.remove_prefix(brk == std::string_view::npos ? content.size() : brk + 1);
    // A CR is removed only when it comes before a LF, so a last line without a LF keeps a trailing
    // CR in its text.
    if (!raw.empty() && raw.back() == '\r' && brk != std::string_view::npos) raw.remove_suffix(1);

    Line line{std::string(raw)};
    const std::string_view trimmed = Trim(raw);
    // rfind gives the last "]", so "[A]b]" names the section "A]b".
    const std::size_t close = trimmed.rfind(']');
    const std::size_t equals = trimmed.find('=');
    // Comments and blank lines are tested first, so ";[x]" is never read as a header.
    if (trimmed.empty() || trimmed.front() == ';') {
      line.kind = LineKind::Other;
    } else if (trimmed.front() == '[' && close != std::string_view::npos) {
      // Like the Windows reader: the name runs to the last "]", the rest of the line is ignored.
      line.kind = LineKind::Section;
      line.name = Trim(trimmed.substr(1, close - 1));
    } else if (equals != std::string_view::npos && !Trim(trimmed.substr(0, equals)).empty()) {
      line.kind = LineKind::Key;
      line.name = Trim(trimmed.substr(0, equals));
      line.value = Trim(trimmed.substr(equals + 1));
    }
    lines_.push_back(std::move(line));
  }
}

// Only the first header of a name is returned, so reads and writes never reach a later section of
// the same name.
std::size_t IniFile::FindSection(std::string_view section) const {
  section = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == LineKind::Section && EqualsNoCase(lines_[i].name, section)) return i;
  }
  return npos;
}

// The end is the index of the next header, or lines_.size() for the last section.
std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != LineKind::Section) ++i;
  return i;
}

std::size_t IniFile::FindKey(std::size_t header, std::string_view key) const {
  // A missing section passes npos straight through, so callers need no check of their own.
  if (header == npos) return npos;
  key = Trim(key);
  const std::size_t end = SectionEnd(header);
  // The scan starts after the header, so lines before the first header are never found as keys.
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == LineKind::Key && EqualsNoCase(lines_[i].name, key)) return i;
  }
  return npos;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != LineKind::Section) continue;
    // The first spelling wins: "[General]" followed by "[GENERAL]" lists "General" once.
    const bool seen = std::ranges::any_of(
        names, [&](const std::string& name) { return EqualsNoCase(name, line.name); });
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  const std::size_t header = FindSection(section);
  if (header == npos) return keys;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind != LineKind::Key) continue;
    const bool seen = std::ranges::any_of(
        keys, [&](const std::string& key) { return EqualsNoCase(key, lines_[i].name); });
    if (!seen) keys.push_back(lines_[i].name);
  }
  return keys;
}

bool IniFile::SectionExists(std::string_view section) const {
  return FindSection(section) != npos;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(FindSection(section), key) != npos;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const std::size_t at = FindKey(FindSection(section), key);
  return at == npos ? std::string(def) : lines_[at].value;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const std::size_t at = FindKey(FindSection(section), key);
  int value = 0;
  return (at != npos && ParseDecimal(lines_[at].value, value)) ? value : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any non-zero integer reads as true ("2", "-1"), and text that is not an integer gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::CheckName(std::string_view name, bool isSection) const {
  const std::string_view trimmed = Trim(name);
  const char* problem = nullptr;
  // Names are checked trimmed, as they will be stored, so a name of only blanks counts as empty.
  if (trimmed.empty()) {
    problem = "an empty name";
  } else if (trimmed.find_first_of("\r\n") != std::string_view::npos) {
    problem = "a line break";
  } else if (isSection && trimmed.find(']') != std::string_view::npos) {
    problem = "\"]\"";
  } else if (!isSection && trimmed.find('=') != std::string_view::npos) {
    problem = "\"=\"";
  } else if (!isSection && (trimmed.front() == '[' || trimmed.front() == ';')) {
    problem = "a leading \"[\" or \";\"";
  }
  if (problem != nullptr) {
    throw SettingsFileError("Cannot store " + std::string(isSection ? "section" : "key") +
                            " name \"" + std::string(name) + "\" in " + path_.string() +
                            ": it contains " + problem);
  }
}

void IniFile::CheckValue(std::string_view value) const {
  if (value.find_first_of("\r\n") != std::string_view::npos) {
    throw SettingsFileError("Cannot store a value with a line break in " + path_.string());
  }
}

void IniFile::WriteString(std::string_view section, std::string_view key,
                          std::string_view value) {
  CheckName(section, true);
  CheckName(key, false);
  // All checks run before Apply, so a refused write leaves both lines_ and edits_ unchanged.
  CheckValue(value);
  const Edit edit{Edit::Kind::Write, std::string(section), std::string(key), std::string(value)};
  Apply(edit);
  // The edit is recorded only after Apply has succeeded, so Save replays only edits that were
  // applied.
  edits_.push_back(edit);
}

void IniFile::Apply(const Edit& edit) {
  if (edit.kind == Edit::Kind::EraseSection) {
    // The section is searched again after each erase, because each removal shifts the indices and
    // one name can head several sections.
    for (std::size_t header = FindSection(edit.section); header != npos;
         header = FindSection(edit.section)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                   lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    }
    return;
  }
  if (edit.kind == Edit::Kind::DeleteKey) {
    const std::size_t header = FindSection(edit.section);
    // Only the first section of the name is searched. Erasing a line after the header leaves the
    // header index valid, so the loop removes every duplicate of the key there.
    for (std::size_t at = FindKey(header, edit.key); at != npos; at = FindKey(header, edit.key)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return;
  }
  std::string_view section = edit.section;
  std::string_view key = edit.key;
  const std::string_view value = edit.value;
  section = Trim(section);
  key = Trim(key);
  const std::string_view stored = Trim(value);

  // A missing section is added as a new header at the end of the lines.
  std::size_t header = FindSection(section);
  if (header == npos) {
    header = lines_.size();
    lines_.push_back({"[" + std::string(section) + "]", LineKind::Section, std::string(section)});
  }
  if (const std::size_t at = FindKey(header, key); at != npos) {
    // The file's spelling of the key stays; only the value changes.
    Line& line = lines_[at];
    // The line is rebuilt as "name=value", so any blanks around "=" on that line are lost.
    line.text = line.name + "=" + std::string(stored);
    line.value = stored;
    return;
  }
  // Example: for the lines "[A]", "x=1", ";note", a new key goes to index 2, between "x=1" and
  // ";note". In a section with no keys it goes right after the header.
  std::size_t insertAt = header + 1;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == LineKind::Key) insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                Line{std::string(key) + "=" + std::string(stored), LineKind::Key,
                     std::string(key), std::string(stored)});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  char buffer[16];
  // Sixteen bytes hold the longest int, "-2147483648", and to_chars does not depend on the locale.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  WriteString(section, key, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::EraseSection(std::string_view section) {
  const Edit edit{Edit::Kind::EraseSection, std::string(section), {}, {}};
  Apply(edit);
  edits_.push_back(edit);
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const Edit edit{Edit::Kind::DeleteKey, std::string(section), std::string(key), {}};
  Apply(edit);
  edits_.push_back(edit);
}

bool IniFile::HoldsPassword() const {
  for (const Line& line : lines_) {
    // A key with an empty value is skipped, so an unset password key does not make the file
    // owner-only. The name matches in any case, anywhere in the name and in any section.
    if (line.kind != LineKind::Key || line.value.empty()) continue;
    std::string lower;
    for (char c : line.name) lower += LowerAscii(c);
    if (lower.find("password") != std::string::npos) return true;
  }
  return false;
}

void IniFile::Save() {
  // The lock is held while the file is read, the edits replayed and the result written, so no
  // other holder of the lock saves between these steps.
  const SettingsWriteLock lock(path_);
  // The file as it is now (another program may have saved it since this object was
  // loaded); reading throws for a file that exists but cannot be read, so such a file is
  // never replaced by this object's lines alone.
  IniFile current(path_);
  // Replaying the edits, rather than writing lines_, keeps the keys another program saved after
  // this object was loaded.
  for (const Edit& edit : edits_) current.Apply(edit);
  std::string content(current.byteOrderMark_ ? kUtf8ByteOrderMark : std::string_view());
  for (std::size_t i = 0; i < current.lines_.size(); ++i) {
    if (i > 0) content += current.lineEnd_;
    content += current.lines_[i].text;
  }
  // A new file starts with endsWithLineEnd_ true and CR LF, so its last line ends in CR LF; a
  // result without lines gets no line end.
  if (current.endsWithLineEnd_ && !current.lines_.empty()) content += current.lineEnd_;
  // ownerOnly_ has to come from this object, because current was just constructed; the password
  // scan runs over the merged lines.
  const bool ownerOnly = ownerOnly_ || current.HoldsPassword();
  WriteFileAtomically(path_, content, ownerOnly ? FileAccess::OwnerOnly : FileAccess::Keep);
  // These steps run only after a successful write; if WriteFileAtomically throws, this object
  // keeps its old lines and its pending edits.
  lines_ = std::move(current.lines_);
  lineEnd_ = current.lineEnd_;
  endsWithLineEnd_ = current.endsWithLineEnd_;
  byteOrderMark_ = current.byteOrderMark_;
  // Cleared so that the next Save does not replay these edits again.
  edits_.clear();
}

}  // namespace talvern
