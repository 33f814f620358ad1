// Each program's table of switches against the built program: its --help lists every
// switch the parser knows (and every switch line of --help is one the parser knows), and
// its completion script, run in bash, offers the switches and no false word.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/ConfigSwitches.h"
#include "pdf/programs/CgiReportJob.h"
#include "pdf/programs/PdfConverterJob.h"
#include "spooler/WindowlessRun.h"
#include "viewer/ViewerOptions.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

// Runs a shell command through popen and returns everything it wrote to stdout, read in 4096-byte
// chunks until fread returns 0. If popen fails, the result is an empty string, so a caller sees no
// output rather than an error.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

// One row per built program. The name is used for traces and also as the command word that
// `complete -p` looks up. The switches are the parser's own table, and every test compares against
// them.
struct Program {
  const char* name;
  const char* path;  // below the build directory
  std::vector<SwitchInfo> switches;
  bool slashStyle;
};

// The order matters: CompletionCase::program and the tests index into this vector, with 0 the
// viewer and 2 talverncgi.
std::vector<Program> Programs() {
  return {
      {"talvern", "viewer/talvern", SwitchInfos(ViewerSwitches()), true},
      {"talvernpdf", "pdf/talvernpdf", SwitchInfos(PdfConverterSwitches()), true},
      {"talverncgi", "pdf/talverncgi", SwitchInfos(CgiReportSwitches()), true},
      {"dirspooler", "spooler/dirspooler", SwitchInfos(SpoolerSwitches(SpoolerKind::Dir)), false},
      {"netspooler", "spooler/netspooler", SwitchInfos(SpoolerSwitches(SpoolerKind::Net)), false},
      {"suiteconfig", "config/suiteconfig", SwitchInfos(ConfigSwitches()), false},
  };
}

// TALVERN_BINARY_DIR must be defined when this file is compiled; the program's path is appended to
// it.
std::string Binary(const Program& p) { return std::string(TALVERN_BINARY_DIR) + "/" + p.path; }

std::string RunProgram(const Program& p, const std::string& arguments) {
  // DISPLAY and WAYLAND_DISPLAY are removed, so each program runs with no display. Stderr is
  // merged into stdout, so help written to either stream is captured. The arguments are pasted in
  // unquoted.
  return Output("env -u DISPLAY -u WAYLAND_DISPLAY " + Binary(p) + " " + arguments + " 2>&1");
}

/// The first word of each switch line of --help ("  /PRINTER NAME   the ..." gives
/// "/PRINTER"; "  /PRN:NAME" gives "/PRN:"; "  /EXPORT-... FILE" gives "/EXPORT-").
std::vector<std::string> HelpSwitches(const std::string& help) {
  std::vector<std::string> words;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    // Only lines indented by exactly two spaces and then "/" or "-" count as switch lines;
    // descriptions and headings are skipped.
    if (!line.starts_with("  /") && !line.starts_with("  -")) continue;
    // The word runs from column 2 to the next space. If there is no space, find gives npos, so the
    // length is huge and substr takes the rest of the line.
    std::string word = line.substr(2, line.find(' ', 2) - 2);
    // The word is cut just after its first colon, so "/PRN:NAME" becomes "/PRN:". This runs before
    // the "..." check below.
    if (const std::size_t colon = word.find(':'); colon != std::string::npos) word.resize(colon + 1);
    if (word.ends_with("...")) word.resize(word.size() - 3);
    words.push_back(word);
  }
  return words;
}

TEST(SwitchTables, HelpListsEverySwitchTheParserKnowsAndNoOther) {
  for (const Program& p : Programs()) {
    SCOPED_TRACE(p.name);
    const std::string help = RunProgram(p, "--help");
    const std::vector<std::string> listed = HelpSwitches(help);
    std::vector<std::string> known;
    for (const SwitchInfo& s : p.switches) known.emplace_back(s.name);
    // The vectors are compared in order, so --help must list the switches in the table's order,
    // with no duplicates and no extras.
    EXPECT_EQ(listed, known) << help;
    for (const SwitchInfo& s : p.switches) {
      EXPECT_FALSE(s.help.empty()) << s.name;
      if (!s.value.empty()) {
        const std::string value = s.valueOptional ? "[" + std::string(s.value) + "]" : std::string(s.value);
        // The separator depends on how the switch matches. An Attached value follows the name
        // directly, so "/PRN:" and "NAME" give "/PRN:NAME". A Rule switch gets "... ", as in
        // "/EXPORT-... FILE". Every other switch gets one space, as in "/COPIES N". An optional
        // value is wrapped in brackets.
        EXPECT_NE(help.find(std::string(s.name) + (s.match == SwitchMatch::Attached ? "" : s.match == SwitchMatch::Rule ? "... " : " ") +
                            value),
                  std::string::npos)
            << s.name << " without its value " << s.value;
      }
    }
    // -h must produce output byte-identical to --help.
    EXPECT_EQ(RunProgram(p, "-h"), help) << "-h is --help";
    // Where the files are: never "the directory of this program" alone.
    EXPECT_NE(help.find("~/.config/talvern"), std::string::npos) << help;
  }
}

TEST(SwitchTables, ViewerHelpKeepsEachSwitchWithItsOwnText) {
  const std::string help = RunProgram(Programs()[0], "--help");
  for (const char* line : {"  /COPIES N", "  /SHOWEMAIL", "  /PRN:NAME", "  /CRYPT"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  const std::size_t copies = help.find("  /COPIES N");
  ASSERT_NE(copies, std::string::npos);
  // The /COPIES line is cut off at its newline, and "copies" must appear on that same line. This
  // shows that its description was not shifted onto another switch's line.
  EXPECT_NE(help.substr(copies, help.find('\n', copies) - copies).find("copies"), std::string::npos);
  // Programs()[2] is talverncgi.
  EXPECT_NE(RunProgram(Programs()[2], "--help").find("  /LOG"), std::string::npos) << "talverncgi /LOG";
}

/// The words bash completion offers for the command line `words` (the last is completed).
std::vector<std::string> Completions(const Program& p, const std::vector<std::string>& words) {
  // The program name and pid are part of the file name, so concurrent test processes do not
  // overwrite each other's scripts.
  const fs::path script = fs::temp_directory_path() /
                          ("talvern-completion-" + std::string(p.name) + "-" + std::to_string(::getpid()));
  // The program's --completion-bash output is saved as the script. The temporary ofstream is
  // flushed and closed at the end of this statement, before bash reads the file.
  std::ofstream(script) << Output(Binary(p) + " --completion-bash");
  std::string array;
  for (const std::string& w : words) array += " '" + w + "'";
  // The script path is passed as $0 and sourced. The completion function's name is cut from the
  // `complete -p` output by sed, taking the word after -F, and the function is then called with no
  // arguments. COMP_WORDS[0] is the program name, so COMP_CWORD = words.size() points at the last
  // word; for example, {"r.txt", "/EXP"} gives 2. Stderr is merged, so any bash error shows up as
  // an unexpected offered word.
  const std::string command =
      "cd / && bash -c 'source \"$0\"; COMP_WORDS=(" + std::string(p.name) + array + "); COMP_CWORD=" +
      std::to_string(words.size()) + "; " +
      "f=$(complete -p " + p.name + " | sed -E \"s/.*-F ([^ ]+) .*/\\1/\"); $f; printf \"%s\\n\" \"${COMPREPLY[@]}\"' " +
      script.string() + " 2>&1";
  std::vector<std::string> offered;
  std::istringstream lines(Output(command));
  for (std::string line; std::getline(lines, line);) {
    // printf with an empty COMPREPLY still prints one newline. Dropping blank lines turns that
    // into an empty vector.
    if (!line.empty()) offered.push_back(line);
  }
  fs::remove(script);
  return offered;
}

// program indexes Programs(). The words are what follows the program name, and the last of them is
// completed. offered is the expected reply, written in sorted order.
struct CompletionCase {
  int program;
  std::vector<std::string> words;
  std::vector<std::string> offered;
};

TEST(SwitchTables, CompletionOffersTheSwitchesAndNoFalseWord) {
  const std::vector<Program> programs = Programs();
  const CompletionCase cases[] = {
      {0, {"r.txt", "/EXP"},
       {"/EXPORT-ASCII", "/EXPORT-BMP", "/EXPORT-EXCEL", "/EXPORT-HTML", "/EXPORT-JPG",
        "/EXPORT-PDF", "/EXPORT-SYLK"}},
      // A word beginning with "/" is a path too: /dev is offered as one, never "/DEV".
      {0, {"r.txt", "/de"}, {"/DEL", "/dev"}},
      {0, {"r.txt", "/sh"}, {"/SHOWEMAIL"}},
      {0, {"r.txt", "/CR"}, {"/CRYPT"}},
      {0, {"r.txt", "/PRN"}, {"/PRN:"}},
      {0, {"r.txt", "/COPIES", ""}, {}},
      {0, {"r.txt", "--"}, {"--completion-bash", "--help"}},
      {1, {"r.txt", "/P"}, {"/PDF"}},
      {2, {"r.txt", "/L"}, {"/LOG"}},
      {3, {"--n"}, {"--no-window"}},
      {4, {"--o"}, {"--once"}},
      {4, {"--s"}, {"--set-password"}},
      {3, {"--s"}, {}},
      {5, {"-"}, {"--completion-bash", "--help", "-h"}},
  };
  for (const CompletionCase& c : cases) {
    // program is an int, hence the cast to the vector's index type.
    const Program& p = programs[static_cast<std::size_t>(c.program)];
    SCOPED_TRACE(std::string(p.name) + " " + c.words.back());
    std::vector<std::string> offered = Completions(p, c.words);
    // bash's order is not part of the contract, so both sides are compared sorted; in ASCII order
    // "/DEL" comes before "/dev" and "--help" before "-h".
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, c.offered);
  }
}

}  // namespace
}  // namespace talvern
