/*
 * Turns a value name and an argument vector into an XDG autostart desktop file and back again.
 * Write quotes each argument by the Exec rules (QuoteArgument), joins the arguments with spaces,
 * escapes the whole line as a desktop string value and writes the file atomically. Read undoes
 * these steps in reverse: IniFile reads the Exec value, UnescapeStringValue removes the string
 * escaping, and SplitExec splits and unquotes the arguments and halves doubled percent signs.
 * FileFor maps each value name to its file, so Write, Read and Delete of one name all reach the
 * same file.
 */
#include "common/settings/AutostartEntries.h"

#include <system_error>

#include "common/settings/AtomicFile.h"
#include "common/settings/IniFile.h"
#include "common/settings/SettingsFileError.h"
#include "common/settings/UserRegistry.h"

namespace talvern {
namespace {

// Header of the only section Write produces; Read finds it through IniFile, which matches it
// without regard to case.
constexpr std::string_view kEntrySection = "Desktop Entry";

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Both CR and LF are refused, because either one would end the key line early in the written file.
bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// Desktop-entry string values escape the backslash once more on top of Exec quoting.
std::string EscapeStringValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Reverses EscapeStringValue and also the other desktop-entry escapes \s, \t, \n and \r; an
// unknown escape such as "\q" and a backslash at the very end stay as written.
std::string UnescapeStringValue(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case '\\': out += '\\'; break;
      case 's': out += ' '; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: out += '\\'; out += text[i]; break;
    }
  }
  return out;
}

// One Exec argument: "%" doubled so it is no field code, quoted when it holds a reserved
// character, and inside quotes the four characters the shell-like parser sees escaped.
std::string QuoteArgument(std::string_view arg) {
  // Example: the argument "50% off" becomes plain "50%% off", and its space forces quotes, giving
  // "\"50%% off\"". An empty argument becomes "" so that it still counts as an argument.
  std::string plain;
  for (char c : arg) {
    plain += c;
    if (c == '%') plain += '%';
  }
  const bool needsQuotes =
      plain.empty() || plain.find_first_of(" \t\"'\\><~|&;$*?#()`") != std::string::npos;
  if (!needsQuotes) return plain;
  std::string quoted = "\"";
  for (char c : plain) {
    // Only these four are escaped inside quotes; SplitExec drops the backslash before any
    // character inside quotes, so each comes back as itself.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Halves each "%%" pair from left to right: "%%%" gives "%%", and a lone "%" is kept.
std::string UndoubledPercent(std::string_view arg) {
  std::string out;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    out += arg[i];
    if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == '%') ++i;
  }
  return out;
}

// Splits on spaces and tabs outside double quotes. Inside quotes a backslash takes the next
// character literally; outside quotes it is an ordinary character. Quoted and unquoted pieces that
// touch form one argument, so a"b c"d gives "ab cd". Percent pairs are halved only after
// unquoting, the reverse of QuoteArgument, which doubles them before quoting.
std::vector<std::string> SplitExec(std::string_view exec, const std::filesystem::path& file) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < exec.size()) {
    if (exec[i] == ' ' || exec[i] == '\t') {
      ++i;
      continue;
    }
    std::string arg;
    while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') {
      if (exec[i] != '"') {
        arg += exec[i++];
        continue;
      }
      ++i;
      while (i < exec.size() && exec[i] != '"') {
        if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
        arg += exec[i++];
      }
      // Reaching the end inside quotes means the closing mark is missing; the entry is refused
      // instead of returning a shortened last argument.
      if (i == exec.size()) {
        throw SettingsFileError("Malformed Exec line in " + file.string() +
                                ": a quotation mark is not closed");
      }
      ++i;
    }
    args.push_back(UndoubledPercent(arg));
  }
  return args;
}

}  // namespace

AutostartEntries::AutostartEntries() : directory_(UserConfigHome() / "autostart") {}

AutostartEntries::AutostartEntries(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

// Example: "Talvern Ftp Spooler" gives "talvern-ftp-spooler.desktop". Every byte outside the ASCII
// letters and digits, each byte of a multi-byte UTF-8 character included, becomes one "-", so
// different names can share a file.
std::filesystem::path AutostartEntries::FileFor(std::string_view valueName) const {
  std::string name;
  for (char c : valueName) {
    name += IsAsciiAlnum(c) ? static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '-';
  }
  return directory_ / (name + ".desktop");
}

void AutostartEntries::Write(std::string_view valueName,
                             const std::vector<std::string>& command) {
  const std::filesystem::path file = FileFor(valueName);
  // The file name is computed first so that the error can name it; an empty name would map to
  // ".desktop".
  if (valueName.empty() || command.empty()) {
    throw SettingsFileError("Cannot write autostart entry " + file.string() +
                            ": the name and the command must not be empty");
  }
  // Each argument is checked as it is quoted, so a bad command is refused before anything touches
  // the disk.
  std::string exec;
  for (const std::string& arg : command) {
    if (HasLineBreak(arg)) {
      throw SettingsFileError("Cannot write autostart entry " + file.string() +
                              ": the command contains a line break");
    }
    if (!exec.empty()) exec += ' ';
    exec += QuoteArgument(arg);
  }
  if (HasLineBreak(valueName)) {
    throw SettingsFileError("Cannot write autostart entry " + file.string() +
                            ": the name contains a line break");
  }
  // The Name value goes through the same escaping as Exec; Read never looks at Name.
  const std::string content = "[Desktop Entry]\nType=Application\nName=" +
                              EscapeStringValue(valueName) + "\nExec=" +
                              EscapeStringValue(exec) + "\nX-GNOME-Autostart-enabled=true\n";
  std::error_code error;
  // create_directories reports no error when the directory already exists.
  std::filesystem::create_directories(directory_, error);
  if (error) {
    throw SettingsFileError("Cannot create the autostart directory " + directory_.string() +
                            ": " + error.message());
  }
  // With the default Keep access, a replaced entry keeps its permission bits.
  WriteFileAtomically(file, content);
}

std::optional<std::vector<std::string>> AutostartEntries::Read(std::string_view valueName) const {
  const std::filesystem::path file = FileFor(valueName);
  std::error_code error;
  // exists returns false both for a missing file and for a failure, so the error code tells the
  // two apart; only a false without an error means there is no entry.
  if (!std::filesystem::exists(file, error)) {
    if (error) {
      throw SettingsFileError("Cannot read autostart entry " + file.string() + ": " +
                              error.message());
    }
    return std::nullopt;
  }
  // An existing entry without an Exec key is reported as malformed, not as a missing entry.
  const IniFile entry(file);
  if (!entry.ValueExists(kEntrySection, "Exec")) {
    throw SettingsFileError("Malformed autostart entry " + file.string() + ": it has no Exec line");
  }
  return SplitExec(UnescapeStringValue(entry.ReadString(kEntrySection, "Exec", "")), file);
}

bool AutostartEntries::Delete(std::string_view valueName) {
  const std::filesystem::path file = FileFor(valueName);
  std::error_code error;
  // remove returns false without an error for a missing file, and Delete passes that on as "there
  // was no entry".
  const bool removed = std::filesystem::remove(file, error);
  if (error) {
    throw SettingsFileError("Cannot delete autostart entry " + file.string() + ": " +
                            error.message());
  }
  return removed;
}

}  // namespace talvern
