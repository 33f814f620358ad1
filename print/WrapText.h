// Word-wrapping of memo text, shared by the print objects. The rule is the one reports
// were laid out with for years, so its quirks are kept: a word wider than the width is
// never split (it yields one empty line per character beyond those that fit and then
// stands whole on the following line), and the measuring buffer of a new line starts
// after the character that overflowed the previous one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// Width of a text in inches, as the calling print object measures it.
using MeasureTextWidth = std::function<double(std::string_view)>;

/// Splits text into lines no wider than width (inches): tabs become two spaces, CR LF and
/// CR become line breaks, trailing line breaks are dropped, and a line is broken at its
/// last space or line break. Always returns at least one line.
std::vector<std::string> WrapText(std::string_view text, double width,
                                  const MeasureTextWidth& measure);

/// The lines of a memo block: with joinLines every CR LF pair becomes a blank first; then
/// WrapText, and trailing lines that are empty after trimming blanks and control
/// characters are dropped.
std::vector<std::string> MemoLines(std::string_view text, bool joinLines, double width,
                                   const MeasureTextWidth& measure);

}  // namespace talvern
