// The one application icon of the suite's windows (talvern, suiteconfig, the spoolers):
// "talvern" of the desktop's icon theme when it is installed, else the same SVG built
// into the program.
#pragma once

#include <QIcon>

namespace talvern {

QIcon ApplicationIcon();

}  // namespace talvern
