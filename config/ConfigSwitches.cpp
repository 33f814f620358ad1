/*
 * Declares suiteconfig's switches once, in a constant table that both the parser and the help
 * read. Each entry pairs a switch description (name, match rule and help text among them) with a
 * lambda that sets one field of ConfigOptions.
 */
#include "config/ConfigSwitches.h"

#include "common/cli/ProgramDirectoryHelp.h"

namespace talvern {

namespace {

using A = const SwitchArgument&;
using O = ConfigOptions&;

// --help and -h set the same field, and no entry takes a value.
constexpr Switch<ConfigOptions> kSwitches[] = {
    {{"--help", SwitchMatch::Exact, "", ValueKind::None, "show this help and end"},
     [](O o, A) { o.help = true; }},
    {{"-h", SwitchMatch::Exact, "", ValueKind::None, "the same as --help"},
     [](O o, A) { o.help = true; }},
    {{"--completion-bash", SwitchMatch::Exact, "", ValueKind::None,
      "print the bash completion script of suiteconfig, made from this list, and end"},
     [](O o, A) { o.completionBash = true; }},
};

constexpr std::string_view kIntro =
    "Usage: suiteconfig [SWITCH]...\n"
    "Edits in one window talvern.dat, dirspooler.dat, netspooler.dat, TALVERN.DEF and the\n"
    "escape definitions in spooldrv/ of the program directory (below). It needs a\n"
    "display; the options of Qt (such as -platform offscreen) are accepted too.\n";

}  // namespace

std::span<const Switch<ConfigOptions>> ConfigSwitches() { return kSwitches; }

ConfigOptions ParseConfigArguments(const std::vector<std::string>& arguments) {
  ConfigOptions options;
  ParseDashSwitches(ConfigSwitches(), arguments, options, true);
  return options;
}

std::string ConfigHelp() {
  // The help joins the intro, a heading and the shared program-directory text with the
  // descriptions from the same table.
  return SwitchHelp({kIntro, "Switches:", kProgramDirectoryHelp}, SwitchInfos(ConfigSwitches()));
}

}  // namespace talvern
