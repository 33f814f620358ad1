// `netspooler --set-password [USER]`: the FTP login of a server without a display. The
// password is read from standard input (never from the command line, where every user
// could see it), stored scrambled as FtpPassword in netspooler.dat like the configuration
// tool stores it, and the file is then readable by its owner only. With USER the user
// name is stored (scrambled) as FtpUser too.
#pragma once

#include <iosfwd>
#include <string>

namespace talvern {

/// Reads the password from the first line of `in` (without echo when `fromTerminal`) and
/// stores it in programDir's netspooler.dat; returns the exit status (0 stored, 1 not),
/// saying what happened on `out` or why on `err`.
int StoreFtpPassword(const std::string& programDir, const std::string& user, std::istream& in,
                     bool fromTerminal, std::ostream& out, std::ostream& err);

}  // namespace talvern
