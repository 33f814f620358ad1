// The entry point both spooler programs share.
#pragma once

#include "common/settings/SpoolSettings.h"

namespace talvern {

/// Parses the arguments and runs the spooler with or without its window.
int SpoolerMain(SpoolerKind kind, int argc, char** argv);

}  // namespace talvern
