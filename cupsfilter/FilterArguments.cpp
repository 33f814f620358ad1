/*
 * Splits a filter's command line into its named fields, and reads one option from the job's option
 * string through libcups, freeing the parsed options before it returns.
 */
#include "cupsfilter/FilterArguments.h"

#include <cups/cups.h>

namespace talvern {

const char* const kFilterUsage = "Usage: talverntopdf job-id user title copies options [file]";

std::optional<FilterArguments> ParseFilterArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() != 5 && arguments.size() != 6) return std::nullopt;
  FilterArguments parsed{arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                         std::nullopt};
  if (arguments.size() == 6) parsed.file = arguments[5];
  return parsed;
}

std::string FilterOption(const std::string& options, std::string_view name) {
  cups_option_t* parsed = nullptr;
  const int count = cupsParseOptions(options.c_str(), 0, &parsed);
  const char* value = cupsGetOption(std::string(name).c_str(), count, parsed);
  // A missing option and an option with an empty value both give "", so callers cannot tell them
  // apart.
  std::string result = value != nullptr ? value : "";
  cupsFreeOptions(count, parsed);
  return result;
}

}  // namespace talvern
