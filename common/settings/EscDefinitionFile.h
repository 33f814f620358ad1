// Where an escape-definition name leads: the file "<dir>/spooldrv/<name>.esc". A queue of a
// spooler and a print job of the CUPS filter name a definition this way, never by path, so
// that a name from a settings file or a print job cannot make a program read another file.
#pragma once

#include <string>

namespace talvern {

/// The escape-definition file of a name: dir + "/spooldrv/" + name + ".esc" when the name
/// is not empty, not "NONE" in any case, has no directory part and the file exists;
/// otherwise empty.
std::string EscDefinitionPath(const std::string& dir, const std::string& escFile);

/// True when the name asks for no definition: empty, or "NONE" in any case.
bool EscFileIsNone(const std::string& escFile);

/// True when the name holds a directory part ("/", "\" or a ".." name), which is refused.
bool EscFileHasPath(const std::string& escFile);

}  // namespace talvern
