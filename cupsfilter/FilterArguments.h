// The command line every CUPS filter gets from the scheduler: job-id user title copies
// options [file]. The document is in the file when one is named, else on standard input.
//
// Contract: both functions are pure apart from libcups's option parser; nothing throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// The arguments of one filter run (the program name left out).
struct FilterArguments {
  std::string job;                  ///< job id
  std::string user;                 ///< the user who printed
  std::string title;                ///< job title, mostly the document's name
  std::string copies;               ///< copies: left to the filters after this one
  std::string options;              ///< job options, "name=value name2='a b' ..."
  std::optional<std::string> file;  ///< the document, or nothing for standard input
};

/// The arguments when there are five or six of them, else nothing.
std::optional<FilterArguments> ParseFilterArguments(const std::vector<std::string>& arguments);

/// The value of one option in a CUPS option string (quoting as lp writes it); empty when
/// the option is missing.
std::string FilterOption(const std::string& options, std::string_view name);

/// The line a filter prints when its arguments are wrong.
extern const char* const kFilterUsage;

}  // namespace talvern
