// The switches of a program, declared once in a table: the parser, --help, the manual page
// (help2man reads --help) and the bash completion all come from that table, so that none
// of them can know a switch the others lack.
//
// Contract:
// - A table lists each switch once, in the order in which parameters are compared with
//   it (the first match wins), with what it takes, its help text and what it sets.
// - Two styles of command line share the table type. Slash style (talvern, talvernpdf,
//   talverncgi): switches begin with "/" and match in any letter case; a value is the
//   following parameter, which is examined as a switch in its turn. Absolute paths begin
//   with "/" too: a parameter that names an existing path is never a switch. Dash style
//   (the spoolers, suiteconfig): GNU-like "--name" matched as written; a value is the
//   following argument and is consumed. Both styles know "--help" and "-h".
// - The parsers are pure apart from the path test of slash style; the tables are constant.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// How a parameter matches a switch's name.
enum class SwitchMatch {
  /// The whole parameter is the name.
  Exact,
  /// The parameter begins with the name and the value follows in the same word
  /// ("/PRN:Office").
  Attached,
  /// Any parameter that begins with the name ("/PDF" of talvernpdf also takes "/PDFOUT").
  Prefix,
  /// Like Prefix, for the words no other entry took ("/EXPORT-" of an unknown format): a
  /// rule, not a word to type. Shown in --help as "/EXPORT-...", never offered by completion.
  Rule,
};

/// What a switch's value is, so that completion can offer the right words.
enum class ValueKind { None, Number, Text, File, Directory, Printer };

/// What the parser hands a switch's setter.
struct SwitchArgument {
  /// The parameter as written.
  std::string_view written;
  /// The value: the following parameter (empty at the end), or for an attached switch
  /// the rest of the parameter as written.
  std::string_view value;
};

/// A switch as --help and completion see it.
struct SwitchInfo {
  /// As matched: capitals for slash style ("/PRINTER"), as written for dash style.
  std::string_view name;
  SwitchMatch match = SwitchMatch::Exact;
  /// The value's placeholder in --help ("FILE"); empty when the switch takes none.
  std::string_view value;
  ValueKind kind = ValueKind::None;
  /// One sentence, without a final full stop.
  std::string_view help;
  /// Dash style: the value may be left out ("--set-password [USER]"); the next argument
  /// is taken only when there is one and it does not begin with "-".
  bool valueOptional = false;
};

/// One entry of a program's table: what it is, and what it sets in the options.
template <class Options>
struct Switch {
  SwitchInfo info;
  /// Sets what the switch asks for; null for a switch accepted with no effect.
  void (*set)(Options&, const SwitchArgument&) = nullptr;
};

/// The text of --help around the list of switches.
struct HelpText {
  /// "Usage: ..." and the lines that say what the program does.
  std::string_view intro;
  /// The heading of the list ("Switches (any letter case):").
  std::string_view heading;
  /// What follows the list (examples, files, environment).
  std::string_view outro;
};

/// --help: the intro, the heading, one entry per switch (name, value placeholder and the
/// help text, wrapped at 79 columns), and the outro.
std::string SwitchHelp(const HelpText& text, std::span<const SwitchInfo> switches);

/// A bash completion script for `program` made from its switches: it offers the switch
/// names (slash style: in capitals, for words typed in any case) and, after a switch that
/// takes a value, the words of its kind (printers from lpstat, files, directories,
/// nothing for numbers and texts). Words beginning with "/" are offered as paths too.
std::string BashCompletion(std::string_view program, std::span<const SwitchInfo> switches,
                           bool slashStyle);

/// The text in ASCII capitals.
std::string UpperAscii(std::string_view text);

/// True when the parameter names an existing file or directory, or a file inside an
/// existing directory other than the root.
bool IsPathParameter(const std::string& parameter);

/// The parameter in capitals when it may be a switch, empty when it is a path.
std::string SwitchName(const std::string& parameter);

/// The rules in which the slash-style programs differ.
struct SlashRules {
  /// Parameter 1 is compared with the whole switch names too (the viewer), not only with
  /// "--help" and "-h".
  bool firstExamined = false;
  /// A Prefix, Rule or Attached entry may match a parameter that is another switch's value.
  bool prefixesOnValues = false;
};

/// The entry a slash-style parameter matches, or null. `prefixAllowed` is false for the
/// report file and (unless the rules allow it) for a switch's value.
template <class Options>
const Switch<Options>* MatchSlashSwitch(std::span<const Switch<Options>> table,
                                        const std::string& written, bool prefixAllowed,
                                        bool dashOnly) {
  const bool dash = written.starts_with("-");
  if (dashOnly && !dash) return nullptr;
  const std::string name = dash ? written : SwitchName(written);
  if (name.empty()) return nullptr;
  for (const Switch<Options>& entry : table) {
    const SwitchInfo& s = entry.info;
    if (s.name.starts_with("-") != dash) continue;
    if (s.match == SwitchMatch::Exact ? name == s.name
                                      : prefixAllowed && name.starts_with(s.name)) {
      return &entry;
    }
  }
  return nullptr;
}

/// Reads slash-style parameters (without the program name) into `options`.
template <class Options>
void ParseSlashSwitches(std::span<const Switch<Options>> table,
                        const std::vector<std::string>& parameters, const SlashRules& rules,
                        Options& options) {
  bool previousTakesValue = false;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string& written = parameters[i];
    const bool first = i == 0;
    const bool prefixAllowed = !first && (!previousTakesValue || rules.prefixesOnValues);
    const Switch<Options>* entry =
        MatchSlashSwitch(table, written, prefixAllowed, first && !rules.firstExamined);
    const bool attached = entry != nullptr && entry->info.match == SwitchMatch::Attached;
    previousTakesValue = entry != nullptr && !attached && !entry->info.value.empty();
    if (entry == nullptr || entry->set == nullptr) continue;
    const std::string next = i + 1 < parameters.size() ? parameters[i + 1] : std::string();
    const std::string_view value = attached
                                       ? std::string_view(written).substr(entry->info.name.size())
                                       : std::string_view(next);
    entry->set(options, SwitchArgument{written, value});
  }
}

/// Reads dash-style arguments (without the program name) into `options`. Returns what
/// went wrong ("unknown argument: X", "--x needs a value"), empty when nothing did;
/// parsing stops there. With `othersAllowed` unknown arguments are skipped instead (a Qt
/// program leaves them to the toolkit: "-platform offscreen").
template <class Options>
std::string ParseDashSwitches(std::span<const Switch<Options>> table,
                              const std::vector<std::string>& arguments, Options& options,
                              bool othersAllowed = false) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Switch<Options>* found = nullptr;
    for (const Switch<Options>& entry : table) {
      if (arguments[i] == entry.info.name) {
        found = &entry;
        break;
      }
    }
    if (found == nullptr && othersAllowed) continue;
    if (found == nullptr) return "unknown argument: " + arguments[i];
    const std::string_view written = arguments[i];
    std::string_view value;
    const bool hasNext = i + 1 < arguments.size() && !arguments[i + 1].starts_with("-");
    if (!found->info.value.empty() && found->info.valueOptional) {
      if (hasNext) value = arguments[++i];
    } else if (!found->info.value.empty()) {
      if (i + 1 >= arguments.size()) {
        return std::string(found->info.name) + " needs a value (" +
               std::string(found->info.value) + ")";
      }
      value = arguments[++i];
    }
    if (found->set != nullptr) found->set(options, SwitchArgument{written, value});
  }
  return {};
}

/// The SwitchInfo of every entry of a table.
template <class Options>
std::vector<SwitchInfo> SwitchInfos(std::span<const Switch<Options>> table) {
  std::vector<SwitchInfo> infos;
  for (const Switch<Options>& entry : table) infos.push_back(entry.info);
  return infos;
}

}  // namespace talvern
