/*
 * Turns a table of SwitchInfo entries into --help text and a bash completion script, and gives the
 * slash-style parsers their path test and ASCII upper-casing. SwitchHelp lays out each entry with
 * Synopsis and Wrapped. BashCompletion builds one case branch per value kind with CasePattern, a
 * branch for attached printer switches, and a fallback that offers switch names (and, in slash
 * style, files).
 */
#include "common/cli/SwitchTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace talvern {

namespace fs = std::filesystem;

namespace {

// Help texts start at column 26 and lines end by column 79, so each help text is wrapped to 53
// characters.
constexpr std::size_t kHelpColumn = 26;
constexpr std::size_t kHelpWidth = 79;

/// "/PRINTER NAME", "/PRN:NAME", "/EXPORT-... FILE", "/NODEL".
std::string Synopsis(const SwitchInfo& s) {
  std::string text(s.name);
  if (s.match == SwitchMatch::Rule) text += "...";
  if (s.value.empty()) return text;
  // An attached value follows the name directly ("/PRN:NAME"); any other value follows after a
  // space.
  if (s.match != SwitchMatch::Attached) text += ' ';
  if (s.valueOptional) return text + "[" + std::string(s.value) + "]";
  return text.append(s.value);
}

/// The help text cut into lines of the help column's width.
std::vector<std::string> Wrapped(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // A word joins a non-empty line only if it fits; a word longer than the width still gets a
    // line of its own, unbroken.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

/// A bash function name from a program name.
std::string FunctionName(std::string_view program) {
  std::string name = "_talvern_complete_";
  // Characters other than letters and digits become '_', so a program name containing '-' or '.'
  // still gives a valid bash function name.
  for (char c : program) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

/// "a|b|c" of the switches whose value is of this kind (a bash case pattern).
std::string CasePattern(std::span<const SwitchInfo> switches, bool (*wanted)(const SwitchInfo&)) {
  std::string pattern;
  for (const SwitchInfo& s : switches) {
    // Attached switches are left out here because their value is in the same word, which prev
    // never holds; they get their own branch below.
    if (s.match == SwitchMatch::Attached || s.value.empty() || !wanted(s)) continue;
    // A prefix takes the value of every word it catches: its name and a star.
    pattern += (pattern.empty() ? "" : "|") + std::string(s.name) +
               (s.match == SwitchMatch::Exact ? "" : "*");
  }
  return pattern;
}

}  // namespace

std::string SwitchHelp(const HelpText& text, std::span<const SwitchInfo> switches) {
  std::string out(text.intro);
  out += '\n';
  out.append(text.heading).append("\n");
  for (const SwitchInfo& s : switches) {
    const std::string synopsis = "  " + Synopsis(s);
    const std::vector<std::string> lines = Wrapped(s.help, kHelpWidth - kHelpColumn);
    out += synopsis;
    std::size_t column = synopsis.size();
    // A synopsis of 25 characters or more leaves no two-space gap before column 26, so its help
    // starts on the next line; "  /PRINTER NAME" is 15 long and is padded with 11 spaces.
    if (column + 2 > kHelpColumn) {
      out += '\n';
      column = 0;
    }
    for (const std::string& line : lines) {
      out.append(kHelpColumn - column, ' ').append(line).append("\n");
      column = 0;
    }
    // An entry with no help text still ends its line.
    if (lines.empty()) out += '\n';
  }
  if (!text.outro.empty()) out.append("\n").append(text.outro);
  return out;
}

std::string BashCompletion(std::string_view program, std::span<const SwitchInfo> switches,
                           bool slashStyle) {
  const std::string function = FunctionName(program);
  std::string words;
  for (const SwitchInfo& s : switches) {
    if (s.match == SwitchMatch::Rule) continue;  // not a word to type
    words += (words.empty() ? "" : " ") + std::string(s.name);
  }
  // In slash style the previous word is upper-cased, so a switch typed in any case matches its
  // capital name in the case patterns.
  const std::string prev = slashStyle ? "${prev^^}" : "$prev";
  std::string out = "# bash completion for " + std::string(program) +
                    ", made from its table of switches (" + std::string(program) +
                    " --completion-bash).\n";
  out += function + "() {\n";
  out += "  local cur prev\n";
  // With the bash-completion helper, -n : keeps a colon inside cur and prev; without it, the words
  // are read from COMP_WORDS directly.
  out += "  if declare -F _get_comp_words_by_ref >/dev/null; then\n";
  out += "    _get_comp_words_by_ref -n : cur prev\n";
  out += "  else\n";
  out += "    cur=${COMP_WORDS[COMP_CWORD]}\n";
  out += "    prev=${COMP_WORDS[COMP_CWORD-1]}\n";
  out += "  fi\n";
  out += "  COMPREPLY=()\n";

  struct Kind {
    bool (*wanted)(const SwitchInfo&);
    const char* action;
  };
  const Kind kinds[] = {
      {[](const SwitchInfo& s) { return s.kind == ValueKind::Printer; },
       "COMPREPLY=($(compgen -W \"$(lpstat -e 2>/dev/null)\" -- \"$cur\"))"},
      {[](const SwitchInfo& s) { return s.kind == ValueKind::Directory; },
       "compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- \"$cur\"))"},
      {[](const SwitchInfo& s) { return s.kind == ValueKind::File; },
       "compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\"))"},
      {[](const SwitchInfo& s) {
         // Numbers and texts get the no-op ':' action, so nothing is offered after such a switch.
         return s.kind == ValueKind::Number || s.kind == ValueKind::Text;
       },
       ":"},
  };
  std::string cases;
  for (const Kind& kind : kinds) {
    const std::string pattern = CasePattern(switches, kind.wanted);
    // Each kind with at least one switch gets a branch that completes and returns, which skips the
    // switch-name completion below.
    if (!pattern.empty()) cases += "    " + pattern + ") " + kind.action + "; return ;;\n";
  }
  if (!cases.empty()) out += "  case " + prev + " in\n" + cases + "  esac\n";

  for (const SwitchInfo& s : switches) {
    if (s.match != SwitchMatch::Attached || s.kind != ValueKind::Printer) continue;
    const std::string n = std::to_string(s.name.size());
    out += "  if [[ ${cur^^} == " + std::string(s.name) + "* ]]; then\n";
    // The typed prefix, n characters long (5 for "/PRN:"), is kept with -P, and only the rest is
    // matched against printer names.
    out += "    COMPREPLY=($(compgen -P \"${cur:0:" + n +
           "}\" -W \"$(lpstat -e 2>/dev/null)\" -- \"${cur:" + n + "}\"))\n";
    out += "    declare -F __ltrim_colon_completions >/dev/null && "
           "__ltrim_colon_completions \"$cur\"\n";
    out += "    return\n";
    out += "  fi\n";
  }

  out += "  local words=\"" + words + "\"\n";
  if (slashStyle) {
    out += "  if [[ $cur == -* ]]; then\n";
    out += "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n";
    out += "    return\n";
    out += "  fi\n";
    out += "  # A word that begins with \"/\" may be a switch or an absolute path: offer both.\n";
    // Switch names are matched against the upper-cased word, file names against the word as typed.
    out += "  [[ $cur == /* ]] && COMPREPLY=($(compgen -W \"$words\" -- \"${cur^^}\"))\n";
    out += "  COMPREPLY+=($(compgen -f -- \"$cur\"))\n";
    out += "  compopt -o filenames 2>/dev/null\n";
    out += "  # A switch that takes its value in the same word (\"/PRN:\") is completed on.\n";
    out += "  [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]] && compopt -o nospace "
           "2>/dev/null\n";
    out += "  declare -F __ltrim_colon_completions >/dev/null && "
           "__ltrim_colon_completions \"$cur\"\n";
  } else {
    out += "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n";
  }
  out += "  return 0\n";
  out += "}\n";
  out += "complete -F " + function + " " + std::string(program) + "\n";
  return out;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  // Only a to z change; every other byte, including those above 127, stays as it is whatever the
  // locale.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  });
  return out;
}

bool IsPathParameter(const std::string& parameter) {
  if (parameter.empty()) return false;
  std::error_code error;
  const fs::path path(parameter);
  if (fs::exists(path, error)) return true;
  // A new file in an existing directory counts: "/tmp/out.pdf" is a path when /tmp exists, while a
  // bare "out.pdf" has an empty parent and does not.
  const fs::path parent = path.parent_path();
  // "/PDF" lies in the root directory, which every switch would; that does not count.
  if (parent.empty() || parent == path.root_path()) return false;
  return fs::is_directory(parent, error);
}

std::string SwitchName(const std::string& parameter) {
  // An empty result makes MatchSlashSwitch match nothing, so a path is never taken as a switch.
  return IsPathParameter(parameter) ? std::string() : UpperAscii(parameter);
}

}  // namespace talvern
