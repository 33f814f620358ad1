// How the print dialog's QPrinter is filled from the job and read back: printer, page
// range and copies; nothing else the dialog offers is taken.
#pragma once

#include <QPrinter>

#include "viewer/gui/GuiServices.h"

namespace talvern {

/// Preselects the printer, the copies and the range ("pages" when the range is not the
/// whole report).
void PreparePrinterForDialog(QPrinter& printer, const PrintDialogSetup& setup);

/// The choice the accepted dialog left in `printer`; the range is held to the report.
PrintDialogResult PrinterChoiceOfDialog(const QPrinter& printer, const PrintDialogSetup& setup);

}  // namespace talvern
