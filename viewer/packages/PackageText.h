// Text files as packages carry them: lines joined with CR LF, after the last line too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// The lines of a text, split at CR LF, LF or CR as the markup engine splits a report; a
/// last line without a line end counts, an empty one after the last line end does not.
std::vector<std::string> SplitTextLines(std::string_view text);

/// The lines joined with CR LF, each line ended by it.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace talvern
