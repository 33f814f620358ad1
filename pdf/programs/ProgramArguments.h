// Command-line helpers shared by talvernpdf and talverncgi (the viewer uses them too);
// UpperAscii, IsPathParameter and SwitchName come with the switch tables.
//
// Switches start with "/", and so do absolute paths on this platform. A parameter that
// names an existing file, or a file in an existing directory other than the root, is a
// path and never a switch: "/PDF /pdfs/out.pdf" writes /pdfs/out.pdf, and a report at
// /tmp/r.txt is not taken for a switch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/cli/SwitchTable.h"

namespace talvern {

/// The parameters of a program without the program name.
std::vector<std::string> ProgramParameters(int argc, char** argv);

/// True for an output written straight, never through a temporary file: an existing FIFO
/// or character device, or a name under /dev or /proc (such as /dev/stdout).
bool IsStreamTarget(const std::string& name);

/// The output name of a "/PDF" value: trimmed, with ".pdf" appended when its file name
/// has no extension (so a missing value gives ".pdf"); a stream target is kept as named.
std::string PdfOutputName(std::string_view value);

/// A whole decimal number, or 0 when the text is not one.
int PageNumberParameter(std::string_view text);

}  // namespace talvern
