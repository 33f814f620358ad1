// The installed printers as CUPS sees them: the destinations of the CUPS server in use
// ($CUPS_SERVER, the client configuration, or the local scheduler) and its default.
//
// Contract: every function asks the server afresh and never throws; without a reachable
// server there are no destinations and no default.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace talvern {

/// Names of the installed printers (destinations without instances), in the server's order.
std::vector<std::string> InstalledPrinters();

/// The system's default printer, or nothing when none is set or no server answers.
std::optional<std::string> DefaultPrinter();

/// The printer a run prints on: the first installed printer whose name equals `requested`
/// ignoring case, else the default printer; nothing when neither exists.
std::optional<std::string> SelectPrinter(const std::string& requested);

}  // namespace talvern
